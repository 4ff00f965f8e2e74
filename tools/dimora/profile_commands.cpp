#include "profile_commands.h"

#include <windows.h>

#include <cstdio>
#include <utility>
#include <vector>

#include "formatting.h"
#include "library_monitor.h"
#include "profile_files.h"

namespace dimora {
namespace {

std::string NowUtc() {
  SYSTEMTIME t{};
  GetSystemTime(&t);
  char text[32];
  std::snprintf(text, sizeof text, "%04u-%02u-%02uT%02u:%02u:%02uZ", t.wYear, t.wMonth, t.wDay,
                t.wHour, t.wMinute, t.wSecond);
  return text;
}

Json ProblemsJson(const std::vector<profile::Problem>& problems) {
  Json list = Json::array();
  for (const profile::Problem& p : problems) {
    list.push_back({{"line", p.at.line}, {"column", p.at.column}, {"message", p.message}});
  }
  return list;
}

Result ProfileProblems(const std::string& file, const std::vector<profile::Problem>& problems) {
  Result r;
  r.status = cli::kExitUsage;
  for (const profile::Problem& p : problems) {
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about ":" + std::string.
    if (!r.error.empty()) r.error.append("\n");
    r.error.append(file);
    if (p.at.line > 0) {
      r.error.append(":").append(std::to_string(p.at.line));
      r.error.append(":").append(std::to_string(p.at.column));
    }
    r.error.append(": ").append(p.message);
  }
  r.error.append("\n").append(file).append(": nothing was written");
  r.error_details["file"] = file;
  r.error_details["problems"] = ProblemsJson(problems);
  return r;
}

}  // namespace

Result RunSave(const Display& display, const cli::Invocation& inv, const std::wstring& path) {
  const Offered offered = ReadOffered();
  LibraryMonitor monitor(offered);
  profile::Profile p;
  p.saved = NowUtc();
  p.display = Narrow(display.name);
  const Identity id = ReadIdentity(display, inv);
  p.has_monitor = true;
  p.description = id.description;
  p.serial = id.serial;
  std::string failed;
  for (const cli::Setting& s : cli::Settings()) {
    if (!cli::Restorable(s)) continue;
    const profile::Reading now = monitor.Read(s);
    if (now.state == profile::ReadState::Ok) {
      p.settings.push_back(profile::Entry{&s, now.current, now.maximum, {}});
    } else if (now.state == profile::ReadState::Failed) {
      failed += (failed.empty() ? "" : ", ") + std::string(s.name);
    }
  }
  if (!failed.empty()) {
    return Failure(cli::kExitFailed, "reading " + failed +
                                         " failed: the monitor did not answer (DDC/CI exchange "
                                         "failed); no profile was written");
  }
  const std::string doc = profile::Write(p);
  Result r;
  if (inv.to_stdout) {
    r.text = doc;
    r.text_is_json = true;
    return r;
  }
  std::string error;
  const std::string file = Narrow(path);
  if (!WriteFileAtomically(path, doc, &error))
    return Failure(cli::kExitFailed, file + ": " + error);
  r.text = "saved " + N(static_cast<uint32_t>(p.settings.size())) + " settings of " + p.display +
           " to " + file + "\n";
  r.data = {
      {"display", p.display}, {"file", file}, {"settings", p.settings.size()}, {"saved", p.saved}};
  return r;
}

LoadedFile ReadProfile(const std::wstring& path) {
  LoadedFile loaded;
  loaded.file = Narrow(path);
  std::string text, error;
  uint64_t size = 0;
  if (!ReadProfileFile(path, &text, &size, &error)) {
    loaded.failure = Failure(cli::kExitUsage, loaded.file + ": " + error);
    loaded.failure.error_details["file"] = loaded.file;
    return loaded;
  }
  if (size > profile::kMaxProfileBytes) {
    loaded.failure = ProfileProblems(
        loaded.file, {profile::Problem{{1, 1},
                                       "expected a profile of at most " +
                                           std::to_string(profile::kMaxProfileBytes) +
                                           " bytes; this file has " + std::to_string(size)}});
    return loaded;
  }
  profile::Parsed parsed = profile::Parse(text);
  if (!parsed.profile) {
    loaded.failure = ProfileProblems(loaded.file, parsed.problems);
    return loaded;
  }
  loaded.profile = std::move(parsed.profile);
  return loaded;
}

Result RunLoad(const Display& display, const cli::Invocation& inv, const LoadedFile& loaded) {
  const profile::Profile& p = *loaded.profile;
  const Offered offered = ReadOffered();
  const Identity id = ReadIdentity(display, inv);
  std::string other;
  if (!p.has_monitor) {
    other = p.source == profile::Source::DumpVcp
                ? "it is a dumpvcp file, whose monitor (MODEL '" + p.description + "', SN " +
                      SerialText(p.serial) + ") dimora cannot compare"
                : "it names no monitor";
  } else if (p.description != id.description || p.serial != id.serial) {
    other = "it was saved from another monitor (description '" + p.description + "', serial " +
            SerialText(p.serial) + "; this one: '" + id.description + "', serial " +
            SerialText(id.serial) + ")";
  }
  if (!other.empty() && !inv.force) {
    Result r = Failure(cli::kExitOtherMonitor,
                       loaded.file + ": " + other + "; nothing was written (--force loads it)");
    r.error_details["file"] = loaded.file;
    return r;
  }
  LibraryMonitor monitor(offered);
  const profile::RestoreReport report = profile::Restore(p, monitor, inv.dry_run);
  if (!report.problems.empty()) return ProfileProblems(loaded.file, report.problems);

  Result r;
  if (!other.empty()) r.text += "note: " + other + "; loading it as --force asks\n";
  Json steps = Json::array();
  for (const profile::Step& step : report.steps) {
    const cli::Setting& s = *step.entry->setting;
    std::string line = "  " + std::string(s.name);
    line.resize(26, ' ');
    line += profile::OutcomeName(step.outcome);
    Json item = {{"name", s.name},
                 {"code", s.code},
                 {"value", step.entry->value},
                 {"result", profile::OutcomeName(step.outcome)}};
    if (step.read) item["before"] = step.before;
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about " " + std::string.
    switch (step.outcome) {
      case profile::Outcome::Changed:
      case profile::Outcome::WouldChange:
        line.append(" ").append(N(step.before)).append(" -> ").append(N(step.entry->value));
        break;
      case profile::Outcome::Unchanged:
        line.append(" ").append(N(step.before));
        break;
      case profile::Outcome::Failed:
        break;
    }
    if (step.outcome == profile::Outcome::Changed) item["after"] = step.after;
    if (!step.why.empty()) {
      line += (step.outcome == profile::Outcome::Failed ? ": " : " (") + step.why +
              (step.outcome == profile::Outcome::Failed ? "" : ")");
      item["why"] = step.why;
    }
    r.text += line + "\n";
    steps.push_back(std::move(item));
  }
  Json skipped = Json::array();
  for (const std::string& s : p.skipped) {
    r.text += "  skipped " + s + "\n";
    skipped.push_back(s);
  }
  if (inv.dry_run) {
    r.text += "dry run: " + N(report.would_change) + " would change, " + N(report.unchanged) +
              " unchanged, " + N(report.failed) + " failed; nothing was written\n";
  } else {
    r.text += N(report.changed) + " changed, " + N(report.unchanged) + " unchanged, " +
              N(report.failed) + " failed\n";
  }
  if (report.failed > 0) {
    r.status = cli::kExitPartial;
    r.error = loaded.file + ": " + N(report.failed) + " of " +
              N(static_cast<uint32_t>(report.steps.size())) + " settings failed";
    r.error_details["file"] = loaded.file;
  }
  r.data = {{"display", Narrow(display.name)},
            {"file", loaded.file},
            {"source", p.source == profile::Source::Json ? "json" : "dumpvcp"},
            {"dry_run", inv.dry_run},
            {"other_monitor", !other.empty()},
            {"settings", steps},
            {"skipped", skipped},
            {"changed", report.changed},
            {"unchanged", report.unchanged},
            {"would_change", report.would_change},
            {"failed", report.failed}};
  return r;
}

}  // namespace dimora
