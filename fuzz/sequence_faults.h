// The platform faults an input arms: which operations can fail for reasons outside the caller's
// control, and which of them were made to fail during the current input.
#pragma once

#include <initializer_list>
#include <span>

#include "sim.h"

namespace sequence {

// Every platform call that can fail for reasons outside the caller (api/platform.json).
std::span<const sim::Op> FaultOps();
// The DDC/CI operations among them: the ones a monitor export may call.
std::span<const sim::Op> DdcOps();
bool IsDdcOp(sim::Op op);
// `op` fails `count` times (-1: for good) after `skip` successful calls.
void ArmFault(sim::Op op, int count, int skip);
// Any of these was armed during this input.
bool Armed(std::initializer_list<sim::OpName> ops);
bool Armed(sim::OpName op);
void ResetFaults();

}  // namespace sequence
