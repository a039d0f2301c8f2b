/*
 * Checks how an attachment kind is read and written: attachmentKindFromRawValue accepts only the
 * exact spellings, while JSON decoding turns whatever it does not know into a file.
 */
#include <gtest/gtest.h>

#include "model/AttachmentKind.hpp"
#include "model/JSONValue.hpp"

namespace {

using vevu::AttachmentKind;
using vevu::JSONValue;
using Coding = vevu::JSONCoding<AttachmentKind>;

TEST(AttachmentKind, RawValuesRoundTrip) {
    for (const auto kind : {AttachmentKind::image, AttachmentKind::file, AttachmentKind::audio}) {
        EXPECT_EQ(vevu::attachmentKindFromRawValue(vevu::rawValue(kind)), kind);
        EXPECT_EQ(Coding::decode(Coding::encode(kind)), kind);
    }
    EXPECT_EQ(Coding::encode(AttachmentKind::audio), JSONValue("audio"));
    // Upper case and a leading space are not forgiven, and an unknown text gives an empty result,
    // not a default.
    for (const char* other : {"Image", "video", "", " file"}) {
        EXPECT_EQ(vevu::attachmentKindFromRawValue(other), std::nullopt) << other;
    }
}

TEST(AttachmentKind, AnythingUnknownReadsAsFile) {
    // Wrong JSON types fall back as well, and an array is not searched for the "image" inside it.
    for (const JSONValue& json : {JSONValue("video"), JSONValue("IMAGE"), JSONValue(1), JSONValue(true), JSONValue(),
                                  JSONValue(vevu::JSONArray{JSONValue("image")})}) {
        EXPECT_EQ(Coding::decode(json), AttachmentKind::file);
    }
    EXPECT_EQ(Coding::decode(JSONValue("image")), AttachmentKind::image);
}

}  // namespace
