// How quillorn-cli ends when it is asked to (SIGINT, SIGTERM, SIGHUP).
//
// The handlers only note the signal; the run looks at the note between files
// and stops there, so that nothing is left half done: the output writer holds
// these signals back while a named temporary file exists (see writeFile),
// and an output file that is written is listed before the run stops. The
// note is the program's one piece of process-wide state, because a signal
// handler can reach no other.
#pragma once

namespace quillorn::cli {

// Installs the handlers, without SA_RESTART, so that a wait for a FIFO's
// reader or for a full pipe ends when a signal comes. Called once, first.
void noteInterruptions();

// The first of those signals that came, or 0.
int interruptingSignal();

// The exit status of a run that stopped for signal: 128 + its number.
inline int interruptedStatus(int signal) {
    return 128 + signal;
}

}  // namespace quillorn::cli
