// A security key in software for the sign-in tests: one discoverable P-256
// credential that signs authenticatorData || clientDataHash as a FIDO2 key
// does, and a script of how the key behaves. Called on the sign-in's
// worker thread; the test reads what it was asked under its lock.
//
//     auto key = std::make_shared<fixtures::SoftwareAuthenticator>();
//     key->setBehaviour(fixtures::SoftwareAuthenticator::Behaviour::waitForStop);   // the user never touches it
#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "Vevu/services/passkey/PasskeyAuthenticator.hpp"
#include "platform/crypto/P256.hpp"
#include "platform/crypto/Random.hpp"
#include "platform/crypto/Sha256.hpp"

namespace vevu::fixtures {

class SoftwareAuthenticator final : public passkey::PasskeyAuthenticator {
public:
    enum class Behaviour {
        sign,          // touched at once
        waitForStop,   // never touched: ends when stopped, as a cancelled key does
        holdThenSign,  // deaf to stops; signs once the test releases it
        keyTimedOut,   // the key's own time-out
        noCredential,  // no passkey for the relying party on the key
        deviceFault,   // the key cannot be reached
        withoutUserHandle,
        withoutSignature,
        withoutAuthenticatorData,
    };

    static constexpr const char* devicePath = "/dev/software-key";

    const crypto::P256PrivateKey key = crypto::P256PrivateKey::generate();
    // 16 and 5 bytes: lengths whose standard base64 would be padded.
    const crypto::Bytes credentialId = crypto::randomBytes(16);
    const crypto::Bytes userHandle = crypto::randomBytes(5);

    void setBehaviour(Behaviour behaviour) {
        const std::scoped_lock lock(mutex_);
        behaviour_ = behaviour;
    }
    void setAttached(bool attached) {
        const std::scoped_lock lock(mutex_);
        attached_ = attached;
    }
    // Lets a holdThenSign key answer.
    void release() {
        const std::scoped_lock lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

    [[nodiscard]] int listings() const {
        const std::scoped_lock lock(mutex_);
        return listings_;
    }
    [[nodiscard]] std::vector<passkey::AssertionRequest> requests() const {
        const std::scoped_lock lock(mutex_);
        return requests_;
    }
    [[nodiscard]] bool sawStop() const {
        const std::scoped_lock lock(mutex_);
        return sawStop_;
    }
    [[nodiscard]] int answers() const {
        const std::scoped_lock lock(mutex_);
        return answers_;
    }
    // Waits until the key has answered `count` times; false when it has not
    // within the timeout.
    [[nodiscard]] bool waitForAnswers(int count, std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return answers_ >= count; });
    }

    std::vector<std::string> listDevices() override {
        const std::scoped_lock lock(mutex_);
        ++listings_;
        return attached_ ? std::vector<std::string>{devicePath} : std::vector<std::string>{};
    }

    passkey::AuthenticatorAssertion getAssertion(const std::string& device, const passkey::AssertionRequest& request,
                                                 std::stop_token stop) override {
        using Error = passkey::PasskeyAuthenticatorError;
        std::unique_lock lock(mutex_);
        if (device != devicePath) throw Error(Error::Kind::device, "no such device");
        requests_.push_back(request);
        switch (behaviour_) {
            case Behaviour::waitForStop:
                changed_.wait(lock, stop, [] { return false; });
                sawStop_ = true;
                throw Error(Error::Kind::cancelled, "keep-alive cancel");
            case Behaviour::holdThenSign: changed_.wait(lock, [this] { return released_; }); break;
            case Behaviour::keyTimedOut: throw Error(Error::Kind::cancelled, "action timed out");
            case Behaviour::noCredential: throw Error(Error::Kind::noCredential, "no credentials");
            case Behaviour::deviceFault: throw Error(Error::Kind::device, "the key stopped answering");
            default: break;
        }
        passkey::AuthenticatorAssertion answer = signed_(request);
        if (behaviour_ == Behaviour::withoutUserHandle) answer.userHandle.clear();
        if (behaviour_ == Behaviour::withoutSignature) answer.signature.clear();
        if (behaviour_ == Behaviour::withoutAuthenticatorData) answer.authenticatorData.clear();
        ++answers_;
        changed_.notify_all();
        return answer;
    }

    // The authenticator data a key writes for the relying party: its
    // SHA-256, the flags (user present) and the signature counter.
    [[nodiscard]] crypto::Bytes authenticatorDataFor(const std::string& relyingPartyId, std::uint32_t counter) const {
        const crypto::Sha256Digest rpIdHash = crypto::sha256(
            std::span(reinterpret_cast<const std::uint8_t*>(relyingPartyId.data()), relyingPartyId.size()));
        crypto::Bytes data(rpIdHash.begin(), rpIdHash.end());
        data.push_back(userPresentFlag);
        for (int shift = 24; shift >= 0; shift -= 8) data.push_back(static_cast<std::uint8_t>(counter >> shift));
        return data;
    }

    static constexpr std::uint8_t userPresentFlag = 0x01;

private:
    passkey::AuthenticatorAssertion signed_(const passkey::AssertionRequest& request) {
        passkey::AuthenticatorAssertion answer;
        answer.credentialId = credentialId;
        answer.userHandle = userHandle;
        answer.authenticatorData = authenticatorDataFor(request.relyingPartyId, ++counter_);
        crypto::Bytes signedBytes = answer.authenticatorData;
        signedBytes.insert(signedBytes.end(), request.clientDataHash.begin(), request.clientDataHash.end());
        answer.signature = key.signature(signedBytes);
        return answer;
    }

    mutable std::mutex mutex_;
    std::condition_variable_any changed_;
    Behaviour behaviour_ = Behaviour::sign;
    bool attached_ = true;
    bool released_ = false;
    bool sawStop_ = false;
    int listings_ = 0;
    int answers_ = 0;
    std::uint32_t counter_ = 0;
    std::vector<passkey::AssertionRequest> requests_;
};

}  // namespace vevu::fixtures
