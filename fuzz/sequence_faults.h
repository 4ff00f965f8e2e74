// The platform faults an input arms: which operations can fail for reasons outside the caller's
// control, and which of them were made to fail during the current input.
#pragma once

#include <initializer_list>
#include <span>

namespace sequence {

std::span<const char* const> FaultOps();
// The DDC/CI operations among them: the ones a monitor export may call.
std::span<const char* const> DdcOps();
// `op` fails `count` times (-1: for good) after `skip` successful calls.
void ArmFault(const char* op, int count, int skip);
// Any of these was armed during this input.
bool Armed(std::initializer_list<const char*> ops);
bool Armed(const char* op);
void ResetFaults();

}  // namespace sequence
