#include "kit/ReduceMotion.hpp"

#include <QCoreApplication>

namespace vevu {

ReduceMotion& ReduceMotion::shared() {
    // Owned by the application object, so that it goes with it and never
    // outlives the Qt it was made with.
    static ReduceMotion* const flag = new ReduceMotion(QCoreApplication::instance());
    return *flag;
}

bool ReduceMotion::isOn() { return shared().on_; }

void ReduceMotion::setOn(bool on) {
    ReduceMotion& flag = shared();
    if (flag.on_ == on) return;
    flag.on_ = on;
    emit flag.changed(on);
}

}  // namespace vevu
