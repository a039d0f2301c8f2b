// The items of a URL's query, read the way platform URL components read
// them: the query is split at each "&", each piece at its first "=", and
// name and value are percent-decoded, with "+" left as it is (it is not a
// space outside HTML forms).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vevu::url {

struct QueryItem {
    std::string name;
    // Absent for a piece without "=", and for a value that does not decode.
    std::optional<std::string> value;

    friend bool operator==(const QueryItem&, const QueryItem&) = default;
};

// The items in order, one per "&"-separated piece (empty pieces included).
// A name or value decodes as text::percentDecoded does; a name that does not
// decode reads as "".
[[nodiscard]] std::vector<QueryItem> queryItems(std::string_view query);

}  // namespace vevu::url
