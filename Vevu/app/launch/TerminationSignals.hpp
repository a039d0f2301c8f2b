// SIGTERM, SIGINT and SIGHUP as calls on the event loop: the handler only
// writes the signal's number into a pipe, which the loop reads, so the
// app's quit path (a bounded flush of what is pending) runs as for any
// other quit instead of the process ending in the middle of a write.
#pragma once

#include <QObject>

#include <functional>

class QSocketNotifier;

namespace vevu {

class TerminationSignals : public QObject {
    Q_OBJECT

public:
    // Called on the event loop with the signal's number, once per signal.
    using Handler = std::function<void(int)>;

    // One per process: installs the handlers; the destructor puts the
    // default actions back.
    explicit TerminationSignals(Handler handler, QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

private:
    void readSignals();

    Handler handler_;
    int pipe_[2] = {-1, -1};
    QSocketNotifier* notifier_ = nullptr;
};

}  // namespace vevu
