// Patterns written into the program's own source, as opposed to patterns
// built while it runs (from a name the user typed, say).
//
// Define each one at namespace scope in the file that uses it, never inside a
// function, so that it is compiled when the program starts:
//
//   const text::StaticRegex tagMarker(R"((^|\s)#([\p{L}\p{N}_-]+))");
//
// A static pattern that does not compile is a mistake in the program, not in
// its input. It is logged as a fault that names the pattern and ICU's reason,
// and the program stops, in every build, instead of quietly matching nothing
// for as long as it runs. A test links the whole core and compiles them all.
//
// Like every object at namespace scope, a StaticRegex must not be used by
// the initialiser of another such object: files start in no defined order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/text/Regex.hpp"

namespace vevu::text {

class StaticRegex : public Regex {
public:
    explicit StaticRegex(std::string_view pattern, RegexOption options = RegexOption::none);

    struct Source {
        std::string pattern;
        RegexOption options = RegexOption::none;
    };
    // The source of every static pattern this program has made so far.
    [[nodiscard]] static std::vector<Source> all();
};

}  // namespace vevu::text
