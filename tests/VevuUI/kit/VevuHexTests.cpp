#include "kit/VevuHex.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "kit/VevuPalette.hpp"

using namespace vevu;

namespace {

std::string printable(const std::string& text) {
    std::string out;
    for (const char byte : text) {
        const auto c = static_cast<unsigned char>(byte);
        if (c >= 0x20 && c < 0x7F) {
            out += byte;
        } else {
            static constexpr char digits[] = "0123456789abcdef";
            out += "\\x";
            out += digits[c >> 4];
            out += digits[c & 0xF];
        }
    }
    return out;
}

}  // namespace

TEST(VevuHex, Parse) {
    struct Case {
        std::string text;
        std::optional<std::uint32_t> color;
    };
    const Case cases[] = {
        {"#2A9D8F", 0x2A9D8F},
        {"  #2a9d8f ", 0x2A9D8F},  // spaces around, lower-case digits
        {"2A9D8F", 0x2A9D8F},      // no number sign
        {"\t#2A9D8F\t", 0x2A9D8F},
        {"\u00a0#2A9D8F\u3000", 0x2A9D8F},  // Unicode space separators are trimmed too
        {"#FFFFFF", 0xFFFFFF},
        {"000000", 0x000000},
        // Line breaks are not trimmed.
        {"#2A9D8F\n", std::nullopt},
        {"\n#2A9D8F", std::nullopt},
        {"#2A9D8F\r\n", std::nullopt},
        {"2A9D8F\u2028", std::nullopt},
        // Not six digits after at most one number sign.
        {"##2A9D8F", std::nullopt},
        {"#2A9D8", std::nullopt},
        {"#2A9D8F0", std::nullopt},
        {"#2A9D8F00", std::nullopt},
        {"#2A9G8F", std::nullopt},
        {"2A 9D8", std::nullopt},
        {"0x2A9D", std::nullopt},
        {"#\uFF12A9D8F", std::nullopt},   // a full-width digit is no digit
        {"\u200B#2A9D8F", std::nullopt},  // a zero-width space is not trimmed
        {"#2A9D8F\u0301", std::nullopt},
        {"", std::nullopt},
        {"#", std::nullopt},
        {"   ", std::nullopt},
        // A sign may stand in place of the first digit.
        {"+2A9D8", 0x2A9D8},
        {"#+2A9D8", 0x2A9D8},
        {"-00000", 0},
        {"#-00000", 0},
        {"-00001", std::nullopt},
        {"-FFFFF", std::nullopt},
        {"+-1234", std::nullopt},
        {"++1234", std::nullopt},
        {"2A9D8+", std::nullopt},
        {"+", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(VevuHex::parse(c.text), c.color) << printable(c.text);
}

TEST(VevuHex, ParseSurvivesHostileText) {
    struct Case {
        std::string text;
        std::optional<std::uint32_t> color;
    };
    const std::string spaces(50'000, ' ');
    const Case cases[] = {
        {std::string(100'000, 'A'), std::nullopt},
        {std::string(100'000, '#'), std::nullopt},
        {spaces + "#2A9D8F" + spaces, 0x2A9D8F},
        {std::string("#2A9\0D8", 7), std::nullopt},
        {std::string("2A9D8F\0", 7), std::nullopt},
        {std::string("\0#2A9D8F", 8), std::nullopt},
        {std::string(6, '\0'), std::nullopt},
        {"\xff#2A9D8F", std::nullopt},  // ill-formed UTF-8 is neither trimmed nor a digit
        {"#2A9D8F\xc3", std::nullopt},
        {"#2A9D\xc3\xa9", std::nullopt},
        {"\xe2\x80#2A9D8F", std::nullopt},  // a cut space separator
        {"#\xed\xa0\x80\x41\x42", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VevuHex::parse(c.text), c.color)
            << printable(c.text.substr(0, 40)) << " (" << c.text.size() << " bytes)";
    }
}

TEST(VevuHex, Components) {
    struct Case {
        std::uint32_t color;
        double red, green, blue;
    };
    const Case cases[] = {
        {0xFF8000, 1.0, 128.0 / 255.0, 0.0}, {0x000000, 0.0, 0.0, 0.0},
        {0xFFFFFF, 1.0, 1.0, 1.0},           {0x123456, 0x12 / 255.0, 0x34 / 255.0, 0x56 / 255.0},
        {0xFF000000, 0.0, 0.0, 0.0},  // the top byte is not a channel
        {0xAB0000FF, 0.0, 0.0, 1.0},
    };
    for (const Case& c : cases) {
        const VevuHex::Components components = VevuHex::components(c.color);
        EXPECT_DOUBLE_EQ(components.red, c.red) << std::hex << c.color;
        EXPECT_DOUBLE_EQ(components.green, c.green) << std::hex << c.color;
        EXPECT_DOUBLE_EQ(components.blue, c.blue) << std::hex << c.color;
    }
}

TEST(VevuHex, Contrast) {
    struct Case {
        std::uint32_t first, second;
        double ratio;
    };
    const Case cases[] = {
        {0x000000, 0xFFFFFF, 21.0},     {0xFFFFFF, 0xFFFFFF, 1.0},
        {0x2A9D8F, 0x2A9D8F, 1.0},      {0x777777, 0xFFFFFF, 4.478089},  // the usual grey that just misses 4.5
        {0x0A0A0A, 0x000000, 1.060705},  // below the knee, channels are divided by 12.92
        {0xFF0000, 0xFFFFFF, 3.998477}, {0xB35334, 0xFFF8EA, 4.726168},  // accent text on the light canvas
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(VevuHex::contrast(c.first, c.second), c.ratio, 2e-6) << std::hex << c.first << " " << c.second;
        EXPECT_DOUBLE_EQ(VevuHex::contrast(c.first, c.second), VevuHex::contrast(c.second, c.first));
    }
}

TEST(VevuPalette, NineSwatches) {
    struct Case {
        VevuSwatch swatch;
        std::uint32_t light, dark;
    };
    const Case cases[] = {
        {VevuPalette::accent, 0xE66B43, 0xF07A52},     {VevuPalette::accentText, 0xB35334, 0xF07A52},
        {VevuPalette::accentFill, 0xB35334, 0xB45C3E}, {VevuPalette::forest, 0x173E32, 0x8FCBB3},
        {VevuPalette::forestFill, 0xD7E7DF, 0x1D4F40}, {VevuPalette::forestButton, 0x173E32, 0x2B6553},
        {VevuPalette::amber, 0x9E6400, 0xFABC4D},      {VevuPalette::canvas, 0xFFF8EA, 0x10141A},
        {VevuPalette::surface, 0xFFFDF7, 0x1C2026},
    };
    for (const Case& c : cases) EXPECT_EQ(c.swatch, (VevuSwatch{c.light, c.dark})) << std::hex << c.light;
    EXPECT_NE(VevuPalette::accent, VevuPalette::accentText);  // equality reads both values
}
