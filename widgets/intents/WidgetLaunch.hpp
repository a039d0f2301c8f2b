// What a desktop widget asked the app to open when it launched it: the
// widget's intent records it, the app takes it once it is up. The value is
// one process-wide byte under a lock, read and reset in one step, so a
// launch recorded before the app listens is taken at the end of its launch
// and a later one through the notifier's signal, never both.
#pragma once

#include <QObject>

#include <cstdint>

namespace vevu::widgets {

enum class WidgetLaunch : std::uint8_t {
    quickCapture = 0,
    voiceCapture = 1,
    none = 2,
};

// Sends `launched` on the main thread, queued, after each recorded launch.
class WidgetLaunchNotifier : public QObject {
    Q_OBJECT

public:
    // The process's one notifier, living on the application's thread; ask
    // for it once the application exists.
    static WidgetLaunchNotifier& shared();

signals:
    void launched();

private:
    WidgetLaunchNotifier() = default;
};

// Stores the launch (a later one replaces one not yet taken) and notifies.
void recordWidgetLaunch(WidgetLaunch launch);

// The recorded launch, leaving none in its place.
[[nodiscard]] WidgetLaunch takeWidgetLaunch();

}  // namespace vevu::widgets
