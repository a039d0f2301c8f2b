// The main window's title and subtitle: "Search" or the section's title
// (windowSectionTitle),
// and a count of what the section shows ("3 vevus · Synced 5m ago",
// "1 open match", "Tuesday, December 15"). Pure reading of the model.
#pragma once

#include <cstddef>
#include <string>

#include "Vevu/model/AppModel.hpp"
#include "kit/CardClock.hpp"

namespace vevu::WindowTitles {

[[nodiscard]] std::string title(const AppModel& model);

// `searchResults` is the number of search hits, read only while searching.
[[nodiscard]] std::string subtitle(AppModel& model, const CardMoment& moment, std::size_t searchResults);

// "1 vevu" for one, else the count and the plural ("0 vevus").
[[nodiscard]] std::string counted(std::size_t count, std::string_view one, std::string_view many);

}  // namespace vevu::WindowTitles
