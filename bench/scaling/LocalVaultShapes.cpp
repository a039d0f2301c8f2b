// Shapes of the app's local vault parts: a head whose record-sync state is
// long and unreadable (dropped, never failing the head), and a state whose
// account carries a long e-mail.
#include <string>
#include <vector>

#include "Scaling.hpp"
#include "Vevu/services/vault/LocalVaultStore.hpp"
#include "model/JSONValue.hpp"

namespace vevu::scaling {

std::vector<Shape> localVaultShapes() {
    return {
        {"local vault head", "record-sync state of many unreadable entries",
         [](std::size_t n) {
             return framed(R"({"snapshot":{"revision":1},"recordSync":{"syncedRows":[)", "[1,2],", n, "0]}}");
         },
         [](const std::string& input) {
             refusedOrRead(
                 [&] { keep(LocalVaultStore::Head::fromJSON(JSONValue::parse(input)).recordSync.has_value()); });
         }},
        {"local vault state", "account with a long e-mail",
         [](std::size_t n) {
             return framed(
                 R"({"account":{"id":"a","email":")", "ab", n,
                 R"(@example.test"},"recoveryAcknowledged":true,"needsPush":false,"conflictWipesVault":false})");
         },
         [](const std::string& input) {
             refusedOrRead([&] { keep(LocalVaultStore::State::fromJSON(JSONValue::parse(input)).needsPush); });
         }},
    };
}

}  // namespace vevu::scaling
