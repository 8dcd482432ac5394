// The object identity: both values start at 0, keep what is put, and read
// the same early and late bound; the manager's factory fills both in.
#include "sdk/SDKDDObjectID.h"

#include "platform/joinery/testing/DispatchCall.h"
#include "testsupport/platform/ComTest.h"

#include <gtest/gtest.h>

namespace {

class SDKDDObjectIDTest : public CComTest {};

// Reads one property late bound through IDispatch by its dispid. A failed invoke is reported with
// the dispid. A value that is not VT_I4 comes back as -1, so a wrong variant type fails the
// caller's comparison instead of matching by chance.
LONG LateRead(ISDKDDObjectID& identity, DISPID dispid)
{
    plat::CVariant value;
    EXPECT_EQ(joinery::InvokeByDispid(&identity, dispid, DISPATCH_PROPERTYGET, {}, &value), S_OK) << dispid;
    return value.vt == VT_I4 ? value.lVal : -1;
}

TEST_F(SDKDDObjectIDTest, ValuesStartAtZeroAndKeepWhatIsPut)
{
    const plat::CComPtr<SDKDDObjectID> identity = plat::CreateComObject<SDKDDObjectID>();
    // Both outputs start at -1, not 0, so a getter that writes nothing cannot pass the zero check
    // by accident.
    LONG accessType = -1;
    LONG id = -1;
    EXPECT_EQ(identity->get_AccessType(&accessType), S_OK) << "AccessType at start";
    EXPECT_EQ(identity->get_ID(&id), S_OK) << "ID at start";
    EXPECT_EQ(accessType, 0) << "AccessType at start";
    EXPECT_EQ(id, 0) << "ID at start";

    EXPECT_EQ(identity->put_AccessType(5), S_OK) << "put AccessType";
    EXPECT_EQ(identity->put_ID(4711), S_OK) << "put ID";
    // Dispid 1 is read against the value put through put_AccessType, and dispid 2 against the one
    // put through put_ID, so each late read must land on the same storage as its early put.
    EXPECT_EQ(LateRead(*identity, 1), 5) << "AccessType late bound";
    EXPECT_EQ(LateRead(*identity, 2), 4711) << "ID late bound";

    // A late put of -3 through dispid 2, read back early, shows the dispatch path writes ID and
    // keeps a negative value.
    EXPECT_EQ(joinery::InvokeByDispid(identity.Get(), 2, DISPATCH_PROPERTYPUT, {plat::CVariant(INT{-3})}), S_OK)
        << "put ID late bound";
    EXPECT_EQ(identity->get_ID(&id), S_OK) << "ID after the late put";
    EXPECT_EQ(id, -3) << "ID after the late put";
    EXPECT_EQ(identity->get_ID(nullptr), E_POINTER) << "null output";
}

TEST_F(SDKDDObjectIDTest, TheFactoryFillsBothValuesInAndHandsOutOneReference)
{
    const plat::CComPtr<ISDKDDObjectID> identity = CreateSDKDDObjectID(1, 42);
    ASSERT_TRUE(identity) << "made";
    // A count of 1 shows the factory's creation reference was handed over, not kept. The
    // static_cast relies on the factory making the SDKDDObjectID class itself.
    EXPECT_EQ(static_cast<SDKDDObjectID*>(identity.Get())->RefCount(), 1) << "one reference";
    LONG accessType = 0;
    LONG id = 0;
    identity->get_AccessType(&accessType);
    identity->get_ID(&id);
    EXPECT_EQ(accessType, 1) << "offline store";
    EXPECT_EQ(id, 42) << "definition id";
}

} // namespace
