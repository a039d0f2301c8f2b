// The catalog's whole answer kept between changes of what it is made of: a
// local tool may ask for the catalog at every keystroke, and making it (sorting
// every brain, tag and person in the user's locale, opening today's meeting
// titles, writing the JSON) costs many times the exchange itself.
//
// The owner forgets the kept answer on every change of what the catalog is
// made of (brains, tags, people, the settings, the calendar events, the data
// key). The kept answer also lapses by itself when today's meetings could be
// others: at the next midnight of the calendar it was made in, when the clock
// goes back before its day, and when the calendar's zone or locale changes.
//
//     LocalCatalogAnswer kept;
//     std::string bytes = kept.answer(now, calendar, [&] { return makeAnswer(now, calendar); });
//     ...
//     kept.forget();  // a brain was renamed
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "inlets/LocalCatalog.hpp"
#include "platform/time/Calendar.hpp"

namespace vevu {

class LocalCatalogAnswer {
public:
    using Make = std::function<std::string()>;

    // The answer at `now` in `calendar`: the kept one while it holds, else
    // the one `make` gives (made at that same `now` in that `calendar`),
    // kept from then on unless the calendar cannot tell the day.
    [[nodiscard]] std::string answer(double now, const time::Calendar& calendar, const Make& make);

    // What the catalog is made of has changed.
    void forget() noexcept { kept_.reset(); }

private:
    struct Kept {
        std::string bytes;
        CatalogDay day;
        std::string zoneId;
        std::string localeId;
    };

    [[nodiscard]] bool holds(double now, const time::Calendar& calendar) const;

    std::optional<Kept> kept_;
};

}  // namespace vevu
