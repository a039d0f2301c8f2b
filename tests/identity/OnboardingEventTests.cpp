/*
 * Pins the text forms of the onboarding steps, the kit save methods and the event that carries
 * them. The enumeration tables are checked in both directions and in order, then events are
 * written to JSON and read back, and malformed ones must throw. The last test draws a batch of
 * flow ids and checks their shape and that none repeats.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "identity/OnboardingEvent.hpp"
#include "model/JSONErrors.hpp"
#include "model/JSONValue.hpp"
#include "model/JSONWriter.hpp"

namespace vevu {
namespace {

TEST(OnboardingEnumerations, RawValuesAreExactlyTheTablesInCaseOrder) {
    const char* steps[] = {"passphrase_set",   "kit_shown",     "kit_saved", "kit_check_missed",
                           "kit_check_passed", "vault_created", "first_vevu"};
    // The sizes must agree before the loop, which indexes allCases by the length of this table. A
    // step added to the enumeration also needs its text here, at the same position.
    ASSERT_EQ(OnboardingSteps::allCases.size(), std::size(steps));
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        EXPECT_EQ(OnboardingSteps::rawValue(OnboardingSteps::allCases[i]), steps[i]);
        EXPECT_EQ(OnboardingSteps::fromRawValue(steps[i]), OnboardingSteps::allCases[i]);
    }
    const char* methods[] = {"passwords", "share", "copy", "print", "download"};
    ASSERT_EQ(KitSaveMethods::allCases.size(), std::size(methods));
    for (std::size_t i = 0; i < std::size(methods); ++i) {
        EXPECT_EQ(KitSaveMethods::rawValue(KitSaveMethods::allCases[i]), methods[i]);
        EXPECT_EQ(KitSaveMethods::fromRawValue(methods[i]), KitSaveMethods::allCases[i]);
    }
    // Matching is exact: other capitals, camel case, a trailing space and a hyphen for the
    // underscore all read as no step.
    for (const char* other : {"", "Kit_Saved", "kitSaved", "kit_saved ", "first-vevu"}) {
        EXPECT_EQ(OnboardingSteps::fromRawValue(other), std::nullopt) << other;
    }
    EXPECT_EQ(KitSaveMethods::fromRawValue("Copy"), std::nullopt);
}

TEST(OnboardingEventCoding, OptionalMembersAreWrittenOnlyWhenPresent) {
    struct Case {
        OnboardingEvent event;
        const char* json;
    };
    // Expected texts are compared whole, so member order counts too. The last row's attempt is
    // -(2^53 - 1), the lower end of the range in which a double holds every integer exactly.
    const Case cases[] = {
        {{OnboardingStep::kitSaved, "mac", "flow-1", KitSaveMethod::copy, 2},
         R"({"step":"kit_saved","platform":"mac","flowId":"flow-1","saveMethod":"copy","attempt":2})"},
        {{OnboardingStep::firstVevu, "linux", "flow-2", std::nullopt, std::nullopt},
         R"({"step":"first_vevu","platform":"linux","flowId":"flow-2"})"},
        {{OnboardingStep::kitCheckMissed, "linux", "f", std::nullopt, -9007199254740991},
         R"({"step":"kit_check_missed","platform":"linux","flowId":"f","attempt":-9007199254740991})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(toJSONText(c.event.toJSON()), c.json);
        // Reading the expected text must give back an equal event, so an absent member returns as
        // nullopt and not as a default.
        EXPECT_EQ(OnboardingEvent::fromJSON(JSONValue::parse(c.json)), c.event) << c.json;
    }
}

TEST(OnboardingEventCoding, ReadingTakesNullAsAbsentAndRefusesUnknownCasesAndWrongTypes) {
    const auto read = OnboardingEvent::fromJSON(JSONValue::parse(
        R"({"step":"kit_shown","platform":"web","flowId":"f","saveMethod":null,"attempt":null,"other":true})"));
    // The extra parentheses keep the commas inside the braces from being taken as macro arguments.
    EXPECT_EQ(read, (OnboardingEvent{OnboardingStep::kitShown, "web", "f", std::nullopt, std::nullopt}));

    // An unknown save method or a fractional attempt fails the whole event: optional members may
    // be missing or null, but not wrong.
    for (const char* unreadable : {
             R"({"step":"kit_lost","platform":"web","flowId":"f"})",
             R"({"step":"KIT_SHOWN","platform":"web","flowId":"f"})",
             R"({"step":"kit_shown","platform":"web","flowId":"f","saveMethod":"fax"})",
             R"({"step":"kit_shown","platform":"web","flowId":"f","attempt":1.5})",
             R"({"step":"kit_shown","platform":"web","flowId":"f","attempt":"1"})",
             R"({"step":"kit_shown","platform":"web"})",
             R"({"step":null,"platform":"web","flowId":"f"})",
             R"({"step":3,"platform":"web","flowId":"f"})",
         }) {
        EXPECT_THROW((void)OnboardingEvent::fromJSON(JSONValue::parse(unreadable)), JSONDecodeError) << unreadable;
    }
}

TEST(OnboardingEventFlowId, EachIdIsANewLowerCaseUuid) {
    std::set<std::string> seen;
    for (int i = 0; i < 50; ++i) {
        const std::string id = OnboardingEvent::newFlowId();
        // ASSERT stops the test here, because the next line indexes up to position 23.
        ASSERT_EQ(id.size(), 36u);
        // Hyphens at 8, 13, 18 and 23 give the UUID groups of 8, 4, 4, 4 and 12 digits.
        for (std::size_t at : {8u, 13u, 18u, 23u}) EXPECT_EQ(id[at], '-') << id;
        for (char c : id) EXPECT_TRUE(c == '-' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')) << id;
        // insert reports false in second when the id is already in the set, so a repeat fails at
        // once.
        EXPECT_TRUE(seen.insert(id).second) << id;
    }
}

}  // namespace
}  // namespace vevu
