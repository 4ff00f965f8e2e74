// The restore of a profile over an abstract monitor: every value checked against the monitor's
// ranges before anything is written, the presets first, each write read back.
#include <algorithm>

#include "profile.h"
#include "profile_quoting.h"

namespace dimora::profile {
namespace {

using cli::GetKind;
using cli::Setting;

}  // namespace

bool IsPreset(const Setting& setting) {
  return setting.name == "display-mode" || setting.name == "color-temp";
}

size_t RestoreRank(const Setting& setting) {
  if (setting.name == "display-mode") return 0;
  if (setting.name == "color-temp") return 1;
  return 2 + cli::SettingIndex(setting);
}

std::string_view OutcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::Changed:
      return "changed";
    case Outcome::Unchanged:
      return "unchanged";
    case Outcome::WouldChange:
      return "would change";
    default:
      return "failed";
  }
}

namespace {

std::string RangeProblem(const Entry& e, const Reading& r) {
  const uint32_t minimum = e.setting->get == GetKind::MinCurrentMax ? r.minimum : 0;
  if (e.value >= minimum && e.value <= r.maximum) return {};
  return "a value " + std::to_string(minimum) + " to " + std::to_string(r.maximum) + " for " +
         Quote(e.setting->name) + " (the monitor's range now), got " + std::to_string(e.value);
}

std::string ReadFailure(const Reading& r) {
  return r.state == ReadState::NotOffered ? "not offered by this monitor"
                                          : "reading it failed (DDC/CI exchange failed)";
}

}  // namespace

RestoreReport Restore(const Profile& profile, Monitor& monitor, bool dry_run) {
  RestoreReport report;
  std::vector<const Entry*> order;
  for (const Entry& e : profile.settings) order.push_back(&e);
  std::stable_sort(order.begin(), order.end(), [](const Entry* a, const Entry* b) {
    return RestoreRank(*a->setting) < RestoreRank(*b->setting);
  });

  // Every value is checked against the monitor before anything is written.
  std::vector<Reading> readings;
  for (const Entry* e : order) {
    readings.push_back(monitor.Read(*e->setting));
    if (readings.back().state != ReadState::Ok) continue;
    if (std::string problem = RangeProblem(*e, readings.back()); !problem.empty()) {
      report.problems.push_back(Problem{e->at, "expected " + problem});
    }
  }
  if (!report.problems.empty()) return report;

  bool stale = false;  // a preset was written (or would be): what follows may have been reset
  for (size_t i = 0; i < order.size(); ++i) {
    const Entry& e = *order[i];
    Step step;
    step.entry = &e;
    Reading now = readings[i];
    if (stale && now.state == ReadState::Ok && !dry_run) now = monitor.Read(*e.setting);
    if (now.state != ReadState::Ok) {
      step.why = ReadFailure(now);
    } else if (std::string problem = RangeProblem(e, now); !problem.empty()) {
      step.read = true;
      step.before = now.current;
      step.why = "out of range after the preset: expected " + problem;
    } else {
      step.read = true;
      step.before = now.current;
      if (now.current == e.value) {
        step.outcome = Outcome::Unchanged;
        step.after = now.current;
      } else if (dry_run) {
        step.outcome = Outcome::WouldChange;
        if (stale) step.why = "a preset before it may change it";
        stale = stale || IsPreset(*e.setting);
      } else if (!monitor.Write(*e.setting, e.value)) {
        step.why = "the monitor refused the write (DDC/CI exchange failed)";
        stale = stale || IsPreset(*e.setting);  // it may have been applied all the same
      } else {
        stale = stale || IsPreset(*e.setting);
        const Reading back = monitor.Read(*e.setting);
        if (back.state != ReadState::Ok) {
          step.why = "written, but reading it back failed";
        } else if (back.current != e.value) {
          step.after = back.current;
          step.why = "written, but it reads back " + std::to_string(back.current);
        } else {
          step.after = back.current;
          step.outcome = Outcome::Changed;
        }
      }
    }
    switch (step.outcome) {
      case Outcome::Changed:
        ++report.changed;
        break;
      case Outcome::Unchanged:
        ++report.unchanged;
        break;
      case Outcome::WouldChange:
        ++report.would_change;
        break;
      case Outcome::Failed:
        ++report.failed;
        break;
    }
    report.steps.push_back(std::move(step));
  }
  return report;
}

}  // namespace dimora::profile
