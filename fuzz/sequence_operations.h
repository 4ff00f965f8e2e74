// The steps an input is made of, one table per library and one for the world around them. A
// step's number is its place in these tables, first the monitor library's, then the layout
// library's, then the world's, then the sessions': make_sequence_seeds.py spells its seeds with these numbers.
#pragma once

#include <span>

#include "sequence_input.h"

namespace sequence {

using Operation = void (*)(Input& in);

// The exports of the monitor library, with their documented results checked.
std::span<const Operation> MonitorOperations();
// The exports of the layout library, with their documented results checked.
std::span<const Operation> LayoutOperations();
void ResetLayoutOperations();
// The monitor sessions' calls, from one thread and from several at once. The teardown closes the
// sessions an input left open.
std::span<const Operation> SessionOperations();
void CloseSessions();
void ResetSessionOperations();

}  // namespace sequence
