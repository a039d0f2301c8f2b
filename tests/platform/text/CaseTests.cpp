#include "platform/text/Case.hpp"

#include <gtest/gtest.h>

#include <unicode/locid.h>

#include "platform/text/Utf.hpp"

using namespace vevu::text;

namespace {

// Sets ICU's default locale for one test and restores it afterwards.
class DefaultLocale {
public:
    explicit DefaultLocale(const char* name) : saved_(icu::Locale::getDefault()) {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(icu::Locale(name), status);
    }
    ~DefaultLocale() {
        UErrorCode status = U_ZERO_ERROR;
        icu::Locale::setDefault(saved_, status);
    }
    DefaultLocale(const DefaultLocale&) = delete;
    DefaultLocale& operator=(const DefaultLocale&) = delete;

private:
    icu::Locale saved_;
};

struct CaseRow {
    const char* input;
    const char* lower;
    const char* upper;
    const char* folded;
};

const CaseRow kRows[] = {
    {"Straße", "straße", "STRASSE", "strasse"},
    {"\u0130stanbul", "i\u0307stanbul", "\u0130STANBUL", "i\u0307stanbul"},
    {"Iı", "iı", "II", "iı"},  // root rules: no Turkish dotless mapping for I
    {"\ufb01x", "\ufb01x", "FIX", "fix"},
    {"\u03a3\u039f\u03a3", "\u03c3\u03bf\u03c2", "\u03a3\u039f\u03a3", "\u03c3\u03bf\u03c3"},  // final sigma
    {"\U00010400", "\U00010428", "\U00010400", "\U00010428"},  // Deseret, outside the BMP
    {"", "", "", ""},
    // ASCII alone, with the neighbours of both letter ranges.
    {"Content-Length: 5 @AZ[`az{", "content-length: 5 @az[`az{", "CONTENT-LENGTH: 5 @AZ[`AZ{",
     "content-length: 5 @az[`az{"},
    {"TITLE id", "title id", "TITLE ID", "title id"},
};

void expectRootMappings() {
    for (const CaseRow& row : kRows) {
        EXPECT_EQ(lowercased(row.input), row.lower) << row.input;
        EXPECT_EQ(uppercased(row.input), row.upper) << row.input;
        EXPECT_EQ(caseFolded(row.input), row.folded) << row.input;
        EXPECT_EQ(lowercased(toUtf16(row.input)), toUtf16(row.lower)) << row.input;
        EXPECT_EQ(uppercased(toUtf16(row.input)), toUtf16(row.upper)) << row.input;
        EXPECT_EQ(caseFolded(toUtf16(row.input)), toUtf16(row.folded)) << row.input;
    }
}

}  // namespace

TEST(Case, FullRootMappings) { expectRootMappings(); }

TEST(Case, IgnoresTheDefaultLocale) {
    DefaultLocale turkish("tr_TR");
    expectRootMappings();
}

TEST(Case, IllFormedInputIsRepaired) { EXPECT_EQ(uppercased("a\xff"), "A\uFFFD"); }

TEST(Case, EqualsIgnoringCase) {
    EXPECT_TRUE(equalsIgnoringCase("Straße", "STRASSE"));
    EXPECT_TRUE(equalsIgnoringCase("\u00c9cole", "e\u0301COLE"));  // composed vs decomposed
    EXPECT_TRUE(equalsIgnoringCase("\u0130", "i\u0307"));
    EXPECT_FALSE(equalsIgnoringCase("\u00e9cole", "ecole"));  // accents still count
    EXPECT_FALSE(equalsIgnoringCase("a", "b"));
}
