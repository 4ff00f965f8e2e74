// The simulated platform's world: its state under one lock, the handles and thread ids it hands
// out, the call log and the failures injected into it. The plat:: functions live with the part of
// the platform they simulate: desktop.cpp, hooks.cpp, ddc_monitors.cpp, scheduler.cpp,
// ledger.cpp, module.cpp.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "world.h"

namespace sim {
namespace {

std::string Narrow(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

}  // namespace

World& W() {
  static World* world = new World;  // never destroyed: detached threads may outlive main
  return *world;
}

std::atomic<uint32_t> g_next_thread_id{100};

thread_local uint32_t t_thread_id = 0;

thread_local SimThread* t_serial = nullptr;

thread_local int t_world_locks = 0;

uint32_t ThisThread() {
  if (t_thread_id == 0) t_thread_id = g_next_thread_id++;
  return t_thread_id;
}

void* NewHandle() {
  World& w = W();
  w.next_handle += 4;
  return reinterpret_cast<void*>(w.next_handle);
}

int64_t H(const void* handle) { return static_cast<int64_t>(reinterpret_cast<uintptr_t>(handle)); }

std::string Hex(const void* handle) {
  std::ostringstream out;
  out << "0x" << std::hex << reinterpret_cast<uintptr_t>(handle);
  return out.str();
}

// Logs a call and tells whether an injected failure applies to it. Call with the lock held.
bool Record(OpName name, std::vector<int64_t> args, std::u16string text) {
  World& w = W();
  const auto op = static_cast<std::size_t>(name.op);
  ++w.counts[op];
  if (!w.quiet[op]) {
    w.log.push_back(Call{std::string(NameOf(name.op)), name.op, std::move(args), std::move(text),
                         ThisThread(), w.clock_ms});
  }
  if (w.failures[op] == 0) return false;
  if (w.failure_skips[op] > 0) {
    --w.failure_skips[op];
    return false;
  }
  if (w.failures[op] > 0) --w.failures[op];
  return true;
}

void RecordUnfailing(OpName op, std::vector<int64_t> args, std::u16string text) {
  static_cast<void>(Record(op, std::move(args), std::move(text)));
}

Op OpNamed(std::string_view name) {
  for (std::size_t i = 0; i < kOpCount; ++i)
    if (kOps[i].name == name) return static_cast<Op>(i);
  std::fprintf(stderr, "sim: no platform call is named \"%.*s\"\n", static_cast<int>(name.size()),
               name.data());
  std::abort();
}

void CopyText(char16_t* out, size_t units, const std::u16string& text) {
  size_t n = std::min(text.size(), units - 1);
  std::copy_n(text.data(), n, out);
  out[n] = u'\0';
}

std::string ToString(const Call& call) {
  std::ostringstream out;
  out << call.op;
  for (int64_t arg : call.args) out << ' ' << arg;
  if (!call.text.empty()) out << " \"" << Narrow(call.text) << '"';
  return out.str();
}

void Reset() {
  World& w = W();
  Lock lock(w.mu);
  w.desktop = Desktop{};
  w.log.clear();
  w.quiet.fill(false);
  w.counts.fill(0);
  w.failures.fill(0);
  w.failure_skips.fill(0);
  w.real_sleep = false;
  w.sleep_divisor = 1;
  w.clock_ms = 0;
  w.snapshots.clear();
  w.processes.clear();
  w.events.clear();
  w.ledger.clear();
  w.violations.clear();
  w.physical_alias.clear();
  {
    std::lock_guard<std::mutex> turn(w.turn_mu);
    w.serial = false;
    // Serial threads left behind keep waiting for a turn nobody gives; they are forgotten here.
    w.serial_threads.clear();
  }
  // Threads still running belong to a test that did not tear down; they keep their records.
  for (auto it = w.threads.begin(); it != w.threads.end();) {
    std::lock_guard<std::mutex> tl(it->second->mu);
    it = it->second->finished ? w.threads.erase(it) : std::next(it);
  }
}

void With(const std::function<void(Desktop&)>& fn) {
  Lock lock(W().mu);
  fn(W().desktop);
}

Desktop& Unlocked() { return W().desktop; }

void FailNext(OpName op, int count) {
  Lock lock(W().mu);
  W().failures[static_cast<std::size_t>(op.op)] = count;
  W().failure_skips[static_cast<std::size_t>(op.op)] = 0;
}

void FailAfter(OpName op, int skip, int count) {
  Lock lock(W().mu);
  W().failures[static_cast<std::size_t>(op.op)] = count;
  W().failure_skips[static_cast<std::size_t>(op.op)] = skip;
}

void ClearFailures() {
  Lock lock(W().mu);
  W().failures.fill(0);
  W().failure_skips.fill(0);
}

std::vector<Call> Log() {
  Lock lock(W().mu);
  return W().log;
}

std::vector<Call> Log(OpName op) {
  Lock lock(W().mu);
  std::vector<Call> out;
  for (const Call& c : W().log)
    if (c.id == op.op) out.push_back(c);
  return out;
}

std::vector<std::string> LogLines() {
  std::vector<std::string> out;
  for (const Call& c : Log()) out.push_back(ToString(c));
  return out;
}

void ClearLog() {
  Lock lock(W().mu);
  W().log.clear();
  W().counts.fill(0);
}

size_t LogSize() {
  Lock lock(W().mu);
  return W().log.size();
}

std::vector<Call> LogFrom(size_t first) {
  Lock lock(W().mu);
  const auto& log = W().log;
  if (first >= log.size()) return {};
  return std::vector<Call>(log.begin() + static_cast<std::ptrdiff_t>(first), log.end());
}

void SetQuiet(std::initializer_list<OpName> ops) {
  Lock lock(W().mu);
  W().quiet.fill(false);
  for (OpName op : ops) W().quiet[static_cast<std::size_t>(op.op)] = true;
}

int CallCount(OpName op) {
  Lock lock(W().mu);
  return W().counts[static_cast<std::size_t>(op.op)];
}

}  // namespace sim
