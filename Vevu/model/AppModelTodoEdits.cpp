// The todo editor's checklist, todos made from templates, and the template
// sheets' writes. Every edit stamps the time of its own turn in the queue.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Vevu/model/AppModel.hpp"
#include "platform/time/Calendar.hpp"
#include "writes/TodoTemplateWrites.hpp"

namespace vevu {

async::Task<bool> AppModel::editTodo(std::string id, std::vector<TodoItem> items) {
    DecidedEdit edit = [this, id = std::move(id), items = std::move(items)](
                           const VaultSnapshot& snapshot,
                           const crypto::SymmetricKey& key) -> std::optional<VaultSnapshot> {
        VaultSnapshot edited = VaultWrites::setTodoItems(id, items, snapshot, key, runtime_.clock().nowMillis());
        if (edited == snapshot) return std::nullopt;
        return edited;
    };
    // True for every outcome except a refusal, so it does not prove that something was written.
    co_return co_await queueDecidedEdit(std::move(edit)) != EditStored::refused;
}

async::Task<std::optional<std::string>> AppModel::createTodo(std::string templateId) {
    std::optional<TodoTemplate> chosen;
    for (const TodoTemplate& listed : todoTemplates.get()) {
        if (listed.id == templateId) {
            chosen = listed;
            break;
        }
    }
    if (!chosen) co_return std::nullopt;
    const SnapshotSettings& settings = remoteSnapshot->settings;
    std::string brainId =
        captureBrainId.get().value_or(settings.defaultBrainId.value_or(settings.inboxBrainId.value_or("brain-inbox")));
    SnapshotEdit<std::string> edit = [this, made = std::move(*chosen), brainId = std::move(brainId),
                                      tagList = tags.get()](VaultSnapshot snapshot, const crypto::SymmetricKey& key) {
        VaultWrites::MadeTodo todo = VaultWrites::createTodo(made, brainId, tagList, std::move(snapshot), key,
                                                             runtime_.clock().nowMillis(), time::Calendar::current());
        return std::pair{std::move(todo.snapshot), std::move(todo.todo.id)};
    };
    // No failure handler is passed, so unlike the template methods this one has no refusal text to
    // return.
    std::function<async::Task<std::optional<std::string>>()> write = [this, edit = std::move(edit)] {
        return writeVault<std::string>(nullptr, edit);
    };
    co_return co_await serialVaultWrite(std::move(write));
}

namespace {

// A handler that keeps the refusal for the template sheet to show.
AppModel::FailureHandler keptTemplateRefusal(const std::shared_ptr<std::optional<std::string>>& refusal) {
    // The handler holds its own share of the string, so the write can still fill it from inside
    // the queue, and the method that made it reads it after its await.
    return [refusal](const std::string& text) { *refusal = text; };
}

}  // namespace

// Returns both the new template's id and the refusal text, so the sheet can tell a template that
// was made from one that was refused.
async::Task<AppModel::MadeTemplate> AppModel::createTodoTemplate(std::string name) {
    auto refusal = std::make_shared<std::optional<std::string>>();
    SnapshotEdit<std::string> edit = [this, name = std::move(name)](VaultSnapshot snapshot,
                                                                    const crypto::SymmetricKey& key) {
        VaultWrites::MadeTodoTemplate made =
            VaultWrites::createTodoTemplate(name, std::move(snapshot), key, runtime_.clock().nowMillis());
        return std::pair{std::move(made.snapshot), std::move(made.todoTemplate.id)};
    };
    std::function<async::Task<std::optional<std::string>>()> write = [this, edit = std::move(edit),
                                                                      onFailure = keptTemplateRefusal(refusal)] {
        return writeVault<std::string>(onFailure, edit);
    };
    std::optional<std::string> id = co_await serialVaultWrite(std::move(write));
    // `refusal` is read only after the write has ended; before that the handler may not have run
    // yet.
    co_return MadeTemplate{.id = std::move(id), .refusal = *refusal};
}

// The returned text is the refusal, so an empty result means that none was reported. Name, title
// and items are all replaced together, so `changed` must carry the values meant to stay as well.
async::Task<std::optional<std::string>> AppModel::updateTodoTemplate(TodoTemplate changed) {
    auto refusal = std::make_shared<std::optional<std::string>>();
    SnapshotEdit<bool> edit = [this, changed = std::move(changed)](VaultSnapshot snapshot,
                                                                   const crypto::SymmetricKey& key) {
        // writeVault wants a result beside the snapshot. An update has none to give, so `true`
        // fills the place and is discarded below.
        return std::pair{VaultWrites::updateTodoTemplate(changed.id, changed.name, changed.title, changed.items,
                                                         std::move(snapshot), key, runtime_.clock().nowMillis()),
                         true};
    };
    std::function<async::Task<std::optional<bool>>()> write = [this, edit = std::move(edit),
                                                               onFailure = keptTemplateRefusal(refusal)] {
        return writeVault<bool>(onFailure, edit);
    };
    (void)co_await serialVaultWrite(std::move(write));
    co_return *refusal;
}

// Reports like updateTodoTemplate: empty unless the write was refused. The edit ignores the key
// because the removal needs only the id, the snapshot and the time.
async::Task<std::optional<std::string>> AppModel::deleteTodoTemplate(std::string id) {
    auto refusal = std::make_shared<std::optional<std::string>>();
    SnapshotEdit<bool> edit = [this, id = std::move(id)](VaultSnapshot snapshot, const crypto::SymmetricKey&) {
        return std::pair{VaultWrites::deleteTodoTemplate(id, std::move(snapshot), runtime_.clock().nowMillis()), true};
    };
    std::function<async::Task<std::optional<bool>>()> write = [this, edit = std::move(edit),
                                                               onFailure = keptTemplateRefusal(refusal)] {
        return writeVault<bool>(onFailure, edit);
    };
    (void)co_await serialVaultWrite(std::move(write));
    co_return *refusal;
}

}  // namespace vevu
