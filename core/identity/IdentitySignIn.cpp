// The sign-in calls: password, e-mailed link, passkey. They are sent without
// authorisation and carry secrets of their own (a password, a link's token,
// a signed assertion), which an error text the service sends back must not
// repeat.
#include <initializer_list>

#include "identity/IdentityClient.hpp"
#include "model/JSONObjectBuilder.hpp"

namespace vevu {

namespace {

constexpr std::string_view kLoginPath = "/v1/login";
constexpr std::string_view kAuthLinkPath = "/v1/auth/link";
constexpr std::string_view kAuthEmailPath = "/v1/auth/email";
constexpr std::string_view kPasskeyOptionsPath = "/v1/webauthn/authenticate/options";
constexpr std::string_view kPasskeyPath = "/v1/webauthn/authenticate";

// Sends an unauthorised POST of the body and decodes its answer; a failure
// whose text holds one of the secrets has them taken out.
template <class Answer>
Answer postSignIn(IdentityClient& client, std::string_view path, const JSONValue& body,
                  std::initializer_list<std::string_view> secrets, std::stop_token stop) {
    try {
        return client.sendDecoded<Answer>("POST", path, body, false, std::move(stop));
    } catch (const IdentityClientError& error) {
        IdentityClientError redacted = error;
        for (const std::string_view secret : secrets) redacted = redacted.redacting(secret);
        throw redacted;
    }
}

}  // namespace

LoginResponse IdentityClient::login(const std::string& email, const std::string& password, std::stop_token stop) {
    const JSONValue body =
        JSONObjectBuilder(3).add("email", email).add("password", password).add("userAgent", userAgent()).build();
    return postSignIn<LoginResponse>(*this, kLoginPath, body, {password}, std::move(stop));
}

LoginResponse IdentityClient::consumeAuthLink(const std::string& token, std::stop_token stop) {
    const JSONValue body = JSONObjectBuilder(2).add("token", token).add("userAgent", userAgent()).build();
    return postSignIn<LoginResponse>(*this, kAuthLinkPath, body, {token}, std::move(stop));
}

std::optional<LoginResponse> IdentityClient::requestAuthEmail(const std::string& email, const std::string& intent,
                                                              std::stop_token stop) {
    const JSONValue body =
        JSONObjectBuilder(3).add("email", email).add("intent", intent).add("userAgent", userAgent()).build();
    Issued issued = postSignIn<Issued>(*this, kAuthEmailPath, body, {}, std::move(stop));
    // Without a usable session the service has mailed a link instead.
    if (!issued.session || issued.session->empty() || !issued.account) return std::nullopt;
    return LoginResponse{std::move(*issued.session), std::move(*issued.account)};
}

PasskeyRequestOptions IdentityClient::passkeyAuthenticateOptions(const std::optional<std::string>& email,
                                                                 std::stop_token stop) {
    JSONObjectBuilder body(1);
    if (email && !email->empty()) body.add("email", *email);
    return postSignIn<Envelope<PasskeyRequestOptions>>(*this, kPasskeyOptionsPath, body.build(), {}, std::move(stop))
        .options;
}

LoginResponse IdentityClient::passkeyAuthenticate(const PasskeyAssertion& assertion, std::stop_token stop) {
    const JSONValue body = JSONObjectBuilder(2).add("response", assertion).add("userAgent", userAgent()).build();
    const PasskeyAssertion::Response& signedData = assertion.response;
    return postSignIn<LoginResponse>(*this, kPasskeyPath, body,
                                     {signedData.signature, signedData.authenticatorData, signedData.clientDataJSON},
                                     std::move(stop));
}

}  // namespace vevu
