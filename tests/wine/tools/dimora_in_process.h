// dimora::Run in the check's own process, its output captured: the dimora groups run the tool's
// commands this way while they hold the fake monitor under control.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "check.h"
#include "commands.h"

namespace tools_check {

class Capture final : public dimora::Output {
 public:
  void Out(std::string_view text) override { out.append(text); }
  void Err(std::string_view text) override { err.append(text); }
  std::string out, err;
};

struct RunResult {
  int status;
  std::string out, err;
};

inline RunResult Run(const std::vector<std::string>& args) {
  Capture capture;
  const int status = dimora::Run(args, capture);
  return RunResult{status, capture.out, capture.err};
}

inline std::string Describe(const RunResult& r) {
  return wine_host::Format("status %d, out \"%s\", err \"%s\"", r.status, r.out.c_str(),
                           r.err.c_str());
}

}  // namespace tools_check
