/*
 * Checks how MCP records are read from JSON and written back. Settings, tokens and webhooks are
 * read strictly: a missing required key or a value of the wrong type throws JSONDecodeError, while
 * optional keys may be missing or null. Pending writes are read leniently and need only a text id,
 * since they are then shown to the user through a label for the operation and a one-line summary
 * of the body. Written records are compared as whole texts, so key order and number format are
 * part of what is checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mcp/MCPPendingWrite.hpp"
#include "mcp/MCPRecords.hpp"
#include "model/JSONErrors.hpp"
#include "model/JSONWriter.hpp"

namespace {

using vevu::JSONDecodeError;
using vevu::JSONValue;
using vevu::MCPBrainSetting;
using vevu::MCPNewToken;
using vevu::MCPPendingWrite;
using vevu::MCPToken;
using vevu::MCPWebhook;

// The broken inputs below are all well-formed JSON, so the errors they cause come from decoding
// the record and not from this parse.
JSONValue json(std::string_view text) { return JSONValue::parse(text); }

TEST(MCPRecords, BrainSettingNeedsEveryKeyAndWritesEveryField) {
    const std::string text =
        R"({"brainId":"b1","name":"Work","publishShape":true,"includeBody":false,"updatedAt":1700000000000})";
    const MCPBrainSetting setting = MCPBrainSetting::fromJSON(json(text));
    EXPECT_EQ(setting, (MCPBrainSetting{"b1", "Work", true, false, 1700000000000}));
    // The output must equal the input exactly, which fixes the key order and keeps the millisecond
    // time a plain integer without a decimal point or exponent.
    EXPECT_EQ(vevu::toJSONText(setting.toJSON()), text);

    // Three different faults: a missing time, text where a boolean belongs, and null in a required
    // key.
    for (const char* broken :
         {R"({"brainId":"b1","name":"Work","publishShape":true,"includeBody":false})",
          R"({"brainId":"b1","name":"Work","publishShape":"yes","includeBody":false,"updatedAt":1})",
          R"({"brainId":null,"name":"Work","publishShape":true,"includeBody":false,"updatedAt":1})"}) {
        EXPECT_THROW((void)MCPBrainSetting::fromJSON(json(broken)), JSONDecodeError) << broken;
    }
}

TEST(MCPRecords, TokenReadsOptionalKeysAndDropsUnknownOnes) {
    const MCPToken full = MCPToken::fromJSON(
        json(R"({"id":"t1","label":"Claude","createdAt":5,"canWrite":true,"writeBrainIds":["a","b"],)"
             R"("webhookUrl":"https://hooks.example/x","webhookSecret":"whsec_1","extra":1})"));
    EXPECT_EQ(full, (MCPToken{"t1", "Claude", 5, true, std::vector<std::string>{"a", "b"}, "https://hooks.example/x",
                              "whsec_1"}));
    EXPECT_TRUE(full.writes());
    // The unknown "extra" key is gone, and slashes come out escaped although they were plain in
    // the input; in JSON both spellings stand for the same string.
    EXPECT_EQ(vevu::toJSONText(full.toJSON()),
              R"({"id":"t1","label":"Claude","createdAt":5,"canWrite":true,"writeBrainIds":["a","b"],)"
              R"("webhookUrl":"https:\/\/hooks.example\/x","webhookSecret":"whsec_1"})");

    // Missing and null optionals are absent; absent canWrite is read-only and
    // no notice address is written back.
    const MCPToken bare = MCPToken::fromJSON(json(R"({"id":"t2","label":"Script","createdAt":6,"canWrite":null})"));
    EXPECT_EQ(bare, (MCPToken{"t2", "Script", 6, std::nullopt, std::nullopt, std::nullopt, std::nullopt}));
    EXPECT_FALSE(bare.writes());
    EXPECT_FALSE(MCPToken{.canWrite = false}.writes());
    // Absent values are left out of the text instead of being written as null, even canWrite,
    // which was null in the input.
    EXPECT_EQ(vevu::toJSONText(bare.toJSON()), R"({"id":"t2","label":"Script","createdAt":6})");

    // Leniency towards optional keys ends at null: a canWrite given as text or a number inside
    // writeBrainIds fails the whole token, just as a missing id does.
    for (const char* broken : {R"({"label":"x","createdAt":1})", R"({"id":"t","label":"x","createdAt":"1"})",
                               R"({"id":"t","label":"x","createdAt":1,"canWrite":"true"})",
                               R"({"id":"t","label":"x","createdAt":1,"writeBrainIds":[1]})"}) {
        EXPECT_THROW((void)MCPToken::fromJSON(json(broken)), JSONDecodeError) << broken;
    }
}

TEST(MCPRecords, NewTokenIsListedWithoutItsSecret) {
    const MCPNewToken created =
        MCPNewToken::fromJSON(json(R"({"id":"t3","label":"CI","createdAt":7,"secret":"vevu_mcp_s3cr3t"})"));
    EXPECT_EQ(created.secret, "vevu_mcp_s3cr3t");
    const MCPToken listed = created.listed();
    // The answer carried no canWrite, and listing settles it to false instead of leaving it
    // absent.
    EXPECT_EQ(listed, (MCPToken{"t3", "CI", 7, false, std::nullopt, std::nullopt, std::nullopt}));
    // Searching the written text covers every field at once, so the secret cannot have slipped
    // into another one such as webhookSecret.
    EXPECT_EQ(vevu::toJSONText(listed.toJSON()).find("s3cr3t"), std::string::npos);

    // Write access and its brain list must survive the conversion, or a fresh token would be
    // listed with the wrong rights.
    MCPNewToken writer = created;
    writer.canWrite = true;
    writer.writeBrainIds = std::vector<std::string>{"b"};
    EXPECT_EQ(writer.listed().canWrite, true);
    EXPECT_EQ(writer.listed().writeBrainIds, std::vector<std::string>{"b"});
    // The new token itself still writes its secret; only the listed form loses it.
    EXPECT_EQ(vevu::toJSONText(created.toJSON()),
              R"({"id":"t3","label":"CI","createdAt":7,"secret":"vevu_mcp_s3cr3t"})");

    // The secret is a required key here, so an answer without it is no new token.
    EXPECT_THROW((void)MCPNewToken::fromJSON(json(R"({"id":"t3","label":"CI","createdAt":7})")), JSONDecodeError);
}

TEST(MCPRecords, WebhookKeysAreBothOptional) {
    EXPECT_EQ(MCPWebhook::fromJSON(json("{}")), MCPWebhook{});
    EXPECT_EQ(MCPWebhook::fromJSON(json(R"({"url":"https://a.example","secret":null})")),
              (MCPWebhook{"https://a.example", std::nullopt}));
    EXPECT_EQ(vevu::toJSONText(MCPWebhook{}.toJSON()), "{}");
    EXPECT_THROW((void)MCPWebhook::fromJSON(json(R"({"url":3})")), JSONDecodeError);
}

TEST(MCPPendingWrites, DecodeLenientlyButNeedAnId) {
    const MCPPendingWrite write = MCPPendingWrite::fromJSON(
        json(R"({"id":"w1","op":"rename_tag","brainId":"b","thoughtId":"n","createdAt":86400000,)"
             R"("body":{"tag":"old","nextTag":"new","title":3,"toBrainId":"b2"}})"));
    EXPECT_EQ(write.op, "rename_tag");
    EXPECT_EQ(write.thoughtId, "n");
    // createdAt is in milliseconds and date() in seconds: 86400000 becomes 86400, one day after
    // the epoch.
    EXPECT_DOUBLE_EQ(write.date(), 86400);
    // Fatal when absent, because the lines below dereference the body.
    ASSERT_TRUE(write.body);
    EXPECT_EQ(write.body->tag, "old");
    EXPECT_EQ(write.body->nextTag, "new");
    EXPECT_EQ(write.body->title, std::nullopt);  // a number: this field alone is dropped
    EXPECT_EQ(write.body->toBrainId, "b2");

    // Each unusable value falls back on its own: op 7 and the missing brainId become empty text,
    // the time "x" becomes 0, and the body 12 becomes absent.
    const MCPPendingWrite sparse = MCPPendingWrite::fromJSON(json(R"({"id":"w2","op":7,"createdAt":"x","body":12})"));
    EXPECT_EQ(sparse, (MCPPendingWrite{"w2", "", "", std::nullopt, 0, std::nullopt}));
    EXPECT_DOUBLE_EQ(sparse.date(), 0);  // 1 January 1970

    // A numeric id is not converted to text, and the top level must be an object.
    for (const char* broken : {R"({"op":"create"})", R"({"id":5})", R"([])"}) {
        EXPECT_THROW((void)MCPPendingWrite::fromJSON(json(broken)), JSONDecodeError) << broken;
    }
}

TEST(MCPPendingWrites, ActionMatchesTheOperationExactly) {
    // Neither case nor spaces are forgiven: "Create" and "create " get the same general label as
    // an unknown operation. That label also means a write with an unfamiliar operation still has
    // something to show.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"create", "New thought"},
        {"add_tag", "Tag a thought"},
        {"uncomplete", "Reopen a todo"},
        {"archive_brain", "Archive a brain"},
        {"rename_person", "Rename a person"},
        {"check_again", "Check again later"},
        {"resolve_await", "End an Await"},
        {"edit_await", "Edit an Await"},
        {"Create", "Change"},
        {"create ", "Change"},
        {"", "Change"},
        {"drop_table", "Change"},
    };
    for (const auto& [op, label] : cases) {
        EXPECT_EQ((MCPPendingWrite{.id = "w", .op = op}.action()), label) << op;
    }
}

TEST(MCPPendingWrites, DetailSummarisesTheBodyOnOneLine) {
    using Body = MCPPendingWrite::Body;
    const std::string eighty(80, 'x');
    // The limit is 80 characters. 78 letters plus "abc" make 81, one too many, so the result keeps
    // 79 and adds the ellipsis, which makes 80 again; exactly 80 stay uncut.
    const std::string seventyEight(78, 'y');
    // Three emoji held together by two zero-width joiners: 18 bytes and five code points. Cutting
    // by either of those counts would shorten the title far too early or split a family in the
    // middle.
    const std::string family = "\U0001F468\u200D\U0001F469\u200D\U0001F467";  // one character, many bytes
    std::string eightyOneCharacters;
    for (int i = 0; i < 81; ++i) eightyOneCharacters += family;
    std::string seventyNineCharacters;
    for (int i = 0; i < 79; ++i) seventyNineCharacters += family;

    struct Case {
        const char* name;
        Body body;
        std::optional<std::string> detail;
    };
    // Values are trimmed and a blank one counts as absent, so "Plans" with a blank new title gives
    // "Plans" and not "Plans to ". Old and new are joined only when both are there. For text,
    // leading blank lines are skipped, and a carriage return or U+2028 ends the line just as a
    // newline does.
    const std::vector<Case> cases = {
        {"rename title", Body{.title = "  Plans  ", .nextTitle = "Trip"}, "Plans to Trip"},
        {"new title alone", Body{.nextTitle = "Trip"}, "Trip"},
        {"blank new title", Body{.title = "Plans", .nextTitle = "  "}, "Plans"},
        {"titles before names", Body{.title = "A", .nextTitle = "B", .nextName = "C"}, "A to B"},
        {"rename name", Body{.name = "Sam", .nextName = "Samuel"}, "Sam to Samuel"},
        {"name alone", Body{.name = " Work "}, "Work"},
        {"tag rename without old", Body{.nextTag = "later"}, "later"},
        {"tag", Body{.tag = "ideas"}, "ideas"},
        {"text first line", Body{.text = "\n\n first line\nsecond line"}, "first line"},
        {"line separators", Body{.text = "one\u2028two"}, "one"},
        {"carriage return", Body{.text = "one\r\ntwo"}, "one"},
        {"move target unused", Body{.toBrainId = "b2"}, std::nullopt},
        {"all blank", Body{.text = " ", .title = "\n", .name = "", .tag = "\t"}, std::nullopt},
        {"eighty kept", Body{.text = eighty}, eighty},
        {"eighty-one cut", Body{.text = seventyEight + "abc"}, seventyEight + "a\u2026"},
        {"characters, not bytes", Body{.title = eightyOneCharacters}, seventyNineCharacters + "\u2026"},
    };
    for (const Case& c : cases) {
        // The operation is left empty, so the summary has to come from the body alone.
        EXPECT_EQ((MCPPendingWrite{.id = "w", .body = c.body}.detail()), c.detail) << c.name;
    }
    EXPECT_EQ(MCPPendingWrite{.id = "w"}.detail(), std::nullopt);
}

}  // namespace
