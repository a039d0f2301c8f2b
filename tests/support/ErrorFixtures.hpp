// The typed error a call throws, for comparing its case and payload:
//
//     EXPECT_EQ(errorOf<IngestClientError>([&] { client.pending(); }), IngestClientError::unauthorized());
//     EXPECT_EQ(errorOf<http::HttpExchangeError>([&] { ... })->kind(), Kind::timedOut);
#pragma once

#include <gtest/gtest.h>

#include <exception>
#include <functional>
#include <optional>

namespace vevu::fixtures {

// The error of type E that `call` throws; fails the test (and gives nothing)
// when it throws nothing or an error of another type.
template <class E>
std::optional<E> errorOf(const std::function<void()>& call) {
    try {
        call();
    } catch (const E& error) {
        return error;
    } catch (const std::exception& other) {
        ADD_FAILURE() << "another error: " << other.what();
        return std::nullopt;
    }
    ADD_FAILURE() << "no error";
    return std::nullopt;
}

}  // namespace vevu::fixtures
