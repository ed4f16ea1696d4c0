// The end of the process.
//
// ExitProcess is the one way the program ends other than returning from main: it flushes
// the standard streams, runs the routines given to AtProcessExit (latest first, as the C
// run time's exit list does, also when main returns) and ends the process with the code.
// A second request to end the process (from a routine of the exit list, or from another
// thread while the first is under way) ends it at once with its code, without running the
// list again: the process never hangs on its way out.
#pragma once

namespace platform::thread {

[[noreturn]] void ExitProcess(int code);

// Adds fn to the exit list. Thread-safe.
void AtProcessExit(void (*fn)());

}  // namespace platform::thread
