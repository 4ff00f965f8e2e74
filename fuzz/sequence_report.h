// What the sequence fuzzer says of an input: the trace of its last steps, the trap with those
// steps when an invariant breaks, and the watchdog that aborts a step that hangs.
#pragma once

#include <cstdint>

namespace sequence {

// SEQUENCE_FUZZ_TRACE=1: every step and message goes to stderr as it happens.
extern bool g_verbose;

// One line of the current step, kept with the step's number (printf format).
void Trace(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Traps with the message and the steps that led to it.
[[noreturn]] void Fail(const char* format, ...) __attribute__((format(printf, 1, 2)));

uint64_t NowMs();

// The step being run, for the trace; the watchdog's clock runs from StepStarted to StepEnded.
int StepIndex();
void NextStep();
void StepStarted();
void StepEnded();
void StartWatchdog();
// Forgets the steps of the last input.
void ResetReport();

}  // namespace sequence
