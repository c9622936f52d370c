// SPDX-License-Identifier: GPL-3.0-or-later
#include "run/run_signals.h"

#include <csignal>

namespace zorvel {

namespace {

// A signal handler gets no state of its own, so the flags it raises have to
// live at file scope; only RunSignals touches them.
volatile std::sig_atomic_t interruptRaised = 0;
volatile std::sig_atomic_t endingSignal = 0;

extern "C" void NoteRunSignal(int signal) {
    if (signal == SIGINT)
        interruptRaised = 1;
    else
        endingSignal = signal;
}

}  // namespace

RunSignals::RunSignals() {
    interruptRaised = 0;
    endingSignal = 0;
    struct sigaction action {};
    action.sa_handler = NoteRunSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : kCaught)
        sigaddset(&action.sa_mask, signal);
    // Interrupted reads and writes go on; the second signal is the default.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (std::size_t i = 0; i < kCaught.size(); ++i) {
        if (::sigaction(kCaught[i], nullptr, &previous_[i]) != 0 ||
            previous_[i].sa_handler == SIG_IGN)
            continue;
        installed_[i] = ::sigaction(kCaught[i], &action, nullptr) == 0;
    }
}

RunSignals::~RunSignals() {
    Restore();
}

void RunSignals::Restore() {
    for (std::size_t i = 0; i < kCaught.size(); ++i) {
        if (installed_[i])
            ::sigaction(kCaught[i], &previous_[i], nullptr);
        installed_[i] = false;
    }
}

void RunSignals::Poll(CancelToken& cancel) const {
    if (Interrupted() || Ending() != 0)
        cancel.Request();
}

bool RunSignals::Interrupted() const {
    return interruptRaised != 0;
}

int RunSignals::Ending() const {
    return endingSignal;
}

void RunSignals::EndProgram() {
    const int signal = Ending();
    Restore();
    if (signal != 0)
        ::raise(signal);
}

}  // namespace zorvel
