/*
 * Checks CObjectRegistry's counting of users per owner: each AddObject adds one user, each
 * ReleaseObject takes one away, and releasing the last user deletes the owner and drops its entry.
 * Null and unknown pointers change nothing. The registry can also delete itself. Once closed, it
 * goes at once when empty, or otherwise when its last entry is released, and a Hold delays that
 * until Unhold. Two subclasses report their own destruction through references to test locals.
 */
#include "core/automation/ObjectRegistry.h"
#include "core/model/DDDefinition.h"

#include <gtest/gtest.h>

namespace {

// An owner that counts its deletions.
class CCountedOwner : public CDDDefinition {
public:
    // Keeps a reference to the test's counter, which must outlive the owner.
    explicit CCountedOwner(int& deletions) : m_deletions(deletions) {}
    ~CCountedOwner() override { ++m_deletions; }

private:
    int& m_deletions;
};

// A registry that tells when it deletes itself.
class CWatchedRegistry : public CObjectRegistry {
public:
    explicit CWatchedRegistry(bool& deleted) : m_deleted(deleted) {}
    ~CWatchedRegistry() override { m_deleted = true; }

private:
    bool& m_deleted;
};

TEST(ObjectRegistryTest, CountsUsersPerOwnerAndDeletesTheOwnerOnceWithTheLast)
{
    CObjectRegistry registry;
    int deletions = 0;
    auto* owner = new CCountedOwner(deletions);
    registry.AddObject(owner);
    registry.AddObject(owner);
    registry.AddObject(owner);
    EXPECT_EQ(registry.getCount(owner), 3);
    registry.ReleaseObject(owner);
    registry.ReleaseObject(owner);
    EXPECT_EQ(deletions, 0) << "one user left";
    registry.ReleaseObject(owner);
    EXPECT_EQ(deletions, 1);
    EXPECT_EQ(registry.getSize(), 0u);
    // A fourth release finds no entry, because the third removed it, so nothing is deleted.
    registry.ReleaseObject(owner);
    EXPECT_EQ(deletions, 1) << "a released owner is unknown afterwards";
}

TEST(ObjectRegistryTest, NullAndUnknownObjectsChangeNothing)
{
    CObjectRegistry registry;
    CDDDefinition stranger;
    registry.AddObject(nullptr);
    registry.ReleaseObject(nullptr);
    // stranger lives on the stack and was never added, so releasing it must not delete it.
    registry.ReleaseObject(&stranger);
    EXPECT_EQ(registry.getSize(), 0u);
}

TEST(ObjectRegistryTest, ClosedRegistryGoesAtOnceWhenEmptyElseWithItsLastEntry)
{
    bool deleted = false;
    auto* empty = new CWatchedRegistry(deleted);
    // Close returns true when it deleted the registry at once; empty then dangles and is not used
    // again.
    EXPECT_TRUE(empty->Close());
    EXPECT_TRUE(deleted) << "empty registry";

    deleted = false;
    int deletions = 0;
    auto* registry = new CWatchedRegistry(deleted);
    auto* owner = new CCountedOwner(deletions);
    registry->AddObject(owner);
    EXPECT_FALSE(registry->Close());
    EXPECT_FALSE(deleted) << "closed with an entry";
    registry->ReleaseObject(owner);
    EXPECT_EQ(deletions, 1);
    EXPECT_TRUE(deleted) << "last entry released";
}

TEST(ObjectRegistryTest, HeldRegistryOutlivesItsLastEntryUntilUnheld)
{
    bool deleted = false;
    int deletions = 0;
    auto* registry = new CWatchedRegistry(deleted);
    auto* owner = new CCountedOwner(deletions);
    registry->AddObject(owner);
    // The hold is taken before Close, so releasing the last entry leaves the closed registry in
    // place.
    registry->Hold();
    EXPECT_FALSE(registry->Close());
    registry->ReleaseObject(owner);
    EXPECT_FALSE(deleted) << "held";
    registry->Unhold();
    EXPECT_TRUE(deleted) << "closed, empty and unheld";

    deleted = false;
    auto* open = new CWatchedRegistry(deleted);
    open->Hold();
    open->Unhold();
    EXPECT_FALSE(deleted) << "an open registry never deletes itself";
    delete open;
}

} // namespace
