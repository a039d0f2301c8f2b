/*
 * Checks which ids are tombstoned for a person, their own id first and then one derived from each
 * address, and how a merge leaves out whatever belongs to the person who is kept.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PeopleTestSupport.hpp"
#include "people/TombstoneRules.hpp"

namespace vevu {
namespace {

using fixtures::people::personNamed;
using Ids = std::vector<std::string>;

TEST(TombstoneRules, PersonIdThenAddressIdsWithoutRepeats) {
    const VaultPerson person = personNamed("person-ann@x.io", "Ann", {"Ann@X.io", "ann@y.io", "'ann@y.io'", "none"});
    EXPECT_EQ(PeopleRules::tombstoneIds(person), (Ids{"person-ann@x.io", "person-ann@y.io"}));
}

TEST(TombstoneRules, AfterMergeNeverListsTheKeeperOrItsAddresses) {
    const VaultPerson keeper = personNamed("person-k", "Ann", {"ann@x.io"});
    const VaultPerson fromMail = personNamed("person-ann@x.io", "Ann", {"ann@x.io", "ann@old.io"});
    const VaultPerson other = personNamed("person-o", "A.", {"a@z.io", "ann@old.io"});
    const Ids ids = PeopleRules::tombstoneIdsAfterMerge({fromMail, keeper, other}, keeper);
    // fromMail's own id is listed although the keeper's address derives it.
    EXPECT_EQ(ids, (Ids{"person-ann@x.io", "person-ann@old.io", "person-o", "person-a@z.io"}));
}

TEST(TombstoneRules, AfterMergeDropsTheKeeperIdWhereverItComesFrom) {
    // The source's address derives the keeper's own id, so listing it would tombstone the person
    // just kept.
    const VaultPerson keeper = personNamed("person-b@x.io", "B");
    const VaultPerson source = personNamed("person-s", "B", {"b@x.io"});
    EXPECT_EQ(PeopleRules::tombstoneIdsAfterMerge({source}, keeper), (Ids{"person-s"}));
}

}  // namespace
}  // namespace vevu
