// Whether widgets should skip animations. Linux has no portable setting for
// this, so the kit holds one process-wide flag, off until the app sets it;
// widgets read only this flag and may follow its change signal.
#pragma once

#include <QObject>

namespace vevu {

class ReduceMotion : public QObject {
    Q_OBJECT

public:
    // The process-wide flag; lives as long as the application object, from
    // the first call on (the main thread only, as every widget).
    [[nodiscard]] static ReduceMotion& shared();

    [[nodiscard]] static bool isOn();
    static void setOn(bool on);

signals:
    void changed(bool on);

private:
    using QObject::QObject;

    bool on_ = false;
};

}  // namespace vevu
