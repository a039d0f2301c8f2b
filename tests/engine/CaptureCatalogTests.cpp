#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EngineTestSupport.hpp"
#include "engine/CaptureEngine.hpp"

namespace vevu {
namespace {

using namespace fixtures::engine;

JSONValue person(std::string id, const std::string& name) {
    return JSONValue(JSONObject{{"id", std::move(id)}, {"name", Vault::encrypt(name, dek()).toJSON()}});
}

std::vector<Tag> someTags() { return {tag("tag-work", "work"), tag("tag-home", "home")}; }

CaptureRecords build(const std::string& raw, const CaptureCatalog& catalog) {
    return CaptureEngine::build(request(raw), catalog, dek(), std::nullopt, kNow, newYork());
}

// Filed against a catalog, a capture gives only what it made, and the
// catalog is left as it was for the next one.
TEST(CaptureCatalogBuild, GivesOnlyTheRowsTheCaptureMade) {
    const JSONArray people{person("person-ann", "Ann")};
    const CaptureCatalog catalog(brains(), someTags(), people, dek());

    const CaptureRecords first = build("call @Ann and @Bo about #work/plans and #home /clients", catalog);
    ASSERT_EQ(first.newTags.size(), 1u);
    EXPECT_EQ(first.newTags[0].name, "plans");
    EXPECT_EQ(first.newTags[0].parentId, "tag-work");
    ASSERT_EQ(first.storedTags.size(), 1u);
    EXPECT_EQ(Seal::openTag(first.storedTags[0], dek()), first.newTags[0]);
    EXPECT_EQ(first.note.tagIds, (std::vector<std::string>{first.newTags[0].id, "tag-home"}));
    EXPECT_EQ(first.note.brainId, "brain-clients");
    ASSERT_EQ(first.newPeople.size(), 1u);
    const std::string bo = *first.newPeople[0].find("id")->stringValue();
    EXPECT_EQ(first.note.personIds, (std::vector<std::string>{"person-ann", bo}));

    // The catalog still stands for the lists it was made from.
    EXPECT_EQ(catalog.tags().size(), 2u);
    EXPECT_EQ(catalog.people().size(), 1u);
    const CaptureRecords second = build("ask @Ann about #work/plans", catalog);
    ASSERT_EQ(second.newTags.size(), 1u);
    EXPECT_NE(second.newTags[0].id, first.newTags[0].id);
    EXPECT_TRUE(second.newPeople.empty());
}

// A person renamed between two captures, and the catalog made again from
// the one before: the second capture finds the person under the new name
// and makes a new person for the old one.
TEST(CaptureCatalogBuild, APersonChangedBetweenTwoCapturesIsSeenChanged) {
    JSONArray people{person("person-ann", "Ann"), person("person-lee", "Lee")};
    const CaptureCatalog before(brains(), someTags(), people, dek());
    const CaptureRecords first = build("await: @Ann sends the plan\nwaiting: @Lee replies", before);
    EXPECT_EQ(first.note.personIds, (std::vector<std::string>{"person-ann", "person-lee"}));
    ASSERT_EQ(first.awaits.size(), 2u);
    EXPECT_EQ(first.awaits[1].personIds, (std::vector<std::string>{"person-lee"}));
    EXPECT_TRUE(first.newPeople.empty());

    people[0] = person("person-ann", "Bea");
    const CaptureCatalog after(brains(), someTags(), people, dek(), &before);
    const CaptureRecords renamed = build("call @Bea", after);
    EXPECT_EQ(renamed.note.personIds, (std::vector<std::string>{"person-ann"}));
    EXPECT_TRUE(renamed.newPeople.empty());
    const CaptureRecords old = build("call @Ann and @Lee", after);
    ASSERT_EQ(old.newPeople.size(), 1u);
    EXPECT_EQ(old.note.personIds,
              (std::vector<std::string>{*old.newPeople[0].find("id")->stringValue(), "person-lee"}));
}

// The todo-only build against a catalog: the shared brain is still refused,
// and only the tags made come back.
TEST(CaptureCatalogBuild, TodosOnlyGiveOnlyTheTagsMade) {
    const CaptureCatalog catalog(brains(), someTags(), {}, dek());
    const std::optional<TodoRecords> todos =
        CaptureEngine::buildTodos(request("todo: buy milk #home #errands"), catalog, dek(), kNow, newYork());
    ASSERT_TRUE(todos);
    ASSERT_EQ(todos->newTags.size(), 1u);
    EXPECT_EQ(todos->newTags[0].name, "errands");
    ASSERT_EQ(todos->todos.size(), 1u);
    EXPECT_EQ(todos->todos[0].tagIds, (std::vector<std::string>{"tag-home", todos->newTags[0].id}));
    EXPECT_FALSE(CaptureEngine::buildTodos(request("todo: plan /team"), catalog, dek(), kNow, newYork()));
}

}  // namespace
}  // namespace vevu
