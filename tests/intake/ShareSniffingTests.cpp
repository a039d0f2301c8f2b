// Pictures and SVG drawings recognised by their first bytes.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "intake/ShareIngest.hpp"
#include "platform/text/Regex.hpp"
#include "support/TextFixtures.hpp"

namespace vevu {
namespace {

using namespace std::string_literals;
using fixtures::bytesOf;
using ShareIngest::looksLikeSVG;
using ShareIngest::magicImageMime;

TEST(ShareSniffing, KnowsPicturesByTheirMagicNumbers) {
    struct Case {
        std::string bytes;
        std::optional<std::string> mime;
    };
    for (const Case& c : std::vector<Case>{
             {"\x89PNG\r\n\x1A\n", "image/png"},
             {"\x89PNG", "image/png"},
             {"\x89PN", std::nullopt},
             {"GIF89a", "image/gif"},
             {"GIF", "image/gif"},
             {"\xFF\xD8\xFF\xE0", "image/jpeg"},
             {"\xFF\xD8", std::nullopt},
             {"RIFF\x10\0\0\0WEBPV"s, "image/webp"},
             {"RIFF\x10\0\0\0WEBP"s, std::nullopt},  // 12 bytes are too few
             {"RIFF\x10\0\0\0WAVEfmt "s, std::nullopt},
             {"\0\0\0\x18"
              "ftypheicx"s,
              "image/heic"},
             {"\0\0\0\x18"
              "ftypheic"s,
              std::nullopt},
             {"<svg>", std::nullopt},
             {"", std::nullopt},
         }) {
        EXPECT_EQ(magicImageMime(bytesOf(c.bytes)), c.mime) << c.bytes;
    }
}

TEST(ShareSniffing, RecognisesSvgAfterItsPrologue) {
    const std::string bom = "\xEF\xBB\xBF";
    struct Case {
        std::string bytes;
        bool svg;
    };
    for (const Case& c : std::vector<Case>{
             {"<svg>", true},
             {"<svg xmlns='http://www.w3.org/2000/svg'/>", true},
             {"<svg/>", true},
             {"<SVG\n", true},
             {bom + "<?xml version=\"1.0\"?>\n<!-- made by hand -->\n<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG "
                    "1.1//EN\">\n<svg>",
              true},
             {"<?XML version='1.0'?><!doctype svg><svg>", true},
             {"\t \r\n\u2003<svg>", true},  // any white space, an em space too
             {"<!----><svg>", true},
             {"<!-- a --> b --><svg>", true},  // a comment may run to a later "-->"
             {"<svgx>", false},
             {"<svg", false},
             {" x <svg>", false},
             {"<html><svg>", false},
             {"<!--><svg>", false},  // "-->" must come after the opening "<!--"
             {"<!-- never closed <svg>", false},
             {bom + bom + "<svg>", false},
             {"", false},
             {std::string(4096, ' ') + "<svg>", false},  // past the bytes looked at
             {std::string(4090, ' ') + "<svg>", true},
             {"\xFF <svg>", false},   // Latin-1: the byte is no white space
             {"\xA0<svg>", true},     // Latin-1 no-break space
             {"<\xC5\xBFvg>", true},  // the long s folds to "s"
         }) {
        EXPECT_EQ(looksLikeSVG(bytesOf(c.bytes)), c.svg) << c.bytes;
    }
}

TEST(ShareSniffing, ANestOfCommentsCostsLinearTime) {
    std::string prologue;
    while (prologue.size() < 4000) prologue += "<!-- -->";
    EXPECT_FALSE(looksLikeSVG(bytesOf(prologue + "x<svg>")));
    EXPECT_TRUE(looksLikeSVG(bytesOf(prologue + "<svg>")));
}

// The walk answers as the prologue's regular expression does, on every mix of
// its pieces (kept short, where backtracking is still cheap).
TEST(ShareSniffing, AgreesWithThePrologueExpression) {
    const text::Regex expression("^\\x{FEFF}?(?:\\s|<\\?xml[^>]*>|<!--[\\s\\S]*?-->|<!DOCTYPE[^>]*>)*<svg[\\s>/]",
                                 text::RegexOption::caseInsensitive);
    const std::vector<std::string> pieces{"<!--", "-->", "<?xml", "<?XmL", "<!DOCTYPE",   "<!doctype",
                                          ">",    " ",   "\n",    "<svg",  "<Svg",        "/",
                                          "-",    "<",   "!",     "a",     "\xEF\xBB\xBF"};
    std::mt19937 random(11);
    for (int trial = 0; trial < 20000; ++trial) {
        std::string text;
        const int count = std::uniform_int_distribution<int>(0, 9)(random);
        for (int i = 0; i < count; ++i) {
            text += pieces[std::uniform_int_distribution<std::size_t>(0, pieces.size() - 1)(random)];
        }
        ASSERT_EQ(looksLikeSVG(bytesOf(text)), expression.matches(text)) << text;
    }
}

}  // namespace
}  // namespace vevu
