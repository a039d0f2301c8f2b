// The one client of the identity service: JSON over HTTP with a bearer
// session token. This file holds the client's state and the request layer
// that every identity call goes through: building a request (`send`,
// `postJSON`), mapping the answer's status and refusal body to
// IdentityClientError, reading rate limits, and the two request-and-decode
// routines.
//
// The blob calls (sealed attachment files moved as blobs: upload by ticket
// or inline, download by links or inline) are declared here too and live in
// IdentityBlobUpload.cpp, IdentityBlobDownload.cpp, IdentityBlobGroups.cpp
// and IdentityBlobBytes.cpp; so are the calls on the vault's record log and
// its whole snapshot (IdentityVaultRecords.cpp, IdentitySnapshotFetch.cpp),
// the sign-in calls (IdentitySignIn.cpp), the account calls and sign-out
// (IdentityAccountCalls.cpp) and the onboarding event
// (IdentityOnboarding.cpp).
//
// Calls block the calling thread and may run on several threads at once.
// The client reads its state under its own lock while it builds a request
// and performs the exchange outside that lock, so a token installed or
// cleared meanwhile affects only requests built later.
//
// Failures: IdentityClientError as mapped below, or the transport's
// http::HttpExchangeError, passed on unchanged, when the exchange itself
// fails (no connection, time-out, cancellation, an answer over the cap).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "identity/AccountAnswers.hpp"
#include "identity/BlobAnswers.hpp"
#include "identity/IdentityAnswerBodies.hpp"
#include "identity/IdentityClientError.hpp"
#include "identity/IdentityEndpoints.hpp"
#include "identity/OnboardingEvent.hpp"
#include "identity/PasskeyRecords.hpp"
#include "identity/PhoneCodeRequest.hpp"
#include "identity/SharedRecordPage.hpp"
#include "identity/VaultRecordPage.hpp"
#include "identity/VevuAccount.hpp"
#include "model/BlobEnvelope.hpp"
#include "model/CipherEnvelope.hpp"
#include "model/JSONCoding.hpp"
#include "model/JSONWriter.hpp"
#include "model/VaultRecord.hpp"
#include "model/VaultSnapshot.hpp"
#include "platform/crypto/SecretString.hpp"
#include "platform/http/HttpMessage.hpp"
#include "platform/http/HttpTransport.hpp"

namespace vevu {

class IdentityClient {
public:
    using Refusal = IdentityRefusal;
    using LinkedBlob = vevu::LinkedBlob;
    using LinkedBlobsResponse = vevu::LinkedBlobsResponse;
    // One record of the vault's record log, and a page of them.
    using VaultRecord = vevu::VaultRecord;
    using VaultRecordPage = vevu::VaultRecordPage;
    // The answer to a request for a sign-in mail, and the passkey options'
    // wrapping.
    using Issued = IssuedSession;
    template <class Options>
    using Envelope = OptionsEnvelope<Options>;

    // The outcome of one blob upload.
    enum class BlobUpload {
        stored,       // the service holds the blob
        storageFull,  // the account's storage is full; the blob was not taken
    };

    // Attachment id to the attachment's byte size as the caller knows it,
    // keyed by the id's canonical form (canonicalText of model/TextEquality):
    // the map AttachmentBlobs::sizes gives.
    using BlobSizes = std::unordered_map<std::string, std::int64_t>;

    // A link of a url-delivery answer: where the blob of the attachment can
    // be downloaded. The address is a credential: never logged.
    struct BlobLink {
        std::string attachmentId;
        std::string url;
    };

    // What downloadLinkedBlobs brings back: the blobs that came and read as
    // envelopes, and the ids whose download or reading failed.
    struct LinkedDownloads {
        std::vector<BlobEnvelope> blobs;
        std::vector<std::string> failedIds;
    };

    // Most ids of one url-delivery request.
    static constexpr std::size_t linkedBlobGroupLimit = 100;

    // The refusal code of a write that names blobs the service lacks.
    static constexpr std::string_view blobMissingCode = "blob_missing";

    // One page of a shared brain's record log.
    using SharedRecordPage = vevu::SharedRecordPage;

    // How long an exchange may make no progress, and how large a JSON answer
    // may be. Blob downloads and inline blob answers have their own cap: a
    // person's file may be 100 MiB, a third more in base64.
    struct ExchangeLimits {
        double timeoutSeconds = 60;
        std::size_t maxAnswerBytes = 32 * 1024 * 1024;
        std::size_t maxBlobAnswerBytes = 192 * 1024 * 1024;
    };

    // Nothing is checked and nothing is sent. `session` performs the
    // requests; the app passes the one transport of the process.
    IdentityClient(IdentityEndpoints endpoints, std::optional<crypto::SecretString> sessionToken, std::string userAgent,
                   std::optional<std::string> deviceName, std::shared_ptr<const http::HttpTransport> session);

    IdentityClient(const IdentityClient&) = delete;
    IdentityClient& operator=(const IdentityClient&) = delete;

    // The state; each read and write takes the client's lock.
    [[nodiscard]] IdentityEndpoints endpoints() const;
    void setEndpoints(IdentityEndpoints endpoints);
    // The bearer token of the signed-in session: a secret, never logged.
    // The reading is a copy of its own (SecretString::clone).
    [[nodiscard]] std::optional<crypto::SecretString> sessionToken() const;
    void setSessionToken(std::optional<crypto::SecretString> token);
    // The account that owns the vault on this device; see setVaultOwner.
    [[nodiscard]] std::optional<std::string> vaultAccountId() const;
    [[nodiscard]] std::string userAgent() const;
    void setUserAgent(std::string userAgent);
    [[nodiscard]] std::optional<std::string> deviceName() const;
    void setDeviceName(std::optional<std::string> deviceName);
    [[nodiscard]] ExchangeLimits exchangeLimits() const;
    // The transport the client performs its requests on: the process's one,
    // which other clients of the app share.
    [[nodiscard]] const std::shared_ptr<const http::HttpTransport>& transport() const noexcept { return session_; }
    void setExchangeLimits(ExchangeLimits limits);

    // Installs the token as given; an empty token is stored, and authorised
    // requests then fail as if there were none.
    void applySession(crypto::SecretString token);
    void clearSession();
    // An absent or empty id makes the vault owner absent.
    void setVaultOwner(std::optional<std::string> accountId);

    // The shared request path. `path` is resolved against the identity
    // origin (RFC 3986; its query already percent-encoded by the caller).
    // Every request carries "Content-Type: application/json" and the user
    // agent; an authorised one adds "Authorization: Bearer <token>", an
    // unauthorised one the percent-encoded device name as
    // "X-Vevu-Device-Name", never both. Returns the answer's body.
    //
    // Before anything is sent: a path that makes no URL fails with
    // `transport`; an authorised call without a non-empty token fails with
    // `unauthorized`; an authorised call whose URL leaves the identity
    // origin (another scheme, host or port, a user in the authority) or
    // whose path holds a "." or ".." segment fails with `transport`, so the
    // token never goes anywhere else.
    //
    // The answer: a 409 with the refusal code "vault_owner_mismatch" is
    // `server` (its text or "This device's vault belongs to another
    // account."), with "vault_exists" `vaultExists`, any other 409 the body
    // when conflicts are accepted and `conflict` otherwise; 401 is
    // `unauthorized`; 429, and 503 with a wait, `rateLimited`; 413 with
    // "blob_missing" and ids `blobMissing`, any other 413 `tooLarge`; below
    // 400 the body; any other status `server` with the body's "error" text or
    // "Request failed.".
    [[nodiscard]] std::string send(std::string_view method, std::string_view path, std::optional<std::string> body,
                                   bool authorized, bool acceptsConflict, std::stop_token stop = {});

    // An authorised POST of a JSON body, without the answer mapping: the
    // caller reads the status. Fails before sending as an authorised `send`.
    [[nodiscard]] http::HttpResponse postJSON(std::string_view path, std::string body, std::stop_token stop = {});

    // The rate limit an answer states: for 429 always, for 503 only with a
    // wait in its "Retry-After" header or its "retryAfterSeconds".
    [[nodiscard]] static std::optional<IdentityClientError> rateLimitError(int status,
                                                                           const http::HttpResponse& response,
                                                                           std::string_view data);

    // An authorised GET whose answer is decoded as Answer.
    template <class Answer>
    [[nodiscard]] Answer getDecoded(std::string_view path, std::stop_token stop = {}) {
        return decodeAnswer<Answer>(send("GET", path, std::nullopt, true, false, std::move(stop)));
    }

    // Sends the body value as JSON (a value that cannot be written, such as
    // a non-finite number, throws JSONEncodeError and nothing is sent),
    // without accepting conflicts, and decodes the answer as Answer.
    template <class Answer, class Body>
    [[nodiscard]] Answer sendDecoded(std::string_view method, std::string_view path, const Body& body, bool authorized,
                                     std::stop_token stop = {}) {
        std::string text = toJSONText(encodeJSON(body));
        return decodeAnswer<Answer>(send(method, path, std::move(text), authorized, false, std::move(stop)));
    }

    // The answer body decoded as Answer (its fromJSON, or the JSON coding of
    // a plain type); an answer that is not JSON or does not decode fails
    // with `server` and unreadableAnswerMessage.
    template <class Answer>
    [[nodiscard]] static Answer decodeAnswer(std::string_view body) {
        auto json = JSONValue::tryParse(body);
        if (!json) throw IdentityClientError::unreadableAnswer();
        try {
            // An answer that can take the parsed value over does.
            if constexpr (requires { Answer::fromJSON(*json); }) {
                return Answer::fromJSON(std::move(*json));
            } else {
                return decodeJSON<Answer>(*json);
            }
        } catch (const JSONDecodeError&) {
            throw IdentityClientError::unreadableAnswer();
        }
    }

    // ---- The record log and the whole snapshot (IdentityVaultRecords.cpp) --
    //
    // Each call fails as `send` does; an answer that does not read as a page
    // (or, for putSnapshot, as a snapshot answer) fails with `server` and
    // unreadableAnswerMessage. Writes carry "vaultAccountId" when the client
    // has a vault owner, and leave the key out otherwise.

    // The log's head: a GET of "/v1/sync/records?after=<after>". Absent when
    // the answer says "legacy" (the vault is kept only as a whole snapshot)
    // or has no "head".
    [[nodiscard]] std::optional<std::int64_t> vaultRecordHead(std::int64_t after, std::stop_token stop = {});

    // One page of the records written after `after`, continuing a read when
    // a cursor is given. The cursor goes into the query with everything but
    // the unreserved characters percent-encoded, so a "+" of a base64 cursor
    // never reads as a space.
    [[nodiscard]] VaultRecordPage fetchRecordPage(std::int64_t after, const std::optional<std::string>& cursor,
                                                  std::stop_token stop = {});

    // A PUT of "/v1/sync/records" with {"baseRevision", "records",
    // "vaultAccountId"?}. A conflict is an answer, not a failure: the page
    // then says "conflict" and carries the newer records. A record that
    // cannot be written (a non-finite number) throws JSONEncodeError and
    // nothing is sent.
    [[nodiscard]] VaultRecordPage putRecords(std::int64_t baseRevision, const std::vector<JSONObject>& records,
                                             std::stop_token stop = {});

    // A PUT of "/v1/sync" with {"snapshot", "force", "vaultAccountId"?}; the
    // snapshot goes with its times cut to whole milliseconds. Gives the
    // answer's snapshot, or the snapshot passed in, unchanged, when the
    // answer has none. A 409 is `conflict`, unless it is the owner-mismatch
    // or vault-exists refusal.
    [[nodiscard]] VaultSnapshot putSnapshot(const VaultSnapshot& snapshot, bool force, std::stop_token stop = {});

    // ---- Sign-in (IdentitySignIn.cpp) -------------------------------------
    //
    // Sent without authorisation, so they work while the client holds no
    // token, with the computer's name in the device-name header. The four
    // calls that can issue a session carry the user agent in their bodies
    // too. Each fails as `send` does; an answer that does not read fails with
    // `server` and unreadableAnswerMessage. Installing a session that a
    // sign-in gave is the caller's step (applySession). Passwords, link
    // tokens and assertions never reach a log or an error text.

    // POST "/v1/login" {"email", "password", "userAgent"}.
    [[nodiscard]] LoginResponse login(const std::string& email, const std::string& password, std::stop_token stop = {});
    // POST "/v1/auth/link" {"token", "userAgent"}: the token of a sign-in link.
    [[nodiscard]] LoginResponse consumeAuthLink(const std::string& token, std::stop_token stop = {});
    // POST "/v1/auth/email" {"email", "intent", "userAgent"}, texts as given
    // (the app passes the intent "signin"). A sign-in when the answer has a
    // non-empty session and an account; nothing otherwise, which means the
    // service mailed a sign-in link to the address.
    [[nodiscard]] std::optional<LoginResponse> requestAuthEmail(const std::string& email, const std::string& intent,
                                                                std::stop_token stop = {});
    // POST "/v1/webauthn/authenticate/options": {"email"} when an address is
    // given and not empty (it is not trimmed), {} otherwise.
    [[nodiscard]] PasskeyRequestOptions passkeyAuthenticateOptions(const std::optional<std::string>& email,
                                                                   std::stop_token stop = {});
    // POST "/v1/webauthn/authenticate" {"response": assertion, "userAgent"}.
    [[nodiscard]] LoginResponse passkeyAuthenticate(const PasskeyAssertion& assertion, std::stop_token stop = {});

    // ---- Passkeys, phone and the account (IdentityAccountCalls.cpp) --------
    //
    // Authorised. Each fails as `send` does; an answer that does not read
    // fails with `server` and unreadableAnswerMessage, and an answer without
    // "account" where the account is the result fails with `unauthorized`.
    // A 401 never clears the token: the caller decides (endsSession).

    // POST "/v1/webauthn/register/options" {}.
    [[nodiscard]] PasskeyCreationOptions passkeyRegisterOptions(std::stop_token stop = {});
    // POST "/v1/webauthn/register" {"response": registration}.
    [[nodiscard]] VevuAccount passkeyRegister(const PasskeyRegistration& registration, std::stop_token stop = {});
    // DELETE "/v1/me/passkeys/<id>", the id percent-encoded but for letters,
    // marks, digits, "-" and "_" (as it is when it is not UTF-8).
    [[nodiscard]] VevuAccount deletePasskey(const std::string& id, std::stop_token stop = {});
    // POST "/v1/me/phone/request" {"phone", "consent"}; the answer as read.
    [[nodiscard]] PhoneCodeRequest requestPhoneCode(const std::string& phone, bool consent, std::stop_token stop = {});
    // POST "/v1/me/phone/verify" {"code"}.
    [[nodiscard]] VevuAccount verifyPhoneCode(const std::string& code, std::stop_token stop = {});
    // POST "/v1/me/phone/clear" {}.
    [[nodiscard]] VevuAccount clearPhone(std::stop_token stop = {});
    // GET "/v1/me".
    [[nodiscard]] VevuAccount me(std::stop_token stop = {});
    // POST "/v1/me/ingest-token/repair" {}: the account with a new ingest token.
    [[nodiscard]] VevuAccount repairIngestToken(std::stop_token stop = {});
    // PATCH "/v1/me" {"timeZone"} and, only when asked, "timeZoneIfEmpty":
    // true (store the zone only when the account has none).
    [[nodiscard]] VevuAccount updateTimeZone(const std::string& zone, bool onlyIfEmpty, std::stop_token stop = {});
    // Fills in the account's time zone from the computer's when it has none
    // (AccountTimeZone::seedZone): the PATCH with "timeZoneIfEmpty" and the
    // trimmed device zone. The given account comes back unchanged, without a
    // request, when nothing is to be seeded, and when the call fails in any
    // way. Never fails.
    [[nodiscard]] VevuAccount seedTimeZoneIfEmpty(const VevuAccount& account, std::string_view deviceZone,
                                                  std::stop_token stop = {}) noexcept;
    // POST "/v1/me/delete" {}, read by AccountDeletionReceipt::decode.
    [[nodiscard]] AccountDeletionReceipt deleteAccount(std::stop_token stop = {});

    // Signs out: the token and the vault owner are cleared before anything
    // is sent, then the old session, if there was one, is revoked. The
    // client is signed out even when the service cannot be reached. Never
    // fails.
    void logout(std::stop_token stop = {}) noexcept;
    // Ends the given session, which need not be the client's own: a POST of
    // "/v1/logout" with exactly "User-Agent" and "Authorization", no body,
    // and a 5 second time-out. Nothing for an empty session; the outcome is
    // not read. Never fails.
    void revoke(const crypto::SecretString& session, std::stop_token stop = {}) const noexcept;

    // How long revoke waits for the service.
    static constexpr double revokeTimeoutSeconds = 5;

    // ---- Onboarding (IdentityOnboarding.cpp) ------------------------------

    // POST "/v1/onboarding/step" with the event, never authorised (no
    // "Authorization" even while a session is installed). Any JSON object
    // answer is success, {"ok": false} too; anything else fails with
    // `server` and unreadableAnswerMessage.
    void sendOnboardingStep(const OnboardingEvent& event, std::stop_token stop = {});

    // ---- Whole-snapshot fetch (IdentitySnapshotFetch.cpp) -----------------

    // The vault as one whole snapshot: a GET of "/v1/sync?blobs=0", whose
    // attachment rows come without their sealed data. Nothing when the
    // service has no snapshot (or one that does not read); `server` with
    // the answer's "error" when it has that and no snapshot; JSONParseError
    // when a successful answer is not JSON. With `files`, the sealed data
    // the rows lack, less the ids `alreadyOnDevice`, is fetched as blobs and
    // put into the rows; rows whose blob did not come stay without data, and
    // a failure of the blob fetch fails the call.
    [[nodiscard]] std::optional<VaultSnapshot> fetchSnapshot(const std::unordered_set<std::string>& alreadyOnDevice,
                                                             bool files, std::stop_token stop = {});

    // ---- Blob upload (IdentityBlobUpload.cpp) ----------------------------
    //
    // Upload handles and storage addresses are credentials: they never
    // reach a log or an error text, and neither does the session token.

    // The sealed file of an attachment (or of a person's file, with the
    // person's id as note id) as a blob: the ticket way, and the inline way
    // when the ticket way gives nothing. A failure of the ticket way is
    // passed on; the inline way is then not tried. An empty id, or one that
    // is a dot segment, fails with `transport` before anything is sent.
    [[nodiscard]] BlobUpload putBlob(std::string_view id, std::string_view noteId, double updatedAt,
                                     const CipherEnvelope& envelope, std::stop_token stop = {});

    // The ticket way: a ticket request to "/v1/sync/blobs/<id>/upload", the
    // blob bytes PUT to the ticket's storage address (no header of the
    // client's own, no Authorization), then the confirm to ".../confirm".
    // Nothing when the blob must go the inline way: no blob bytes, a ticket
    // without an upload handle or a usable http(s) address, direct upload
    // off (409 "direct_upload_off"), a 413 other than "storage_full", any
    // other status, a storage upload that fails. Fails with `unauthorized`
    // on a 401, `rateLimited`, `server` on another 409 (its text or "Could
    // not upload the file."); a ticket request that cannot be sent passes
    // its failure on. The confirm's answer is read by blobUploadResult.
    [[nodiscard]] std::optional<BlobUpload> uploadBlobWithTicket(std::string_view id, std::string_view noteId,
                                                                 double updatedAt, const CipherEnvelope& envelope,
                                                                 std::stop_token stop = {});

    // The ticket way with the caller's path (the blob's resource, without a
    // trailing "/") and body members: the ticket request sends `fields` and
    // "byteLength", the confirm `fields` and "upload". Gives the confirm's
    // answer unread; the ticket request's own answer for 401, 413, 429, 503
    // and a 409 that is not "direct_upload_off"; nothing where the blob must
    // go the inline way, also when the ticket request cannot be sent or its
    // exchange fails. Fails only when the confirm request itself fails.
    [[nodiscard]] std::optional<http::HttpResponse> uploadWithTicket(std::string_view path, const JSONObject& fields,
                                                                     const CipherEnvelope& data,
                                                                     std::stop_token stop = {});

    // The inline way with the caller's path and body members: an authorised
    // PUT of `fields` with "envelope" (JSON null when the envelope cannot be
    // written). Gives the answer whatever its status; fails only before
    // sending (`transport`, `unauthorized`) or when the exchange fails.
    [[nodiscard]] http::HttpResponse putJSON(std::string_view path, const JSONObject& fields,
                                             const CipherEnvelope& envelope, std::stop_token stop = {});

    // The inline way of an attachment: an authorised PUT of
    // "/v1/sync/blobs/<id>" carrying the envelope, read by blobUploadResult.
    [[nodiscard]] BlobUpload putBlobInline(std::string_view id, std::string_view noteId, double updatedAt,
                                           const CipherEnvelope& envelope, std::stop_token stop = {});

    // The blob bytes of an envelope on the storage channel: 0x01, the nonce
    // length n, the nonce, then ciphertext and tag. Nothing when the version
    // is not 1, "iv" or "data" is not strict base64, or the nonce is longer
    // than 255 bytes.
    [[nodiscard]] static std::optional<std::string> blobBytes(const CipherEnvelope& envelope);

    // A confirm's or an inline upload's answer: 401 `unauthorized`; a rate
    // limit `rateLimited`; 413 storageFull; below 400 stored; any other
    // status `server` with the body's "error" or "Could not upload the
    // file.".
    [[nodiscard]] static BlobUpload blobUploadResult(const http::HttpResponse& response);

    // The id as one path segment: what a path allows, less "/", stays; every
    // other byte is percent-encoded.
    [[nodiscard]] static std::string escapePathSegment(std::string_view text);

    // ---- Blob download (IdentityBlobDownload.cpp) ------------------------

    // The blobs of the vault's attachments: fetchBlobs without a shared brain.
    [[nodiscard]] std::vector<BlobEnvelope> fetchBlobs(const std::vector<std::string>& ids, const BlobSizes& sizes,
                                                       std::stop_token stop = {});

    // The blobs of the ids, of a shared brain when `shared` is present and
    // not empty. Asks in url-delivery groups (linkedBlobGroups), takes the
    // envelopes of the answers and downloads the links four at a time; the
    // ids whose download failed are asked for once more inline
    // (fetchBlobGroup). A 401 fails the call at once; any other failure of a
    // group is remembered and the next group asked; the first one is thrown
    // only when no blob at all came back. Ids the service does not answer
    // are simply absent. Order: per group the answer's envelopes, then its
    // downloads; then the inline blobs. Duplicates are kept.
    [[nodiscard]] std::vector<BlobEnvelope> fetchBlobs(const std::vector<std::string>& ids, const BlobSizes& sizes,
                                                       const std::optional<std::string>& shared,
                                                       std::stop_token stop = {});

    // Downloads the links in batches of four, each batch's four at once, the
    // next batch after the whole batch ended. A plain GET with no header of
    // the client's own; an address that is not http or https, a failed
    // exchange, a status outside 200-299 or bytes that do not read as an
    // envelope fail that link. Within a batch, results come in finishing
    // order. Never fails for a link.
    [[nodiscard]] LinkedDownloads downloadLinkedBlobs(const std::vector<BlobLink>& links, std::stop_token stop = {});

    // The blobs of the ids asked inline, in inlineBlobGroups groups, with
    // the failure rules of fetchBlobs.
    [[nodiscard]] std::vector<BlobEnvelope> fetchBlobGroup(const std::vector<std::string>& ids, const BlobSizes& sizes,
                                                           const std::optional<std::string>& shared,
                                                           std::stop_token stop = {});

    // ---- Blob grouping and bytes (IdentityBlobGroups.cpp, IdentityBlobBytes.cpp)

    // The ids in order, in groups for url delivery: at most `limit` ids and
    // at most 1600 bytes of escaped ids and commas per group; a single id
    // over that makes a group of its own. Duplicates are kept.
    [[nodiscard]] static std::vector<std::vector<std::string>> linkedBlobGroups(const std::vector<std::string>& ids,
                                                                                std::size_t limit);

    // The ids in order, in groups for inline answers: at most 50 ids, 1600
    // bytes of escaped ids and commas, and an estimated 4,194,304 bytes of
    // base64 envelopes (a known size times 4 / 3, else 524,288) per group.
    [[nodiscard]] static std::vector<std::vector<std::string>> inlineBlobGroups(const std::vector<std::string>& ids,
                                                                                const BlobSizes& sizes);

    // Downloaded bytes as an envelope: 0x01 and the blob bytes format, or
    // 0x02 and the envelope's JSON. Nothing for anything else.
    [[nodiscard]] static std::optional<CipherEnvelope> envelope(std::string_view blob);

private:
    struct Snapshot;
    struct PreparedRequest;
    // An authorised exchange and the token it carried.
    struct Exchanged {
        http::HttpResponse response;
        crypto::SecretString tokenSent;
    };

    [[nodiscard]] Snapshot snapshot() const;
    [[nodiscard]] static PreparedRequest prepare(const Snapshot& state, std::string_view method, std::string_view path,
                                                 bool authorized);
    [[nodiscard]] static http::HttpResponse exchange(const Snapshot& state, PreparedRequest prepared,
                                                     std::stop_token stop);
    // The answer's body when its status lets it through, moved out of the
    // answer (a page of the record log is most of a megabyte).
    [[nodiscard]] static std::string mapAnswer(http::HttpResponse&& response, bool acceptsConflict);

    // An authorised request without the answer mapping; fails before
    // sending as an authorised `send`.
    [[nodiscard]] Exchanged exchangeAuthorized(std::string_view method, std::string_view path,
                                               std::optional<std::string> body, std::stop_token stop);
    // A PUT of the bytes to a storage address; true when it answered 2xx.
    [[nodiscard]] bool putToStorage(const std::string& address, std::string bytes, std::stop_token stop) const;
    // The bytes of a storage link read as an envelope; nothing on any failure.
    [[nodiscard]] static std::optional<CipherEnvelope> downloadBlob(const Snapshot& state, const std::string& address,
                                                                    std::stop_token stop);
    // Performs a prepared request and maps its answer as `send` does.
    [[nodiscard]] static std::string sendPrepared(const Snapshot& state, PreparedRequest prepared, bool acceptsConflict,
                                                  std::stop_token stop);
    // An authorised GET of blobs through the answer mapping of `send`, with
    // the blob answer cap.
    [[nodiscard]] std::string getBlobs(std::string_view path, std::stop_token stop);

    mutable std::mutex mutex_;
    IdentityEndpoints endpoints_;
    std::optional<crypto::SecretString> sessionToken_;
    std::optional<std::string> vaultAccountId_;
    std::string userAgent_;
    std::optional<std::string> deviceName_;
    std::shared_ptr<const http::HttpTransport> session_;
    ExchangeLimits limits_;
};

}  // namespace vevu
