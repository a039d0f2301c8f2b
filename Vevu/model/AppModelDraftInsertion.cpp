#include <algorithm>
#include <cstdint>
#include <string>

#include "Vevu/model/AppModel.hpp"

namespace vevu {

void AppModel::updateCaptureDraft(std::string text, std::int64_t cursor) {
    captureCursor.set(std::max<std::int64_t>(cursor, 0));
    captureDraft.set(std::move(text));
}

}  // namespace vevu
