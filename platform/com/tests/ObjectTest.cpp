/*
 * Tests the CComObject base through sample interfaces. ISquare derives from IShape, and each
 * interface names its parent through Base, so QueryInterface can answer every interface along the
 * chain. The tests trace exact reference counts across QueryInterface, smart-pointer copies, moves
 * and adoption. They check that IUnknown gives one identity, that FinalRelease runs when the count
 * reaches zero, that the module lock is released on destruction, and that overriding FindInterface
 * can hide an interface.
 */
#include "platform/com/ComObject.h"

#include "testsupport/platform/ComTest.h"

namespace {

struct IShape : IUnknown {
    static constexpr IID kIid = plat::MakeGuid("11111111-2222-3333-4444-555555555555");
    using Base = IUnknown;
    virtual int Corners() = 0;

protected:
    ~IShape() = default;
};

struct ISquare : IShape {
    static constexpr IID kIid = plat::MakeGuid("11111111-2222-3333-4444-666666666666");
    using Base = IShape;
    virtual int Side() = 0;

protected:
    ~ISquare() = default;
};

struct IColour : IUnknown {
    static constexpr IID kIid = plat::MakeGuid("11111111-2222-3333-4444-777777777777");
    using Base = IUnknown;
    virtual int Rgb() = 0;

protected:
    ~IColour() = default;
};

// Both globals are set by CSquare's destructor and FinalRelease. They start at 0 and -1 so the
// test can tell whether each ran.
int g_destroyed = 0;
LONG g_countSeenAtFinalRelease = -1;

class CSquare final : public plat::CComObject<plat::CAtomicRefCount, ISquare, IColour> {
public:
    int Corners() override { return 4; }
    int Side() override { return 2; }
    int Rgb() override { return 0xFF0000; }
    ~CSquare() override { ++g_destroyed; }

protected:
    // Records the count at the moment FinalRelease runs; the test expects 0.
    void FinalRelease() override { g_countSeenAtFinalRelease = RefCount(); }
};

// Narrows what it answers: no IColour although it implements it.
class CShy final : public plat::CComObject<plat::CPlainRefCount, ISquare, IColour> {
public:
    int Corners() override { return 4; }
    int Side() override { return 1; }
    int Rgb() override { return 0; }

protected:
    void* FindInterface(REFIID iid) override
    {
        // Returning nullptr for IColour makes QueryInterface refuse it. All other IIDs go to the
        // base lookup.
        return iid == IColour::kIid ? nullptr : CComObject::FindInterface(iid);
    }
};

} // namespace

using ObjectTest = CComTest;

TEST_F(ObjectTest, QueryAnswersTheWholeChainWithExactCounts)
{
    g_destroyed = 0;
    auto square = plat::CreateComObject<CSquare>();
    ASSERT_TRUE(square);
    EXPECT_EQ(square->RefCount(), 1);
    const LONG lockBefore = plat::ThisModuleLock().Count();
    EXPECT_GE(lockBefore, 1);

    plat::CComPtr<IShape> shape = square.As<IShape>();
    ASSERT_TRUE(shape);
    EXPECT_EQ(shape->Corners(), 4);
    // The count is 1 from creation plus 1 from the IShape pointer, giving 2.
    EXPECT_EQ(square->RefCount(), 2);

    plat::CComPtr<IUnknown> viaShape = shape.As<IUnknown>();
    plat::CComPtr<IUnknown> viaColour = square.As<IColour>().As<IUnknown>();
    EXPECT_EQ(viaShape.Get(), viaColour.Get()) << "IUnknown is the identity";
    // Both IUnknown pointers hold a reference, while the temporary IColour pointer has already
    // been released. That gives 1 + 1 + 2 = 4.
    EXPECT_EQ(square->RefCount(), 4);

    // The out pointer is preset to a non-null value to check that a failed query sets it to null.
    void* none = reinterpret_cast<void*>(1);
    EXPECT_EQ(square->QueryInterface(plat::MakeGuid("00000000-0000-0000-0000-000000000009"), &none), E_NOINTERFACE);
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(square->QueryInterface(IID_IUnknown, nullptr), E_POINTER);
    EXPECT_EQ(square->RefCount(), 4);

    viaShape.Reset();
    viaColour.Reset();
    shape.Reset();
    // After the three resets only square's reference remains, so AddRef returns 2 and Release
    // returns 1.
    EXPECT_EQ(square->AddRef(), 2u);
    EXPECT_EQ(square->Release(), 1u);
    square.Reset();
    EXPECT_EQ(g_destroyed, 1);
    EXPECT_EQ(g_countSeenAtFinalRelease, 0);
    // Destroying the last object releases the one module lock it held.
    EXPECT_EQ(plat::ThisModuleLock().Count(), lockBefore - 1);
}

TEST_F(ObjectTest, ObjectsCanNarrowTheirAnswers)
{
    auto shy = plat::CreateComObject<CShy>();
    EXPECT_FALSE(shy.As<IColour>());
    EXPECT_TRUE(shy.As<ISquare>());
    EXPECT_TRUE(shy.As<IShape>());
}

TEST_F(ObjectTest, SmartPointerCopiesMovesAndAdopts)
{
    auto square = plat::CreateComObject<CSquare>();
    {
        plat::CComPtr<CSquare> copy = square;
        // The move leaves copy empty and transfers its reference, so the count stays at 2.
        plat::CComPtr<CSquare> moved = std::move(copy);
        EXPECT_FALSE(copy);
        EXPECT_EQ(square->RefCount(), 2);
        ISquare* raw = nullptr;
        EXPECT_EQ(moved.CopyTo(&raw), S_OK);
        // CopyTo added a reference, raising the count to 3. Adopt takes raw without adding
        // another, so leaving the scope drops the count back to 1.
        auto adopted = plat::CComPtr<ISquare>::Adopt(raw);
        EXPECT_EQ(square->RefCount(), 3);
    }
    EXPECT_EQ(square->RefCount(), 1);
}
