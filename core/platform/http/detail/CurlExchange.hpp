// One request performed on one curl handle: the options that make the
// transport's promises, and the callbacks that collect the answer.
#pragma once

#include <chrono>
#include <cstddef>
#include <stop_token>

#include <curl/curl.h>

#include "platform/http/HttpExchangeError.hpp"
#include "platform/http/HttpMessage.hpp"
#include "platform/http/detail/Curl.hpp"

namespace vevu::http::detail {

class CurlExchange {
public:
    // `share` carries the connection cache of the transport.
    CurlExchange(const HttpRequest& request, std::stop_token stop, CURLSH* share);
    CurlExchange(const CurlExchange&) = delete;
    CurlExchange& operator=(const CurlExchange&) = delete;

    // Throws HttpExchangeError.
    [[nodiscard]] HttpResponse run();

private:
    [[nodiscard]] static std::size_t onBody(char* data, std::size_t size, std::size_t count, void* self);
    [[nodiscard]] static std::size_t onHeader(char* data, std::size_t size, std::size_t count, void* self);
    [[nodiscard]] static int onProgress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);

    void setOptions(CURLSH* share);
    void setMethodAndBody();
    void setTimeout();
    void setHeaders();
    void readHeaderLine(std::string_view line);
    // Sizes the body for the length the answer announces, within the cap.
    void reserveAnnouncedBody();
    void noteProgress() noexcept { lastProgress_ = std::chrono::steady_clock::now(); }
    [[nodiscard]] HttpExchangeError::Kind failureKind(CURLcode code) const noexcept;

    const HttpRequest& request_;
    std::stop_token stop_;
    EasyHandle easy_;
    HeaderList headerList_;
    HttpResponse response_;
    std::size_t headerBytes_ = 0;
    bool answerTooLarge_ = false;
    // The time-out watch: when a byte last moved, and whether the exchange
    // was stopped for standing still.
    std::chrono::steady_clock::duration timeout_{};
    std::chrono::steady_clock::time_point lastProgress_{};
    curl_off_t lastUploaded_ = 0;
    bool stalled_ = false;
};

}  // namespace vevu::http::detail
