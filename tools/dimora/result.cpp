#include "result.h"

#include <utility>

#include "dimora_api.h"

namespace dimora {

Result Failure(int status, std::string error) {
  Result r;
  r.status = status;
  r.error = std::move(error);
  return r;
}

Result ExchangeFailed(const std::string& what) {
  return Failure(cli::kExitFailed,
                 what + " failed: the monitor did not answer (DDC/CI exchange failed)");
}

Result SessionFailed(const std::string& what, int32_t status) {
  switch (status) {
    case DIMORA_E_NOT_OFFERED:
      return Failure(cli::kExitFailed,
                     what +
                         " failed: the monitor does not offer it (see 'dimora caps'); nothing "
                         "was sent");
    case DIMORA_E_GONE:
      return Failure(cli::kExitFailed, what + " failed: the monitor is no longer attached");
    case DIMORA_E_DXVA2:
      return Failure(cli::kExitFailed,
                     what + " failed: dxva2.dll could not be used (not found, or a foreign copy)");
    case DIMORA_E_ACCESS:
      return Failure(cli::kExitUsage, what + " failed: the setting cannot be used that way");
    default:
      return ExchangeFailed(what);
  }
}

void EmitError(Output& io, bool json, int status, const std::string& error, const Json& details,
               const std::string& prefix) {
  if (error.empty()) return;
  if (json) {
    Json e;
    e["status"] = status;
    e["message"] = prefix + error;
    for (auto it = details.begin(); it != details.end(); ++it) e[it.key()] = it.value();
    io.Err(Json{{"error", e}}.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n");
    return;
  }
  size_t start = 0;
  while (start < error.size()) {
    size_t end = error.find('\n', start);
    if (end == std::string::npos) end = error.size();
    io.Err("dimora: " + prefix + error.substr(start, end - start) + "\n");
    start = end + 1;
  }
}

std::string Dump(const Json& doc) {
  return doc.dump(2, ' ', false, Json::error_handler_t::replace) + "\n";
}

int Emit(Output& io, const cli::Invocation& inv, const Result& r) {
  if (inv.json && !r.text_is_json) {
    if (!r.data.is_null()) io.Out(Dump(r.data));
  } else {
    io.Out(r.text);
  }
  EmitError(io, inv.json, r.status, r.error, r.error_details);
  return r.status;
}

}  // namespace dimora
