/*
 * Splits the query while it is still encoded and decodes each name and value afterwards, so "%26"
 * or "%3D" in a value does not act as a separator.
 */
#include "platform/url/QueryItems.hpp"

#include <utility>

#include "platform/text/PercentEncoding.hpp"

namespace vevu::url {

std::vector<QueryItem> queryItems(std::string_view query) {
    std::vector<QueryItem> items;
    while (true) {
        const std::size_t end = query.find('&');
        const std::string_view piece = query.substr(0, end);
        const std::size_t equals = piece.find('=');
        QueryItem item;
        item.name = text::percentDecoded(piece.substr(0, equals)).value_or("");
        if (equals != std::string_view::npos) item.value = text::percentDecoded(piece.substr(equals + 1));
        items.push_back(std::move(item));
        // Tested after the push, so "" gives one item with an empty name, and "a&" gives two.
        if (end == std::string_view::npos) return items;
        query.remove_prefix(end + 1);
    }
}

}  // namespace vevu::url
