// dimora's command lines: the parsed invocation run on the display it names, the primary one, or
// with --all every display in turn; the command groups do the monitor's part.
#include "commands.h"

#include <windows.h>

#include <algorithm>
#include <exception>
#include <string>
#include <vector>

#include "cli.h"
#include "common/paths.h"
#include "dimora_api.h"
#include "displays.h"
#include "dxva2_probe.h"
#include "formatting.h"
#include "list_command.h"
#include "monitor_commands.h"
#include "profile_commands.h"
#include "profile_files.h"
#include "result.h"
#include "setting_commands.h"

namespace dimora {
namespace {

using cli::Invocation;

// One command on one display: the profile first (no monitor traffic), then the session.
Result RunOn(const Display& display, const Invocation& inv) {
  std::wstring path;
  if (inv.command == cli::Command::Save || inv.command == cli::Command::Load) {
    path = inv.all ? wintools::JoinPath(Widen(inv.path), ShortName(display.name) + L".json")
                   : Widen(inv.path);
  }
  LoadedFile loaded;
  if (inv.command == cli::Command::Load) {
    loaded = ReadProfile(path);
    if (!loaded.profile) return loaded.failure;
  }
  if (inv.select_physical) {
    // The session would refuse an index past the last: say how many there are instead.
    const int count = PhysicalMonitorCount(display.monitor);
    if (count > 0 && inv.physical_index >= static_cast<uint32_t>(count)) {
      return Failure(cli::kExitUsage,
                     "--physical " + std::to_string(inv.physical_index) + " is out of range 0.." +
                         std::to_string(count - 1) + ": " + Narrow(display.name) + " has " +
                         std::to_string(count) + " physical monitor" + (count == 1 ? "" : "s"));
    }
  }
  const CommandSession session(display.name, inv.select_physical ? inv.physical_index : 0);
  if (session.status() != DIMORA_OK) {
    Result r = Failure(cli::kExitFailed, "no physical monitor of " + Narrow(display.name) +
                                             " could be bound over DDC/CI (try 'dimora list')");
    r.no_ddcci = true;
    return r;
  }
  switch (inv.command) {
    case cli::Command::Get:
      return RunGet(display, *inv.setting);
    case cli::Command::Set:
      return RunSet(*inv.setting, inv);
    case cli::Command::Vcp:
      return RunVcp(inv);
    case cli::Command::Caps:
      return RunCaps(display);
    case cli::Command::Serial: {
      const Binding binding(display.name, inv.select_physical, inv.physical_index);
      if (!binding.bound()) {
        Result r = Failure(cli::kExitFailed, "no physical monitor of " + Narrow(display.name) +
                                                 " could be bound over DDC/CI (try 'dimora list')");
        r.no_ddcci = true;
        return r;
      }
      return RunSerial(display, inv);
    }
    case cli::Command::Save:
      return RunSave(display, inv, path);
    case cli::Command::Load:
      return RunLoad(display, inv, loaded);
    default:
      return Failure(cli::kExitUsage, "no such command");
  }
}

// --all: the command on every display in turn. A display without DDC/CI is reported, not fatal.
int RunAll(const Invocation& inv, const std::vector<Display>& displays, Output& io) {
  if (inv.command == cli::Command::Save) {
    const std::wstring folder = Widen(inv.path);
    if (!CreateDirectoryW(folder.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) {
      EmitError(io, inv.json, cli::kExitFailed,
                inv.path + ": cannot create the folder: " + SystemMessage(GetLastError()),
                Json::object());
      return cli::kExitFailed;
    }
  }
  int status = cli::kExitOk;
  int with_ddcci = 0;
  Json results = Json::array();
  for (const Display& d : displays) {
    const std::string name = Narrow(d.name);
    const Result r = RunOn(d, inv);
    Json entry = {{"display", name}, {"ddcci", !r.no_ddcci}, {"status", r.no_ddcci ? 0 : r.status}};
    if (r.no_ddcci) {
      if (!inv.json) io.Out(name + ": no DDC/CI monitor, skipped\n");
      results.push_back(std::move(entry));
      continue;
    }
    ++with_ddcci;
    status = std::max(status, r.status);
    if (inv.json) {
      if (!r.data.is_null()) entry["result"] = r.data;
      if (!r.error.empty()) {
        entry["error"] = r.error;
        for (auto it = r.error_details.begin(); it != r.error_details.end(); ++it) {
          entry[it.key()] = it.value();
        }
      }
    } else {
      // One line stays on the display's line; more are indented below it.
      const bool one_line = !r.text.empty() && r.text.find('\n') == r.text.size() - 1;
      if (one_line) {
        io.Out(name + ": " + r.text);
      } else {
        io.Out(name + ":\n");
        size_t start = 0;
        while (start < r.text.size()) {
          const size_t end = r.text.find('\n', start);
          io.Out("  " + r.text.substr(start, end - start + 1));
          start = end + 1;
        }
      }
      EmitError(io, false, r.status, r.error, r.error_details, name + ": ");
    }
    results.push_back(std::move(entry));
  }
  if (with_ddcci == 0) status = cli::kExitFailed;
  if (inv.json) {
    io.Out(Dump({{"displays", results}, {"status", status}}));
    if (status != cli::kExitOk) {
      EmitError(io, true, status,
                with_ddcci == 0 ? "no display has a DDC/CI monitor"
                                : "the command failed on some displays (see \"displays\")",
                Json::object());
    }
  } else if (with_ddcci == 0) {
    EmitError(io, false, status, "no display has a DDC/CI monitor (try 'dimora list')",
              Json::object());
  }
  return status;
}

int RunCommand(const Invocation& inv, Output& io) {
  if (inv.command == cli::Command::Help) {
    io.Out(cli::HelpText(inv.help_topic));
    return cli::kExitOk;
  }
  if (inv.command == cli::Command::List) return Emit(io, inv, RunList());
  const std::vector<Display> displays = Displays();
  if (displays.empty()) {
    return Emit(io, inv, Failure(cli::kExitNoDisplay, "the desktop reports no display"));
  }
  if (inv.all) return RunAll(inv, displays, io);

  const Display* display = nullptr;
  if (inv.display.empty()) {
    display = &displays.front();
    for (const Display& d : displays) {
      if (d.primary) display = &d;
    }
  } else {
    const std::wstring wanted = Widen(inv.display);
    for (const Display& d : displays) {
      if (d.name == wanted) display = &d;
    }
    if (display == nullptr) {
      // The library compares names exactly, case included, and so does dimora.
      std::string message =
          "no display named '" + inv.display + "' (displays: " + Names(displays) + ")";
      for (const Display& d : displays) {
        if (CompareStringOrdinal(d.name.c_str(), -1, wanted.c_str(), -1, TRUE) == CSTR_EQUAL) {
          message += "; names are case-sensitive, did you mean '" + Narrow(d.name) + "'?";
        }
      }
      return Emit(io, inv, Failure(cli::kExitNoDisplay, message));
    }
  }
  return Emit(io, inv, RunOn(*display, inv));
}

}  // namespace

int Run(const std::vector<std::string>& args, Output& io) {
  const cli::ParseResult parsed = cli::Parse(args);
  if (!parsed.ok) {
    // --json may stand anywhere, also beside the mistake.
    const bool json = std::find(args.begin(), args.end(), "--json") != args.end();
    EmitError(io, json, cli::kExitUsage, parsed.error, Json::object());
    return cli::kExitUsage;
  }
  try {
    return RunCommand(parsed.invocation, io);
  } catch (const std::exception& e) {
    EmitError(io, parsed.invocation.json, cli::kExitFailed,
              std::string("internal error: ") + e.what(), Json::object());
    return cli::kExitFailed;
  }
}

}  // namespace dimora
