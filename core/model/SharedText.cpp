#include "model/SharedText.hpp"

namespace vevu {

const std::string& SharedText::emptyText() noexcept {
    static const std::string empty;
    return empty;
}

std::string SharedText::release() {
    std::shared_ptr<const std::string> held = std::move(text_);
    if (!held) return {};
    // The payload was made as a plain std::string, so with no other holder
    // it may be taken apart.
    if (held.use_count() == 1) return std::move(const_cast<std::string&>(*held));
    return *held;
}

}  // namespace vevu
