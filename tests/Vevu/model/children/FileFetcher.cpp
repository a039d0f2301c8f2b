// The child process of the file fetch kill test: an app model signed in to
// the fake identity service that downloads the files of note-1 (ids
// "k0".."k<count-1>", 256 KiB each) into "Files" of the data folder, prints
// "fetching" once the first group is here and goes on until it is killed.
//
//   FileFetcher <data folder> <service origin> <session token> <account id> <count>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

#include "Vevu/model/AppModel.hpp"
#include "identity/IdentityEndpoints.hpp"
#include "platform/crypto/SecretString.hpp"
#include "support/AppModelFixture.hpp"
#include "support/KeyFixtures.hpp"
#include "tests/Vevu/model/FileRows.hpp"

int main(int argc, char** argv) {
    using namespace vevu;
    if (argc != 6) return 2;
    fixtures::AppModelParts parts;
    IdentityEndpoints endpoints = IdentityEndpoints::local();
    endpoints.origin = *url::Url::parse(argv[2]);
    AppModel model(parts.services(endpoints, std::make_unique<fixtures::MemoryVaultRecords>(argv[1])));
    model.identity->setSessionToken(crypto::SecretString(argv[3]));
    model.signedIn.set(true);
    model.dek.set(fixtures::keyOf(3));
    VevuAccount me;
    me.id = argv[4];
    me.email = "ana@example.test";
    model.account.set(me);
    JSONArray rows;
    for (const std::string& id : fixtures::numberedIds("k", std::stoi(argv[5]))) {
        rows.push_back(fixtures::fileRow(id, fixtures::kKillFileBytes));
    }
    model.remoteSnapshot.set(fixtures::snapshotOfRows(rows));

    model.fetchFiles("note-1");
    if (!parts.rt.main.runUntil([&] { return model.filesOnDevice->size() >= 4; }, std::chrono::seconds(60))) return 3;
    std::fputs("fetching\n", stdout);
    std::fflush(stdout);
    for (;;) parts.rt.main.runFor(std::chrono::seconds(1));
}
