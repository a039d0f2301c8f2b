#include "inlets/LocalCatalogAnswer.hpp"

#include <utility>

namespace vevu {

std::string LocalCatalogAnswer::answer(double now, const time::Calendar& calendar, const Make& make) {
    if (holds(now, calendar)) return kept_->bytes;
    kept_.reset();
    std::string bytes = make();
    // A calendar that cannot tell the day cannot tell when the answer lapses.
    if (const std::optional<CatalogDay> day = catalogDay(now, calendar)) {
        kept_ = Kept{bytes, *day, calendar.zoneId(), calendar.localeId()};
    }
    return bytes;
}

bool LocalCatalogAnswer::holds(double now, const time::Calendar& calendar) const {
    // The zone decides the day; the locale, the order of every list.
    return kept_ && now >= kept_->day.start && now < kept_->day.end && calendar.zoneId() == kept_->zoneId &&
           calendar.localeId() == kept_->localeId;
}

}  // namespace vevu
