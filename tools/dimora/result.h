// What one command did on one display, and how it is written out: text for people, a JSON
// document with --json, error lines prefixed "dimora: ".
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "cli.h"
#include "output.h"

namespace dimora {

using Json = nlohmann::ordered_json;

struct Result {
  int status = cli::kExitOk;
  std::string text;                     // stdout
  Json data;                            // the --json document; null for none
  bool text_is_json = false;            // save --stdout: the profile is the document
  std::string error;                    // one message a line, without "dimora: "
  Json error_details = Json::object();  // more keys of the JSON error (file, problems)
  bool no_ddcci = false;                // no session could be opened on a physical monitor
};

Result Failure(int status, std::string error);
// "<what> failed: the monitor did not answer (DDC/CI exchange failed)"
Result ExchangeFailed(const std::string& what);

// A session call that did not succeed, by its status: "<what> failed: " and why. No answer keeps
// the message of ExchangeFailed; every status but a refused argument is exit status 1.
Result SessionFailed(const std::string& what, int32_t status);

// An error, one "dimora: " line per message line, or one JSON error object with --json.
void EmitError(Output& io, bool json, int status, const std::string& error, const Json& details,
               const std::string& prefix = {});
// The document as --json prints it.
std::string Dump(const Json& doc);
// Writes the result and returns its exit status.
int Emit(Output& io, const cli::Invocation& inv, const Result& r);

}  // namespace dimora
