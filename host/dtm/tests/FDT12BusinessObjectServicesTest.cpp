// The small services over the wired Context of the sample device: the
// disabled function ids, the host variables by name, the DTM online state,
// the data-set and storage states, and the registry settings that reach
// host variables.
#include "host/dtm/tests/FDT12BusinessObjectFixture.h"

#include "core/processing/DataStoreInterface.h"
#include "core/processing/LibraryContextInterface.h"
#include "platform/base/CodePage.h"

namespace {

// Builds a new DTM over the installed sample device for each test, with its device type set, and
// checks small services directly on the concrete object. These are the disabled-function set,
// reading and writing host variables, the online, storage and data-set states, and settings taken
// from registry keys. The tests put registry values in before GetContext or ReadUseConnectionMenu
// so that the DTM reads them.
class FDT12BusinessObjectServicesTest : public FDT12BusinessObjectFixture {
protected:
    void SetUp() override
    {
        FDT12BusinessObjectFixture::SetUp();
        InstallSampleDevice();
        m_dtm = clsFDT12BusinessObject::Create();
        m_dtm->SetDeviceType(u"PA pressure");
    }
    void TearDown() override
    {
        // Each message made during the test has its dialog provider cleared before the DTM is
        // released.
        for (const auto& message : m_messages.Made())
            message->put_FdtDialogProvider(nullptr);
        m_dtm.Reset();
        FDT12BusinessObjectFixture::TearDown();
    }

    // Reads the host variable and converts it to a 32-bit integer; a failed conversion fails the
    // test under that variable's name.
    std::int32_t Number(const char16_t* name)
    {
        plat::CVariant number;
        const plat::CVariant value = m_dtm->ReadDdVariable(name);
        EXPECT_EQ(VariantChangeType(&number, &value, 0, VT_I4), S_OK) << plat::Utf16ToUtf8(name);
        return number.lVal;
    }
    std::string Text(const char16_t* name)
    {
        const plat::CVariant value = m_dtm->ReadDdVariable(name);
        // Any value that is not a BSTR shows as "(not a text)", so a change of type fails the
        // comparison visibly.
        return value.vt == VT_BSTR ? plat::Utf16ToUtf8(plat::BstrView(value.bstrVal)) : "(not a text)";
    }
    std::u16string DeviceName()
    {
        plat::CBstr name;
        // Takes the device name from a context the DTM creates; it names the registry subkey used
        // below the DTM key.
        EXPECT_EQ(m_dtm->CreateContext()->get_DeviceName(name.Out()), S_OK);
        return std::u16string(name.View());
    }

    // The online store's availability limits, which the two availability
    // variables set when they are written.
    IDataStore& OnlineStore()
    {
        // The context hands over its library context as a raw address, which LiveLibraryContext
        // turns back into the object that owns the online data store.
        LONG_PTR address = 0;
        EXPECT_EQ(m_dtm->GetContext().As<IDDContextPointer>()->GetContextPtr(&address), S_OK);
        return *LiveLibraryContext(address)->getDataStore(i_ddmaTOnline);
    }

    plat::CComPtr<clsFDT12BusinessObject> m_dtm;
};

TEST_F(FDT12BusinessObjectServicesTest, DisabledFunctionIdsAreKeptOnceAndPublished)
{
    // A stale text is planted so the first check can tell whether EnableFunction wrote the
    // variable.
    m_dtm->WriteDdVariable(u"__KVX__DISABLEDFUNCTIONIDS", plat::CVariant(u"stale"));
    m_dtm->EnableFunction(7);
    EXPECT_EQ(Text(u"__KVX__DISABLEDFUNCTIONIDS"), "stale") << "enabling an id that is not disabled writes nothing";

    // Disabling 20001 twice keeps one entry, and 0 counts as a separate id, so the set holds 2.
    m_dtm->DisableFunction(20001);
    m_dtm->DisableFunction(20001);
    m_dtm->DisableFunction(0);
    EXPECT_EQ(m_dtm->DisabledFunctionIds().Count(), 2u);
    EXPECT_TRUE(m_dtm->IsFunctionDisabled(20001));
    EXPECT_TRUE(m_dtm->IsFunctionDisabled(0)) << "id 0 is an id like any other";
    EXPECT_FALSE(m_dtm->IsFunctionDisabled(20002));
    EXPECT_EQ(Text(u"__KVX__DISABLEDFUNCTIONIDS"), "") << "empty without the SDK GUI function list";

    m_dtm->EnableFunction(0);
    EXPECT_FALSE(m_dtm->IsFunctionDisabled(0));
    EXPECT_EQ(m_dtm->DisabledFunctionIds().Count(), 1u);
    // FunctionKey puts the id in decimal after the prefix, sign included: -5 gives FUNCID-5.
    EXPECT_EQ(plat::Utf16ToUtf8(clsFDT12BusinessObject::FunctionKey(20001)), "FUNCID20001");
    EXPECT_EQ(plat::Utf16ToUtf8(clsFDT12BusinessObject::FunctionKey(-5)), "FUNCID-5");
}

TEST_F(FDT12BusinessObjectServicesTest, TheOnlineStateIsWrittenToBothStores)
{
    // One write sets both the offline and the online store; the later write of 0 is read back from
    // the online store.
    m_dtm->SetDtmOnlineState(100);
    EXPECT_EQ(m_dtm->GetDtmOnlineState(i_ddmaTOffline), 100);
    EXPECT_EQ(m_dtm->GetDtmOnlineState(i_ddmaTOnline), 100);
    m_dtm->SetDtmOnlineState(0);
    EXPECT_EQ(m_dtm->GetDtmOnlineState(i_ddmaTOnline), 0);
}

TEST_F(FDT12BusinessObjectServicesTest, StorageAndDataSetStatesAreTheSeedsOfTheWiring)
{
    EXPECT_EQ(m_dtm->GetStorageState(), 0);
    EXPECT_EQ(m_dtm->GetDataSetState(), 0);
    m_dtm->SetStorageState(1);
    m_dtm->SetDataSetState(3);
    EXPECT_EQ(m_dtm->GetStorageState(), 1);
    EXPECT_EQ(m_dtm->GetDataSetState(), 3);
    // Writing a variable the description lacks must not throw, on either store.
    EXPECT_NO_THROW(m_dtm->SetOfflineVariable(u"__KVX__NoSuchVariable", plat::CVariant(1)));
    EXPECT_NO_THROW(m_dtm->SetOnlineVariable(u"__KVX__NoSuchVariable", plat::CVariant(1)));
}

TEST_F(FDT12BusinessObjectServicesTest, RegistryValuesReachTheirHostVariablesWhenTheyDiffer)
{
    // The retry number comes from the device key and the dynamic availability from the DTM key;
    // both are put in before GetContext reads them.
    PutNumber(kDeviceKey, u"ReconnectRetryNo", 7);
    PutNumber(kDtmKey, u"DynAvailable", 3000);
    ASSERT_TRUE(m_dtm->GetContext());
    EXPECT_EQ(Number(u"__KVX__RECONNECTRETRYNO"), 7);
    EXPECT_EQ(OnlineStore().GetDynamicAvailability(), 3000) << "the DTM key serves a type without the value";

    // The variable is changed to 2, and the sync writes the registry's 7 back because the two
    // differ.
    m_dtm->WriteDdVariable(u"__KVX__RECONNECTRETRYNO", plat::CVariant(2));
    m_dtm->SyncReconnectRetryNo();
    EXPECT_EQ(Number(u"__KVX__RECONNECTRETRYNO"), 7);
}

TEST_F(FDT12BusinessObjectServicesTest, AHostVariableWithoutARegistryValueKeepsItsValue)
{
    ASSERT_TRUE(m_dtm->GetContext());
    EXPECT_EQ(Number(u"__KVX__RECONNECTRETRYNO"), 2) << "the description's default";
    // With no registry value, the sync leaves the written 5 in place.
    m_dtm->WriteDdVariable(u"__KVX__RECONNECTRETRYNO", plat::CVariant(5));
    m_dtm->SyncReconnectRetryNo();
    EXPECT_EQ(Number(u"__KVX__RECONNECTRETRYNO"), 5) << "no registry value to take";
}

TEST_F(FDT12BusinessObjectServicesTest, TheConnectionMenuIsReadFromTheDeviceNamesKeyOnly)
{
    EXPECT_FALSE(m_dtm->ReadUseConnectionMenu()) << "no core information yet";
    // Only the value under this subkey counts: 1 gives true, while 0, a text, or a 1 under the DTM
    // key alone gives false.
    const std::u16string deviceKey = std::u16string(kDtmKey) + u"\\" + DeviceName();
    PutNumber(kDtmKey, u"UseConnectionMenu", 1);
    EXPECT_FALSE(m_dtm->ReadUseConnectionMenu()) << "the DTM key alone does not count";
    PutNumber(deviceKey, u"UseConnectionMenu", 0);
    EXPECT_FALSE(m_dtm->ReadUseConnectionMenu());
    PutNumber(deviceKey, u"UseConnectionMenu", 1);
    EXPECT_TRUE(m_dtm->ReadUseConnectionMenu());
    PutText(deviceKey, u"UseConnectionMenu", u"yes");
    EXPECT_FALSE(m_dtm->ReadUseConnectionMenu()) << "a value that is no number";
}

} // namespace
