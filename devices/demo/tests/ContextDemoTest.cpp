// The Context over the sample device: Init and InitProcessingModel with and
// without the SDK manager, the objects each read makes (each holding the
// Context), GUI marshalers advised on the GUI dispatcher, and the
// script-level client that reaches everything by name from a registered
// Devlore: the device online through the simulated DP-V1 device as the main
// communication object, a write, the data set saved and loaded, down to the
// module's unload.
#include "core/com/Context.h"

#include "core/processing/DeviceLibraryFolders.h"
#include "core/processing/DataStoreInterface.h"
#include "core/processing/LibraryContextInterface.h"
#include "core/processing/ProcessingModel.h"
#include "devices/demo/DemoObjectIds.h"
#include "devices/demo/testsupport/OnlineContext.h"
#include "devices/demo/testsupport/SampleImageBytes.h"
#include "devices/simulator/SimulatedCommunication.h"
#include "core/com/ObjectShells.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassTable.h"
#include "testsupport/RecordingGUISink.h"
#include "testsupport/RecordingSDKManager.h"
#include "testsupport/RegisteredDevloreTest.h"
#include "testsupport/platform/ComTest.h"
#include "testsupport/platform/ScopedEnvironmentVariable.h"
#include "testsupport/platform/ScriptClient.h"
#include "testsupport/platform/TestRegistry.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

// A GUI marshaler as the Context sees one: its IDDContext face, with
// IDDGUIMarshal beside it.
using CContextDemoMarshaler = dtm::CObjectShell<IDDContext, IDDGUIMarshal>;

// Fixture for the direct tests: the test registry and the device library path are members declared
// before m_context, so they are built before any Context and destroyed after it.
class ContextDemoTest : public CComTest {
protected:
    void TearDown() override
    {
        // Only tests that made a Context disconnect it; a Context that was never made is skipped,
        // and a failed Disconnect is reported but teardown still continues.
        if (m_context) {
            EXPECT_EQ(m_context->Disconnect(), S_OK);
        }
        // The Context is released before the base class tears down, so it is gone before the COM
        // test environment ends.
        m_context.Reset();
        CComTest::TearDown();
    }

    // A Context with the sample device loaded and its processing model
    // initialised.
    void StartContext()
    {
        // An ASSERT that fails inside this helper only returns from the helper; the test body
        // keeps running with whatever m_context holds, so later calls see a Context that may not
        // be initialised.
        m_context = plat::CreateComObject<CContext>();
        // "demo" names the sample device, which Init finds under the folder that m_folder points
        // the device library path at.
        ASSERT_EQ(m_context->Init(plat::CBstr(u"demo").Get()), S_OK);
        ASSERT_EQ(m_context->InitProcessingModel(), S_OK);
    }

    // Needs m_context to be set: GetContextPtr writes the core library context as a LONG_PTR, and
    // LiveLibraryContext turns that address back into a reference.
    ILibraryContext& Core()
    {
        LONG_PTR address = 0;
        m_context->GetContextPtr(&address);
        return *LiveLibraryContext(address);
    }

    CTestRegistry m_registry;
    // Points the device library path at the demo folder for the whole life of the fixture, so
    // every Init in these tests loads the sample device.
    CScopedEnvironmentVariable m_folder {kDeviceLibraryPathVariable, DEMO_DEVICE_FOLDER};
    plat::CComPtr<CContext> m_context;
};

TEST_F(ContextDemoTest, TheSDKManagerIsInitialisedAfterTheProcessingModel)
{
    // While this registration lives, every SDK manager the Context makes is a recording one, so
    // Made() shows how many were made and what was called on them.
    CRecordingSDKManager::CRegistration managers;
    m_context = plat::CreateComObject<CContext>();
    ASSERT_EQ(m_context->Init(plat::CBstr(u"demo").Get()), S_OK);
    // Init alone makes exactly one manager.
    ASSERT_EQ(managers.Made().size(), 1u);
    CCallRecorder& calls = managers.Made().front()->Calls();
    EXPECT_EQ(calls.Count("Initialize"), 0u) << "not before InitProcessingModel";
    // Init has already loaded the device library even though the manager is not yet initialised.
    EXPECT_NE(Core().getInformation(), nullptr) << "the device library is loaded";

    ASSERT_EQ(m_context->InitProcessingModel(), S_OK);
    ASSERT_EQ(calls.Count("Initialize"), 1u);
    // The first object passed to Initialize is the Context itself, seen through its IDDContext
    // face.
    EXPECT_EQ(calls.Last("Initialize")->objects.front(), static_cast<IDDContext*>(m_context.Get()));

    plat::CComPtr<ISDK2StdCode> manager;
    ASSERT_EQ(m_context->get_SDKManager(manager.Out()), S_OK);
    // Both sides are cast to void* so that the same ISDK2StdCode pointer is compared, not two
    // different faces of one object.
    EXPECT_EQ(static_cast<void*>(manager.Get()),
              static_cast<void*>(static_cast<ISDK2StdCode*>(managers.Made().front().Get())));
}

TEST_F(ContextDemoTest, WithoutAnSDKManagerInitSucceedsAndTheManagerIsNull)
{
    StartContext();
    plat::CComPtr<ISDK2StdCode> manager;
    // With no manager registration, the read still succeeds and hands back null instead of
    // failing.
    EXPECT_EQ(m_context->get_SDKManager(manager.Out()), S_OK);
    EXPECT_EQ(manager.Get(), nullptr);

    BSTR language = nullptr;
    ASSERT_EQ(m_context->get_LanguageIdentifier(&language), S_OK);
    // The default language is "en" until a put changes it.
    EXPECT_EQ(plat::BstrToAnsi(language), "en");
    ASSERT_EQ(m_context->put_LanguageIdentifier(plat::CBstr(u"de").Get()), S_OK);
    ASSERT_EQ(m_context->get_LanguageIdentifier(&language), S_OK) << "the old string is released first";
    EXPECT_EQ(plat::BstrToAnsi(language), "de");
    // Only the last string read is freed here.
    SysFreeString(language);
}

TEST_F(ContextDemoTest, EachReadMakesANewObjectThatHoldsTheContext)
{
    StartContext();
    const struct {
        const char* label;
        std::function<HRESULT(IUnknown**)> read;
    } reads[] = {
        {"TypesFactory", [&](IUnknown** r) { return m_context->get_TypesFactory(reinterpret_cast<IKVXPBTypesFactory**>(r)); }},
        {"ProcessingModel", [&](IUnknown** r) { return m_context->get_ProcessingModel(reinterpret_cast<IDDProcessingModel**>(r)); }},
        {"ErrorHandler", [&](IUnknown** r) { return m_context->get_ErrorHandler(reinterpret_cast<IDDError**>(r)); }},
        {"Information", [&](IUnknown** r) { return m_context->get_Information(reinterpret_cast<IDDInformation**>(r)); }},
        {"Status online", [&](IUnknown** r) { return m_context->get_Status(i_ddmaTOnline, reinterpret_cast<IDDStatus**>(r)); }},
        {"Status offline", [&](IUnknown** r) { return m_context->get_Status(i_ddmaTOffline, reinterpret_cast<IDDStatus**>(r)); }},
        {"Communication", [&](IUnknown** r) { return m_context->get_Communication(reinterpret_cast<IDDCommunication**>(r)); }},
    };
    // The baseline reference count of the Context before any read, used to show that each object
    // adds exactly one reference and gives it back.
    const LONG unheld = m_context->RefCount();
    for (const auto& read : reads) {
        plat::CComPtr<IUnknown> first;
        plat::CComPtr<IUnknown> second;
        ASSERT_EQ(read.read(first.Out()), S_OK) << read.label;
        ASSERT_EQ(read.read(second.Out()), S_OK) << read.label;
        ASSERT_NE(first.Get(), nullptr) << read.label;
        EXPECT_NE(first.Get(), second.Get()) << read.label << ": a new object on every read";
        // Two objects are alive, so the count is baseline plus 2: each object holds one reference
        // on the Context.
        EXPECT_EQ(m_context->RefCount(), unheld + 2) << read.label << ": each holds the Context";
        first.Reset();
        second.Reset();
        // After both are released the count is back at baseline, so the Context keeps no reference
        // to anything it handed out.
        EXPECT_EQ(m_context->RefCount(), unheld) << read.label << ": the Context holds none of them";
    }

    plat::CComPtr<IDDGUI> gui;
    plat::CComPtr<IDDGUI> guiAgain;
    ASSERT_EQ(m_context->get_DDDTMGUI(gui.Out()), S_OK);
    ASSERT_EQ(m_context->get_DDDTMGUI(guiAgain.Out()), S_OK);
    // Unlike the objects in the table above, the GUI dispatcher is the same object on every read.
    EXPECT_EQ(gui.Get(), guiAgain.Get()) << "the one GUI dispatcher";
    plat::CComPtr<IDDTracer> tracer;
    ASSERT_EQ(m_context->get_Tracer(tracer.Out()), S_OK);
    EXPECT_NE(tracer.Get(), nullptr);
    // A null out pointer is rejected with E_POINTER.
    EXPECT_EQ(m_context->get_Status(i_ddmaTOnline, nullptr), E_POINTER);
}

TEST_F(ContextDemoTest, EveryAdvisedMarshalerReachesTheGUIDispatcherTheFirstStaysInTheMap)
{
    m_registry.CreateKey(u"SOFTWARE\\Kavex\\EDD");
    // MarshalMode 2 is written before StartContext, so the Context made there sees it.
    m_registry.SetValue(u"SOFTWARE\\Kavex\\EDD", u"MarshalMode", plat::CRegistryValue::FromDWord(2));
    StartContext();
    // Both marshalers are advised under this one thread key, so the second one meets an existing
    // map entry.
    constexpr LONG kPanelThread = 42;
    plat::CComPtr<CContextDemoMarshaler> first = plat::CreateComObject<CContextDemoMarshaler>();
    plat::CComPtr<CContextDemoMarshaler> second = plat::CreateComObject<CContextDemoMarshaler>();
    LONG firstId = 0;
    LONG secondId = 0;
    ASSERT_EQ(m_context->Advise(kPanelThread, first.Get(), &firstId), S_OK);
    ASSERT_EQ(m_context->Advise(kPanelThread, second.Get(), &secondId), S_OK);
    EXPECT_GT(firstId, 0);
    // Ids grow with each advice, so the second id being larger shows that the second marshaler was
    // advised too.
    EXPECT_GT(secondId, firstId) << "the second is advised on the GUI dispatcher too";

    plat::CComPtr<IDDContext> requested;
    ASSERT_EQ(m_context->Request(kPanelThread, requested.Out()), S_OK);
    // Request for the thread returns the first marshaler; the second did not replace it in the
    // map.
    EXPECT_EQ(requested.Get(), static_cast<IDDContext*>(first.Get())) << "the first marshaler stays in the map";
    requested.Reset();

    // The GUI dispatcher holds the second one until it is unadvised there.
    const LONG secondHeld = second->RefCount();
    plat::CComPtr<IDDGUIManage> manage;
    plat::CComPtr<IDDGUI> gui;
    ASSERT_EQ(m_context->get_DDDTMGUI(gui.Out()), S_OK);
    ASSERT_EQ(gui->QueryInterface(IDDGUIManage::kIid, manage.OutVoid()), S_OK);
    EXPECT_EQ(manage->UnAdviseMarshal(secondId), S_OK);
    // Unadvising on the dispatcher drops exactly one reference, the dispatcher's own.
    EXPECT_EQ(second->RefCount(), secondHeld - 1);

    const LONG firstHeld = first->RefCount();
    EXPECT_EQ(m_context->Unadvise(kPanelThread, firstId), S_OK);
    // The first marshaler had two references, one from the map and one from the dispatcher, and
    // Unadvise drops both.
    EXPECT_EQ(first->RefCount(), firstHeld - 2) << "out of the map and off the GUI dispatcher";
    // The thread key is gone after the first Unadvise, so a repeat fails.
    EXPECT_EQ(m_context->Unadvise(kPanelThread, firstId), E_FAIL) << "the thread has no entry any more";
}

// The host's road, by name only, from a registered Devlore.
class ContextScriptTest : public CRegisteredDevloreTest {
protected:
    // Points the device library path at the demo folder for the script tests as well; m_devlore
    // comes from the base class.
    CScopedEnvironmentVariable m_folder {kDeviceLibraryPathVariable, DEMO_DEVICE_FOLDER};
};

// Disconnects a scripted Context when the session ends, also after a failed
// assertion: the GUI dispatcher holds the Context until then.
class CScriptedContextDisconnect {
public:
    // Keeps only a reference, so the CScriptObject must outlive this guard; declaring the guard
    // after the object gives that, because locals are destroyed in reverse order.
    explicit CScriptedContextDisconnect(const CScriptObject& context) : m_context(context) {}
    // The destructor uses EXPECT, since a destructor cannot return early from the test the way
    // ASSERT does.
    ~CScriptedContextDisconnect() { EXPECT_EQ(m_context.Call(u"Disconnect").hr, S_OK) << "Disconnect"; }
    CScriptedContextDisconnect(const CScriptedContextDisconnect&) = delete;
    CScriptedContextDisconnect& operator=(const CScriptedContextDisconnect&) = delete;

private:
    const CScriptObject& m_context;
};

// The script's session: a Context by name, the sample device loaded, one
// object shown to a direct GUI sink, and the Context disconnected. Every
// reference it took is gone when it returns.
void RunContextScriptSession(const std::function<HRESULT()>& devloreCanUnloadNow)
{
    // Starts as E_FAIL so that a Create that never writes the result still counts as a failure.
    HRESULT created = E_FAIL;
    CScriptObject context = CScriptObject::Create(u"Devlore.Context", &created);
    ASSERT_EQ(created, S_OK);
    // Made right after creation, so every ASSERT below that returns early still disconnects the
    // Context.
    const CScriptedContextDisconnect disconnect(context);
    ASSERT_EQ(context.Call(u"Init", {u"demo"}).hr, S_OK);
    ASSERT_EQ(context.Call(u"InitProcessingModel").hr, S_OK);
    // While the Context is alive the module reports S_FALSE, that is, it cannot be unloaded.
    EXPECT_EQ(devloreCanUnloadNow(), S_FALSE) << "the Context lives";

    const SScriptResult gui = context.Get(u"DDDTMGUI");
    ASSERT_EQ(gui.hr, S_OK);
    plat::CComPtr<IDDGUIManage> manage;
    ASSERT_EQ(gui.Object().Get()->QueryInterface(IDDGUIManage::kIid, manage.OutVoid()), S_OK);
    plat::CComPtr<CRecordingGUISink> sink = plat::CreateComObject<CRecordingGUISink>();
    LONG sinkId = 0;
    // The sink is advised directly on the dispatcher, so a ShowObject from the script reaches it.
    ASSERT_EQ(manage->AdviseDirect(sink.Get(), &sinkId), S_OK);

    const SScriptResult status = context.Get(u"Status", {INT(i_ddmaTOffline)});
    ASSERT_EQ(status.hr, S_OK);
    // Looks up the sample device variable kTagDesc in the offline store; its value is passed on as
    // the argument of ReadObject.
    const SScriptResult definition = status.Object().Get(u"DefinitionById", {INT(demo::kTagDesc)});
    ASSERT_EQ(definition.hr, S_OK);
    const SScriptResult object = status.Object().Call(u"ReadObject", {definition.value});
    ASSERT_EQ(object.hr, S_OK);
    ASSERT_EQ(gui.Object().Call(u"ShowObject", {INT(i_ddmaTOffline), object.value}).hr, S_OK);
    // The single ShowObject call reaches the sink exactly once.
    EXPECT_EQ(sink->Count("ShowObject"), 1u);

    // The sink comes off the dispatcher before the session returns.
    EXPECT_EQ(manage->UnAdviseDirect(sinkId), S_OK);
}

TEST_F(ContextScriptTest, AScriptStartsAContextShowsAnObjectAndLetsTheModuleUnload)
{
    // The session runs in its own function, so all its script objects are destroyed on return,
    // before the unload check below, and its ASSERTs end only the session.
    RunContextScriptSession([this] { return m_devlore->CanUnloadNow(); });
    // With every object from the session released, the module can now unload.
    EXPECT_EQ(m_devlore->CanUnloadNow(), S_OK) << "every object of the module is gone";
}

// A variable of the sample device by its id, through a Status object.
SScriptResult DemoDefinition(const CScriptObject& status, demo::EDemoObjectId id)
{
    return status.Get(u"DefinitionById", {INT(id)});
}

// The float value of a variable read through the processing model (online:
// from the device).
float ReadFloatThroughModel(const CScriptObject& model, i_enumDDAccessType access, const SScriptResult& definition)
{
    // ReadVariable comes before ReadVariableValue; online, the read goes to the device first.
    EXPECT_EQ(model.Call(u"ReadVariable", {INT(access), definition.value}).hr, S_OK);
    const SScriptResult value = model.Call(u"ReadVariableValue", {INT(access), definition.value});
    const SScriptResult number = value.Object().Get(u"Float");
    // A result that is not VT_R4 becomes -1.0f, so a failed read fails the float comparisons
    // instead of reading a wrong union member.
    return number.value.vt == VT_R4 ? number.value.fltVal : -1.0f;
}

// Writes a float through the processing model, as a client edits a value
// it read; the builtin response.
LONG WriteFloatThroughModel(const CScriptObject& model, i_enumDDAccessType access, const SScriptResult& definition,
                            float value)
{
    // The current value object is read, edited through ValueAsVariant, and passed back to
    // WriteVariableValue.
    const SScriptResult read = model.Call(u"ReadVariableValue", {INT(access), definition.value});
    EXPECT_EQ(read.Object().Put(u"ValueAsVariant", FLOAT(value)), S_OK);
    const SScriptResult written = model.Call(u"WriteVariableValue", {INT(access), definition.value, read.value});
    EXPECT_EQ(written.hr, S_OK);
    // The write result is the long inside the returned VARIANT; callers compare it with
    // i_BI_SUCCESS.
    return written.value.lVal;
}

// The session of a host with a device online: the simulated DP-V1 device
// as the main communication object in mode 3, the FDT state online, the
// upload menu's calibration points
// read online and shown to a direct GUI sink, one of them written, and the
// data set saved and loaded back over a changed offline value.
void RunOnlineContextScriptSession(CSimulatedCommunication& device)
{
    // Slot and indices in the simulated device image for the transducer variables this session
    // reads and writes.
    constexpr std::int32_t kTransducerSlot = 2;
    constexpr std::int32_t kCalPointHiIndex = 27;
    constexpr std::int32_t kCalPointLoIndex = 28;
    constexpr std::int32_t kSensorHiLimIndex = 25;
    constexpr std::int32_t kUnitIndex = 34;
    // The image is filled before the Context exists, so the first online reads already find these
    // values.
    device.Device().Image().Put(kTransducerSlot, kCalPointHiIndex, sampleimage::kFloat1500);
    device.Device().Image().Put(kTransducerSlot, kCalPointLoIndex, sampleimage::kFloat75);
    device.Device().Image().Put(kTransducerSlot, kSensorHiLimIndex, sampleimage::kFloat1500);
    device.Device().Image().Put(kTransducerSlot, kUnitIndex, sampleimage::kUnitBar);

    CScriptObject context = CScriptObject::Create(u"Devlore.Context");
    ASSERT_FALSE(context.IsEmpty());
    const CScriptedContextDisconnect disconnect(context);
    ASSERT_EQ(context.Call(u"Init", {u"demo"}).hr, S_OK);
    ASSERT_EQ(context.Call(u"InitProcessingModel").hr, S_OK);
    // The simulated device is passed as its IDispatch face to become the main communication
    // object.
    ASSERT_EQ(context.Call(u"SetMainCommunicationObject", {static_cast<IDispatch*>(&device)}).hr, S_OK);
    ASSERT_EQ(context.Get(u"Communication").Object().Put(u"CommunicationMode", INT(i_kvxMCommunicate)), S_OK);

    const CScriptObject online = context.Get(u"Status", {INT(i_ddmaTOnline)}).Object();
    // PutFdtStateOnline receives the raw Context held by the script object.
    PutFdtStateOnline(context.Get());

    const SScriptResult gui = context.Get(u"DDDTMGUI");
    plat::CComPtr<IDDGUIManage> manage;
    ASSERT_EQ(gui.Object().Get()->QueryInterface(IDDGUIManage::kIid, manage.OutVoid()), S_OK);
    plat::CComPtr<CRecordingGUISink> sink = plat::CreateComObject<CRecordingGUISink>();
    LONG sinkId = 0;
    ASSERT_EQ(manage->AdviseDirect(sink.Get(), &sinkId), S_OK);

    const CScriptObject model = context.Get(u"ProcessingModel").Object();
    ASSERT_FALSE(model.IsEmpty());
    const SScriptResult sensorHiLim = DemoDefinition(online, demo::kSensorHiLim);
    // Expects 1500, the value placed at kSensorHiLimIndex above.
    EXPECT_FLOAT_EQ(ReadFloatThroughModel(model, i_ddmaTOnline, sensorHiLim), 1500.0f) << "the device image";
    const SScriptResult calPointHi = DemoDefinition(online, demo::kCalPointHi);
    const SScriptResult calPointLo = DemoDefinition(online, demo::kCalPointLo);
    EXPECT_FLOAT_EQ(ReadFloatThroughModel(model, i_ddmaTOnline, calPointHi), 1500.0f) << "the device image";
    EXPECT_FLOAT_EQ(ReadFloatThroughModel(model, i_ddmaTOnline, calPointLo), 75.0f) << "the device image";
    // At least two exchanges show that the reads went to the device rather than to a cache.
    EXPECT_GE(device.Device().Exchanges().size(), 2u) << "each read reached the device";
    EXPECT_GE(sink->Count("ShowObject"), 2u) << "each value read is shown";

    EXPECT_EQ(WriteFloatThroughModel(model, i_ddmaTOnline, calPointHi, 250.0f), i_BI_SUCCESS);
    // After the write, the image at kCalPointHiIndex holds the bytes for 250, so the write reached
    // the device.
    EXPECT_EQ(*device.Device().Image().Read(kTransducerSlot, kCalPointHiIndex), sampleimage::kFloat250);

    // The data set is saved as a byte array before the offline value changes.
    const SScriptResult saved = model.Call(u"SerializePersistentData");
    ASSERT_EQ(saved.hr, S_OK);
    ASSERT_EQ(saved.value.vt, VT_ARRAY | VT_UI1);
    const float offlineBefore = ReadFloatThroughModel(model, i_ddmaTOffline, calPointLo);
    // Changes the offline value after the save, for example from x to x+1, so that loading has
    // something to undo.
    EXPECT_EQ(WriteFloatThroughModel(model, i_ddmaTOffline, calPointLo, offlineBefore + 1.0f), i_BI_SUCCESS);
    ASSERT_EQ(model.Call(u"DeSerializePersistentData", {saved.value}).hr, S_OK);
    // Loading the saved bytes brings the offline value back from x+1 to x.
    EXPECT_FLOAT_EQ(ReadFloatThroughModel(model, i_ddmaTOffline, calPointLo), offlineBefore) << "the saved data set";

    EXPECT_EQ(manage->UnAdviseDirect(sinkId), S_OK);
}

TEST_F(ContextScriptTest, AScriptReadsAndWritesTheSampleDeviceOnlineAndReloadsItsDataSet)
{
    // The test holds the simulated device, so it outlives the whole session.
    plat::CComPtr<CSimulatedCommunication> device = plat::CreateComObject<CSimulatedCommunication>();
    RunOnlineContextScriptSession(*device);
    // After the session returns, the module reports that it can unload even though the test still
    // holds the device.
    EXPECT_EQ(m_devlore->CanUnloadNow(), S_OK) << "every object of the module is gone";
}

} // namespace
