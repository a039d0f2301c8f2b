#include "inlets/server/LoopbackConnection.hpp"

#include <algorithm>
#include <string_view>
#include <utility>

#include "inlets/LocalExchange.hpp"
#include "platform/net/Socket.hpp"

namespace vevu {

LoopbackConnection::LoopbackConnection(net::Descriptor socket, Clock::time_point acceptedAt, const Limits& limits)
    : socket_(std::move(socket)),
      acceptedAt_(acceptedAt),
      limits_(limits),
      phaseEnds_(acceptedAt + limits.requestDeadline),
      receiver_(LocalHttpParser::kMaxBodyBytes) {}

LoopbackConnection::~LoopbackConnection() {
    if (phase_ != Phase::done) end();
}

bool LoopbackConnection::isLoopbackPeer(const std::optional<net::Endpoint>& peer) {
    if (!peer) return false;
    if (peer->family == net::AddressFamily::ipv4) return peer->address[0] == 127;
    static constexpr std::array<std::uint8_t, 16> kIpv6Loopback = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    return peer->address == kIpv6Loopback;
}

std::optional<LocalHttpRequest> LoopbackConnection::receive(std::span<char> scratch, Clock::time_point now) {
    // Chunk after chunk while they come: the parser's limits settle the
    // request within a few chunks.
    while (phase_ == Phase::reading) {
        const net::ReadOutcome read = net::readSome(socket_, scratch);
        switch (read.kind) {
            case net::ReadOutcome::Kind::wouldBlock: return std::nullopt;
            case net::ReadOutcome::Kind::endOfStream:
            case net::ReadOutcome::Kind::failed:
                // Nothing new came, so the buffer still waits for more: the
                // peer stopped before its request was whole.
                end();
                return std::nullopt;
            case net::ReadOutcome::Kind::data: break;
        }
        LocalHttpParse parsed = receiver_.append(std::string_view(scratch.data(), read.bytes));
        if (parsed.kind == LocalHttpParse::Kind::needMore) continue;
        if (const std::optional<LocalAnswer> refusal = LocalExchange::parseResponse(parsed)) {
            startWriting(refusal->bytes(), 0, now);
            return std::nullopt;
        }
        phase_ = Phase::awaitingReply;
        return std::move(parsed.request);
    }
    return std::nullopt;
}

std::shared_ptr<detail::ReplyDoor> LoopbackConnection::openReplyDoor(net::Poller& poller, bool watched) {
    if (phase_ != Phase::awaitingReply) return nullptr;
    if (!door_) door_ = std::make_shared<detail::ReplyDoor>(socket_, poller, watched);
    return door_;
}

bool LoopbackConnection::watchForHangUp(std::uint64_t token) {
    return phase_ == Phase::awaitingReply && door_ && door_->watch(token);
}

void LoopbackConnection::reply(std::string bytes, std::size_t written, Clock::time_point now) {
    if (phase_ != Phase::awaitingReply) return;
    // The door ends the stream along with the whole answer.
    streamEnded_ = written == bytes.size();
    startWriting(std::move(bytes), written, now);
}

void LoopbackConnection::abandon() {
    if (phase_ == Phase::awaitingReply) end();
}

void LoopbackConnection::startWriting(std::string bytes, std::size_t written, Clock::time_point now) {
    answer_ = std::move(bytes);
    answerWritten_ = std::min(written, answer_.size());
    phase_ = Phase::writing;
    phaseEnds_ = now + limits_.requestDeadline;
    writeSome(now);
}

void LoopbackConnection::onWritable(Clock::time_point now) {
    if (phase_ == Phase::writing) writeSome(now);
}

void LoopbackConnection::writeSome(Clock::time_point now) {
    while (answerWritten_ < answer_.size()) {
        const net::WriteOutcome written = net::writeSome(socket_, std::string_view(answer_).substr(answerWritten_));
        if (written.kind == net::WriteOutcome::Kind::wouldBlock) return;
        if (written.kind == net::WriteOutcome::Kind::failed) {
            // Send errors end the connection all the same.
            end();
            return;
        }
        answerWritten_ += written.bytes;
    }
    answer_ = {};
    if (!streamEnded_) {
        net::endInOrderOnClose(socket_);
        net::shutdownWrite(socket_);
    }
    phase_ = Phase::closing;
    phaseEnds_ = now + limits_.lingerTime;
    // A peer that sent nothing after its request is owed nothing more. One
    // that did is drained for a while: closing with its bytes unread would
    // reset the connection, and a reset can cost it an answer it has not
    // read yet.
    if (!net::hasUnreadBytes(socket_)) end();
}

void LoopbackConnection::onClosingReadable(std::span<char> scratch) {
    if (phase_ == Phase::closing && !drain(scratch)) end();
}

bool LoopbackConnection::drain(std::span<char> scratch) {
    while (true) {
        const net::ReadOutcome read = net::readSome(socket_, scratch);
        if (read.kind == net::ReadOutcome::Kind::wouldBlock) return true;
        if (read.kind != net::ReadOutcome::Kind::data) return false;
        drained_ += read.bytes;
        if (drained_ > limits_.lingerBytes) return false;
    }
}

void LoopbackConnection::onHangUp() {
    if (phase_ == Phase::awaitingReply) end();
}

bool LoopbackConnection::canGiveWay() const noexcept { return phase_ == Phase::reading || phase_ == Phase::closing; }

void LoopbackConnection::giveWay(std::span<char> scratch) {
    if (!canGiveWay()) return;
    // Closing with unread bytes would reset the connection, and a reset can
    // cost the peer an answer it has not read yet.
    if (phase_ == Phase::closing) static_cast<void>(drain(scratch));
    end();
}

void LoopbackConnection::expire(Clock::time_point now) {
    if (const auto ends = deadline(); ends && now >= *ends) end();
}

void LoopbackConnection::end() {
    // The socket came from the listener set to reset on close, and is set to
    // end in order once its whole answer is written (here or through the
    // door), so the peer reads it to the end.
    if (door_) door_->shut();
    phase_ = Phase::done;
}

std::optional<net::Interest> LoopbackConnection::interest() const noexcept {
    switch (phase_) {
        case Phase::reading:
        case Phase::closing: return net::Interest{.read = true, .write = false};
        case Phase::writing: return net::Interest{.read = false, .write = true};
        case Phase::awaitingReply: return net::Interest{.read = false, .write = false};
        case Phase::done: break;
    }
    return std::nullopt;
}

std::optional<LoopbackConnection::Clock::time_point> LoopbackConnection::deadline() const noexcept {
    if (phase_ == Phase::awaitingReply || phase_ == Phase::done) return std::nullopt;
    return phaseEnds_;
}

}  // namespace vevu
