#include "sequence_faults.h"

#include <array>
#include <cstddef>
#include <cstdio>
#include <cstdlib>

#include "sequence_fault_list.h"

namespace sequence {
namespace {

// Operations made to fail during this input.
std::array<bool, sim::kOpCount> g_armed{};

// The list is the description's; a call listed as able to fail that the simulator cannot fail
// would be armed in vain.
constexpr bool ListIsTheDescriptions() {
  for (sim::Op op : kFaultOps)
    if (!sim::CanFail(op)) return false;
  return true;
}
static_assert(ListIsTheDescriptions());
static_assert(kDdcFaultCount <= std::size(kFaultOps));

}  // namespace

std::span<const sim::Op> FaultOps() { return kFaultOps; }

std::span<const sim::Op> DdcOps() {
  return std::span<const sim::Op>(kFaultOps).last(kDdcFaultCount);
}

bool IsDdcOp(sim::Op op) {
  for (sim::Op ddc : DdcOps())
    if (ddc == op) return true;
  return false;
}

void ArmFault(sim::Op op, int count, int skip) {
  g_armed[static_cast<std::size_t>(op)] = true;
  // The corpus check (SEQUENCE_FUZZ_ARMED) lists every fault an input arms.
  static const bool list = std::getenv("SEQUENCE_FUZZ_ARMED") != nullptr;
  if (list)
    std::printf("armed %.*s\n", static_cast<int>(sim::NameOf(op).size()), sim::NameOf(op).data());
  if (skip == 0)
    sim::FailNext(op, count);
  else
    sim::FailAfter(op, skip, count);
}

bool Armed(std::initializer_list<sim::OpName> ops) {
  for (sim::OpName op : ops)
    if (g_armed[static_cast<std::size_t>(op.op)]) return true;
  return false;
}

bool Armed(sim::OpName op) { return g_armed[static_cast<std::size_t>(op.op)]; }

void ResetFaults() { g_armed.fill(false); }

}  // namespace sequence
