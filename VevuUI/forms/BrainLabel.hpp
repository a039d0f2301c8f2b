// A brain's mark and its name on one line: the label of a brain's switches
// on the hosted-MCP screens. The mark is hidden from assistive technology;
// the switch it labels carries the name.
#pragma once

#include <QWidget>

#include "model/Brain.hpp"

namespace vevu {

class BrainMark;
class TextLabel;

class BrainLabel : public QWidget {
public:
    static constexpr double markSize = 18;  // points at the body style's nominal size
    static constexpr int spacing = 8;

    explicit BrainLabel(const Brain& brain, QWidget* parent = nullptr);

    [[nodiscard]] BrainMark& mark() const { return *mark_; }
    [[nodiscard]] TextLabel& name() const { return *name_; }

private:
    BrainMark* mark_;
    TextLabel* name_;
};

}  // namespace vevu
