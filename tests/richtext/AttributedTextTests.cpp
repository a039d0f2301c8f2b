/*
 * Exercises a text whose attributes are held as runs over UTF-16 units, addressed by ranges of a
 * location and a length. The first tests fix single behaviours by example: splitting and joining
 * of runs, effective ranges, inheritance on replacement, clamping and substrings. The last two
 * drive long random edit sequences through the text and through a simple model with one attribute
 * set per character, and compare both after each step. A shared check of the run structure backs
 * up the comparisons, because split runs can hide behind equal characters.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "richtext/AttributedText.hpp"

namespace {
using vevu::AttributedText;
using vevu::AttributeKey;
using vevu::Attributes;
using vevu::TextRange;

const Attributes bold{{AttributeKey::vevuBold, true}};
const Attributes italic{{AttributeKey::vevuItalic, true}};
const Attributes boldItalic{{AttributeKey::vevuBold, true}, {AttributeKey::vevuItalic, true}};

// Runs cover the text exactly, none is empty and no two neighbours are equal.
void expectCanonicalRuns(const AttributedText& text) {
    // Holds the position where the next run has to begin, so a gap or an overlap shows up at the
    // first run that breaks the chain.
    std::size_t next = 0;
    const auto runs = text.runs();
    for (std::size_t i = 0; i < runs.size(); ++i) {
        EXPECT_EQ(runs[i].range.location, next) << "run " << i;
        EXPECT_GT(runs[i].range.length, 0u) << "run " << i;
        if (i > 0) {
            // The sets are compared by content, through the pointers: two neighbours with equal
            // content would have to be one run even if they point to separate sets.
            EXPECT_FALSE(*runs[i - 1].attributes == *runs[i].attributes) << "runs " << i - 1 << "/" << i;
        }
        next = runs[i].range.end();
    }
    // Catches runs that stop short of the end. For an empty text the loop does nothing and this
    // compares 0 with 0.
    EXPECT_EQ(next, text.length());
}

AttributedText withBoldMiddle() {
    // The range is location 2 and length 2, so "cd" is bold and the text has three runs.
    AttributedText text(u"abcdef");
    text.addAttribute(AttributeKey::vevuBold, true, {2, 2});
    return text;
}

TEST(AttributedText, EmptyTextHasNoRunsAndReadsAsNoAttributes) {
    const AttributedText text;
    EXPECT_EQ(text.length(), 0u);
    EXPECT_TRUE(text.runs().empty());
    // Even without a run to point to, the attributes pointer can be dereferenced and gives an
    // empty set.
    const auto at = text.attributesAt(0);
    EXPECT_TRUE(at.attributes->empty());
    EXPECT_EQ(at.range, (TextRange{0, 0}));
    EXPECT_EQ(AttributedText(u""), text);
}

TEST(AttributedText, AddingSplitsRunsAndEqualNeighboursCoalesce) {
    AttributedText text = withBoldMiddle();
    ASSERT_EQ(text.runs().size(), 3u);
    // Index 3 is the second bold character, yet the range reported is the whole run from 2, not
    // the part from the index on.
    EXPECT_EQ(text.attributesAt(3).range, (TextRange{2, 2}));
    expectCanonicalRuns(text);

    // Filling in "ab" and then "ef" makes each side equal to the bold middle, so three runs shrink
    // to one.
    text.addAttribute(AttributeKey::vevuBold, true, {0, 2});
    text.addAttribute(AttributeKey::vevuBold, true, {4, 2});
    ASSERT_EQ(text.runs().size(), 1u);
    EXPECT_EQ(text, AttributedText(u"abcdef", bold));

    text.removeAttribute(AttributeKey::vevuBold, {0, 6});
    EXPECT_EQ(text, AttributedText(u"abcdef"));
}

TEST(AttributedText, SettingAndMergingAttributeSets) {
    AttributedText text(u"abcd", bold);
    // Adding merges into what is there, so "bc" ends up bold and italic. Setting, further down,
    // replaces the whole set, and the bold disappears.
    text.addAttributes(italic, {1, 2});
    EXPECT_EQ(text.attributes(1), boldItalic);
    text.setAttributes(italic, {0, 4});
    EXPECT_EQ(text, AttributedText(u"abcd", italic));
}

TEST(AttributedText, EqualityComparesCharactersAndAttributesPerCharacter) {
    // Reached by different edits, the same result compares equal.
    AttributedText a(u"abcdef");
    // Two edits of one character each must give the same value as one edit of two, so the history
    // of edits has no influence on equality.
    a.addAttribute(AttributeKey::vevuBold, true, {2, 1});
    a.addAttribute(AttributeKey::vevuBold, true, {3, 1});
    EXPECT_EQ(a, withBoldMiddle());

    AttributedText differentValue = withBoldMiddle();
    // An attribute stored as false is a value of its own and differs from true on the same range.
    differentValue.addAttribute(AttributeKey::vevuBold, false, {2, 2});
    EXPECT_NE(differentValue, withBoldMiddle());
    EXPECT_NE(AttributedText(u"abcdeg"), AttributedText(u"abcdef"));
}

TEST(AttributedText, EffectiveRangesOfAllAttributesAndOfOneKey) {
    // "ab" bold, "cd" bold+italic, "ef" italic.
    AttributedText text(u"abcdef");
    text.addAttribute(AttributeKey::vevuBold, true, {0, 4});
    text.addAttribute(AttributeKey::vevuItalic, true, {2, 4});

    EXPECT_EQ(text.attributesAt(2).range, (TextRange{2, 2}));
    // The run "cd" covers 2 to 4 and the limit covers 3 to 6, so only the one unit they share
    // remains.
    EXPECT_EQ(text.attributesAt(3, {3, 3}).range, (TextRange{3, 1}));

    // One key looks past runs that differ only in other keys.
    const auto boldAt1 = text.attributeAt(AttributeKey::vevuBold, 1);
    EXPECT_EQ(boldAt1.range, (TextRange{0, 4}));
    EXPECT_EQ(boldAt1.value, vevu::AttributeValue(true));
    const auto italicAt5 = text.attributeAt(AttributeKey::vevuItalic, 5);
    EXPECT_EQ(italicAt5.range, (TextRange{2, 4}));
    // An absent attribute has a range as well: the longest stretch around the index without bold,
    // here "ef".
    const auto noBold = text.attributeAt(AttributeKey::vevuBold, 5);
    EXPECT_FALSE(noBold.value.has_value());
    EXPECT_EQ(noBold.range, (TextRange{4, 2}));
    // No character has a link, so the stretch without one is the whole text, whatever the other
    // attributes do.
    const auto absentKey = text.attributeAt(AttributeKey::link, 3);
    EXPECT_EQ(absentKey.range, (TextRange{0, 6}));

    // Within a limit, and an index outside the limit.
    EXPECT_EQ(text.attributeAt(AttributeKey::vevuBold, 1, TextRange{1, 2}).range, (TextRange{1, 2}));
    // Index 5 lies outside the limit, which ends at 2, and the answer is an empty range at the
    // index itself.
    EXPECT_EQ(text.attributeAt(AttributeKey::vevuBold, 5, TextRange{0, 2}).range, (TextRange{5, 0}));
}

TEST(AttributedText, RunsOfOneKeyMergeAcrossOtherChanges) {
    AttributedText text(u"abcdef");
    text.addAttribute(AttributeKey::vevuBold, true, {0, 4});
    text.addAttribute(AttributeKey::vevuItalic, true, {1, 1});
    text.addAttribute(AttributeKey::link, std::string("https://x"), {3, 2});

    // Within 1 to 6, bold holds up to 4 and is absent after it. The italic "b" and the link on
    // "de" split the stored runs but not the result for bold, and the stretch without bold is
    // still listed, with no value.
    const auto runs = text.runs(AttributeKey::vevuBold, {1, 5});
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].range, (TextRange{1, 3}));
    EXPECT_EQ(runs[1].range, (TextRange{4, 2}));
    EXPECT_FALSE(runs[1].value.has_value());

    // Here all keys count: "c" is bold, "d" is bold with a link and "e" has only the link. The
    // bold run and the rest are cut to the window 2 to 5.
    const auto all = text.runs({2, 3});
    ASSERT_EQ(all.size(), 3u);  // c | d | e
    EXPECT_EQ(all[0].range, (TextRange{2, 1}));
    EXPECT_EQ(all[2].range, (TextRange{4, 1}));
    EXPECT_TRUE(text.runs({2, 0}).empty());
}

// What plain replacement text takes: the first replaced character, else the
// character before the range, else the one after it.
TEST(AttributedText, PlainReplacementInheritsLikeTheEditorsTextStorage) {
    struct Case {
        const char* name;
        TextRange range;
        Attributes expected;
    };
    // "ab" plain, "cd" bold, "ef" italic.
    const std::vector<Case> cases = {
        {"replacing starts in bold", {2, 3}, bold},
        {"replacing starts in italic", {4, 1}, italic},
        {"insert after bold", {4, 0}, bold},
        {"insert at start takes the following character", {0, 0}, Attributes{}},
        {"insert at the end takes the last character", {6, 0}, italic},
    };
    // For the insertion at 4 the character before it is the bold "d", which wins over the italic
    // "e" after it. Both inserted characters are checked, as only the first might have inherited.
    for (const Case& c : cases) {
        AttributedText text(u"abcdef");
        text.addAttribute(AttributeKey::vevuBold, true, {2, 2});
        text.addAttribute(AttributeKey::vevuItalic, true, {4, 2});
        text.replace(c.range, u"XY");
        EXPECT_EQ(text.attributes(c.range.location), c.expected) << c.name;
        EXPECT_EQ(text.attributes(c.range.location + 1), c.expected) << c.name;
        expectCanonicalRuns(text);
    }

    // In the table, the character after an insertion at the start is plain, which looks the same
    // as inheriting nothing. A bold text tells the two apart.
    AttributedText boldStart(u"ab", bold);
    boldStart.replace({0, 0}, u"X");
    EXPECT_EQ(boldStart, AttributedText(u"Xab", bold));

    // With no character to replace and none on either side there is nothing to inherit, so the new
    // text is plain.
    AttributedText empty;
    empty.replace({0, 0}, u"new");
    EXPECT_EQ(empty, AttributedText(u"new"));
}

TEST(AttributedText, ReplacementWithAttributesOrAttributedTextCoalescesAtBothEnds) {
    AttributedText text = withBoldMiddle();
    text.replace({4, 2}, u"XY", bold);  // bold "cd" + bold "XY"
    EXPECT_EQ(text.attributesAt(2).range, (TextRange{2, 4}));

    AttributedText inserted(u"12", bold);
    inserted.append(u"3", italic);
    AttributedText target(u"a", bold);
    target.append(u"b", italic);
    target.insert(1, inserted);  // a12 bold, 3b italic
    ASSERT_EQ(target.runs().size(), 2u);
    EXPECT_EQ(target.string(), u"a123b");
    EXPECT_EQ(target.attributesAt(0).range, (TextRange{0, 3}));
    EXPECT_EQ(target.attributesAt(4).range, (TextRange{3, 2}));

    // Deleting the plain middle joins two equal neighbours into one run.
    AttributedText sandwich(u"ab", bold);
    sandwich.append(u"--", Attributes{});
    sandwich.append(u"cd", bold);
    sandwich.erase({2, 2});
    EXPECT_EQ(sandwich, AttributedText(u"abcd", bold));
}

TEST(AttributedText, ReplacingWithItselfUsesTheTextAsItWasBefore) {
    AttributedText text = withBoldMiddle();
    // Source and target are the same object, so the source has to be read in full before the
    // target changes. Unit 8 is the copied bold "c" and unit 6 the copied plain "a".
    text.replace({6, 0}, text);
    EXPECT_EQ(text.string(), u"abcdefabcdef");
    EXPECT_TRUE(text.attributes(8).has(AttributeKey::vevuBold));
    EXPECT_FALSE(text.attributes(6).has(AttributeKey::vevuBold));

    AttributedText plain(u"abc");
    // The replacement is read from the very text being rewritten. Overwriting "a" before "bc" has
    // been taken over would corrupt the result.
    plain.replace({0, 1}, plain.characters({1, 2}));
    EXPECT_EQ(plain.string(), u"bcbc");
}

TEST(AttributedText, SurrogatePairsCountAsTwoUnits) {
    // The emoji lies outside the basic plane and takes two char16_t units, at 1 and 2, which puts
    // "b" at 3.
    AttributedText text(u"a\U0001F600b");
    ASSERT_EQ(text.length(), 4u);
    text.addAttribute(AttributeKey::vevuBold, true, {1, 2});
    EXPECT_EQ(text.attributesAt(2).range, (TextRange{1, 2}));
    EXPECT_FALSE(text.attributes(3).has(AttributeKey::vevuBold));
    text.erase({1, 2});
    EXPECT_EQ(text, AttributedText(u"ab"));
}

TEST(AttributedText, PositionsPastTheEndAreClamped) {
    AttributedText text(u"abc");
    // The location is pulled back to the end, 3, and no length is left there, so nothing is
    // removed.
    text.replace({10, 5}, u"d");  // appends
    EXPECT_EQ(text.string(), u"abcd");
    text.addAttribute(AttributeKey::vevuBold, true, {2, 100});
    EXPECT_EQ(text.attributesAt(3).range, (TextRange{2, 2}));
    // Ranges that start past the end clamp to nothing, and both calls leave the text as it was.
    text.erase({9, 1});
    text.removeAttribute(AttributeKey::vevuBold, {9, 9});
    EXPECT_EQ(text.length(), 4u);
    // Reading past the end is allowed: the attributes are empty and the range is the empty one at
    // the end.
    EXPECT_TRUE(text.attributes(100).empty());
    EXPECT_EQ(text.attributesAt(100).range, (TextRange{4, 0}));
    EXPECT_FALSE(text.attributeAt(AttributeKey::vevuBold, 4).value.has_value());
    EXPECT_EQ(text.substring({3, 10}).string(), u"d");
    // Adding this location and length would overflow size_t, so the length has to be clamped
    // without forming the sum first.
    EXPECT_EQ(text.characters({SIZE_MAX, SIZE_MAX}), u"");
    // Here 2 plus SIZE_MAX would wrap round to 1, an end before the start. Clamped properly, the
    // range is "cd".
    text.replace({2, SIZE_MAX}, u"");  // a huge length does not wrap
    EXPECT_EQ(text, AttributedText(u"ab"));
}

TEST(AttributedText, SubstringKeepsRunsShiftedToItsStart) {
    AttributedText text(u"abcdef");
    text.addAttribute(AttributeKey::vevuBold, true, {1, 2});
    text.addAttribute(AttributeKey::vevuItalic, true, {3, 3});
    // Bold covers 1 to 3 and italic 3 to 6. Cutting out 2 to 5 leaves one bold unit, then two
    // italic ones, with positions counted from the cut.
    AttributedText expected(u"c", bold);
    expected.append(u"de", italic);
    EXPECT_EQ(text.substring({2, 3}), expected);
    EXPECT_EQ(text.substring({0, 0}), AttributedText());
}

// A text kept as one attribute set per character: the obvious model the run
// structure must agree with after any sequence of edits.
struct NaiveText {
    // Both members must keep the same length, with entry i of the second describing unit i of the
    // first.
    std::u16string text;
    std::vector<Attributes> perCharacter;

    void replace(TextRange r, std::u16string_view with, const Attributes& attributes) {
        // Clamping comes first because the iterators below must not pass the end of the vector.
        // The same clamped range then serves both members and keeps them in step.
        r = r.clamped(text.size());
        text.replace(r.location, r.length, with);
        perCharacter.erase(perCharacter.begin() + static_cast<long>(r.location),
                           perCharacter.begin() + static_cast<long>(r.end()));
        perCharacter.insert(perCharacter.begin() + static_cast<long>(r.location), with.size(), attributes);
    }
};

TEST(AttributedText, AgreesWithAPerCharacterModelOverRandomEdits) {
    // The fixed seed makes a failing step number come back when the same build runs again.
    std::mt19937 random(20240611);
    const std::vector<AttributeKey> keys = {AttributeKey::vevuBold, AttributeKey::vevuItalic, AttributeKey::vevuBlock};
    const std::vector<vevu::AttributeValue> values = {true, false, std::string("p"), std::string("h2")};
    AttributedText text;
    NaiveText model;
    // The argument must not be 0, since it is used as a divisor; callers add to the size or check
    // for an empty text.
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    const auto anyRange = [&] {
        // The start can lie up to two units past the end, so that the random edits test clamping
        // as well.
        const std::size_t at = pick(model.text.size() + 3);
        return TextRange{at, pick(6)};
    };
    for (int step = 0; step < 3000; ++step) {
        const TextRange r = anyRange();
        const AttributeKey key = keys[pick(keys.size())];
        const auto value = values[pick(values.size())];
        switch (pick(5)) {
            case 0: {
                // The length is 0 to 3, so the replacement may also turn out to be a plain
                // deletion or an insertion.
                const std::u16string inserted(pick(4), static_cast<char16_t>(u'a' + pick(26)));
                Attributes attributes;
                attributes.set(key, value);
                text.replace(r, inserted, attributes);
                model.replace(r, inserted, attributes);
                break;
            }
            case 1: {
                text.erase(r);
                model.replace(r, u"", {});
                break;
            }
            case 2: {
                // The text gets the raw range and has to clamp it on its own, while the model's
                // loop is given a clamped one.
                text.addAttribute(key, value, r);
                const TextRange c = r.clamped(model.text.size());
                for (std::size_t i = c.location; i < c.end(); ++i) model.perCharacter[i].set(key, value);
                break;
            }
            case 3: {
                text.removeAttribute(key, r);
                const TextRange c = r.clamped(model.text.size());
                for (std::size_t i = c.location; i < c.end(); ++i) model.perCharacter[i].remove(key);
                break;
            }
            default: {
                const TextRange c = r.clamped(model.text.size());
                const AttributedText piece = text.substring(c);
                // The target can equal the size, which makes the insertion an append, and it can
                // fall inside the copied piece.
                const std::size_t to = pick(model.text.size() + 1);
                // A separate copy is needed because a vector must not insert a range of its own
                // elements: the insertion may invalidate the iterators it reads from.
                const std::vector<Attributes> pieceAttributes(
                    model.perCharacter.begin() + static_cast<long>(c.location),
                    model.perCharacter.begin() + static_cast<long>(c.end()));
                text.insert(to, piece);
                model.text.insert(to, piece.string());
                model.perCharacter.insert(model.perCharacter.begin() + static_cast<long>(to), pieceAttributes.begin(),
                                          pieceAttributes.end());
                break;
            }
        }
        ASSERT_EQ(text.string(), model.text) << "step " << step;
        for (std::size_t i = 0; i < model.text.size(); ++i) {
            ASSERT_EQ(text.attributes(i), model.perCharacter[i]) << "step " << step << " index " << i;
        }
        // The comparison per character cannot see a run split in two equal halves, nor an empty
        // run; this can.
        expectCanonicalRuns(text);
        // An empty text has no index to ask about, and drawing from 0 choices would divide by
        // zero.
        if (!model.text.empty()) {
            // The longest range of one key's value, checked against the model.
            const std::size_t at = pick(model.text.size());
            const auto found = text.attributeAt(key, at);
            // Starts with the one unit at the index and widens it in both directions while the
            // model's value for the key stays equal. The end is exclusive, so the length is the
            // difference.
            std::size_t first = at;
            std::size_t end = at + 1;
            while (first > 0 && model.perCharacter[first - 1].get(key) == model.perCharacter[at].get(key)) --first;
            while (end < model.text.size() && model.perCharacter[end].get(key) == model.perCharacter[at].get(key))
                ++end;
            ASSERT_EQ(found.range, (TextRange{first, end - first})) << "step " << step;
        }
    }
}

// Characters and runs stay open where the last edit was: typing runs of
// edits next to each other, jumps far away, reads that leave the storage as
// it is between reads that close it, and copies and moves taken half way
// must all agree with the per-character model.
TEST(AttributedText, KeepsAgreeingWithTheModelWhileEditsWanderAndReadsCloseTheStorage) {
    std::mt19937 random(20261217);
    const std::vector<Attributes> kinds = {{}, bold, italic, boldItalic};
    AttributedText text;
    NaiveText model;
    const auto pick = [&](std::size_t n) { return static_cast<std::size_t>(random() % n); };
    std::size_t caret = 0;
    // Reads one unit at a time instead of asking for the whole string, so that the check made
    // after each step does not itself close the storage and hide the states under test.
    const auto expectSameText = [&](int step) {
        ASSERT_EQ(text.length(), model.text.size()) << "step " << step;
        for (std::size_t i = 0; i < model.text.size(); ++i) {
            ASSERT_EQ(text.unit(i), model.text[i]) << "step " << step << " index " << i;
            ASSERT_EQ(text.attributes(i), model.perCharacter[i]) << "step " << step << " index " << i;
        }
    };
    for (int step = 0; step < 4000; ++step) {
        // A jump can leave the caret one past the end, so it is brought back before the next step
        // uses it.
        caret = std::min(caret, model.text.size());
        const std::size_t size = model.text.size();
        switch (pick(10)) {
            case 0:  // a jump anywhere, past the end included
                caret = pick(size + 2);
                break;
            case 1: {  // a deletion before the caret
                // The start lies up to two units before the caret and the length is 0 to 2, so
                // with caret 10 the range may be 8 to 10 but also 10 to 12. The caret then moves
                // to the start of the range, even if nothing was erased.
                const TextRange r{caret > 2 ? caret - pick(3) : 0, pick(3)};
                text.erase(r);
                model.replace(r, u"", {});
                caret = r.clamped(size).location;
                break;
            }
            case 2: {  // a paste of own characters elsewhere
                const TextRange from = TextRange{pick(size + 1), pick(40)}.clamped(size);
                const AttributedText piece = text.substring(from);
                const std::vector<Attributes> pieceAttributes(
                    model.perCharacter.begin() + static_cast<long>(from.location),
                    model.perCharacter.begin() + static_cast<long>(from.end()));
                // The characters and attributes are copied out of the model before it changes, as
                // the caret may lie inside the copied range.
                const std::u16string pieceText = model.text.substr(from.location, from.length);
                text.insert(caret, piece);
                model.text.insert(caret, pieceText);
                model.perCharacter.insert(model.perCharacter.begin() + static_cast<long>(caret),
                                          pieceAttributes.begin(), pieceAttributes.end());
                caret += from.length;
                break;
            }
            case 3: {  // restyling around the caret
                const TextRange r = TextRange{caret > 3 ? caret - 3 : 0, pick(8)}.clamped(size);
                text.addAttribute(AttributeKey::vevuItalic, true, r);
                for (std::size_t i = r.location; i < r.end(); ++i) {
                    model.perCharacter[i].set(AttributeKey::vevuItalic, true);
                }
                break;
            }
            case 4: {  // reads that hand out views close the storage
                const TextRange r = TextRange{pick(size + 1), pick(30)}.clamped(size);
                ASSERT_EQ(text.characters(r), std::u16string_view(model.text).substr(r.location, r.length));
                // The whole string is asked for in only about a quarter of these steps, which
                // leaves the others with just the read of a range.
                if (pick(4) == 0) {
                    ASSERT_EQ(text.string(), model.text) << "step " << step;
                }
                break;
            }
            case 5: {  // a copy taken half way edits on its own
                AttributedText copy = text;
                copy.replace({caret, 0}, u"copy", bold);
                ASSERT_EQ(copy.length(), text.length() + 4);
                // If the copy is dropped, the comparison after the switch shows that editing it
                // did not touch the text. If it is moved back, erasing its four extra units must
                // restore the old content, so the model needs no change in either case.
                if (pick(2) == 0) {
                    text = std::move(copy);
                    text.erase({caret, 4});
                }
                break;
            }
            default: {  // typing at the caret, now and then in a new style
                const std::u16string typed(1 + pick(2), static_cast<char16_t>(u'a' + pick(26)));
                // About seven in eight steps type plain text and the rest draw from the four
                // kinds, so neighbouring edits often extend the same run.
                const Attributes& kind = kinds[pick(8) == 0 ? pick(kinds.size()) : 0];
                text.replace({caret, 0}, typed, kind);
                model.replace({caret, 0}, typed, kind);
                caret += typed.size();
                break;
            }
        }
        expectSameText(step);
        const TextRange r = TextRange{pick(model.text.size() + 1), pick(12)}.clamped(model.text.size());
        const std::u16string expected = model.text.substr(r.location, r.length);
        ASSERT_EQ(text.copyCharacters(r), expected) << "step " << step;
        ASSERT_TRUE(text.hasCharacters(r, expected)) << "step " << step;
        // One extra unit must make the answer false: matching the start of the expected characters
        // is not enough, and an empty range does not match "x".
        ASSERT_FALSE(text.hasCharacters(r, expected + u"x")) << "step " << step;
        expectCanonicalRuns(text);
    }
    // Guards the test itself: if the edits kept the text short, the caret would have little room
    // to wander.
    EXPECT_GT(text.length(), 1000u);
}

}  // namespace
