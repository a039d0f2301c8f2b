/*
 * Checks that a D-Bus value reports the right type signature, refuses content the bus cannot carry
 * as soon as it is made, and gives its content back only as the matching C++ type. No bus has to
 * run: values are built by factory functions, nested in one another, and then asked for their
 * signature or content. Bad input throws a BusError of kind invalidArgument, while a read of the
 * wrong type just gives nothing.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/dbus/BusError.hpp"
#include "platform/dbus/BusValue.hpp"
#include "support/ErrorFixtures.hpp"

namespace vevu::dbus {
namespace {

using fixtures::errorOf;

// The values are wrapped in variants so that a byte and a string can share one dictionary of type
// a{sv}.
Value hints() {
    return Value::dictionary("s", "v",
                             {{Value::string("urgency"), Value::variant(Value::byte(2))},
                              {Value::string("desktop-entry"), Value::variant(Value::string("app.vevu"))}});
}

TEST(BusValue, SignaturesFollowTheTypesTheyHold) {
    struct Case {
        Value value;
        const char* signature;
    };
    // An empty array still needs an element type: given "a{sv}", its signature is "aa{sv}". A
    // variant is "v" whatever it holds.
    const Case cases[] = {
        {Value::boolean(true), "b"},
        {Value::byte(1), "y"},
        {Value::int16(-1), "n"},
        {Value::uint16(1), "q"},
        {Value::int32(-1), "i"},
        {Value::uint32(1), "u"},
        {Value::int64(-1), "x"},
        {Value::uint64(1), "t"},
        {Value::float64(0.5), "d"},
        {Value::string(""), "s"},
        {Value::objectPath("/"), "o"},
        {Value::stringArray({}), "as"},
        {Value::array("a{sv}", {}), "aa{sv}"},
        {hints(), "a{sv}"},
        {Value::structure({Value::uint32(1), Value::stringArray({"a"})}), "(uas)"},
        {Value::variant(Value::structure({Value::int32(1)})), "v"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.value.signature(), c.signature);
}

TEST(BusValue, WhatTheBusCannotCarryIsRefusedWhenMade) {
    // Functions rather than values, because making the value is what throws. The empty containers
    // fail on their type strings alone: "ss" is two types, "{sv}" is a dictionary entry outside an
    // array, and "(" is never closed.
    const std::function<Value()> refused[] = {
        [] { return Value::string(std::string("a\0b", 3)); },
        [] { return Value::string("\xC3"); },          // cut short
        [] { return Value::string("\xED\xA0\x80"); },  // a surrogate
        [] { return Value::objectPath(""); },
        [] { return Value::objectPath("app/vevu"); },
        [] { return Value::objectPath("/app/"); },
        [] { return Value::objectPath("/app//vevu"); },
        [] { return Value::objectPath("/app.vevu"); },
        [] { return Value::array("s", {Value::uint32(1)}); },
        [] { return Value::array("ss", {}); },
        [] { return Value::array("{sv}", {}); },
        [] { return Value::array("h", {}); },  // file descriptors are not carried
        [] { return Value::array("(", {}); },
        [] { return Value::dictionary("v", "s", {}); },  // keys are basic types
        [] { return Value::dictionary("as", "s", {}); },
        [] {
            // The declared value type is a variant, and a plain string is refused instead of being
            // wrapped to fit.
            return Value::dictionary("s", "v", {{Value::string("k"), Value::string("not a variant")}});
        },
        [] { return Value::structure({}); },
    };
    for (const auto& make : refused) {
        const auto error = errorOf<BusError>([&] { (void)make(); });
        ASSERT_TRUE(error);
        EXPECT_EQ(error->kind(), BusError::Kind::invalidArgument);
    }
}

TEST(BusValue, NestingBeyondTheBusLimitIsRefused) {
    std::string deepest = "s";
    // Gives 32 array levels around one string, the deepest array nesting D-Bus permits; one more
    // "a" makes 33 and is refused.
    for (int i = 0; i < 32; ++i) deepest = "a" + deepest;
    EXPECT_TRUE(isSingleCompleteType(deepest));
    EXPECT_FALSE(isSingleCompleteType("a" + deepest));
    EXPECT_FALSE(isSingleCompleteType("ss"));
    EXPECT_FALSE(isSingleCompleteType(""));
    EXPECT_TRUE(isSingleCompleteType("(ua{sv}(ai))"));
}

TEST(BusValue, ReadsGiveTheExactTypeOnly) {
    const Value id = Value::uint32(7);
    EXPECT_EQ(id.as<std::uint32_t>(), 7u);
    // The number 7 would fit a signed integer as well, but reads do not convert.
    EXPECT_EQ(id.as<std::int32_t>(), std::nullopt);
    EXPECT_EQ(id.as<std::string>(), std::nullopt);
    // Object paths read as std::string too, so only the signature ("o" or "s") tells the two
    // apart.
    EXPECT_EQ(Value::objectPath("/a").as<std::string>(), "/a");

    const Value dictionary = hints();
    ASSERT_NE(dictionary.find("urgency"), nullptr);
    // find() gives the variant stored under the key, and inner() then reaches the byte inside it.
    EXPECT_EQ(dictionary.find("urgency")->inner()->as<std::uint8_t>(), 2);
    // A missing key, a value that is no dictionary and a value that is no variant all give a null
    // pointer, which callers must check before use.
    EXPECT_EQ(dictionary.find("category"), nullptr);
    EXPECT_EQ(Value::uint32(1).find("urgency"), nullptr);
    EXPECT_EQ(Value::uint32(1).inner(), nullptr);
}

TEST(BusValue, TupleSignatureOfABody) {
    // A body is one tuple, so no arguments give "()" and not an empty string.
    EXPECT_EQ(tupleSignature({}), "()");
    EXPECT_EQ(tupleSignature({Value::uint32(1), Value::string("x")}), "(us)");
}

}  // namespace
}  // namespace vevu::dbus
