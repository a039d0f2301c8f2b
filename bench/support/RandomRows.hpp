// The pieces of stored vault rows that benchmarks generate: ids, times and
// sealed envelopes whose base64 length follows the plaintext they stand for.
// Seeded, so every run builds the same document.
#pragma once

#include <cstddef>
#include <random>
#include <string>
#include <vector>

#include "model/JSONValue.hpp"

namespace vevu::bench {

class RandomRows {
public:
    std::size_t between(std::size_t low, std::size_t high) { return low + random_() % (high - low + 1); }
    bool oneIn(std::size_t n) { return random_() % n == 0; }
    // A number in [0, n), n above 0.
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(random_() % n); }
    template <class T>
    const T& pick(const std::vector<T>& from) {
        return from[below(from.size())];
    }
    double time() { return 1.7e12 + static_cast<double>(random_() % 100000000); }

    // Base64 text of that many random bytes, padded.
    std::string base64(std::size_t bytes) {
        static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        const std::size_t groups = (bytes + 2) / 3;
        std::string text;
        text.reserve(groups * 4);
        for (std::size_t i = 0; i < groups * 4; ++i) text.push_back(alphabet[random_() % 64]);
        if (bytes % 3 == 1) text.replace(text.size() - 2, 2, "==");
        if (bytes % 3 == 2) text.back() = '=';
        return text;
    }

    // The prefix and a lower-case hex id in the shape of a UUID.
    std::string id(const char* prefix) {
        static constexpr char hex[] = "0123456789abcdef";
        std::string text(prefix);
        for (int i = 0; i < 32; ++i) {
            if (i == 8 || i == 12 || i == 16 || i == 20) text.push_back('-');
            text.push_back(hex[random_() % 16]);
        }
        return text;
    }

    // A sealed plaintext of that many bytes: 12-byte nonce, ciphertext + tag.
    JSONValue envelope(std::size_t plaintextBytes) {
        JSONObject o;
        o.append("v", JSONValue(1));
        o.append("iv", JSONValue(base64(12)));
        o.append("data", JSONValue(base64(plaintextBytes + 16)));
        return JSONValue(std::move(o));
    }

    JSONValue tombstone(const char* prefix) {
        JSONObject o;
        o.append("id", JSONValue(id(prefix)));
        o.append("deletedAt", JSONValue(time()));
        return JSONValue(std::move(o));
    }

private:
    std::mt19937_64 random_{20240601};
};

}  // namespace vevu::bench
