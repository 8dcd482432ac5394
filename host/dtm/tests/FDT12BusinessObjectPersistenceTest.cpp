// The persisted properties of the business object over the real core of
// the sample device, the real SDK manager (Sidecar) and the stream adapter
// (Hostkit), both registered as server modules, and the recording frame:
// the save's names, types and order, the Transient set made Persistent with
// one parameter-changed event, the refused property sets that change
// nothing (another version, another device type), the whole set through
// GetPersistentData and SetPersistentData into a fresh object, export and
// import through the frame's stream, and every truncation refused.
#include "core/com/Context.h"
#include "core/processing/DeviceLibraryFolders.h"
#include "host/dtm/FDT12BusinessObject.h"
#include "host/dtm/HostChannel.h"
#include "host/dtm/MemoryPropertyBag.h"
#include "host/dtm/tests/RecordingModalMessage.h"
#include "host/jobs/AsnycDataHandler.h"
#include "platform/base/CodePage.h"
#include "platform/com/ByteArrayAccess.h"
#include "platform/com/ClassTable.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/ServerRegistration.h"
#include "platform/com/Stream.h"
#include "platform/loop/LoopVirtualClock.h"
#include "platform/outside/asynchronizer/AsynchronizerRegistration.h"
#include "platform/registry/RegistryValue.h"
#include "platform/ui/RecordingMessageBox.h"
#include "testsupport/ContextVariable.h"
#include "testsupport/RecordingFrame.h"
#include "testsupport/platform/ComTest.h"
#include "testsupport/platform/RunLoop.h"
#include "testsupport/platform/ScopedEnvironmentVariable.h"
#include "testsupport/platform/TestClock.h"
#include "testsupport/platform/TestRegistry.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

// SetUp registers the asynchronizer, Sidecar and Hostkit modules and the core context class, and
// installs a recording message box service. It also creates the device key with its DLLPATH and
// the frame's schema folder, and only then makes m_dtm. Every object made through NewDtm is kept
// in m_made so TearDown can disconnect each one's async data handler before the references go and
// the loop runs. UpToConfigured drives Environment, InitNew and Config in that order. The tests
// then save through property bags, byte buffers or streams and load the result into the same or a
// fresh object.
constexpr char16_t kDeviceKey[] = u"SOFTWARE\\Kavex\\PB\\DTMs\\X27\\PA pressure";
// The tag given to Environment; the frame's parameter-changed event names the instance by it.
constexpr char16_t kTag[] = u"PT-101";
// Its sub-device type, "PA pressure", matches the last part of the device key and is the type
// DeviceType reports after InitNew.
constexpr char16_t kDeviceTypeDocument[] =
    u"<FDT xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\"><fdt:DtmDeviceType subDeviceType=\"PA pressure\"/></FDT>";
// Config user documents; the maintenance one may export and import, while the observer one is
// refused in the last test.
constexpr char16_t kMaintenance[] =
    u"<FDT><FDTUserInformation userLevel=\"maintenance\" projectName=\"Plant 4\" userName=\"ada\"/></FDT>";
constexpr char16_t kObserver[] =
    u"<FDT><FDTUserInformation userLevel=\"observer\" projectName=\"Plant 4\" userName=\"bob\"/></FDT>";
// An offline text variable used as a marker: its value tells whether a load or import replaced the
// data set.
constexpr char16_t kTextVariable[] = u"TAG_DESC";

// A property bag that records the name and type of every write and keeps
// the values in an in-memory bag.
class CRecordingBag final : public plat::CComObject<plat::CPlainRefCount, IPropertyBag> {
public:
    HRESULT Read(LPCOLESTR name, VARIANT* value, IErrorLog* errorLog) override
    {
        // Reads go straight to the inner bag, so a bag saved here can be read back.
        return m_entries->Read(name, value, errorLog);
    }
    HRESULT Write(LPCOLESTR name, VARIANT* value) override
    {
        // The name and type are recorded before the write is forwarded, so the list keeps the
        // save's exact order even if the inner write fails.
        m_writes.emplace_back(plat::Utf16ToUtf8(name), value->vt);
        return m_entries->Write(name, value);
    }

    const std::vector<std::pair<std::string, VARTYPE>>& Writes() const { return m_writes; }
    plat::CPropertyBag& Entries() { return *m_entries; }

private:
    // Each recording bag owns its own inner bag, created with the object.
    plat::CComPtr<plat::CPropertyBag> m_entries = plat::CreateComObject<plat::CPropertyBag>();
    std::vector<std::pair<std::string, VARTYPE>> m_writes;
};

std::string ErrorDescription()
{
    plat::SErrorDetails details;
    // Turns the pending error details into text, or "(none)" when no details are set, for failure
    // messages and for the checks on load errors.
    return plat::TakeErrorDetails(details) ? plat::Utf16ToUtf8(details.description) : "(none)";
}

// A copy of the bag's entries, with `change` applied to each entry.
template <typename Change>
plat::CComPtr<plat::CPropertyBag> Edited(plat::CPropertyBag& bag, Change&& change)
{
    auto copy = plat::CreateComObject<plat::CPropertyBag>();
    for (const auto& [name, value] : bag.Entries()) {
        plat::CVariant edited = value;
        // The change returns false to leave the entry out and may edit the value in place. For
        // example, a case with no value returns false for DTMDataVersion and copies every other
        // entry unchanged.
        if (change(name, edited))
            copy->Write(name.c_str(), &edited);
    }
    return copy;
}

class FDT12BusinessObjectPersistenceTest : public CComTest {
protected:
    void SetUp() override
    {
        CComTest::SetUp();
        std::string error;
        // Each registration returns its error text, which the assertion prints on failure.
        ASSERT_EQ(plat::RegisterAsynchronizerModule(KVX_ASYNCHRONIZER_MODULE, error), S_OK) << error;
        ASSERT_EQ(plat::RegisterServerModule(SIDECAR_MODULE, error), S_OK) << error;
        ASSERT_EQ(plat::RegisterServerModule(HOSTKIT_MODULE, error), S_OK) << error;
        // The cookie is kept so TearDown can revoke this in-process class.
        m_contextCookie = plat::CClassTable::RegisterInProcess(ContextClassEntry());
        // The previous service is kept and put back in TearDown.
        m_previousBoxes = plat::CMessageBoxService::Install(&m_boxes);
        m_registry.CreateKey(kDeviceKey);
        m_registry.SetValue(kDeviceKey, u"DLLPATH", plat::CRegistryValue::FromString(u"demo"));
        m_frame->CreateSchemaFolder();
        m_dtm = NewDtm();
    }

    void TearDown() override
    {
        // The recorded modal messages lose their dialog provider before the objects are released.
        for (const auto& message : m_messages.Made())
            message->put_FdtDialogProvider(nullptr);
        // Every DTM made, not only m_dtm, has its async handler disconnected before the references
        // are dropped.
        for (const auto& dtm : m_made)
            dtm->GetAsyncDataHandler()->Disconnect();
        m_made.clear();
        m_dtm.Reset();
        // The loop runs after the release and before the message box service and context class are
        // removed.
        RunLoop();
        plat::CMessageBoxService::Install(m_previousBoxes);
        plat::CClassTable::RevokeInProcess(m_contextCookie);
        CComTest::TearDown();
    }

    plat::CComPtr<clsFDT12BusinessObject> NewDtm()
    {
        // Kept in m_made so TearDown disconnects it; the returned reference shares ownership.
        m_made.push_back(clsFDT12BusinessObject::Create());
        return m_made.back();
    }

    // Environment, InitNew and Config: wired to the sample device, Configured.
    void UpToConfigured(clsFDT12BusinessObject& dtm, const char16_t* user = kMaintenance)
    {
        VARIANT_BOOL done = VARIANT_FALSE;
        ASSERT_EQ(dtm.Environment(plat::CBstr(kTag).Get(), static_cast<IFdtContainer*>(m_frame.Get()), &done), S_OK);
        ASSERT_TRUE(done);
        ASSERT_EQ(dtm.InitNew(plat::CBstr(kDeviceTypeDocument).Get(), &done), S_OK);
        ASSERT_TRUE(done);
        ASSERT_EQ(dtm.Config(plat::CBstr(user).Get(), &done), S_OK);
        ASSERT_TRUE(done);
        // All three steps must report done, and the object must end in Configured.
        ASSERT_EQ(dtm.GetFdtDtmState(), i_enFDTConfigured);
    }

    static std::string OfflineText(clsFDT12BusinessObject& dtm, const char16_t* name = kTextVariable)
    {
        const auto variable = ContextVariable(dtm.GetContext().Get(), name);
        plat::CComPtr<ICDDCommonVariant> value;
        plat::CVariant text;
        // A missing variable, or a value that cannot be read or turned into text, yields
        // "(unreadable)", which no test expects, so the check fails visibly.
        if (!variable || FAILED(variable->get_Value(value.Out())) || FAILED(value->get_ValueAsVariant(&text))
            || FAILED(text.ChangeType(VT_BSTR)))
            return "(unreadable)";
        return plat::Utf16ToUtf8(plat::BstrView(text.bstrVal));
    }

    // The placeholder or first channel of the DTM's collection.
    static plat::CComPtr<IHostChannel> FirstChannel(clsFDT12BusinessObject& dtm)
    {
        const auto channels = dtm.ReadChannelConfiguration();
        // Null when no channel collection can be read.
        if (!channels)
            return nullptr;
        plat::CComPtr<IFdtChannel> channel;
        // The collection is indexed from 1, so this asks for the first channel; a configured
        // object has the placeholder DUMMY_CHANNEL_ID there.
        const plat::CVariant first(static_cast<INT>(1));
        if (FAILED(channels->get_Item(&first, channel.Out())))
            return nullptr;
        return HostChannelOf(channel.Get());
    }

    std::size_t ParameterChangedEvents() const { return m_frame->Recorder().Count("OnParameterChanged"); }

    // Points the device library path variable at the demo device folder for the fixture's
    // lifetime.
    CScopedEnvironmentVariable m_folder{kDeviceLibraryPathVariable, DEMO_DEVICE_FOLDER};
    CTestRegistry m_registry;
    CTestClock<plat::CLoopVirtualClock> m_clock;
    CRecordingModalMessage::CRegistration m_messages;
    plat::CRecordingMessageBox m_boxes;
    plat::CComPtr<CRecordingFrame> m_frame = plat::CreateComObject<CRecordingFrame>();
    plat::CComPtr<clsFDT12BusinessObject> m_dtm;
    std::vector<plat::CComPtr<clsFDT12BusinessObject>> m_made;

private:
    DWORD m_contextCookie = 0;
    plat::IMessageBoxService* m_previousBoxes = nullptr;
};

TEST_F(FDT12BusinessObjectPersistenceTest, TheChannelKeyTurnsEveryBlankIntoAnUnderscore)
{
    // Only the space character is replaced: "  a  " gives "__a__". A tab and an existing
    // underscore stay as they are, and an empty id gives an empty key.
    const std::pair<std::u16string, std::string> cases[] = {
        {u"Temp In 1", "Temp_In_1"}, {u"  a  ", "__a__"}, {u"", ""}, {u"Temp_In", "Temp_In"}, {u"temp\tin", "temp\tin"},
    };
    for (const auto& [id, key] : cases)
        EXPECT_EQ(plat::Utf16ToUtf8(clsFDT12BusinessObject::makePropBagChannelID(id)), key) << plat::Utf16ToUtf8(id);
}

TEST_F(FDT12BusinessObjectPersistenceTest, TheSaveWritesThePropertiesInOrderWithTheirTypes)
{
    UpToConfigured(*m_dtm);
    const auto bag = plat::CreateComObject<CRecordingBag>();
    ASSERT_EQ(static_cast<IPersistPropertyBag*>(m_dtm.Get())->Save(bag.Get(), TRUE, TRUE), S_OK) << ErrorDescription();

    // Seven properties in this order: the data version as a double, the device type as text and
    // the data-set state. Then come the offline data as a byte array, one protection flag per
    // channel keyed by its id, the bus-master part as text and the SDK manager blob as a byte
    // array.
    const std::vector<std::pair<std::string, VARTYPE>> expected{
        {"DTMDataVersion", VT_R8},
        {"DTMDevice", VT_BSTR},
        {"PROP_DATASETSTATE", VT_I4},
        {"DTMOfflineStatus", VT_ARRAY | VT_UI1},
        {"ChannelProtection-DUMMY_CHANNEL_ID", VT_BOOL},
        {"BusMasterConfig", VT_BSTR},
        {"SDKManagerPersistent", VT_ARRAY | VT_UI1},
    };
    EXPECT_EQ(bag->Writes(), expected);
    plat::CVariant value;
    ASSERT_EQ(bag->Read(u"DTMDataVersion", &value, nullptr), S_OK);
    // The saved data version is 0.1; a load checks it, as the refused-version cases show.
    EXPECT_EQ(value.dblVal, 0.1);
    value.Clear();
    ASSERT_EQ(bag->Read(u"DTMDevice", &value, nullptr), S_OK);
    EXPECT_EQ(plat::BstrView(value.bstrVal), u"PA pressure");
    value.Clear();
    ASSERT_EQ(bag->Read(u"SDKManagerPersistent", &value, nullptr), S_OK);
    EXPECT_EQ(plat::BytesOfVariant(value), (std::vector<BYTE>{1, 0, 0, 0, 0, 0, 0, 0})) << "the blob of no extension module";
    CLSID clsid{};
    ASSERT_EQ(static_cast<IPersistPropertyBag*>(m_dtm.Get())->GetClassID(&clsid), S_OK);
    EXPECT_EQ(clsid, clsFDT12BusinessObject::kClsid);
}

TEST_F(FDT12BusinessObjectPersistenceTest, ATransientSetBecomesPersistentAndTheFrameHearsOfItOnce)
{
    UpToConfigured(*m_dtm);
    ASSERT_EQ(m_dtm->GetStorageState(), 0) << "a new instance is Transient";
    plat::CVariant bytes;
    // Getting the data is a save: it switches the storage state from 0 to 1 and sends one
    // OnParameterChanged with the tag and the parameter document after the change.
    ASSERT_EQ(m_dtm->GetPersistentData(&bytes), S_OK) << ErrorDescription();
    EXPECT_EQ(m_dtm->GetStorageState(), 1);
    ASSERT_EQ(ParameterChangedEvents(), 1u);
    const SRecordedCall* event = m_frame->Recorder().Last("OnParameterChanged");
    ASSERT_NE(event, nullptr);
    ASSERT_EQ(event->arguments.size(), 2u);
    EXPECT_EQ(event->arguments[0], "PT-101");
    EXPECT_NE(event->arguments[1].find("storageState=\"persistent\""), std::string::npos)
        << "the parameter document after the change: " << event->arguments[1].substr(0, 400);

    const auto bag = plat::CreateComObject<plat::CPropertyBag>();
    ASSERT_EQ(static_cast<IPersistPropertyBag*>(m_dtm.Get())->Save(bag.Get(), TRUE, TRUE), S_OK);
    EXPECT_EQ(ParameterChangedEvents(), 1u) << "a Persistent set saves without an event";

    // Withholding IDtmEvents and going back to Transient shows that the switch to Persistent also
    // happens when the frame cannot be told.
    m_frame->Withhold(IDtmEvents::kIid);
    m_dtm->SetStorageState(0);
    ASSERT_EQ(static_cast<IPersistPropertyBag*>(m_dtm.Get())->Save(bag.Get(), TRUE, TRUE), S_OK)
        << "a frame without events";
    EXPECT_EQ(m_dtm->GetStorageState(), 1);
}

TEST_F(FDT12BusinessObjectPersistenceTest, WithoutACoreContextTheSaveFailsAndCreatesNone)
{
    plat::CVariant bytes;
    // Before Environment and InitNew there is no core context, so both saves fail with E_FAIL, the
    // buffer stays VT_EMPTY and the bag gets no entry.
    EXPECT_EQ(m_dtm->GetPersistentData(&bytes), E_FAIL);
    EXPECT_EQ(bytes.vt, VT_EMPTY);
    const auto bag = plat::CreateComObject<plat::CPropertyBag>();
    EXPECT_EQ(static_cast<IPersistPropertyBag*>(m_dtm.Get())->Save(bag.Get(), TRUE, TRUE), E_FAIL);
    EXPECT_TRUE(bag->Entries().empty());
    EXPECT_FALSE(m_dtm->IsWired());
}

TEST_F(FDT12BusinessObjectPersistenceTest, AnotherVersionOrDeviceTypeIsRefusedAndChangesNothing)
{
    UpToConfigured(*m_dtm);
    // The bag holds "saved". The object then changes to "current", data-set state 2 and Transient,
    // so any part of a refused load that was applied would show.
    m_dtm->SetOfflineVariable(kTextVariable, plat::CVariant(u"saved"));
    const auto saved = plat::CreateComObject<plat::CPropertyBag>();
    ASSERT_EQ(static_cast<IPersistPropertyBag*>(m_dtm.Get())->Save(saved.Get(), TRUE, TRUE), S_OK);
    m_dtm->SetOfflineVariable(kTextVariable, plat::CVariant(u"current"));
    m_dtm->SetDataSetState(2);
    m_dtm->SetStorageState(0);

    struct SCase {
        const char* label;
        const char16_t* name;
        std::optional<plat::CVariant> value; // none: the entry left out
    };
    // Each case alters only the named entry, replacing its value or leaving it out; every other
    // entry stays as saved.
    const SCase cases[] = {
        {"version 0.2", u"DTMDataVersion", plat::CVariant(0.2)},
        {"no version", u"DTMDataVersion", std::nullopt},
        {"a version that is no number", u"DTMDataVersion", plat::CVariant(u"new")},
        {"another device type", u"DTMDevice", plat::CVariant(u"PA level")},
        {"no device type", u"DTMDevice", std::nullopt},
    };
    for (const SCase& c : cases) {
        const auto bag = Edited(*saved, [&](const std::u16string& name, plat::CVariant& value) {
            if (name != c.name)
                return true;
            if (c.value)
                value = *c.value;
            return c.value.has_value();
        });
        // Every refused load fails with E_FAIL and the same error text. It leaves the device type,
        // offline data, data-set state, storage state and the Configured state as they were.
        EXPECT_EQ(static_cast<IPersistPropertyBag*>(m_dtm.Get())->Load(bag.Get(), nullptr), E_FAIL) << c.label;
        EXPECT_EQ(ErrorDescription(), "Failed to load persistent dataset") << c.label;
        EXPECT_EQ(plat::Utf16ToUtf8(m_dtm->DeviceType()), "PA pressure") << c.label;
        EXPECT_EQ(OfflineText(*m_dtm), "current") << c.label;
        EXPECT_EQ(m_dtm->GetDataSetState(), 2) << c.label;
        EXPECT_EQ(m_dtm->GetStorageState(), 0) << c.label;
        EXPECT_EQ(m_dtm->GetFdtDtmState(), i_enFDTConfigured) << c.label;
    }

    // The device type is compared without regard to letter case, so "pa PRESSURE" loads the saved
    // data while the object keeps its own spelling of the type.
    const auto otherCase = Edited(*saved, [](const std::u16string& name, plat::CVariant& value) {
        if (name == u"DTMDevice")
            value = plat::CVariant(u"pa PRESSURE");
        return true;
    });
    ASSERT_EQ(static_cast<IPersistPropertyBag*>(m_dtm.Get())->Load(otherCase.Get(), nullptr), S_OK)
        << "letter case aside the type is the same: " << ErrorDescription();
    EXPECT_EQ(OfflineText(*m_dtm), "saved");
    EXPECT_EQ(plat::Utf16ToUtf8(m_dtm->DeviceType()), "PA pressure");
    EXPECT_EQ(m_dtm->GetFdtDtmState(), i_enFDTConfigured) << "a load leaves Configured alone";
    // A successful load makes the set Persistent.
    EXPECT_EQ(m_dtm->GetStorageState(), 1);

    const auto fresh = NewDtm();
    const auto refused = Edited(*saved, [](const std::u16string& name, plat::CVariant&) {
        return name != u"DTMDataVersion";
    });
    // On a fresh object a missing version is refused before anything is built: no device type, not
    // wired, still NewCreated.
    EXPECT_EQ(static_cast<IPersistPropertyBag*>(fresh.Get())->Load(refused.Get(), nullptr), E_FAIL);
    EXPECT_TRUE(fresh->DeviceType().empty()) << "a fresh object";
    EXPECT_FALSE(fresh->IsWired());
    EXPECT_EQ(fresh->GetFdtDtmState(), i_enFDTNewCreated);
}

TEST_F(FDT12BusinessObjectPersistenceTest, AFrameLoadOfAFreshObjectRebuildsTheInstanceInExistingCreated)
{
    UpToConfigured(*m_dtm);
    m_dtm->SetOfflineVariable(kTextVariable, plat::CVariant(u"Tank 7"));
    const auto saved = plat::CreateComObject<plat::CPropertyBag>();
    ASSERT_EQ(static_cast<IPersistPropertyBag*>(m_dtm.Get())->Save(saved.Get(), TRUE, TRUE), S_OK);
    // The bag without a data-set state shows the default the load falls back to.
    const auto withoutState = Edited(*saved, [](const std::u16string& name, plat::CVariant&) {
        return name != u"PROP_DATASETSTATE";
    });

    const auto fresh = NewDtm();
    // The persistence InitNew leaves the object unwired; the Load alone builds it, in
    // ExistingCreated with the saved text.
    ASSERT_EQ(static_cast<IPersistPropertyBag*>(fresh.Get())->InitNew(), S_OK);
    EXPECT_FALSE(fresh->IsWired()) << "InitNew of the persistence does nothing";
    ASSERT_EQ(static_cast<IPersistPropertyBag*>(fresh.Get())->Load(withoutState.Get(), nullptr), S_OK)
        << ErrorDescription();
    EXPECT_EQ(plat::Utf16ToUtf8(fresh->DeviceType()), "PA pressure");
    EXPECT_EQ(fresh->GetFdtDtmState(), i_enFDTExistingCreated);
    EXPECT_EQ(OfflineText(*fresh), "Tank 7");
    EXPECT_EQ(fresh->GetDataSetState(), 1) << "no data-set state: validModified";
    EXPECT_EQ(fresh->GetStorageState(), 1);

    VARIANT_BOOL done = VARIANT_FALSE;
    // Environment after a load moves ExistingCreated to Running.
    ASSERT_EQ(fresh->Environment(plat::CBstr(kTag).Get(), static_cast<IFdtContainer*>(m_frame.Get()), &done), S_OK);
    EXPECT_TRUE(done);
    EXPECT_EQ(fresh->GetFdtDtmState(), i_enFDTRunning) << "the frame goes on as with any loaded instance";
}

TEST_F(FDT12BusinessObjectPersistenceTest, TheWholeSetMovesAsOneBufferIntoAFreshObject)
{
    UpToConfigured(*m_dtm);
    m_dtm->SetOfflineVariable(kTextVariable, plat::CVariant(u"Tank 7"));
    const auto channel = FirstChannel(*m_dtm);
    ASSERT_TRUE(channel) << "the placeholder channel";
    EXPECT_EQ(plat::Utf16ToUtf8(channel->ChannelId()), "DUMMY_CHANNEL_ID");
    // The placeholder channel's protection is set before the save so the restore can be checked.
    channel->SetProtected(true);
    plat::CVariant bytes;
    ASSERT_EQ(m_dtm->GetPersistentData(&bytes), S_OK) << ErrorDescription();
    // The bus-master part the set carries differs from the one its offline
    // data gives: the load must apply it after the data set.
    m_dtm->SetOfflineVariable(u"_KVXGSD_minTsdr", plat::CVariant(static_cast<INT>(22)));
    const std::u16string busMasterPart = m_dtm->ComposeBusMasterConfigurationPart();
    m_dtm->SetOfflineVariable(u"_KVXGSD_minTsdr", plat::CVariant(static_cast<INT>(11)));
    ASSERT_NE(plat::Utf16ToUtf8(busMasterPart), plat::Utf16ToUtf8(m_dtm->ComposeBusMasterConfigurationPart()));

    // ReadBytes parses the buffer into its ordered name and value entries; the SDK manager blob
    // comes last.
    auto entries = MemoryPropertyBag::ReadBytes(plat::BytesOfVariant(bytes));
    ASSERT_TRUE(entries);
    ASSERT_EQ(entries->back().first, u"SDKManagerPersistent");
    EXPECT_EQ(plat::BytesOfVariant(entries->back().second), (std::vector<BYTE>{1, 0, 0, 0, 0, 0, 0, 0}));
    // Only the BusMasterConfig entry is replaced, with the part composed for 22, and the entries
    // are then written back into one byte array.
    for (auto& [name, value] : *entries)
        if (name == u"BusMasterConfig")
            value = plat::CVariant(std::u16string_view(busMasterPart));
    bytes = plat::ByteArrayVariant(MemoryPropertyBag::WriteBytes(*entries).value());

    const auto fresh = NewDtm();
    // The fresh object takes the whole buffer and ends in ExistingCreated with the saved text, the
    // placeholder's protection and the replaced bus-master part. That last one shows the part is
    // applied after the data set.
    ASSERT_EQ(fresh->SetPersistentData(bytes), S_OK) << ErrorDescription();
    EXPECT_EQ(fresh->GetFdtDtmState(), i_enFDTExistingCreated);
    EXPECT_EQ(OfflineText(*fresh), "Tank 7");
    const auto restored = FirstChannel(*fresh);
    ASSERT_TRUE(restored);
    EXPECT_TRUE(restored->IsProtected()) << "the placeholder's protection";
    EXPECT_EQ(plat::Utf16ToUtf8(fresh->ComposeBusMasterConfigurationPart()), plat::Utf16ToUtf8(busMasterPart));
    EXPECT_EQ(fresh->GetStorageState(), 1);

    ASSERT_EQ(m_dtm->SetPersistentData(bytes), S_OK) << ErrorDescription();
    EXPECT_EQ(m_dtm->GetFdtDtmState(), i_enFDTExistingCreated) << "Configured is forced to ExistingCreated";
}

TEST_F(FDT12BusinessObjectPersistenceTest, EveryTruncationOfTheBufferIsRefusedAndChangesNothing)
{
    UpToConfigured(*m_dtm);
    m_dtm->SetOfflineVariable(kTextVariable, plat::CVariant(u"saved"));
    plat::CVariant bytes;
    ASSERT_EQ(m_dtm->GetPersistentData(&bytes), S_OK);
    m_dtm->SetOfflineVariable(kTextVariable, plat::CVariant(u"current"));
    const std::vector<BYTE> whole = plat::BytesOfVariant(bytes);
    // Every prefix from 0 bytes up to one byte short of the whole buffer is tried, and each must
    // fail with E_FAIL and leave the state Configured.
    for (std::size_t length = 0; length < whole.size(); ++length) {
        const plat::CVariant cut = plat::ByteArrayVariant({whole.begin(), whole.begin() + static_cast<long>(length)});
        ASSERT_EQ(m_dtm->SetPersistentData(cut), E_FAIL) << "cut to " << length;
        ASSERT_EQ(m_dtm->GetFdtDtmState(), i_enFDTConfigured) << "cut to " << length;
    }
    // The description read after the loop is that of the last failed load.
    EXPECT_EQ(ErrorDescription(), "Failed to load persistent dataset");
    EXPECT_EQ(OfflineText(*m_dtm), "current");
    // A variant that is no byte array is refused as an invalid argument, not as a failed load.
    EXPECT_EQ(m_dtm->SetPersistentData(plat::CVariant(u"bytes")), E_INVALIDARG);
}

TEST_F(FDT12BusinessObjectPersistenceTest, ExportThenImportRestoresTheSetThroughTheFramesStream)
{
    UpToConfigured(*m_dtm);
    m_dtm->SetOfflineVariable(kTextVariable, plat::CVariant(u"exported"));
    const auto stream = plat::CreateComObject<plat::CMemoryStream>();
    VARIANT_BOOL done = VARIANT_FALSE;
    // Export writes the set to the stream and, like any save, makes it Persistent.
    ASSERT_EQ(m_dtm->Export(stream.Get(), &done), S_OK);
    ASSERT_TRUE(done);
    EXPECT_EQ(m_dtm->GetStorageState(), 1) << "the export saves like any save";

    const std::vector<BYTE>& image = stream->Bytes();
    // The expected header is a 4-byte little-endian length of 0x28, then the stream name as UTF-16
    // with its terminating zero. "Hostkit.Stream V0.0" has 19 characters, so 20 units of 2 bytes
    // give 40 (0x28) bytes, and the header is 44 bytes long.
    std::vector<BYTE> header{0x28, 0, 0, 0};
    for (const char c : std::string("Hostkit.Stream V0.0"))
        header.insert(header.end(), {static_cast<BYTE>(c), 0});
    header.insert(header.end(), {0, 0});
    ASSERT_GT(image.size(), header.size() + 4);
    EXPECT_EQ(std::vector<BYTE>(image.begin(), image.begin() + static_cast<long>(header.size())), header);
    // Bytes 44 to 47 hold the bag's length, little-endian, and the bag takes every byte from
    // offset 48 on.
    const std::size_t length = image[44] | (image[45] << 8) | (image[46] << 16) | (image[47] << 24);
    EXPECT_EQ(length, image.size() - 48) << "the bag's length, then the bag";

    m_dtm->SetOfflineVariable(kTextVariable, plat::CVariant(u"changed"));
    m_dtm->SetStorageState(0);
    // The image is imported back after the text changed and the set was made Transient. The import
    // restores "exported", makes the set Persistent and keeps Configured.
    const auto input = plat::CMemoryStream::Create(image);
    ASSERT_EQ(m_dtm->Import(input.Get(), &done), S_OK);
    ASSERT_TRUE(done);
    EXPECT_EQ(OfflineText(*m_dtm), "exported");
    EXPECT_EQ(m_dtm->GetStorageState(), 1);
    EXPECT_EQ(m_dtm->GetFdtDtmState(), i_enFDTConfigured);

    // A stream cut anywhere imports nothing.
    m_dtm->SetOfflineVariable(kTextVariable, plat::CVariant(u"kept"));
    // Cuts at every seventh offset from 0; each Import returns S_OK but reports done False and
    // leaves the text "kept".
    for (std::size_t cut = 0; cut < image.size(); cut += 7) {
        const auto shortened = plat::CMemoryStream::Create({image.begin(), image.begin() + static_cast<long>(cut)});
        ASSERT_EQ(m_dtm->Import(shortened.Get(), &done), S_OK);
        ASSERT_FALSE(done) << "cut to " << cut;
    }
    EXPECT_EQ(OfflineText(*m_dtm), "kept");
}

TEST_F(FDT12BusinessObjectPersistenceTest, ExportAndImportAreRefusedOutsideConfiguredAndForAnObserver)
{
    const auto stream = plat::CreateComObject<plat::CMemoryStream>();
    VARIANT_BOOL done = VARIANT_TRUE;
    // A new object is not Configured, so Export reports False.
    ASSERT_EQ(m_dtm->Export(stream.Get(), &done), S_OK);
    EXPECT_FALSE(done) << "a new object";

    UpToConfigured(*m_dtm);
    // In Online both Export and Import report False, nothing is written to the stream and the set
    // stays Transient.
    m_dtm->SetFdtDtmState(i_enFDTOnline);
    ASSERT_EQ(m_dtm->Export(stream.Get(), &done), S_OK);
    EXPECT_FALSE(done) << "Online";
    ASSERT_EQ(m_dtm->Import(stream.Get(), &done), S_OK);
    EXPECT_FALSE(done) << "Online";
    EXPECT_TRUE(stream->Bytes().empty());
    EXPECT_EQ(m_dtm->GetStorageState(), 0) << "nothing was saved";

    const auto observer = NewDtm();
    // An observer in Configured may not export either, and the stream stays empty.
    UpToConfigured(*observer, kObserver);
    ASSERT_EQ(observer->Export(stream.Get(), &done), S_OK);
    EXPECT_FALSE(done) << "an observer";
    EXPECT_TRUE(stream->Bytes().empty());
}

} // namespace
