// What to do with a text captured in a widget.
#pragma once

#include <string>
#include <utility>

namespace vevu {

struct WidgetCapturePlan {
    enum class Kind {
        post,     // post it to the loopback interface now
        enqueue,  // add it to the listener state for the app to pick up
        ignore,   // nothing to capture
    };

    Kind kind = Kind::ignore;
    std::string id;    // post and enqueue only
    std::string text;  // post and enqueue only

    [[nodiscard]] static WidgetCapturePlan post(std::string id, std::string text) {
        return {Kind::post, std::move(id), std::move(text)};
    }
    [[nodiscard]] static WidgetCapturePlan enqueue(std::string id, std::string text) {
        return {Kind::enqueue, std::move(id), std::move(text)};
    }
    [[nodiscard]] static WidgetCapturePlan ignore() { return {}; }

    // The same kind and, unless ignored, the same id and text.
    friend bool operator==(const WidgetCapturePlan& a, const WidgetCapturePlan& b) {
        return a.kind == b.kind && (a.kind == Kind::ignore || (a.id == b.id && a.text == b.text));
    }
};

}  // namespace vevu
