// A note with two links, for the link draft and link prompt tests:
//   "see the site now"  "the site" → https://vevu.app       (run 4…12)
//   "mail me"           "me"       → mailto:me@vevu.app     (run 22…24)
#pragma once

#include <string>

#include "richtext/TextRange.hpp"

namespace vevu::fixtures {

inline std::string linkedNoteWithSiteLink(const std::string& siteHref) {
    return R"({"type":"doc","content":[
 {"type":"paragraph","content":[{"type":"text","text":"see "},
  {"type":"text","marks":[{"type":"link","attrs":{"href":")" +
           siteHref + R"("}}],"text":"the site"},{"type":"text","text":" now"}]},
 {"type":"paragraph","content":[{"type":"text","text":"mail "},
  {"type":"text","marks":[{"type":"link","attrs":{"href":"mailto:me@vevu.app"}}],"text":"me"}]}]})";
}

inline const std::string siteHref = "https://vevu.app";
inline const std::string linkedNote = linkedNoteWithSiteLink(siteHref);
inline constexpr TextRange siteRun{4, 8};
inline constexpr TextRange mailRun{22, 2};
// The end of the first paragraph, outside any link.
inline constexpr std::size_t afterNow = 16;

}  // namespace vevu::fixtures
