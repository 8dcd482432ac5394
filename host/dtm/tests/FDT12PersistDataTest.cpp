// clsFDT12PersistData, made by its ProgID from the registered Hostlink
// module: its three properties written and read back through a property
// bag, a string as type 8 and an object as type 9 with the reference
// restored, and a bag whose type 9 holds no object refused.
#include "host/dtm/FDT12PersistData.h"

#include "platform/com/Bstr.h"
#include "platform/com/ClassTable.h"
#include "platform/com/ServerRegistration.h"
#include "testsupport/platform/ComTest.h"
#include "testsupport/platform/TestRegistry.h"

#include <gtest/gtest.h>

namespace {

// Round-trips clsFDT12PersistData through IPersistPropertyBag. Each test registers the Hostlink
// server module, creates instances by ProgID, saves one into a CPropertyBag and loads that bag
// into a second instance. The saved bag holds NAME, TYPE and DATA. TYPE is a VT_I4 holding the
// data's variant type, so a string is stored as VT_BSTR and an object as VT_DISPATCH. Loading an
// object gives back the very same IDispatch pointer. A bag whose TYPE claims VT_DISPATCH while
// DATA holds an integer is refused, and the instance's name is left as it was.
class FDT12PersistDataTest : public CComTest {
protected:
    void SetUp() override
    {
        CComTest::SetUp();
        std::string error;
        // CreateInstanceByName can only resolve the ProgID once this registration has succeeded;
        // the error text is printed on failure.
        ASSERT_EQ(plat::RegisterServerModule(HOSTLINK_MODULE, error), S_OK) << error;
    }

    plat::CComPtr<_clsFDT12PersistData> Create()
    {
        plat::CComPtr<_clsFDT12PersistData> value;
        // EXPECT rather than ASSERT, because the helper returns a value; a failed creation returns
        // a null pointer.
        EXPECT_EQ(plat::CreateInstanceByName(u"Hostlink.clsFDT12PersistData", _clsFDT12PersistData::kIid,
                                             value.OutVoid()),
                  S_OK);
        return value;
    }

    static plat::CVariant Entry(plat::CPropertyBag& bag, const char16_t* name)
    {
        plat::CVariant value;
        // A missing entry fails the expectation and returns the default-constructed variant, so
        // later checks on vt or lVal fail as well.
        EXPECT_EQ(bag.Read(name, &value, nullptr), S_OK);
        return value;
    }

    CTestRegistry m_registry;
};

TEST_F(FDT12PersistDataTest, AStringIsStoredAsTypeEightAndReadBack)
{
    const auto value = Create();
    ASSERT_TRUE(value);
    ASSERT_EQ(value->put_Name(plat::CBstr(u"Tag").Get()), S_OK);
    ASSERT_EQ(value->put_data(plat::CVariant(u"PT-101")), S_OK);
    const auto bag = plat::CreateComObject<plat::CPropertyBag>();
    ASSERT_EQ(value.As<IPersistPropertyBag>()->Save(bag.Get(), TRUE, TRUE), S_OK);

    // Save writes exactly three entries, in this order, and the Load below reads them back from
    // this same bag.
    ASSERT_EQ(bag->Entries().size(), 3u);
    EXPECT_EQ(bag->Entries()[0].first, u"NAME");
    EXPECT_EQ(bag->Entries()[1].first, u"TYPE");
    EXPECT_EQ(bag->Entries()[2].first, u"DATA");
    const plat::CVariant type = Entry(*bag, u"TYPE");
    // TYPE holds the data's VARTYPE as a 4-byte integer; for a string that is VT_BSTR, which is 8.
    EXPECT_EQ(type.vt, VT_I4);
    EXPECT_EQ(type.lVal, VT_BSTR);

    const auto copy = Create();
    ASSERT_EQ(copy.As<IPersistPropertyBag>()->Load(bag.Get(), nullptr), S_OK);
    plat::CBstr name;
    ASSERT_EQ(copy->get_Name(name.Out()), S_OK);
    EXPECT_EQ(name.View(), u"Tag");
    plat::CVariant data;
    ASSERT_EQ(copy->get_data(&data), S_OK);
    ASSERT_EQ(data.vt, VT_BSTR);
    EXPECT_EQ(plat::BstrView(data.bstrVal), u"PT-101");
}

TEST_F(FDT12PersistDataTest, AnObjectIsStoredAsTypeNineAndItsReferenceRestored)
{
    const auto held = Create();
    const auto value = Create();
    // The held instance is passed through its IDispatch face, so DATA is a VT_DISPATCH variant
    // that points at another clsFDT12PersistData.
    ASSERT_EQ(value->put_data(plat::CVariant(static_cast<IDispatch*>(held.Get()))), S_OK);
    const auto bag = plat::CreateComObject<plat::CPropertyBag>();
    ASSERT_EQ(value.As<IPersistPropertyBag>()->Save(bag.Get(), TRUE, TRUE), S_OK);
    EXPECT_EQ(Entry(*bag, u"TYPE").lVal, VT_DISPATCH);

    const auto copy = Create();
    ASSERT_EQ(copy.As<IPersistPropertyBag>()->Load(bag.Get(), nullptr), S_OK);
    plat::CVariant data;
    ASSERT_EQ(copy->get_data(&data), S_OK);
    ASSERT_EQ(data.vt, VT_DISPATCH);
    // A pointer comparison: Load restores the reference to the object itself, not an equal object.
    EXPECT_EQ(data.pdispVal, static_cast<IDispatch*>(held.Get())) << "the same object";
}

TEST_F(FDT12PersistDataTest, ATypeNineWithoutAnObjectIsRefusedAndChangesNothing)
{
    const auto bag = plat::CreateComObject<plat::CPropertyBag>();
    plat::CVariant name(u"Other");
    // TYPE says VT_DISPATCH (9) while DATA holds the integer 3, so the two entries disagree.
    plat::CVariant type(static_cast<INT>(VT_DISPATCH));
    plat::CVariant data(static_cast<INT>(3));
    bag->Write(u"NAME", &name);
    bag->Write(u"TYPE", &type);
    bag->Write(u"DATA", &data);
    const auto value = Create();
    ASSERT_EQ(value->put_Name(plat::CBstr(u"Kept").Get()), S_OK);
    // The mismatch is refused, and the name stays "Kept" rather than taking "Other", so no entry
    // of the bag is applied.
    EXPECT_EQ(value.As<IPersistPropertyBag>()->Load(bag.Get(), nullptr), DISP_E_TYPEMISMATCH);
    plat::CBstr kept;
    ASSERT_EQ(value->get_Name(kept.Out()), S_OK);
    EXPECT_EQ(kept.View(), u"Kept");

    CLSID clsid{};
    // Even after the refused Load, GetClassID on the same face reports the coclass's kClsid.
    ASSERT_EQ(value.As<IPersistPropertyBag>()->GetClassID(&clsid), S_OK);
    EXPECT_EQ(clsid, clsFDT12PersistData::kClsid);
}

} // namespace
