#include "app/cli/interruption.h"

#include <signal.h>

#include <csignal>
#include <initializer_list>

namespace quillorn::cli {
namespace {

// Written by the handler, read by the run: a lock-free sig_atomic_t is all
// that a handler may touch.
volatile std::sig_atomic_t noted = 0;

extern "C" void noteSignal(int signal) {
    if (noted == 0) noted = signal;
}

}  // namespace

void noteInterruptions() {
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no SA_RESTART: a blocked open or write returns EINTR
    for (const int s : {SIGINT, SIGTERM, SIGHUP}) {
        // A signal ignored when the program started (nohup, a background job
        // of a shell without job control) stays ignored.
        struct sigaction old {};
        if (sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        sigaction(s, &action, nullptr);
    }
}

int interruptingSignal() {
    return noted;
}

}  // namespace quillorn::cli
