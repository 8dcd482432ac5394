// The standard page's active-control lock and the guard of one operation,
// over plain automation objects standing for rows and action controls.
#include "pages/stdparam/ActiveControlGuard.h"
#include "pages/stdparam/ActiveControlManager.h"

#include "platform/com/ComObject.h"
#include "platform/com/DispatchTable.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

// A row or an action control as the page hands it to the lock; it can run
// code at its end.
class CPageItem final : public plat::CDispatchObject<CPageItem, plat::CPlainRefCount, IDispatch> {
public:
    // An empty table is enough: the tests hand these items to the lock only as pointers.
    static const plat::CDispatchTable& DispatchTable()
    {
        static const plat::CDispatchTable table(IID_IDispatch, u"PageItem", {});
        return table;
    }
    ~CPageItem() override
    {
        // m_atEnd runs while the object is destroyed, so a test can see what the lock allows as
        // the last reference goes.
        if (m_atEnd)
            m_atEnd();
    }
    std::function<void()> m_atEnd;
};

// COM's Release returns the remaining count, so the AddRef and Release pair reads the count
// without changing it.
ULONG References(IDispatch* object)
{
    object->AddRef();
    return object->Release();
}

} // namespace

TEST(ActiveControlManager, TheLockIsTakenOnceAndRecordsItsObjectUntilItIsFreed)
{
    const plat::CComPtr<CPageItem> row = plat::CreateComObject<CPageItem>();
    const plat::CComPtr<CPageItem> other = plat::CreateComObject<CPageItem>();
    clsActiveControlManager lock;
    EXPECT_FALSE(lock.IsLocked()) << "new: free";
    EXPECT_EQ(lock.ActiveVarObject(), nullptr) << "new: no object";

    EXPECT_TRUE(lock.LockActiveControl(row.Get())) << "lock while free";
    EXPECT_TRUE(lock.IsLocked()) << "locked";
    EXPECT_EQ(lock.ActiveVarObject(), row.Get()) << "the row recorded";
    // The lock keeps its own counted reference for as long as it is locked.
    EXPECT_EQ(References(row.Get()), 2u) << "held by the test and the lock";

    // A second lock fails whatever its object, even the holder's own, so locks do not nest.
    EXPECT_FALSE(lock.LockActiveControl(other.Get())) << "lock while locked";
    EXPECT_FALSE(lock.LockActiveControl(row.Get())) << "not counted: the same object again";
    EXPECT_EQ(lock.ActiveVarObject(), row.Get()) << "the first object stays";

    EXPECT_TRUE(lock.UnlockActiveControl()) << "unlock while locked";
    EXPECT_FALSE(lock.IsLocked()) << "free again";
    EXPECT_EQ(lock.ActiveVarObject(), nullptr) << "the object forgotten";
    // Unlocking releases the lock's reference as well as clearing the object.
    EXPECT_EQ(References(row.Get()), 1u) << "and let go";
    EXPECT_FALSE(lock.UnlockActiveControl()) << "unlock while free";

    // A null object is accepted; the lock is taken but records nothing.
    EXPECT_TRUE(lock.LockActiveControl(nullptr)) << "lock with no object";
    EXPECT_TRUE(lock.IsLocked()) << "locked without an object";
    EXPECT_EQ(lock.ActiveVarObject(), nullptr) << "no object recorded";
    EXPECT_FALSE(lock.LockActiveControl(row.Get())) << "still taken";
}

TEST(ActiveControlManager, AnObjectThatLocksAtItsEndFindsTheLockFree)
{
    clsActiveControlManager lock;
    const plat::CComPtr<CPageItem> next = plat::CreateComObject<CPageItem>();
    bool lockedAtEnd = false;
    {
        const plat::CComPtr<CPageItem> row = plat::CreateComObject<CPageItem>();
        row->m_atEnd = [&] { lockedAtEnd = lock.LockActiveControl(next.Get()); };
        // Once the scope closes, the lock holds the row's only reference, so unlocking ends the
        // row.
        ASSERT_TRUE(lock.LockActiveControl(row.Get()));
    }
    // The test passes only if the lock is already free when the row ends, and the new holder's
    // object is not cleared after that release.
    EXPECT_TRUE(lock.UnlockActiveControl()) << "the unlock that ends the row";
    EXPECT_TRUE(lockedAtEnd) << "the row's end took the free lock";
    EXPECT_EQ(lock.ActiveVarObject(), next.Get()) << "and its object stays recorded";
}

TEST(ActiveControlGuard, TheGuardLetsItsLockGoOnEveryWayOut)
{
    const plat::CComPtr<CPageItem> row = plat::CreateComObject<CPageItem>();
    clsActiveControlManager lock;
    {
        // The guard takes the lock in its constructor, and Taken reports whether it got it.
        CActiveControlGuard guard(lock, row.Get());
        EXPECT_TRUE(guard.Taken()) << "taken while free";
        EXPECT_EQ(lock.ActiveVarObject(), row.Get()) << "for the row";
    }
    EXPECT_FALSE(lock.IsLocked()) << "freed at the end of the scope";

    // The throw checks that the guard's destructor frees the lock while the stack unwinds.
    try {
        CActiveControlGuard guard(lock, row.Get());
        throw std::runtime_error("the processing model failed");
    } catch (const std::runtime_error&) {
        EXPECT_FALSE(lock.IsLocked()) << "freed when the guarded code throws";
    }
}

TEST(ActiveControlGuard, AGuardNeverFreesALockItDoesNotHold)
{
    const plat::CComPtr<CPageItem> row = plat::CreateComObject<CPageItem>();
    const plat::CComPtr<CPageItem> action = plat::CreateComObject<CPageItem>();
    clsActiveControlManager lock;
    ASSERT_TRUE(lock.LockActiveControl(row.Get()));
    {
        CActiveControlGuard guard(lock, action.Get());
        EXPECT_FALSE(guard.Taken()) << "another operation holds it";
        // Unlock acts only when the guard holds the lock, so this call must leave the row's lock
        // in place.
        guard.Unlock();
        EXPECT_TRUE(lock.IsLocked()) << "an unlock of a guard without the lock changes nothing";
    }
    EXPECT_TRUE(lock.IsLocked()) << "the other operation's lock stays";
    EXPECT_EQ(lock.ActiveVarObject(), row.Get()) << "with its object";
}

TEST(ActiveControlGuard, AGuardCanLetGoForAStepAndTakeTheLockAgain)
{
    const plat::CComPtr<CPageItem> row = plat::CreateComObject<CPageItem>();
    const plat::CComPtr<CPageItem> previous = plat::CreateComObject<CPageItem>();
    clsActiveControlManager lock;
    {
        CActiveControlGuard guard(lock, row.Get());
        ASSERT_TRUE(guard.Taken());
        // Letting go mid-scope leaves the lock free for a nested step that takes it itself.
        guard.Unlock();
        EXPECT_FALSE(lock.IsLocked()) << "free for the step";
        {
            CActiveControlGuard step(lock, previous.Get());
            EXPECT_TRUE(step.Taken()) << "the step takes it itself";
            // Relock fails while another holder has the lock, just as a plain lock does.
            EXPECT_FALSE(guard.Relock(row.Get())) << "not while the step holds it";
        }
        EXPECT_TRUE(guard.Relock(row.Get())) << "again after the step";
        EXPECT_EQ(lock.ActiveVarObject(), row.Get()) << "for the row";
    }
    EXPECT_FALSE(lock.IsLocked()) << "freed at the end of the scope";

    ASSERT_TRUE(lock.LockActiveControl(previous.Get()));
    {
        CActiveControlGuard guard(lock, row.Get());
        // The lock is held by another object, so Relock returns false, and this guard's end must
        // leave that holder's lock in place.
        EXPECT_FALSE(guard.Relock(row.Get())) << "a guard that never held it cannot take a held lock";
    }
    EXPECT_EQ(lock.ActiveVarObject(), previous.Get()) << "the holder's lock untouched";
}
