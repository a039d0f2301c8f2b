// Getting blobs back: url delivery first (links downloaded straight from
// storage, four at a time), then one inline request round for the links
// that failed.
#include <exception>
#include <mutex>
#include <thread>

#include "identity/BlobQuery.hpp"
#include "identity/IdentityClient.hpp"
#include "identity/IdentityClientParts.hpp"
#include "platform/url/Url.hpp"

namespace vevu {

namespace {

constexpr std::size_t kDownloadBatch = 4;
constexpr std::string_view kUrlDelivery = "&delivery=url";

// The first failure of a call that goes on past failures. A 401 ends the
// call at once; a rate limit, a refusal, an unreadable answer or a failed
// exchange is kept when it is the first, and the next request is made.
class FirstFailure {
public:
    // Runs one request's step and decides whether the loop goes on. Whatever the step had already
    // added to the caller's lists stays there after a failure. Exceptions of other types are not
    // caught and end the call.
    template <class Attempt>
    void attempt(Attempt&& step) {
        try {
            step();
        } catch (const IdentityClientError& error) {
            if (error.kind() == IdentityClientError::Kind::unauthorized) throw;
            remember();
        } catch (const http::HttpExchangeError&) {
            remember();
        }
    }

    // Throws the failure when nothing came back; gives the blobs otherwise.
    std::vector<BlobEnvelope> resultOr(std::vector<BlobEnvelope> blobs) const {
        // One blob is enough to hide the failure, so callers must compare the result with the ids
        // they asked for. With no blobs and no failure, the empty list is returned.
        if (blobs.empty() && first_) std::rethrow_exception(first_);
        return blobs;
    }

private:
    // Must be called from inside a catch block, since std::current_exception gives null elsewhere.
    void remember() {
        if (!first_) first_ = std::current_exception();
    }

    std::exception_ptr first_;
};

bool isWebAddress(const url::Url& address) { return address.scheme() == "http" || address.scheme() == "https"; }

template <class T>
void append(std::vector<T>& to, std::vector<T> from) {
    // Moves the elements, because sealed files can be megabytes of text each.
    to.insert(to.end(), std::make_move_iterator(from.begin()), std::make_move_iterator(from.end()));
}

}  // namespace

std::vector<BlobEnvelope> IdentityClient::fetchBlobs(const std::vector<std::string>& ids, const BlobSizes& sizes,
                                                     std::stop_token stop) {
    return fetchBlobs(ids, sizes, std::nullopt, std::move(stop));
}

// Asks for links group by group, downloads what the links name, and gathers the ids that failed
// over all groups. Those are then asked for inline in one go, regrouped by their sizes. The blobs
// come back in order of arrival, not in the order of ids.
std::vector<BlobEnvelope> IdentityClient::fetchBlobs(const std::vector<std::string>& ids, const BlobSizes& sizes,
                                                     const std::optional<std::string>& shared, std::stop_token stop) {
    const std::string suffix = detail::sharedBrainSuffix(shared);
    std::vector<BlobEnvelope> blobs;
    std::vector<std::string> again;
    FirstFailure failure;
    for (const auto& group : linkedBlobGroups(ids, linkedBlobGroupLimit)) {
        failure.attempt([&] {
            const std::string path = std::string(detail::kBlobsQueryStart) + detail::joinedBlobIds(group) +
                                     std::string(kUrlDelivery) + suffix;
            auto answer = decodeAnswer<LinkedBlobsResponse>(getBlobs(path, stop));
            std::vector<BlobLink> links;
            // A missing list counts as an empty one. An entry may bring a link, an envelope, or
            // both.
            for (LinkedBlob& entry : std::move(answer.blobs).value_or(std::vector<LinkedBlob>())) {
                // Any absolute address is tried; one that is not http or
                // https fails as a download and is asked for inline.
                if (entry.url && url::isAbsolute(*entry.url)) links.push_back({entry.attachmentId, *entry.url});
                // Moves the id out of the entry, so it has to come after the line above, which
                // still copies it.
                if (entry.envelope) blobs.push_back({std::move(entry.attachmentId), std::move(*entry.envelope)});
            }
            LinkedDownloads downloads = downloadLinkedBlobs(links, stop);
            append(blobs, std::move(downloads.blobs));
            append(again, std::move(downloads.failedIds));
        });
    }
    if (!again.empty()) {
        identityLog.debug(std::to_string(again.size()) + " linked blob downloads failed; asking inline");
        // When the inline round brings nothing, fetchBlobGroup throws. That failure is kept if it
        // is the first, and is thrown on only if the links brought no blobs either.
        failure.attempt([&] { append(blobs, fetchBlobGroup(again, sizes, shared, stop)); });
    }
    return failure.resultOr(std::move(blobs));
}

// Prepares the request itself so that it can put the larger blob limit on the answer before
// sending.
std::string IdentityClient::getBlobs(std::string_view path, std::stop_token stop) {
    const Snapshot state = snapshot();
    PreparedRequest prepared = prepare(state, "GET", path, true);
    prepared.request.maxAnswerBytes = state.limits.maxBlobAnswerBytes;
    return sendPrepared(state, std::move(prepared), false, std::move(stop));
}

// Downloads in batches that each wait for their slowest member: 10 links run as 4, 4 and 2. An
// expected failure puts the id in failedIds; an unexpected one ends the call after its batch.
IdentityClient::LinkedDownloads IdentityClient::downloadLinkedBlobs(const std::vector<BlobLink>& links,
                                                                    std::stop_token stop) {
    const Snapshot state = snapshot();
    LinkedDownloads downloads;
    // Guards both downloads and unexpected, which the threads of a batch share. The downloads
    // themselves run outside it, so they can overlap.
    std::mutex finished;
    std::exception_ptr unexpected;
    for (std::size_t start = 0; start < links.size(); start += kDownloadBatch) {
        const std::size_t end = std::min(links.size(), start + kDownloadBatch);
        {
            std::vector<std::jthread> batch;
            for (std::size_t i = start; i < end; ++i) {
                // The link is captured as a pointer by value because i moves on while the thread
                // runs. The rest may be captured by reference, since the threads are joined before
                // those variables go away.
                batch.emplace_back([&, link = &links[i]] {
                    try {
                        auto read = downloadBlob(state, link->url, stop);
                        const std::lock_guard lock(finished);
                        if (read) {
                            downloads.blobs.push_back({link->attachmentId, std::move(*read)});
                        } else {
                            downloads.failedIds.push_back(link->attachmentId);
                        }
                    } catch (...) {
                        // An exception that leaves a thread's function would end the program, so
                        // it is stored here for the calling thread to rethrow.
                        const std::lock_guard lock(finished);
                        if (!unexpected) unexpected = std::current_exception();
                    }
                });
            }
        }  // the batch's threads join here
        // No lock is needed, as the joins above have ended all the threads that write to it.
        if (unexpected) std::rethrow_exception(unexpected);
    }
    return downloads;
}

// Gives nothing for a bad address, a failed exchange, a status outside 200 to 299 or unreadable
// bytes, so the caller can ask for the blob inline. Even a 401 from storage is just a failed
// download and says nothing about the session.
std::optional<CipherEnvelope> IdentityClient::downloadBlob(const Snapshot& state, const std::string& address,
                                                           std::stop_token stop) {
    const auto parsed = url::Url::parse(address);
    if (!parsed || !isWebAddress(*parsed)) return std::nullopt;
    // No Authorization header is set here: the address may be on another host, which has no need
    // of the session token.
    http::HttpRequest request;
    request.method = "GET";
    request.url = parsed->text();
    request.timeoutSeconds = state.limits.timeoutSeconds;
    request.maxAnswerBytes = state.limits.maxBlobAnswerBytes;
    try {
        const http::HttpResponse response = state.session->perform(request, std::move(stop));
        if (response.status < 200 || response.status > 299) return std::nullopt;
        return envelope(response.body);
    } catch (const http::HttpExchangeError&) {
        return std::nullopt;
    }
}

// The service sends the envelopes inside its answers here, so the sizes decide how the ids are
// grouped. A failing group does not stop the later ones, and its failure is thrown only if no
// group brought a blob.
std::vector<BlobEnvelope> IdentityClient::fetchBlobGroup(const std::vector<std::string>& ids, const BlobSizes& sizes,
                                                         const std::optional<std::string>& shared,
                                                         std::stop_token stop) {
    const std::string suffix = detail::sharedBrainSuffix(shared);
    std::vector<BlobEnvelope> blobs;
    FirstFailure failure;
    for (const auto& group : inlineBlobGroups(ids, sizes)) {
        failure.attempt([&] {
            const std::string path = std::string(detail::kBlobsQueryStart) + detail::joinedBlobIds(group) + suffix;
            auto answer = decodeAnswer<BlobsResponse>(getBlobs(path, stop));
            if (answer.blobs) append(blobs, std::move(*answer.blobs));
        });
    }
    return failure.resultOr(std::move(blobs));
}

}  // namespace vevu
