// What the host draws a card from: one entry stamped with the time it was
// asked, given at once, never cached and never reloaded. The cards do not
// read the entry (they never change); the host still asks, once per placed
// card, as a widget host asks a provider.
//
//     VevuWidgetProvider provider;
//     provider.timeline([&](const VevuWidgetTimeline& timeline) { draw(timeline.entries.front()); });
#pragma once

#include <functional>
#include <vector>

namespace vevu::widgets {

struct VevuWidgetEntry {
    double date = 0;  // milliseconds since 1970
};

enum class TimelineReloadPolicy { never };

struct VevuWidgetTimeline {
    std::vector<VevuWidgetEntry> entries;
    TimelineReloadPolicy reloadPolicy = TimelineReloadPolicy::never;
};

class VevuWidgetProvider {
public:
    using Now = std::function<double()>;

    // `now` reads the wall clock in milliseconds; the system's when empty.
    explicit VevuWidgetProvider(Now now = {});

    // An entry dated now, for a card still being placed.
    [[nodiscard]] VevuWidgetEntry placeholder() const;
    // Calls `completion` before it returns, with an entry dated now.
    void snapshot(const std::function<void(const VevuWidgetEntry&)>& completion) const;
    // Calls `completion` before it returns, with exactly one entry dated
    // now and the reload policy never.
    void timeline(const std::function<void(const VevuWidgetTimeline&)>& completion) const;

private:
    Now now_;
};

}  // namespace vevu::widgets
