/*
 * Carries signals to the event loop through a pipe: noteSignal writes one byte in signal context,
 * and the notifier wakes readSignals to pass it on. The static writeEnd links the two and also
 * marks that an instance exists.
 */
#include "Vevu/app/launch/TerminationSignals.hpp"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <stdexcept>

namespace vevu {

namespace {

constexpr int handledSignals[] = {SIGTERM, SIGINT, SIGHUP};
std::atomic<int> writeEnd{-1};

extern "C" void noteSignal(int number) {
    // The interrupted code may be about to check errno, which write can change.
    const int savedErrno = errno;
    const auto byte = static_cast<unsigned char>(number);
    // A full pipe drops the signal: one is already waiting to be read.
    [[maybe_unused]] const ssize_t written = ::write(writeEnd.load(), &byte, 1);
    errno = savedErrno;
}

void setAction(int number, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(number, &action, nullptr);
}

}  // namespace

TerminationSignals::TerminationSignals(Handler handler, QObject* parent)
    : QObject(parent), handler_(std::move(handler)) {
    // Non-blocking at both ends: noteSignal never stalls on a full pipe, and readSignals can drain
    // until read fails.
    if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) throw std::runtime_error("cannot make the signal pipe");
    int expected = -1;
    if (!writeEnd.compare_exchange_strong(expected, pipe_[1])) {
        ::close(pipe_[0]);
        ::close(pipe_[1]);
        throw std::logic_error("the termination signals are handled already");
    }
    notifier_ = new QSocketNotifier(pipe_[0], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminationSignals::readSignals);
    // Installed last, once writeEnd holds a descriptor noteSignal can write to.
    for (const int number : handledSignals) setAction(number, noteSignal);
}

TerminationSignals::~TerminationSignals() {
    // Default actions come back before the pipe closes, so a late signal does not write to a
    // closed descriptor.
    for (const int number : handledSignals) setAction(number, SIG_DFL);
    writeEnd.store(-1);
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}

void TerminationSignals::readSignals() {
    unsigned char numbers[16];
    for (;;) {
        const ssize_t got = ::read(pipe_[0], numbers, sizeof numbers);
        // An emptied pipe gives -1 here, which ends the loop normally.
        if (got <= 0) return;
        for (ssize_t i = 0; i < got; ++i) {
            const Handler handler = handler_;
            if (handler) handler(numbers[i]);
        }
    }
}

}  // namespace vevu
