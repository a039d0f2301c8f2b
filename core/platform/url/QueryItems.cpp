#include "platform/url/QueryItems.hpp"

#include "platform/text/Utf.hpp"

namespace vevu::url {
namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::string> percentDecoded(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (text[at] != '%') {
            decoded.push_back(text[at]);
            continue;
        }
        if (text.size() - at < 3) return std::nullopt;
        const int high = hexValue(text[at + 1]);
        const int low = hexValue(text[at + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        decoded.push_back(static_cast<char>(high * 16 + low));
        at += 2;
    }
    if (!text::isValidUtf8(decoded)) return std::nullopt;
    return decoded;
}

std::vector<QueryItem> queryItems(std::string_view query) {
    std::vector<QueryItem> items;
    while (true) {
        const std::size_t end = query.find('&');
        const std::string_view piece = query.substr(0, end);
        const std::size_t equals = piece.find('=');
        QueryItem item;
        item.name = percentDecoded(piece.substr(0, equals)).value_or("");
        if (equals != std::string_view::npos) item.value = percentDecoded(piece.substr(equals + 1));
        items.push_back(std::move(item));
        if (end == std::string_view::npos) return items;
        query.remove_prefix(end + 1);
    }
}

}  // namespace vevu::url
