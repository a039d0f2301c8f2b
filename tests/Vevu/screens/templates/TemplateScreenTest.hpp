// The template screens' tests: the screen fixture, with the stored templates
// read back, every change of one counted, and the changes another device
// makes applied as a sync would bring them.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kit/ObserveOnMain.hpp"
#include "tests/Vevu/screens/ScreenFixture.hpp"
#include "writes/TodoTemplateWrites.hpp"

namespace vevu::fixtures {

class TemplateScreenTest : public ScreenTest {
protected:
    // The template as the model holds it now; none once it is gone.
    [[nodiscard]] std::optional<TodoTemplate> stored(const std::string& id) const {
        for (const TodoTemplate& each : model().todoTemplates.get()) {
            if (each.id == id) return each;
        }
        return std::nullopt;
    }
    [[nodiscard]] std::string storedName(const std::string& id) const {
        const std::optional<TodoTemplate> found = stored(id);
        return found ? found->name : "gone";
    }

    // Counts the stores of the model's templates that changed this one.
    void countWritesOf(const std::string& id) {
        last_ = stored(id);
        writes_ = 0;
        Observable<std::vector<TodoTemplate>>& templates = model().todoTemplates;
        const auto token = templates.observe([this, id](const std::vector<TodoTemplate>&) {
            std::optional<TodoTemplate> now = stored(id);
            if (now != last_) ++writes_;
            last_ = std::move(now);
        });
        watch_ = Observation(templates.unobserver(token));
    }
    [[nodiscard]] int writes() const { return writes_; }

    // A change made on another device, pulled in by a sync.
    void elsewhere(const std::function<VaultSnapshot(VaultSnapshot, const crypto::SymmetricKey&)>& change) {
        model().remoteSnapshot.set(change(model().remoteSnapshot.get(), *model().dek.get()));
        model().loadCatalog();
        settle();
    }
    void renameElsewhere(const TodoTemplate& changed) {
        elsewhere([&](VaultSnapshot snapshot, const crypto::SymmetricKey& key) {
            return VaultWrites::updateTodoTemplate(changed.id, changed.name, changed.title, changed.items,
                                                   std::move(snapshot), key, now());
        });
    }
    void deleteElsewhere(const std::string& id) {
        elsewhere([&](VaultSnapshot snapshot, const crypto::SymmetricKey&) {
            return VaultWrites::deleteTodoTemplate(id, std::move(snapshot), now());
        });
    }

private:
    std::optional<TodoTemplate> last_;
    int writes_ = 0;
    Observation watch_;
};

}  // namespace vevu::fixtures
