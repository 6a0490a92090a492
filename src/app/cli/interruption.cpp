#include "app/cli/interruption.h"

#include <signal.h>

#include <atomic>
#include <csignal>
#include <initializer_list>

namespace quillorn::cli {
namespace {

// Written by the handler, read by the run on any of its threads: a lock-free
// atomic is all that a handler may touch.
std::atomic<int> noted = 0;
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void noteSignal(int signal) {
    int none = 0;
    noted.compare_exchange_strong(none, signal);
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
