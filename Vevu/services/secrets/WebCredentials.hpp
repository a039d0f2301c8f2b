// A sign-in for a web site, saved where the desktop's password manager
// (Seahorse, KWallet, KeePassXC) lists the user's passwords: an item of the
// Secret Service's default collection under libsecret's network-password
// schema ("org.gnome.keyring.NetworkPassword"), with the attributes
// "server", "user" and "protocol", labelled with the user name. An item with
// the same three attributes is replaced.
//
// Blocking (the keyring may ask the user to unlock it first): call it off
// the main thread. The password is handed to the service only, never
// logged.
#pragma once

#include <string>

#include "platform/crypto/SecretString.hpp"

namespace vevu::secrets {

struct WebCredential {
    std::string server;    // the site's host name
    std::string user;      // the account, also the item's label
    std::string protocol;  // "https"
    crypto::SecretString password;
};

// status::found once stored; status::noSecretService when nothing answers
// for the Secret Service on the session bus; status::cancelled when the user
// dismissed the unlock prompt; status::notAvailable for any other failure.
[[nodiscard]] int saveWebCredential(const WebCredential& credential);

}  // namespace vevu::secrets
