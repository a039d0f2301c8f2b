// Shapes for the readers of service bodies, stored records, keys, links and
// local files.
#include <string>

#include "Scaling.hpp"
#include "capture/PendingCapture.hpp"
#include "capture/PendingFolder.hpp"
#include "crypto/RecoveryKitCheck.hpp"
#include "crypto/RecoverySecret.hpp"
#include "crypto/VaultEnvelope.hpp"
#include "crypto/VaultKeys.hpp"
#include "identity/AuthLink.hpp"
#include "identity/DeepLink.hpp"
#include "identity/DeviceIdentity.hpp"
#include "identity/SharedRecordPage.hpp"
#include "identity/SystemFiles.hpp"
#include "identity/VaultRecordPage.hpp"
#include "model/CipherEnvelope.hpp"
#include "model/JSONValue.hpp"
#include "model/TipTapDoc.hpp"
#include "model/VaultRecord.hpp"
#include "platform/crypto/Base64.hpp"
#include "platform/url/LinkComponents.hpp"

namespace vevu::scaling {
namespace {

// Uses tryParse where the other readers wrap parse in refusedOrRead, so the broken texts among the
// JSON shapes need no wrapper here.
void parseJSON(const std::string& input) { keep(JSONValue::tryParse(input)); }

// `open` repeated, then `inner`, then as many `close`: one nesting to about
// `bytes` bytes.
std::string nested(std::string_view open, std::string_view inner, std::string_view close, std::size_t bytes) {
    // Each level costs one open and one close, and the added 1 gives at least one level even for a
    // tiny size. With "[" and "]", 1000 bytes give 1000 / 2 + 1 = 501 levels, or 1002 bytes. The
    // two must not both be empty, since their joint length is the divisor.
    const std::size_t depth = bytes / (open.size() + close.size()) + 1;
    std::string text;
    for (std::size_t i = 0; i < depth; ++i) text += open;
    text += inner;
    // The same count as the opening loop, so the nesting is balanced and a reader has to go down
    // to the innermost level and back up.
    for (std::size_t i = 0; i < depth; ++i) text += close;
    return text;
}

// The size is tested before each entry, so the text may overshoot. For 20 bytes it grows 1, 10,
// 19, 28, then the closing entry brings it to 37. That last entry has no comma, which keeps the
// object well formed even when the loop adds nothing.
std::string distinctKeys(std::size_t bytes) {
    std::string text = "{";
    for (std::size_t i = 0; text.size() < bytes; ++i)
        text += "\"key" + std::to_string(i) + "\":" + std::to_string(i) + ",";
    return text + "\"last\":0}";
}

// Both page readers get this same text, so their costs can be compared directly. The ids n0, n1
// and so on are distinct, which makes any lookup by id grow with the page, and the final entry is
// a removal so that both kinds of record occur.
std::string records(std::size_t bytes) {
    std::string text = R"({"head":7,"cursor":"c","records":[)";
    for (std::size_t i = 0; text.size() < bytes; ++i) {
        text += R"({"collection":"notes","id":"n)" + std::to_string(i) +
                R"(","payload":{"title":"t","tagIds":["a","b"]},"byteLength":0},)";
    }
    return text + R"({"collection":"tags","id":"last","remove":true}]})";
}

// Well-formed and broken texts are mixed on purpose: an unclosed nesting or string shows its fault
// only at the very end, after everything before it has been read. 1e999 lies beyond the largest
// double, about 1.8e308, while -12345.678901e-300 is still within range.
std::vector<Shape> jsonShapes() {
    return {
        {"JSON", "arrays nested deeply [[[[", [](std::size_t n) { return nested("[", "", "]", n); }, parseJSON},
        {"JSON", "unclosed nesting [[[[", [](std::size_t n) { return repeated("[{\"a\":", n); }, parseJSON},
        {"JSON", "string of escapes \\u00e9\\n",
         [](std::size_t n) { return framed("\"", "\\u00e9\\n\\ud83d\\ude00", n, "\""); }, parseJSON},
        {"JSON", "object with distinct keys", distinctKeys, parseJSON},
        {"JSON", "object repeating one key", [](std::size_t n) { return framed("{", "\"a\":[1],", n, "\"a\":0}"); },
         parseJSON},
        {"JSON", "array of long numbers", [](std::size_t n) { return framed("[", "-12345.678901e-300,", n, "0]"); },
         parseJSON},
        {"JSON", "numbers too large for a double", [](std::size_t n) { return framed("[", "1e999,-2e400,", n, "0]"); },
         parseJSON},
        {"JSON", "unterminated string", [](std::size_t n) { return framed("[\"", "\\\\ab", n, ""); }, parseJSON},
    };
}

std::vector<Shape> storedRecordShapes() {
    return {
        {"stored record", "body of many paragraphs",
         [](std::size_t n) {
             // Each repeated paragraph ends in a comma, so the tail supplies one more paragraph
             // without content to complete the array.
             return framed(R"({"type":"doc","content":[)",
                           R"({"type":"paragraph","content":[{"type":"text","text":"x","marks":[{"type":"bold"}]}]},)",
                           n, R"({"type":"paragraph"}]})");
         },
         [](const std::string& input) { refusedOrRead([&] { keep(TipTapDoc::fromJSONText(input)); }); }},
        {"stored record", "body nested deeply",
         [](std::size_t n) {
             // One level takes 32 bytes to open and 2 to close, so 3400 bytes give 3400 / 34 + 1 =
             // 101 nested quotes around a single text node.
             return nested(R"({"type":"blockquote","content":[)", R"({"type":"text","text":"x"})", "]}", n);
         },
         [](const std::string& input) { refusedOrRead([&] { keep(TipTapDoc::fromJSONText(input)); }); }},
        {"record page", "vault page of many records", records,
         [](const std::string& input) {
             refusedOrRead([&] { keep(VaultRecordPage::fromJSON(JSONValue::parse(input))); });
         }},
        {"record page", "shared-brain page of many records", records,
         [](const std::string& input) {
             refusedOrRead([&] { keep(SharedRecordPage::fromJSON(JSONValue::parse(input))); });
         }},
    };
}

std::vector<Shape> keyShapes() {
    // Static storage lets the lambdas below use the key without capturing it, and keeps it alive
    // after this function returns. It also means the key is generated once, not for each input.
    static const SymmetricKey key = Vault::generateDek();
    return {
        {"base64", "long valid text", [](std::size_t n) { return repeated("QUJD", n); },
         [](const std::string& input) { keep(crypto::base64::decode(input)); }},
        {"base64", "long text refused at its end", [](std::size_t n) { return framed("", "QUJD", n, "Q=Q="); },
         [](const std::string& input) { keep(crypto::base64::decode(input)); }},
        {"base64", "url form, long", [](std::size_t n) { return repeated("QU-_", n); },
         [](const std::string& input) { keep(crypto::base64::decodeUrl(input)); }},
        {"envelope", "long data refused by its key",
         [](std::size_t n) { return framed(R"({"v":1,"iv":"AAAAAAAAAAAAAAAA","data":")", "QUJD", n, "\"}"); },
         [](const std::string& input) {
             // The data was never encrypted under this random key, so refusal is the expected
             // result, and it can come only after the long data has been taken in.
             refusedOrRead([&] { keep(Vault::decrypt(CipherEnvelope::fromJSON(JSONValue::parse(input)), key)); });
         }},
        {"keys", "recovery secret of dashes and spaces", [](std::size_t n) { return framed("A", "- ", n, "B"); },
         [](const std::string& input) { refusedOrRead([&] { keep(Vault::parseSecretKey(input)); }); }},
        {"keys", "recovery kit typed long", [](std::size_t n) { return repeated("ABCD-EFGH ", n); },
         [](const std::string& input) {
             // A new check for each input, so nothing typed in an earlier run carries over. The
             // update has to come before the match is asked for.
             RecoveryKitCheck check("ABCDEFGHJKMNPQRSTVWXYZ2345");
             check.update(input);
             keep(check.matches());
         }},
        {"keys", "web key coordinate, long", [](std::size_t n) { return repeated("QUJD", n); },
         [](const std::string& input) { keep(crypto::base64::decodeUrlSecret(input)); }},
    };
}

std::vector<Shape> pendingShapes() {
    // Lengthens either the text or the file list, depending on which unit is passed; an empty unit
    // leaves that part at its minimum.
    const auto capture = [](std::string_view text, std::string_view file, std::size_t n) {
        std::string json = R"({"id":"p","createdAt":1,"source":"watch","flushedToIngest":false,"text":")";
        json += text.empty() ? "" : repeated(text, n);
        json += R"(","files":[)";
        // The guard keeps an empty unit away from repeated, which could never reach a size by
        // adding nothing. The file appended at the end has no comma, so the list is valid with or
        // without repeats.
        if (!file.empty()) json += repeated(file, n);
        return json + R"({"filename":"f","mimeType":"audio/m4a","relativePath":"a/f"}]})";
    };
    const auto read = [](const std::string& input) {
        refusedOrRead([&] { keep(PendingCapture::fromJSONText(input)); });
    };
    // The shapes run after this function has returned, so the lambdas copy the local helper with
    // [=]. Capturing it by reference would leave them pointing at a dead object.
    return {
        {"pending files", "capture of a long text", [=](std::size_t n) { return capture("a\\u0301 ", "", n); }, read},
        {"pending files", "capture of many files",
         [=](std::size_t n) {
             return capture("", R"({"filename":"f","mimeType":"audio/m4a","relativePath":"a/f","durationMs":1},)", n);
         },
         read},
        {"pending files", "relative path of many parts", [](std::size_t n) { return repeated("a/./", n); },
         [](const std::string& input) { keep(pending::isSafeRelativePath(input)); }},
    };
}

// The escapes %e2%82 are the first two bytes of a three-byte UTF-8 character and the third never
// comes, so decoding meets a broken sequence in each repeat. In the capture text, %23 stands for
// "#", which must be escaped or it would start the fragment.
std::vector<Shape> linkShapes() {
    return {
        {"links", "link of many query items",
         [](std::size_t n) { return framed("vevu://capture?", "a=b&", n, "text=x"); },
         [](const std::string& input) { keep(url::linkComponents(input)); }},
        {"links", "link of percent escapes",
         [](std::size_t n) { return framed("https://h/p/", "%41%e2%82", n, "?q=1"); },
         [](const std::string& input) { keep(url::linkComponents(input)); }},
        {"links", "deep link capture text",
         [](std::size_t n) { return framed("vevu://capture?text=", "%23a+", n, ""); },
         [](const std::string& input) { keep(DeepLink::parse(input)); }},
        {"links", "deep link of many path parts", [](std::size_t n) { return framed("vevu://notes/", "a/", n, "b"); },
         [](const std::string& input) { keep(DeepLink::parse(input)); }},
        {"links", "sign-in link, long token",
         [](std::size_t n) { return framed("vevu://auth/link?token=", "abc", n, "&x=1"); },
         [](const std::string& input) { keep(AuthLink::token(input)); }},
        {"links", "pasted text of many link starts", [](std::size_t n) { return repeated("https://https:// ", n); },
         [](const std::string& input) { keep(AuthLink::tokenFromPasted(input)); }},
    };
}

// The unclosed quote has an empty tail, so a reader looking for the closing mark runs to the end
// of the text. The escaped value does have its closing quote, but only after a long run of escaped
// quotes and backslashes that must not be taken for it.
std::vector<Shape> systemFileShapes() {
    return {
        {"system files", "os-release of many lines",
         [](std::size_t n) { return repeated("NAME=\"Debian\"\n# c\n", n); },
         [](const std::string& input) { keep(OsRelease::fromText(input)); }},
        {"system files", "one value of escapes", [](std::size_t n) { return framed("NAME=\"", "\\\"\\\\", n, "\""); },
         [](const std::string& input) { keep(OsRelease::fromText(input)); }},
        {"system files", "unclosed quote", [](std::size_t n) { return framed("VERSION_ID='", "ab", n, ""); },
         [](const std::string& input) { keep(OsRelease::fromText(input)); }},
        {"system files", "machine-info, long name",
         [](std::size_t n) { return framed("PRETTY_HOSTNAME=\"", "a\\x ", n, "\"\n"); },
         [](const std::string& input) {
             keep(DeviceIdentity::deviceName(ComputerNameSources{input, "host"}));
         }},
    };
}

}  // namespace

std::vector<Shape> recordShapes() {
    std::vector<Shape> shapes;
    // All six groups are built before the first is appended, and they are joined in the order
    // listed. A new group has to be added here, or its shapes are never returned.
    for (auto group :
         {jsonShapes(), storedRecordShapes(), keyShapes(), pendingShapes(), linkShapes(), systemFileShapes()}) {
        shapes.insert(shapes.end(), group.begin(), group.end());
    }
    return shapes;
}

}  // namespace vevu::scaling
