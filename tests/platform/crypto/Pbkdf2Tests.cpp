/*
 * Checks PBKDF2 with HMAC-SHA-256 along three routes: the main function, the library alone and the
 * direct implementation. A table of function pointers runs the same published vectors and the same
 * bad arguments through each route. Inputs without a published answer are settled by comparing the
 * library with the direct implementation.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CryptoTestSupport.hpp"
#include "platform/crypto/CryptoError.hpp"
#include "platform/crypto/Pbkdf2.hpp"

namespace vevu::crypto {
namespace {

using fixtures::primitives::bytesOf;
using fixtures::primitives::errorOf;
using fixtures::primitives::toHex;

struct Pbkdf2Vector {
    const char* password;
    const char* salt;
    // Signed and 64 bits wide, so that the tests can also pass negative counts and counts above 32
    // bits.
    std::int64_t iterations;
    const char* derived;  // 64 bytes
};

// RFC 7914 section 11.
const Pbkdf2Vector rfc7914[] = {
    {"passwd", "salt", 1,
     "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
     "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783"},
    {"Password", "NaCl", 80000,
     "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
     "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d"},
};

using Derive = SecureBytes (*)(std::span<const std::uint8_t>, std::span<const std::uint8_t>, std::int64_t, std::size_t);

// Fits the library call to the Derive signature by turning its empty result into an exception.
// That is a runtime_error, which errorOf does not catch, so a mere refusal by the library cannot
// pass for the invalidParameter error.
SecureBytes byLibraryOnly(std::span<const std::uint8_t> password, std::span<const std::uint8_t> salt,
                          std::int64_t iterations, std::size_t length) {
    auto derived = pbkdf2::hmacSha256ByLibrary(password, salt, iterations, length);
    if (!derived) throw std::runtime_error("the library refused the derivation");
    return std::move(*derived);
}

struct Path {
    const char* name;
    // A function pointer drops default arguments, so calls through it must name the length.
    Derive derive;
};

const Path paths[] = {
    {"main", pbkdf2::hmacSha256},
    {"library", byLibraryOnly},
    {"direct", pbkdf2::hmacSha256Direct},
};

TEST(Pbkdf2, EveryPathMatchesRfc7914) {
    for (const auto& path : paths) {
        for (const auto& v : rfc7914) {
            SCOPED_TRACE(std::string(path.name) + " " + v.password);
            const std::string full = v.derived;
            // 64 bytes take two SHA-256 blocks, so this also checks that the second block is
            // derived with its own index.
            EXPECT_EQ(toHex(path.derive(bytesOf(v.password), bytesOf(v.salt), v.iterations, 64)), full);
            // The vault's keys are the first 32 bytes, the default length.
            EXPECT_EQ(toHex(path.derive(bytesOf(v.password), bytesOf(v.salt), v.iterations, 32)), full.substr(0, 64));
        }
    }
}

TEST(Pbkdf2, DefaultLengthIs32Bytes) {
    // Called by name rather than through `paths`, since only a direct call can use the default
    // length.
    EXPECT_EQ(pbkdf2::hmacSha256(bytesOf("passwd"), bytesOf("salt"), 1).size(), 32u);
    EXPECT_EQ(pbkdf2::hmacSha256Direct(bytesOf("passwd"), bytesOf("salt"), 1).size(), 32u);
}

TEST(Pbkdf2, LibraryAndDirectAgreeOnUnusualInputs) {
    struct Case {
        std::vector<std::uint8_t> password;
        std::vector<std::uint8_t> salt;
        std::int64_t iterations;
        std::size_t length;
    };
    // HMAC-SHA-256 works on 64-byte blocks and hashes a longer key first, hence the 200-byte
    // password. A length of 33 needs one full 32-byte output block and a single byte of the next.
    const Case cases[] = {
        {{}, bytesOf("salt"), 3, 32},                                 // empty password
        {bytesOf("pw"), {}, 3, 32},                                   // empty salt
        {std::vector<std::uint8_t>(200, 'p'), bytesOf("s"), 2, 32},   // password longer than a block: hashed
        {bytesOf("pw"), std::vector<std::uint8_t>(300, 's'), 2, 33},  // partial last block
        {bytesOf(std::string_view("pass\0word", 9)), bytesOf(std::string_view("sa\0lt", 5)), 4,
         1},  // zero bytes inside
        {bytesOf("p"), bytesOf("s"), 1, pbkdf2::maxOutputLength},
    };
    for (const auto& c : cases) {
        const SecureBytes library = byLibraryOnly(c.password, c.salt, c.iterations, c.length);
        const SecureBytes direct = pbkdf2::hmacSha256Direct(c.password, c.salt, c.iterations, c.length);
        // Equal hex alone would not show that both have the length asked for.
        EXPECT_EQ(library.size(), c.length);
        EXPECT_EQ(toHex(library), toHex(direct)) << c.password.size() << "/" << c.salt.size();
    }
}

TEST(Pbkdf2, RefusesArgumentsOutOfRangeOnEveryPath) {
    const auto pw = bytesOf("pw");
    const auto salt = bytesOf("salt");
    // One byte over the limit, used in turn as password and as salt.
    const std::vector<std::uint8_t> huge(pbkdf2::maxInputSize + 1, 'x');
    struct Case {
        const char* name;
        // Spans only refer to their bytes, so `pw`, `salt` and `huge` must live as long as the
        // table.
        std::span<const std::uint8_t> password;
        std::span<const std::uint8_t> salt;
        std::int64_t iterations;
        std::size_t length;
    };
    const Case cases[] = {
        {"zero iterations", pw, salt, 0, 32},
        {"negative iterations", pw, salt, -5, 32},
        {"iterations above 32 bits", pw, salt, pbkdf2::maxIterations + 1, 32},
        {"empty output", pw, salt, 1, 0},
        {"output too long", pw, salt, 1, pbkdf2::maxOutputLength + 1},
        {"password too large", huge, salt, 1, 32},
        {"salt too large", pw, huge, 1, 32},
    };
    // Each row has one argument out of range, and each route must report it with the same code.
    for (const auto& path : paths) {
        for (const auto& c : cases) {
            EXPECT_EQ(errorOf([&] { path.derive(c.password, c.salt, c.iterations, c.length); }),
                      CryptoErrorCode::invalidParameter)
                << path.name << ": " << c.name;
        }
    }
}

TEST(Pbkdf2, NoTrimmingOrNormalisationOfThePassword) {
    const auto salt = bytesOf("0123456789abcdef");
    const auto plain = pbkdf2::hmacSha256(bytesOf("correct horse"), salt, 10);
    // A trailing space is part of the password and must change the key.
    EXPECT_NE(toHex(plain), toHex(pbkdf2::hmacSha256(bytesOf("correct horse "), salt, 10)));
    // "é" precomposed and decomposed are different bytes, so different keys.
    EXPECT_NE(toHex(pbkdf2::hmacSha256(bytesOf("caf\xc3\xa9"), salt, 10)),
              toHex(pbkdf2::hmacSha256(bytesOf("cafe\xcc\x81"), salt, 10)));
}

}  // namespace
}  // namespace vevu::crypto
