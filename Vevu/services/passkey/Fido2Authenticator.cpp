/*
 * Lists security keys and asks one of them for a signed assertion through libfido2. Small owner
 * structs free the library's objects on each way out, including when an error is thrown.
 * getAssertion opens the device, fills in the request, then blocks in the library while a stop
 * callback stands ready to cancel it; firstAnswer copies the result out before those owners go.
 * Failures leave as PasskeyAuthenticatorError, while listDevices answers them with an empty list.
 */
#include "Vevu/services/passkey/Fido2Authenticator.hpp"

#include <fido.h>

#include <memory>
#include <mutex>

#include "Vevu/services/passkey/CborByteString.hpp"

namespace vevu::passkey {
namespace {

// The free call needs the same capacity the list was made with, so both use the one constant. At
// most 16 devices are listed.
struct DeviceInfoList {
    static constexpr std::size_t capacity = 16;
    fido_dev_info_t* list = fido_dev_info_new(capacity);
    DeviceInfoList() = default;
    DeviceInfoList(const DeviceInfoList&) = delete;
    DeviceInfoList& operator=(const DeviceInfoList&) = delete;
    ~DeviceInfoList() { fido_dev_info_free(&list, capacity); }
};

// An open device, closed and freed when it goes.
struct OpenDevice {
    fido_dev_t* device = fido_dev_new();
    bool open = false;
    OpenDevice() = default;
    OpenDevice(const OpenDevice&) = delete;
    OpenDevice& operator=(const OpenDevice&) = delete;
    // The handle is freed even when opening failed, but closed only when it succeeded.
    ~OpenDevice() {
        if (open) fido_dev_close(device);
        fido_dev_free(&device);
    }
};

struct Assertion {
    fido_assert_t* assertion = fido_assert_new();
    Assertion() = default;
    Assertion(const Assertion&) = delete;
    Assertion& operator=(const Assertion&) = delete;
    ~Assertion() { fido_assert_free(&assertion); }
};

[[noreturn]] void fail(PasskeyAuthenticatorError::Kind kind, int status) {
    throw PasskeyAuthenticatorError(kind, fido_strerr(status));
}

// For the steps before the key is asked, where each failure counts as a device error; the
// assertion's own status goes through kindOf instead.
void check(int status) {
    if (status != FIDO_OK) fail(PasskeyAuthenticatorError::Kind::device, status);
}

PasskeyAuthenticatorError::Kind kindOf(int status) {
    switch (status) {
        case FIDO_ERR_ACTION_TIMEOUT:
        case FIDO_ERR_USER_ACTION_TIMEOUT:
        case FIDO_ERR_KEEPALIVE_CANCEL:
        case FIDO_ERR_OPERATION_DENIED: return PasskeyAuthenticatorError::Kind::cancelled;
        case FIDO_ERR_NO_CREDENTIALS: return PasskeyAuthenticatorError::Kind::noCredential;
        default: return PasskeyAuthenticatorError::Kind::device;
    }
}

// The library returns a null pointer for a value that is not there; that becomes empty bytes.
crypto::Bytes bytesOf(const unsigned char* data, std::size_t size) {
    return data ? crypto::Bytes(data, data + size) : crypto::Bytes();
}

// The first credential's values; authenticator data that is not one CBOR
// byte string is left out, as if the key had sent none.
AuthenticatorAssertion firstAnswer(const fido_assert_t& assertion) {
    AuthenticatorAssertion answer;
    if (fido_assert_count(&assertion) == 0) return answer;
    answer.credentialId = bytesOf(fido_assert_id_ptr(&assertion, 0), fido_assert_id_len(&assertion, 0));
    answer.signature = bytesOf(fido_assert_sig_ptr(&assertion, 0), fido_assert_sig_len(&assertion, 0));
    answer.userHandle = bytesOf(fido_assert_user_id_ptr(&assertion, 0), fido_assert_user_id_len(&assertion, 0));
    const unsigned char* wrapped = fido_assert_authdata_ptr(&assertion, 0);
    if (wrapped) {
        // For example, 37 bytes of authenticator data arrive as 39: 0x58 (type 2, one length byte
        // follows), 0x25 (37), then the content that is kept.
        const auto content = cborByteStringContent({wrapped, fido_assert_authdata_len(&assertion, 0)});
        if (content) answer.authenticatorData.assign(content->begin(), content->end());
    }
    return answer;
}

}  // namespace

Fido2Authenticator::Fido2Authenticator() {
    static std::once_flag initialised;
    // Initialises the library once per process, however many authenticators are made, and before
    // any of them can use it.
    std::call_once(initialised, [] { fido_init(0); });
}

std::vector<std::string> Fido2Authenticator::listDevices() {
    DeviceInfoList infos;
    if (!infos.list) return {};
    std::size_t found = 0;
    if (fido_dev_info_manifest(infos.list, DeviceInfoList::capacity, &found) != FIDO_OK) return {};
    std::vector<std::string> paths;
    for (std::size_t index = 0; index < found; ++index) {
        const char* path = fido_dev_info_path(fido_dev_info_ptr(infos.list, index));
        // Copies the path, which belongs to the list and goes with it on return.
        if (path) paths.emplace_back(path);
    }
    return paths;
}

AuthenticatorAssertion Fido2Authenticator::getAssertion(const std::string& device, const AssertionRequest& request,
                                                        std::stop_token stop) {
    // Spares opening the device when the stop came before the call.
    if (stop.stop_requested()) fail(PasskeyAuthenticatorError::Kind::cancelled, FIDO_ERR_KEEPALIVE_CANCEL);
    OpenDevice opened;
    Assertion asked;
    if (!opened.device || !asked.assertion) fail(PasskeyAuthenticatorError::Kind::device, FIDO_ERR_INTERNAL);
    check(fido_dev_open(opened.device, device.c_str()));
    // Set only after a successful open, because the destructor closes on this flag.
    opened.open = true;
    check(fido_assert_set_rp(asked.assertion, request.relyingPartyId.c_str()));
    check(
        fido_assert_set_clientdata_hash(asked.assertion, request.clientDataHash.data(), request.clientDataHash.size()));
    // Only user presence is asked for; no credential is named, and the null passed below means no
    // PIN.
    check(fido_assert_set_up(asked.assertion, FIDO_OPT_TRUE));

    int status = FIDO_OK;
    {
        // Runs at once when the stop came while the device opened. Its end
        // waits for a cancel under way, so the device outlives it.
        std::stop_callback cancelOnStop(stop, [device = opened.device] { fido_dev_cancel(device); });
        // A stop that came earlier has already run its cancel, which could not end a call not yet
        // begun, so the call is skipped.
        if (!stop.stop_requested()) status = fido_dev_get_assert(opened.device, asked.assertion, nullptr);
    }
    // Tested before the status: a stop wins even over an assertion that finished at the same
    // moment, and over whatever error the cancel caused.
    if (stop.stop_requested()) fail(PasskeyAuthenticatorError::Kind::cancelled, FIDO_ERR_KEEPALIVE_CANCEL);
    if (status != FIDO_OK) fail(kindOf(status), status);
    return firstAnswer(*asked.assertion);
}

}  // namespace vevu::passkey
