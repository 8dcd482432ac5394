// The GUI marshaler over the sample device, MarshalMode 2 on one thread:
// the host's script session run once on the Context itself and once bound
// through IDDContextMarshal::Request, that is through a marshaler that the
// panel host made by name, gives the same reads, write and menu session;
// the panel advised on the marshaler sees every value read as a copy of
// its own; the marshaler's Context face hands out one types factory, one
// GUI proxy and a new communication proxy per read, all of which outlive
// it; the module unloads when the session ends.
#include "core/automation/Wrappers.h"
#include "core/com/ContextInterfaces.h"
#include "core/com/Context.h"
#include "core/processing/DeviceLibraryFolders.h"
#include "core/processing/LibraryContextInterface.h"
#include "core/processing/ProcessingModel.h"
#include "core/processing/DataStoreInterface.h"
#include "devices/demo/DemoObjectIds.h"
#include "devices/demo/testsupport/OnlineContext.h"
#include "devices/demo/testsupport/SampleImageBytes.h"
#include "devices/simulator/SimulatedCommunication.h"
#include "platform/com/ClassTable.h"
#include "platform/loop/EventLoop.h"
#include "testsupport/RecordingGUISink.h"
#include "testsupport/RegisteredDevloreTest.h"
#include "testsupport/platform/ScopedEnvironmentVariable.h"
#include "testsupport/platform/ScriptClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

// Slot and indices of the transducer records that StartOnlineContext puts into the simulated
// image.
constexpr std::int32_t kTransducerSlot = 2;
constexpr std::int32_t kCalPointHiIndex = 27;
constexpr std::int32_t kCalPointLoIndex = 28;
constexpr std::int32_t kSensorHiLimIndex = 25;
constexpr std::int32_t kUnitIndex = 34;

// The current loop's thread id. Both Request calls and the marshaler's Init use it, so they name
// the same thread.
LONG PanelThread() { return static_cast<LONG>(plat::CEventLoop::Current().ThreadId()); }

// What one client session gave, to be compared between the roads.
struct SMarshalerDemoRun {
    float sensorHiLim = -1.0f;
    float calPointHi = -1.0f;
    float calPointLo = -1.0f;
    LONG written = -1;
    std::vector<std::uint8_t> calPointHiImage;
    std::vector<LONG> menuSteps;
    std::string serviceNote;
    std::size_t shown = 0;
    bool operator==(const SMarshalerDemoRun&) const = default;
};

// Reads the variable from the device, then fetches its value object and takes the Float property;
// any other variant type gives -1, which fails the callers' float checks.
float ReadFloatThrough(const CScriptObject& model, i_enumDDAccessType access, const SScriptResult& definition)
{
    EXPECT_EQ(model.Call(u"ReadVariable", {INT(access), definition.value}).hr, S_OK);
    const SScriptResult value = model.Call(u"ReadVariableValue", {INT(access), definition.value});
    EXPECT_EQ(value.hr, S_OK);
    const SScriptResult number = value.Object().Get(u"Float");
    return number.value.vt == VT_R4 ? number.value.fltVal : -1.0f;
}

// The service note edited in an offline menu session; each step's boolean.
std::vector<LONG> RunServiceMenuSession(const CScriptObject& model, const CScriptObject& offline)
{
    const plat::CVariant access(static_cast<INT>(i_ddmaTOffline));
    // Both definitions come from the offline status object, and the menu runs offline too.
    const SScriptResult menuDef = offline.Get(u"DefinitionById", {INT(demo::kServiceMenu)});
    const SScriptResult noteDef = offline.Get(u"DefinitionById", {INT(demo::kServiceNote)});
    const SScriptResult menu = model.Call(u"StartMenu", {access, menuDef.value});
    if (FAILED(menu.hr) || menu.Object().IsEmpty()) {
        ADD_FAILURE() << "StartMenu";
        return {};
    }
    // The menu through its wrapper, as a panel reads it.
    const CDDMenuItemList* items = Unwrap(static_cast<ICDDMenu*>(menu.value.pdispVal))->getcMenuItems();
    INT note = -1;
    for (std::int32_t i = 0; i < items->getCount(); ++i)
        if (items->getcItem(i)->getcDefinition()->getID() == demo::kServiceNote)
            note = i;
    // The note's offline variable gets its new text before the menu steps, and ExecuteMenuObject
    // is passed that variable.
    const SScriptResult edited = model.Get(u"Variable", {access, noteDef.value});
    EXPECT_EQ(edited.Object().Put(u"ValueAsVariant", plat::CVariant(u"Seal new")), S_OK);
    std::vector<LONG> steps;
    // All four calls run while the braced list is built, left to right. So Enter, Execute, Exit
    // object and ExitMenu happen in that order before any result is stored. Each step records its
    // boolean on success or its HRESULT on failure.
    for (const SScriptResult& step : {model.Call(u"EnterMenuObject", {access, menu.value, note}),
                                      model.Call(u"ExecuteMenuObject", {access, menu.value, edited.value, note}),
                                      model.Call(u"ExitMenuObject", {access, menu.value, note}),
                                      model.Call(u"ExitMenu", {access, menuDef.value})})
        steps.push_back(SUCCEEDED(step.hr) ? step.value.boolVal : step.hr);
    return steps;
}

// The host's session on `client` (the Context, or what Request answered):
// the upload menu's calibration points read online, one written, the
// service note edited offline.
SMarshalerDemoRun RunClientSession(const CScriptObject& client, CSimulatedCommunication& device)
{
    SMarshalerDemoRun run;
    const CScriptObject model = client.Get(u"ProcessingModel").Object();
    const CScriptObject online = client.Get(u"Status", {INT(i_ddmaTOnline)}).Object();
    const CScriptObject offline = client.Get(u"Status", {INT(i_ddmaTOffline)}).Object();
    // Without these three objects nothing below can run; the returned run keeps its initial values
    // and so differs from the other road.
    if (model.IsEmpty() || online.IsEmpty() || offline.IsEmpty()) {
        ADD_FAILURE() << "the client hands out its model and status objects";
        return run;
    }
    const SScriptResult sensorHiLim = online.Get(u"DefinitionById", {INT(demo::kSensorHiLim)});
    const SScriptResult calPointHi = online.Get(u"DefinitionById", {INT(demo::kCalPointHi)});
    const SScriptResult calPointLo = online.Get(u"DefinitionById", {INT(demo::kCalPointLo)});
    run.sensorHiLim = ReadFloatThrough(model, i_ddmaTOnline, sensorHiLim);
    run.calPointHi = ReadFloatThrough(model, i_ddmaTOnline, calPointHi);
    run.calPointLo = ReadFloatThrough(model, i_ddmaTOnline, calPointLo);

    // The write goes through a value object read for the variable: its value becomes 250 and
    // WriteVariableValue sends it. written holds the returned long on success and the HRESULT
    // otherwise.
    const SScriptResult value = model.Call(u"ReadVariableValue", {INT(i_ddmaTOnline), calPointHi.value});
    EXPECT_EQ(value.Object().Put(u"ValueAsVariant", FLOAT(250.0f)), S_OK);
    const SScriptResult written = model.Call(u"WriteVariableValue", {INT(i_ddmaTOnline), calPointHi.value, value.value});
    run.written = SUCCEEDED(written.hr) ? written.value.lVal : written.hr;
    // Read after the write, so a successful write leaves kFloat250 here; with no record in the
    // image the field stays empty.
    if (const auto image = device.Device().Image().Read(kTransducerSlot, kCalPointHiIndex))
        run.calPointHiImage = *image;

    run.menuSteps = RunServiceMenuSession(model, offline);
    // Read back offline after the menu session, so the result reflects what the menu's execute
    // stored; a value that is not a string gives "no text".
    const SScriptResult note = model.Call(u"ReadVariableValue", {INT(i_ddmaTOffline),
                                                                 offline.Get(u"DefinitionById", {INT(demo::kServiceNote)}).value});
    const SScriptResult text = note.Object().Get(u"String");
    run.serviceNote = text.value.vt == VT_BSTR ? plat::BstrToAnsi(text.value.bstrVal) : "no text";
    return run;
}

class GUIMarshalerDemoTest : public CRegisteredDevloreTest {
protected:
    void SetUp() override
    {
        CRegisteredDevloreTest::SetUp();
        m_registry.CreateKey(u"SOFTWARE\\Kavex\\EDD");
        // Set before any Context is made in the test, so every Context here runs with MarshalMode
        // 2.
        m_registry.SetValue(u"SOFTWARE\\Kavex\\EDD", u"MarshalMode", plat::CRegistryValue::FromDWord(2));
    }

    // A Context by name with the sample device online behind the simulated
    // DP-V1 device as the main communication object (mode 3).
    CScriptObject StartOnlineContext(CSimulatedCommunication& device)
    {
        // The image is filled before Init, so the first reads see 1500 for the limit and the high
        // point, and 75 for the low point.
        device.Device().Image().Put(kTransducerSlot, kCalPointHiIndex, sampleimage::kFloat1500);
        device.Device().Image().Put(kTransducerSlot, kCalPointLoIndex, sampleimage::kFloat75);
        device.Device().Image().Put(kTransducerSlot, kSensorHiLimIndex, sampleimage::kFloat1500);
        device.Device().Image().Put(kTransducerSlot, kUnitIndex, sampleimage::kUnitBar);
        CScriptObject context = CScriptObject::Create(u"Devlore.Context");
        EXPECT_FALSE(context.IsEmpty());
        // Init loads the demo library by name. Then come the model, the simulated device as main
        // communication object, communicate mode, and finally the online FDT state.
        EXPECT_EQ(context.Call(u"Init", {u"demo"}).hr, S_OK);
        EXPECT_EQ(context.Call(u"InitProcessingModel").hr, S_OK);
        EXPECT_EQ(context.Call(u"SetMainCommunicationObject", {static_cast<IDispatch*>(&device)}).hr, S_OK);
        EXPECT_EQ(context.Get(u"Communication").Object().Put(u"CommunicationMode", INT(i_kvxMCommunicate)), S_OK);
        PutFdtStateOnline(context.Get());
        return context;
    }

    // What the panel host does on its thread: no context for the thread
    // yet, so a marshaler by name, bound to the Context, the panel advised
    // on it; then the context for the thread.
    CScriptObject BindPanelThroughRequest(const CScriptObject& context, IDDGUI* panel, LONG& panelId)
    {
        plat::CComPtr<IDDContextMarshal> contextMarshal;
        EXPECT_EQ(context.Get()->QueryInterface(IDDContextMarshal::kIid, contextMarshal.OutVoid()), S_OK);
        plat::CComPtr<IDDContext> requested;
        // With no marshaler yet for this thread, Request succeeds but answers null.
        EXPECT_EQ(contextMarshal->Request(PanelThread(), requested.Out()), S_OK);
        EXPECT_EQ(requested.Get(), nullptr) << "no marshaler for the thread yet";

        // By its management face: the marshaler does not answer IDispatch.
        plat::CComPtr<IDDGUIMarshalManage> manage;
        // Made by name. If this fails, the test gets an empty client and stops at ASSERT_FALSE.
        EXPECT_EQ(plat::CreateInstanceByName(u"Devlore.DDGUIMarshaler", IDDGUIMarshalManage::kIid, manage.OutVoid()),
                  S_OK);
        if (!manage)
            return CScriptObject();
        plat::CComPtr<IDDContext> contextFace;
        context.Get()->QueryInterface(IDDContext::kIid, contextFace.OutVoid());
        // Binds the marshaler to the Context's IDDContext face and this thread, then advises the
        // panel. The manage face is kept so UnadvisePanel can reach it.
        EXPECT_EQ(manage->Init(contextFace.Get(), PanelThread()), S_OK);
        EXPECT_EQ(manage->Advise(panel, &panelId), S_OK);
        m_marshalerManage = manage;

        // Now the same Request answers the marshaler bound above, which the test drives as a
        // script object.
        EXPECT_EQ(contextMarshal->Request(PanelThread(), requested.Out()), S_OK);
        return CScriptObject(plat::CComPtr<IDispatch>(requested.Get()));
    }

    // Requires BindPanelThroughRequest to have run. Dropping the kept manage face lets the
    // marshaler go, which the module's unload check needs.
    void UnadvisePanel(LONG panelId)
    {
        EXPECT_EQ(m_marshalerManage->Unadvise(panelId), S_OK);
        m_marshalerManage.Reset();
    }

    // Points the library search at the demo device folder so that Init can find "demo".
    CScopedEnvironmentVariable m_folder {kDeviceLibraryPathVariable, DEMO_DEVICE_FOLDER};
    plat::CComPtr<IDDGUIMarshalManage> m_marshalerManage;
};

// The session on the Context itself, its panel a direct sink of the GUI
// dispatcher.
SMarshalerDemoRun RunDirectRoad(const CScriptObject& context, CSimulatedCommunication& device)
{
    // The GUI dispatcher's manage face; the panel becomes a direct sink with no marshaler in
    // between.
    plat::CComPtr<IDDGUIManage> manage;
    context.Get(u"DDDTMGUI").Object().Get()->QueryInterface(IDDGUIManage::kIid, manage.OutVoid());
    plat::CComPtr<CRecordingGUISink> panel = plat::CreateComObject<CRecordingGUISink>();
    LONG panelId = 0;
    EXPECT_EQ(manage->AdviseDirect(panel.Get(), &panelId), S_OK);
    SMarshalerDemoRun run = RunClientSession(context, device);
    // Counted before the panel is unadvised, the same way the marshaled run counts it.
    run.shown = panel->Count("ShowObject");
    EXPECT_EQ(manage->UnAdviseDirect(panelId), S_OK);
    return run;
}

TEST_F(GUIMarshalerDemoTest, AClientBoundThroughRequestGetsTheDirectRoadsResults)
{
    // Each road gets its own simulated device, so the second run starts from the same image, not
    // from the 250 the first one wrote.
    plat::CComPtr<CSimulatedCommunication> directDevice = plat::CreateComObject<CSimulatedCommunication>();
    SMarshalerDemoRun direct;
    {
        const CScriptObject context = StartOnlineContext(*directDevice);
        direct = RunDirectRoad(context, *directDevice);
        EXPECT_EQ(context.Call(u"Disconnect").hr, S_OK);
    }
    EXPECT_FLOAT_EQ(direct.sensorHiLim, 1500.0f) << "the device image";
    EXPECT_FLOAT_EQ(direct.calPointLo, 75.0f);
    EXPECT_EQ(direct.written, i_BI_SUCCESS);
    // The written 250 reached the device image.
    EXPECT_EQ(direct.calPointHiImage, sampleimage::kFloat250);
    EXPECT_EQ(direct.menuSteps, (std::vector<LONG>(4, VARIANT_TRUE)));
    EXPECT_EQ(direct.serviceNote, "Seal new");
    EXPECT_GE(direct.shown, 3u) << "each value read is shown";

    plat::CComPtr<CSimulatedCommunication> device = plat::CreateComObject<CSimulatedCommunication>();
    {
        const CScriptObject context = StartOnlineContext(*device);
        plat::CComPtr<CRecordingGUISink> panel = plat::CreateComObject<CRecordingGUISink>();
        LONG panelId = 0;
        const CScriptObject client = BindPanelThroughRequest(context, panel.Get(), panelId);
        ASSERT_FALSE(client.IsEmpty());
        EXPECT_NE(client.Get(), context.Get()) << "the marshaler, not the Context";
        SMarshalerDemoRun marshaled = RunClientSession(client, *device);
        marshaled.shown = panel->Count("ShowObject");
        EXPECT_EQ(marshaled, direct) << "the same results on both roads";

        UnadvisePanel(panelId);
        EXPECT_EQ(context.Call(u"Disconnect").hr, S_OK);
    }
    // Checked after the scope ends and the panel's advice is dropped, so no object of the module
    // may still be held.
    EXPECT_EQ(m_devlore->CanUnloadNow(), S_OK) << "every object of the module is gone";
}

TEST_F(GUIMarshalerDemoTest, APanelSeesEachValueReadAsACopyOfItsOwn)
{
    plat::CComPtr<CSimulatedCommunication> device = plat::CreateComObject<CSimulatedCommunication>();
    {
        const CScriptObject context = StartOnlineContext(*device);
        plat::CComPtr<CRecordingGUISink> panel = plat::CreateComObject<CRecordingGUISink>();
        std::vector<std::int32_t> shownIds;
        // Each shown object is unwrapped to the object behind it. For a variable, its id is
        // recorded and its value overwritten with -999, which must reach neither the store nor the
        // read result.
        panel->OnCall("ShowObject", [&](const SRecordedCall& call) {
            CDDObject* shown = Unwrap(static_cast<ICDDObject*>(call.objects[0]));
            ASSERT_NE(shown, nullptr) << "an object rebuilt here";
            // Commands and response codes are shown too.
            if (CDDVariable* variable = shown->CastToVariable()) {
                shownIds.push_back(variable->getDefinitionID());
                variable->putValue(CDDCommonVariant(-999.0f));
            }
        });
        LONG panelId = 0;
        const CScriptObject client = BindPanelThroughRequest(context, panel.Get(), panelId);
        const CScriptObject model = client.Get(u"ProcessingModel").Object();
        const CScriptObject online = client.Get(u"Status", {INT(i_ddmaTOnline)}).Object();
        const SScriptResult limit = online.Get(u"DefinitionById", {INT(demo::kSensorHiLim)});
        EXPECT_FLOAT_EQ(ReadFloatThrough(model, i_ddmaTOnline, limit), 1500.0f)
            << "the copy changed by the panel leaves the store alone";
        EXPECT_NE(std::find(shownIds.begin(), shownIds.end(), demo::kSensorHiLim), shownIds.end())
            << "the value read was shown";
        // The stored variable itself, read again, still holds 1500.
        const SScriptResult stored = model.Get(u"Variable", {INT(i_ddmaTOnline), limit.value});
        EXPECT_FLOAT_EQ(stored.Object().Get(u"Value").Object().Get(u"Float").value.fltVal, 1500.0f);

        UnadvisePanel(panelId);
        EXPECT_EQ(context.Call(u"Disconnect").hr, S_OK);
    }
    EXPECT_EQ(m_devlore->CanUnloadNow(), S_OK);
}

TEST_F(GUIMarshalerDemoTest, TheContextFaceHandsOutOneFactoryOneGUIProxyAndANewCommunicationProxyPerRead)
{
    plat::CComPtr<CSimulatedCommunication> device = plat::CreateComObject<CSimulatedCommunication>();
    plat::CComPtr<IDispatch> factory;
    plat::CComPtr<IDispatch> guiProxy;
    plat::CComPtr<IDispatch> communication;
    plat::CComPtr<IDispatch> made;
    plat::CComPtr<IDDProcessingModel> model;
    {
        const CScriptObject context = StartOnlineContext(*device);
        plat::CComPtr<CRecordingGUISink> panel = plat::CreateComObject<CRecordingGUISink>();
        LONG panelId = 0;
        const CScriptObject client = BindPanelThroughRequest(context, panel.Get(), panelId);

        plat::CComPtr<IDDContext> face;
        // The marshaler's IDDContext face, and through it the processing model face, both taken
        // before ProcessingModel is asked for.
        ASSERT_EQ(client.Get()->QueryInterface(IDDContext::kIid, face.OutVoid()), S_OK);
        VARIANT_BOOL modified = VARIANT_TRUE;
        ASSERT_EQ(face->QueryInterface(IDDProcessingModel::kIid, model.OutVoid()), S_OK);
        EXPECT_EQ(model->get_Modified(&modified), E_FAIL) << "before ProcessingModel was asked for";

        // Each property is read twice. The same pointer twice means one object is handed out;
        // different pointers mean a new one per read.
        const SScriptResult factories[] = {client.Get(u"TypesFactory"), client.Get(u"TypesFactory")};
        EXPECT_EQ(factories[0].value.pdispVal, factories[1].value.pdispVal) << "one factory";
        const SScriptResult guis[] = {client.Get(u"DDDTMGUI"), client.Get(u"DDDTMGUI")};
        EXPECT_EQ(guis[0].value.pdispVal, guis[1].value.pdispVal) << "one GUI proxy";
        EXPECT_NE(guis[0].value.pdispVal, context.Get(u"DDDTMGUI").value.pdispVal) << "not the dispatcher";
        const SScriptResult communications[] = {client.Get(u"Communication"), client.Get(u"Communication")};
        ASSERT_EQ(communications[0].hr, S_OK);
        EXPECT_NE(communications[0].value.pdispVal, communications[1].value.pdispVal) << "a new proxy per read";

        ASSERT_EQ(client.Get(u"ProcessingModel").hr, S_OK);
        EXPECT_EQ(model->get_Modified(&modified), S_OK) << "straight to the Context's model";
        EXPECT_EQ(client.Call(u"Disconnect").hr, E_FAIL) << "only the host disconnects the Context";

        // These references are kept past the scope to show that they outlive the Context and the
        // marshaler.
        factory = factories[0].value.pdispVal;
        guiProxy = guis[0].value.pdispVal;
        communication = communications[0].value.pdispVal;
        // A variable made through the factory, also kept past the scope.
        made = CScriptObject(factory).Call(u"NewCDDVariable").Object().Get();
        ASSERT_TRUE(made);
        UnadvisePanel(panelId);
        EXPECT_EQ(context.Call(u"Disconnect").hr, S_OK);
    }
    // The kept model face holds the marshaler alone now; what the marshaler
    // made outlives it.
    EXPECT_EQ(model->get_Modified(nullptr), E_POINTER) << "the kept model still answers";
    // Releasing the model face lets the marshaler go; the factory and the variable it made must
    // still work after that.
    model.Reset();
    EXPECT_EQ(CScriptObject(factory).Call(u"NewCDDMenu").hr, S_OK) << "the factory holds its registry";
    EXPECT_EQ(CScriptObject(made).Get(u"Label").hr, S_OK);
    // Each kept reference is released before asking whether the module can unload.
    factory.Reset();
    guiProxy.Reset();
    communication.Reset();
    made.Reset();
    EXPECT_EQ(m_devlore->CanUnloadNow(), S_OK) << "every object of the module is gone";
}

} // namespace
