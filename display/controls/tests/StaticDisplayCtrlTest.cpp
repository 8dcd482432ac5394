// The static value display binds to a variable: what Initialize attaches,
// how EnableObservers starts it and Disconnect lets everything go; the
// module Valuelens registered as an installation registers it.
#include "display/controls/StaticDisplayCtrl.h"
#include "display/base/VariantVector.h"
#include "display/controls/tests/RecordingReceiver.h"
#include "platform/com/ClassTable.h"
#include "platform/joinery/SDKObserverAttribute.h"
#include "platform/joinery/testing/DispatchCall.h"
#include "platform/joinery/testing/FaceNames.h"
#include "platform/joinery/testing/ScriptedSDKManager.h"
#include "platform/loop/LoopVirtualClock.h"
#include "platform/base/CodePage.h"
#include "platform/registry/Registry.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/commctrl/CommonControls.h"
#include "platform/ui/host/AxHostWindow.h"
#include "platform/ui/host/testing/RecordingContainer.h"
#include "testsupport/RecordingGuiModel.h"
#include "testsupport/RegisteredDevlore.h"
#include "testsupport/platform/ComTest.h"
#include "testsupport/platform/TestRegistry.h"

#include <algorithm>
#include <functional>
#include <optional>

namespace {

// Builds the model's text record for one item. text1 is what the fixed-text types show, and text2
// becomes the label with ": " appended. A nonzero labelReference makes Initialize also attach the
// label-reference observer, as the attachment table expects.
guimodel::SItemTexts Texts(std::u16string text1, std::u16string text2, LONG labelReference = 0)
{
    guimodel::SItemTexts texts;
    texts.text1 = std::move(text1);
    texts.text2 = std::move(text2);
    texts.labelReference = labelReference;
    return texts;
}

// The data type equals kFloatDataType and the item size stays 80. Only the attribute varies: 1 and
// 2 select the two enumeration observer kinds in the attachment table.
guimodel::SItemType Type(LONG itemAttribute = 0)
{
    guimodel::SItemType type;
    type.dataType = 1;
    type.itemSize = 80;
    type.itemAttribute = itemAttribute;
    return type;
}

// The item's default format. formatFlag 1 makes Initialize attach the format observer, and the
// language-change test shows that this format wins back over one delivered later.
guimodel::SItemDetails Details(LONG formatFlag = 0)
{
    guimodel::SItemDetails details;
    details.format = u"%5.2f";
    details.formatFlag = formatFlag;
    return details;
}

using joinery::CScriptedSDKManager;
using joinery::kOfflineAccess;
using joinery::kOnlineAccess;
using valuelens::CStaticDisplayCtrl;

// The variable every control here binds to. FillModelAndManager registers it with the manager and
// gives it texts, a type and details in the model.
constexpr const char16_t* kVariable = u"PRESSURE";
// Used as the status reference. It is registered with the manager but has no entries in the model.
constexpr const char16_t* kReference = u"PRESSURE_STATUS";
// The presentation name MakeControl gives every control; settings such as ShowCommunicationStatus
// and HeaderBackgroundColor are stored under it.
constexpr const char16_t* kSection = u"Panel";
// Passed to SetItemInformation in the range and format tests that need a floating-point item.
constexpr LONG kFloatDataType = 1;
// An integer type, used with a "%d" format to show that fixed text is not formatted as a number.
constexpr LONG kUnsignedDataType = 7;

// Observer kinds as the SDK manager numbers them.
enum EKind : LONG {
    // These values are compared directly with the kinds the scripted manager stores with each
    // sink, so a wrong number makes Attached and Enabled look under another kind.
    kValue = 1,
    kUnit = 15,
    kRanges = 7,
    kStatus = 4,
    kFormat = 10,
    kLabelRef = 11,
    kEnums = 8,
    kEnums2 = 9,
    kValidity = 5,
    kHandling = 6,
};

class StaticDisplayCtrlTest : public CComTest {
protected:
    void SetUp() override
    {
        // The base SetUp runs first, so COM is up before the module is registered.
        CComTest::SetUp();
        std::string error;
        // Registering the module makes CreateInstanceByName, the callback classes Initialize
        // creates, and CanUnloadNow work. The assertion ends the test with the registration error
        // text.
        m_module = CRegisteredDevlore::Register(VALUELENS_MODULE, error);
        ASSERT_TRUE(m_module) << error;
        // A visible popup that serves as parent for MakeControl's window; TearDown destroys it.
        m_parent = CreateWindowExW(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 0, 600, 200, nullptr, nullptr,
                                   nullptr, nullptr);
        // The members already hold a fresh model and manager from their initialisers, so only
        // their contents need filling here.
        FillModelAndManager();
    }
    void TearDown() override
    {
        // The control is disconnected and closed first, then the parent window goes, and the
        // manager and model are released only after the control has let them go.
        ReleaseControl();
        DestroyWindow(m_parent);
        m_manager.Reset();
        m_model.Reset();
        CComTest::TearDown();
    }

    // A new control over a new model and manager, for one case of a table.
    void Restart()
    {
        // Each table case starts with no control and with a fresh, refilled model and manager, so
        // attachment counts from one case cannot carry over into the next.
        ReleaseControl();
        m_model = plat::CreateComObject<CRecordingGuiModel>();
        m_manager = plat::CreateComObject<CScriptedSDKManager>();
        FillModelAndManager();
    }
    void FillModelAndManager()
    {
        // Registers the three variables a control may observe: the main one, the status reference
        // and the communication status.
        m_manager->AddVariable(kVariable, 7);
        m_manager->AddVariable(kReference, 8);
        m_manager->AddVariable(std::u16string(CStaticDisplayCtrl::kCommunicationStatusVariable), 9);
        // Only the main variable gets texts, a type and details; tests that need other model data
        // overwrite these after this point.
        m_model->SetItemTexts(kVariable, Texts(u"fixed text", u"Pressure"));
        m_model->SetItemType(kVariable, Type());
        m_model->SetItemDetails(kVariable, Details());
    }
    void ReleaseControl()
    {
        // Does nothing when no control was made, as in the tests that create theirs by ProgID.
        if (!m_control)
            return;
        // Disconnect runs before Close, and the reference is dropped last.
        m_control->Disconnect();
        m_control->Close();
        m_control.Reset();
    }

    CStaticDisplayCtrl& MakeControl()
    {
        // The window is 339 by 57 inside m_parent, the size the template test expects GetSize to
        // report.
        m_control = plat::CreateComObject<CStaticDisplayCtrl>();
        HWND window = nullptr;
        EXPECT_EQ(m_control->CreateControlWindow(m_parent, RECT{0, 0, 339, 57}, TRUE, &window), S_OK) << "window";
        // The presentation name is set before any Initialize, because the settings the tests store
        // are kept under kSection.
        m_control->SetPresentationName(plat::CBstr(kSection).Get());
        return *m_control;
    }
    // The model and the manager are passed as their interfaces. status selects the access row: 0
    // puts sinks on the offline row and 1 on the online row, as the EnableObservers test shows.
    HRESULT Initialize(LONG status = 0)
    {
        const plat::CBstr name(kVariable);
        return m_control->Initialize(name.Get(), nullptr, nullptr, 0, nullptr, nullptr,
                                     static_cast<IGuiModel*>(m_model.Get()),
                                     static_cast<ISDKManager*>(m_manager.Get()), nullptr, status);
    }
    // What the value window shows.
    std::u16string ValueText() const
    {
        // The buffer holds 255 characters plus the terminator; GetWindowTextW cuts longer text.
        char16_t text[256] = {};
        GetWindowTextW(m_control->GetValueWindow(), text, 256);
        return text;
    }
    // Counts the sinks the manager holds for a variable, access row and kind. The defaults are the
    // main variable on the offline row, the row Initialize(0) uses.
    std::size_t Attached(LONG kind, const char16_t* variable = kVariable, LONG access = kOfflineAccess) const
    {
        return m_manager->AttachedSinks(variable, access, kind);
    }
    // Counts only the sinks EnableObservers has switched on. A sink that is attached but not
    // enabled counts in Attached but not here.
    std::size_t Enabled(LONG kind, const char16_t* variable = kVariable, LONG access = kOfflineAccess) const
    {
        return m_manager->EnabledSinks(variable, access, kind);
    }

    CTestRegistry m_registry;
    plat::CLoopVirtualClock m_clock{1000};
    // Declared after the clock it installs, so the clock is constructed before the scope and
    // destroyed after it.
    plat::CScopedClock m_clockScope{m_clock};
    std::unique_ptr<CRegisteredDevlore> m_module;
    // Created here so that FillModelAndManager in SetUp has objects to fill; Restart replaces
    // both.
    plat::CComPtr<CRecordingGuiModel> m_model = plat::CreateComObject<CRecordingGuiModel>();
    plat::CComPtr<CScriptedSDKManager> m_manager = plat::CreateComObject<CScriptedSDKManager>();
    plat::CComPtr<CStaticDisplayCtrl> m_control;
    HWND m_parent = nullptr;
};

TEST_F(StaticDisplayCtrlTest, InitializeAttachesTheKindsItsConditionsName)
{
    // Kept as a std::u16string so that its c_str pointer stays valid while the optional list below
    // holds it.
    const std::u16string communication(CStaticDisplayCtrl::kCommunicationStatusVariable);
    struct SAttachment {
        LONG kind;
        const char16_t* variable;
    };
    struct SCase {
        const char* name;
        std::function<void(CRecordingGuiModel&, CStaticDisplayCtrl&)> setUp;
        std::vector<SAttachment> extra;
    };
    // Each case names only the attachments it adds to the four standard ones. Every optional pair
    // it does not name must be absent.
    const SCase cases[] = {
        {"always: value, unit, ranges, status as kind 4", [](CRecordingGuiModel&, CStaticDisplayCtrl&) {}, {}},
        {"a format flag",
         [](CRecordingGuiModel& model, CStaticDisplayCtrl&) {
             model.SetItemDetails(kVariable, Details(1));
         },
         {{kFormat, kVariable}}},
        {"a label reference",
         [](CRecordingGuiModel& model, CStaticDisplayCtrl&) {
             model.SetItemTexts(kVariable, Texts(u"", u"Pressure", 1));
         },
         {{kLabelRef, kVariable}}},
        {"item attribute 1",
         [](CRecordingGuiModel& model, CStaticDisplayCtrl&) {
             model.SetItemType(kVariable, Type(1));
         },
         {{kEnums, kVariable}}},
        {"item attribute 2",
         [](CRecordingGuiModel& model, CStaticDisplayCtrl&) {
             model.SetItemType(kVariable, Type(2));
         },
         {{kEnums2, kVariable}}},
        {"a status reference",
         [](CRecordingGuiModel&, CStaticDisplayCtrl& control) {
             // A status reference adds a value observer on the reference variable.
             control.SetStatusVarRef(plat::CBstr(kReference).Get());
         },
         {{kValue, kReference}}},
        {"in the header",
         [](CRecordingGuiModel&, CStaticDisplayCtrl& control) { control.SetInHeader(1, nullptr); },
         {{kValidity, kVariable}}},
        {"control type 13 observes the handling",
         [](CRecordingGuiModel&, CStaticDisplayCtrl& control) { control.SetType(0, 1, 13); },
         {{kHandling, kVariable}}},
        {"control type 13 with a reference observes the reference's handling",
         [](CRecordingGuiModel&, CStaticDisplayCtrl& control) {
             // With a reference set, the handling observer moves from the main variable to the
             // reference, and the reference's value is observed as well.
             control.SetType(0, 1, 13);
             control.SetStatusVarRef(plat::CBstr(kReference).Get());
         },
         {{kHandling, kReference}, {kValue, kReference}}},
        {"the communication status in the header with the state-icon mode",
         [](CRecordingGuiModel& model, CStaticDisplayCtrl& control) {
             // The communication observer needs the setting, the header and the state-icon mode
             // together. The next case drops only the mode and gets no communication observer.
             model.SetSetting(kSection, u"ShowCommunicationStatus", u"Enabled");
             control.SetInHeader(1, nullptr);
             control.SetStateIconMode(1);
         },
         {{kValidity, kVariable}, {kValue, CStaticDisplayCtrl::kCommunicationStatusVariable.data()}}},
        {"no communication status without the state-icon mode",
         [](CRecordingGuiModel& model, CStaticDisplayCtrl& control) {
             model.SetSetting(kSection, u"ShowCommunicationStatus", u"Enabled");
             control.SetInHeader(1, nullptr);
         },
         {{kValidity, kVariable}}},
    };
    // These four must be attached exactly once, and not yet enabled, after Initialize in every
    // case.
    const std::vector<SAttachment> always = {{kValue, kVariable}, {kUnit, kVariable}, {kRanges, kVariable},
                                             {kStatus, kVariable}};
    // Every conditional pair. Each must have exactly one sink when its case names it and none
    // otherwise, so an unexpected extra attachment fails as well.
    const std::vector<SAttachment> optional = {
        {kFormat, kVariable},  {kLabelRef, kVariable}, {kEnums, kVariable},   {kEnums2, kVariable},
        {kValidity, kVariable}, {kHandling, kVariable}, {kHandling, kReference}, {kValue, kReference},
        {kValue, communication.c_str()}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        CStaticDisplayCtrl& control = MakeControl();
        c.setUp(*m_model, control);
        EXPECT_EQ(Initialize(), S_OK) << "result";
        for (const SAttachment& a : always) {
            EXPECT_EQ(Attached(a.kind, a.variable), 1u) << "always kind " << a.kind;
            EXPECT_EQ(Enabled(a.kind, a.variable), 0u) << "attached disabled, kind " << a.kind;
        }
        for (const SAttachment& a : optional) {
            // Variables are compared by content through u16string_view rather than by pointer,
            // because the case table and this list hold different pointers to the communication
            // variable's text.
            const bool expected = std::any_of(c.extra.begin(), c.extra.end(), [&](const SAttachment& e) {
                return e.kind == a.kind && std::u16string_view(e.variable) == a.variable;
            });
            EXPECT_EQ(Attached(a.kind, a.variable), expected ? 1u : 0u) << "optional kind " << a.kind;
        }
        // Checked in every case: the status item ends up with kind kStatus, whatever else the case
        // set up.
        EXPECT_EQ(control.GetStatusItem().GetKind(), kStatus) << "kind 30 refused, kind 4 taken";
    }
}

TEST_F(StaticDisplayCtrlTest, EnableObserversStartsTheStatusRowOnlyAfterInitialize)
{
    CStaticDisplayCtrl& control = MakeControl();
    // EnableObservers before Initialize still answers S_OK and does not mark the control
    // initialised.
    EXPECT_EQ(control.EnableObservers(0), S_OK) << "before Initialize";
    EXPECT_FALSE(control.IsInitialised()) << "still not initialised";

    control.SetStatusVarRef(plat::CBstr(kReference).Get());
    // Status 1 puts the sinks only on the online row.
    ASSERT_EQ(Initialize(1), S_OK) << "online";
    EXPECT_EQ(Attached(kValue, kVariable, kOnlineAccess), 1u) << "the online row";
    EXPECT_EQ(Attached(kValue, kVariable, kOfflineAccess), 0u) << "not the offline row";
    control.EnableObservers(0);
    for (const LONG kind : {kValue, kUnit, kRanges, kStatus})
        EXPECT_EQ(Enabled(kind, kVariable, kOnlineAccess), 1u) << "enabled kind " << kind;
    EXPECT_EQ(Enabled(kValue, kReference, kOnlineAccess), 1u) << "the status reference";
    // A value on the reference leaves the shown text empty; only a value on the main variable
    // fills it.
    m_manager->Deliver(kReference, kOnlineAccess, kValue, plat::CVariant(5.0));
    EXPECT_EQ(control.GetShownText(), u"") << "the reference's value arrives with callback id 1, not as the value";
    m_manager->Deliver(kVariable, kOnlineAccess, kValue, plat::CVariant(5.0));
    EXPECT_NE(control.GetShownText(), u"") << "the value arrives with callback id 0";
}

TEST_F(StaticDisplayCtrlTest, AValueAndItsUnitArriveThroughTheObservers)
{
    CStaticDisplayCtrl& control = MakeControl();
    ASSERT_EQ(Initialize(), S_OK);
    control.EnableObservers(0);
    // The unit is delivered before the value; both arrive on the offline row that Initialize(0)
    // used.
    m_manager->Deliver(kVariable, kOfflineAccess, kUnit, plat::CVariant(u"bar"));
    m_manager->Deliver(kVariable, kOfflineAccess, kValue, plat::CVariant(12.34));
    EXPECT_EQ(control.GetUnitLink().GetText(), u"bar") << "the unit through its callback";
    EXPECT_NE(control.GetShownText().find(u"12.34"), std::u16string::npos) << "the value through the own sink";
    // The label is text2 of the model's texts with ": " appended.
    EXPECT_EQ(control.GetLabelLink().GetText(), u"Pressure: ") << "the label";
}

TEST_F(StaticDisplayCtrlTest, FixedTextTypesShowTextOneAndObserveNothing)
{
    // Both parameter types that show text1 as fixed text; neither may attach any of the four
    // standard observer kinds.
    for (const LONG parType : {1L, 7L}) {
        SCOPED_TRACE(parType);
        Restart();
        CStaticDisplayCtrl& control = MakeControl();
        control.SetType(parType, 1, 0);
        EXPECT_EQ(Initialize(), S_OK) << "the details query's result";
        // The shown text is text1 with a leading blank.
        EXPECT_EQ(ValueText(), u" fixed text") << "text 1 with its leading blank";
        for (const LONG kind : {kValue, kUnit, kRanges, kStatus})
            EXPECT_EQ(Attached(kind), 0u) << "nothing attached, kind " << kind;
    }
}

TEST_F(StaticDisplayCtrlTest, AStatusReferenceSetLaterWaitsForTheNextInitialize)
{
    CStaticDisplayCtrl& control = MakeControl();
    ASSERT_EQ(Initialize(), S_OK);
    // A reference set after Initialize is not taken up by EnableObservers. Disconnect comes first
    // so that the second Initialize starts from a detached control.
    control.SetStatusVarRef(plat::CBstr(kReference).Get());
    control.EnableObservers(0);
    EXPECT_EQ(Attached(kValue, kReference), 0u) << "not before the next Initialize";
    control.Disconnect();
    ASSERT_EQ(Initialize(), S_OK);
    EXPECT_EQ(Attached(kValue, kReference), 1u) << "after it";
}

TEST_F(StaticDisplayCtrlTest, AnUnregisteredCallbackClassFailsInitializeAndLeavesItsItemsUnconnected)
{
    // With the module unregistered, the callback classes cannot be created. Initialize fails, but
    // the value is still attached to the control's own sink and can be enabled.
    ASSERT_EQ(m_module->Unregister(), S_OK);
    CStaticDisplayCtrl& control = MakeControl();
    EXPECT_TRUE(FAILED(Initialize())) << "the status callback cannot be created";
    EXPECT_EQ(Attached(kValue), 1u) << "the value still observed on the control's own sink";
    for (const LONG kind : {kUnit, kRanges, kStatus})
        EXPECT_EQ(Attached(kind), 0u) << "unconnected kind " << kind;
    control.EnableObservers(0);
    EXPECT_EQ(Enabled(kValue), 1u) << "the value enabled";
}

TEST_F(StaticDisplayCtrlTest, AnUnknownVariableShowsNothingAndFailsNothing)
{
    CStaticDisplayCtrl& control = MakeControl();
    // A variable the manager does not know: Initialize and EnableObservers still answer S_OK, and
    // nothing is shown.
    const plat::CBstr name(u"NOT_THERE");
    EXPECT_EQ(control.Initialize(name.Get(), nullptr, nullptr, 0, nullptr, nullptr,
                                 static_cast<IGuiModel*>(m_model.Get()), static_cast<ISDKManager*>(m_manager.Get()),
                                 nullptr, 0),
              S_OK)
        << "the callbacks were created";
    EXPECT_EQ(control.EnableObservers(0), S_OK) << "enable";
    EXPECT_EQ(control.GetShownText(), u"") << "nothing shown";
}

TEST_F(StaticDisplayCtrlTest, DisconnectDetachesEverythingAndTheModuleCanUnload)
{
    // Format flag 1 adds the format observer, so Disconnect is also checked to detach that one.
    m_model->SetItemDetails(kVariable, Details(1));
    plat::CComPtr<IBaseDisplayCtrl> control;
    // Created by ProgID through the registered module, unlike MakeControl, so CanUnloadNow counts
    // this object.
    ASSERT_EQ(plat::CreateInstanceByName(valuelens::kStaticDisplayCtrlProgId, IBaseDisplayCtrl::kIid,
                                         control.OutVoid()),
              S_OK)
        << "created by name from the module";
    // The status reference and control type 13 add the reference's observers, which Disconnect
    // must detach as well.
    control.As<IStaticDisplayCtrl>()->SetStatusVarRef(plat::CBstr(kReference).Get());
    control->SetType(0, 1, 13);
    const plat::CBstr name(kVariable);
    ASSERT_EQ(control->Initialize(name.Get(), nullptr, nullptr, 0, nullptr, nullptr,
                                  static_cast<IGuiModel*>(m_model.Get()), static_cast<ISDKManager*>(m_manager.Get()),
                                  nullptr, 0),
              S_OK);
    control->EnableObservers(0);
    // S_FALSE while any object of the module is alive.
    EXPECT_EQ(m_module->CanUnloadNow(), S_FALSE) << "objects live";

    control->Disconnect();
    for (const LONG kind : {kValue, kUnit, kRanges, kStatus, kFormat, kHandling})
        EXPECT_EQ(Attached(kind), 0u) << "detached kind " << kind;
    EXPECT_EQ(Attached(kValue, kReference), 0u) << "the reference detached";
    // Dropping the last reference after Disconnect lets the module report that it can unload.
    control.Reset();
    EXPECT_EQ(m_module->CanUnloadNow(), S_OK) << "nothing of the module is left";
}

// A late-bound host reaches each face's own members by name.
TEST_F(StaticDisplayCtrlTest, EveryDualFaceAnswersItsOwnMemberNames)
{
    CStaticDisplayCtrl& control = MakeControl();
    // One pointer to the object is probed through each dual face it exposes.
    IUnknown* object = static_cast<IStaticDisplayCtrl*>(&control);
    EXPECT_EQ(joinery::NamesTheFaceMisses<IStaticDisplayCtrl>(object), "") << "IStaticDisplayCtrl";
    EXPECT_EQ(joinery::NamesTheFaceMisses<IBaseDisplayCtrl>(object), "") << "IBaseDisplayCtrl";
    EXPECT_EQ(joinery::NamesTheFaceMisses<IBaseAttributes>(object), "") << "IBaseAttributes";
    EXPECT_EQ(joinery::NamesTheFaceMisses<IBaseRange>(object), "") << "IBaseRange";
    EXPECT_EQ(joinery::NamesTheFaceMisses<ISDKObserverCallback>(object), "") << "ISDKObserverCallback";

    plat::CComPtr<IBaseDisplayCtrl> base;
    ASSERT_EQ(object->QueryInterface(IBaseDisplayCtrl::kIid, base.OutVoid()), S_OK);
    // GetIDsOfNames takes non-const LPOLESTR, so the name is kept in a mutable u16string.
    std::u16string name = u"SetLabel";
    LPOLESTR names[] = {name.data()};
    DISPID id = DISPID_UNKNOWN;
    ASSERT_EQ(base->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    // The dispid found is invoked with one string argument, which becomes the label text with ": "
    // appended.
    EXPECT_EQ(joinery::InvokeByDispid(base.Get(), id, DISPATCH_METHOD, {plat::CVariant(u"Druck")}), S_OK);
    EXPECT_EQ(control.GetLabelLink().GetText(), u"Druck: ") << "called by name through IBaseDisplayCtrl";
    plat::CComPtr<IDispatch> identity;
    ASSERT_EQ(object->QueryInterface(IDispatch::kIid, identity.OutVoid()), S_OK);
    // The plain IDispatch face does not resolve SetLabel, so that member is reached by name only
    // through IBaseDisplayCtrl.
    EXPECT_NE(identity->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK) << "IDispatch stays the default face";
}

// A host that destroys its window without Disconnect, the control in a host
// window or straight in the destroyed parent, with no other count on it.
TEST_F(StaticDisplayCtrlTest, AWindowDestroyedWithoutDisconnectLeavesNothingOfTheModule)
{
    m_model->SetItemDetails(kVariable, Details(1));
    AtlAxWinInit();
    // In the true case the control is created by a host window from its ProgID. In the false case
    // it is created by name and given a window directly in the parent.
    for (const bool inHostWindow : {true, false}) {
        SCOPED_TRACE(inHostWindow ? "in a host window" : "in the parent");
        HWND parent = CreateWindowExW(0, u"STATIC", u"", WS_POPUP | WS_VISIBLE, 0, 0, 600, 200, nullptr, nullptr,
                                      nullptr, nullptr);
        plat::CComPtr<IBaseDisplayCtrl> control;
        if (inHostWindow) {
            // The window text is the ProgID from which the host window creates its control.
            HWND host = CreateWindowExW(0, plat::CAxHostWindow::kClassName, valuelens::kStaticDisplayCtrlProgId.data(),
                                        WS_CHILD | WS_VISIBLE, 0, 0, 339, 57, parent, nullptr, nullptr, nullptr);
            plat::CComPtr<IUnknown> hosted;
            ASSERT_EQ(AtlAxGetControl(host, hosted.Out()), S_OK);
            ASSERT_EQ(hosted->QueryInterface(IBaseDisplayCtrl::kIid, control.OutVoid()), S_OK);
        } else {
            ASSERT_EQ(plat::CreateInstanceByName(valuelens::kStaticDisplayCtrlProgId, IBaseDisplayCtrl::kIid,
                                                 control.OutVoid()),
                      S_OK);
            HWND window = nullptr;
            ASSERT_EQ(control.As<IHostedControl>()->CreateControlWindow(parent, RECT{0, 0, 339, 57}, TRUE, &window),
                      S_OK);
        }
        // A status reference is set so that the reference's sink must also be released when the
        // window goes.
        control.As<IStaticDisplayCtrl>()->SetStatusVarRef(plat::CBstr(kReference).Get());
        const plat::CBstr name(kVariable);
        ASSERT_EQ(control->Initialize(name.Get(), nullptr, nullptr, 0, nullptr, nullptr,
                                      static_cast<IGuiModel*>(m_model.Get()),
                                      static_cast<ISDKManager*>(m_manager.Get()), nullptr, 0),
                  S_OK);
        control->EnableObservers(0);
        // After this only the window and the observers keep the control alive; the test holds no
        // reference.
        control.Reset();
        EXPECT_EQ(m_module->CanUnloadNow(), S_FALSE) << "the window and the observers hold it";

        // Destroying the parent without Disconnect must detach every sink, including the
        // reference's, and release the control.
        DestroyWindow(parent);
        for (const LONG kind : {kValue, kUnit, kRanges, kStatus, kFormat})
            EXPECT_EQ(Attached(kind), 0u) << "detached kind " << kind;
        EXPECT_EQ(Attached(kValue, kReference), 0u) << "the reference detached";
        EXPECT_EQ(m_module->CanUnloadNow(), S_OK) << "nothing of the module is left";
    }
}

TEST_F(StaticDisplayCtrlTest, TheControlHasTheTemplatesSizeAndItsRegistryKeys)
{
    CStaticDisplayCtrl& control = MakeControl();
    LONG dx = 0;
    LONG dy = 0;
    // GetSize reports the window size from MakeControl, 339 by 57.
    control.GetSize(&dx, &dy);
    EXPECT_EQ(dx, 339) << "width";
    EXPECT_EQ(dy, 57) << "height";
    // Error info is supported only for the control's own face.
    EXPECT_EQ(control.InterfaceSupportsErrorInfo(IStaticDisplayCtrl::kIid), S_OK) << "its own face";
    EXPECT_EQ(control.InterfaceSupportsErrorInfo(IBaseDisplayCtrl::kIid), S_FALSE) << "another face";

    // Registration writes under the machine's Classes\CLSID key for the control.
    const std::u16string key = u"SOFTWARE\\Classes\\CLSID\\" + plat::GuidToString(valuelens::CLSID_StaticDisplayCtrl);
    plat::CRegistryStore& store = plat::CRegistry::Machine();
    for (const char16_t* sub : {u"\\Control", u"\\Insertable", u"\\Programmable"})
        EXPECT_TRUE(store.KeyExists(key + sub)) << plat::Utf16ToUtf8(sub);
    struct SValue {
        const char16_t* sub;
        std::u16string text;
    };
    // Each pair is a subkey and the default value expected under it. An empty subkey means the
    // CLSID key itself.
    const SValue values[] = {
        {u"", u"X27DTM.StaticDisplayCtrl Class"},
        {u"\\MiscStatus\\1", u"131473"},
        {u"\\Version", u"1.0"},
        {u"\\InprocServer32", plat::Utf8ToUtf16(VALUELENS_MODULE)},
        {u"\\ToolboxBitmap32", plat::Utf8ToUtf16(VALUELENS_MODULE) + u", 101"},
        {u"\\TypeLib", plat::GuidToString(valuelens::LIBID_VALUELENSLib)},
        {u"\\ProgID", u"X27Gui.StaticDisplayCtrl.1"},
    };
    for (const SValue& v : values)
        EXPECT_EQ(DefaultText(key + v.sub), v.text) << plat::Utf16ToUtf8(v.sub);
    // A callback class's CurVer must name its versioned ProgID.
    EXPECT_EQ(DefaultText(u"SOFTWARE\\Classes\\X27Gui.StaticUnitCallback\\CurVer"),
              u"X27Gui.StaticUnitCallback.1")
        << "a callback's current version";
}

} // namespace

namespace {

TEST_F(StaticDisplayCtrlTest, TheRowTakesNoCharactersAndAnswersTipRequestsWithNothing)
{
    CStaticDisplayCtrl& control = MakeControl();
    // The control's own dialog window receives the messages.
    HWND dialog = control.ControlWindow();
    ASSERT_TRUE(dialog) << "the dialog";
    struct SCase {
        const char* name;
        WPARAM character;
        LRESULT answer;
    };
    // Tab and Enter are answered 1, and an ordinary letter is answered 0.
    const SCase cases[] = {{"tab", u'\t', 1}, {"Enter", u'\r', 1}, {"a letter", u'a', 0}};
    for (const SCase& c : cases)
        EXPECT_EQ(SendMessageW(dialog, WM_CHAR, c.character, 0), c.answer) << c.name;
    // A tooltip text request with no source window is answered 0, so no tip text is supplied.
    NMHDR request{.hwndFrom = nullptr, .idFrom = 0, .code = TTN_GETDISPINFOW};
    EXPECT_EQ(SendMessageW(dialog, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&request)), 0) << "tip text request";
}

TEST_F(StaticDisplayCtrlTest, TheAmbientBackColourIsTakenOver)
{
    CStaticDisplayCtrl& control = MakeControl();
    plat::testing::CRecordingContainer container;
    // Once sited, the control reads ambient properties from the recording container.
    control.SetSite(&container);
    container.Ambient().backColor = 0x00C0FFFF;
    control.AmbientChanged(DISPID_AMBIENT_BACKCOLOR);
    EXPECT_EQ(control.GetBackColor(), 0x00C0FFFFu) << "the container's colour";
    container.Ambient().backColor = 0x00FF0000;
    // Only DISPID_AMBIENT_BACKCOLOR rereads the colour. A change announced under another dispid
    // keeps the old colour, even though the container's value has moved.
    control.AmbientChanged(DISPID_AMBIENT_FORECOLOR);
    EXPECT_EQ(control.GetBackColor(), 0x00C0FFFFu) << "another ambient property changes nothing";
    // The control is unsited before the stack container goes out of scope.
    control.SetSite(nullptr);
}

} // namespace

namespace {

// ---------------------------------------------------------------- updates

TEST_F(StaticDisplayCtrlTest, RowsAreLaidOutForTheGivenWidths)
{
    struct SCase {
        const char* name;
        LONG stateIconMode;
        LONG unitWidth;
        std::pair<LONG, LONG> value, unit, icon;
    };
    // Worked through SetLayout(100, 60, 30): the value spans 105 to 165 (100 plus a 5-pixel gap,
    // 60 wide), the unit 170 to 200, and the 16-wide icon 205 to 221. With unit width 0 the unit
    // collapses at 165 and the icon moves to 170. In state-icon mode the icon comes first at 105
    // to 121, and everything after it shifts by 21.
    const SCase cases[] = {
        {"plain", 0, 30, {105, 165}, {170, 200}, {205, 221}},
        {"without unit", 0, 0, {105, 165}, {165, 165}, {170, 186}},
        {"state-icon mode", 1, 30, {126, 186}, {191, 221}, {105, 121}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        CStaticDisplayCtrl& control = MakeControl();
        control.SetStateIconMode(c.stateIconMode);
        control.SetLayout(100, 60, c.unitWidth);
        // Converts a child's screen rectangle into the dialog's client coordinates and keeps only
        // its horizontal extent.
        const auto span = [&](HWND window) {
            RECT place{};
            GetWindowRect(window, &place);
            POINT corners[2] = {{place.left, place.top}, {place.right, place.bottom}};
            ScreenToClient(control.ControlWindow(), &corners[0]);
            ScreenToClient(control.ControlWindow(), &corners[1]);
            return std::pair{corners[0].x, corners[1].x};
        };
        EXPECT_EQ(span(control.GetValueWindow()), c.value) << "value";
        EXPECT_EQ(span(GetDlgItem(control.ControlWindow(), CStaticDisplayCtrl::kStatusIconId)), c.icon) << "icon";
        // The unit is not a child window, so its rectangle is taken from the link itself.
        const RECT unit = control.GetUnitLink().GetRect();
        EXPECT_EQ(std::pair(unit.left, unit.right), c.unit) << "unit";
    }
}

TEST_F(StaticDisplayCtrlTest, ValuesShowOnceAndAFailedFormatShowsNothingWithImage15)
{
    CStaticDisplayCtrl& control = MakeControl();
    ASSERT_EQ(Initialize(), S_OK);
    control.EnableObservers(0);
    // Status 3 becomes the stored image, which the control restores once a good value follows an
    // out-of-range one.
    control.SetStatus(plat::CVariant(LONG(3)));
    // Values go straight to the control's own sink with callback id 0, without passing through the
    // manager.
    const auto deliver = [&](const plat::CVariant& value) { control.Update(0, value); };
    deliver(plat::CVariant(12.5));
    const std::u16string first = ValueText();
    EXPECT_FALSE(first.empty()) << "the first value shows";
    // Overwriting the text by hand shows whether a repeated equal value writes it again.
    SetWindowTextW(control.GetValueWindow(), u"touched");
    deliver(plat::CVariant(12.5));
    EXPECT_EQ(ValueText(), u"touched") << "a repeat changes nothing";

    // An interface pointer as the value cannot be formatted. It empties the text and sets the
    // out-of-range image.
    deliver(plat::CVariant(static_cast<IUnknown*>(static_cast<IGuiModel*>(m_model.Get()))));
    EXPECT_EQ(ValueText(), u"") << "a failed format shows nothing";
    EXPECT_EQ(control.GetStateIcon().GetState(), CStaticDisplayCtrl::kOutOfRangeImage) << "and image 15";
    EXPECT_TRUE(control.IsOutOfRange()) << "out of range";
    // While the value is out of range, status 2 leaves image 15, but status 8 replaces it.
    control.SetStatus(plat::CVariant(LONG(2)));
    EXPECT_EQ(control.GetStateIcon().GetState(), 15) << "out of range, 2 shows 15";
    control.SetStatus(plat::CVariant(LONG(8)));
    EXPECT_EQ(control.GetStateIcon().GetState(), 8) << "out of range, 8 shows 8";
    // Status 3 again, so that the next good value can be shown to bring image 3 back.
    control.SetStatus(plat::CVariant(LONG(3)));

    deliver(plat::CVariant(7.5));
    EXPECT_FALSE(control.IsOutOfRange()) << "the next good value";
    EXPECT_EQ(control.GetStateIcon().GetState(), 3) << "99 restores the image stored before";
}

// A value or a status repaints the windows it changes, not the whole row:
// the rest of the row is painted again when a container lays it out anew.
TEST_F(StaticDisplayCtrlTest, AnUpdatePaintsOnlyTheWindowsItChanges)
{
    CStaticDisplayCtrl& control = MakeControl();
    ASSERT_EQ(Initialize(), S_OK);
    control.EnableObservers(0);
    // Size notification and a layout are set, so a value that outgrows its place is measured
    // against real widths.
    control.EnableSizeNotification(1);
    control.SetLayout(100, 60, 30);
    control.SetStatus(plat::CVariant(LONG(3)));
    control.Update(0, plat::CVariant(12.5));
    HWND dialog = control.ControlWindow();
    // A window has a pending repaint when its update region is not empty.
    const auto pending = [](HWND window) { return GetUpdateRect(window, nullptr, FALSE) != FALSE; };
    // Paints the dialog and all its children at once, which empties every update region.
    const auto paintAll = [&] { RedrawWindow(dialog, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN); };
    HWND label = GetDlgItem(dialog, CStaticDisplayCtrl::kLabelId);
    HWND icon = GetDlgItem(dialog, CStaticDisplayCtrl::kStatusIconId);
    paintAll();
    ASSERT_FALSE(pending(dialog) || pending(label) || pending(icon) || pending(control.GetValueWindow()))
        << "everything painted";

    // A value wider than its place. Without a dialog container, only the value window is
    // invalidated.
    control.Update(0, plat::CVariant(123456789.5));
    EXPECT_TRUE(pending(control.GetValueWindow())) << "a value wider than its place paints the value";
    EXPECT_FALSE(pending(dialog)) << "without a container the row stays as it is";
    EXPECT_FALSE(pending(label)) << "and so does the label";
    paintAll();

    // An unchanged status image invalidates neither the dialog nor the icon.
    control.SetStatus(plat::CVariant(LONG(3)));
    EXPECT_FALSE(pending(dialog) || pending(icon)) << "the same state image paints nothing";
    control.SetStatus(plat::CVariant(LONG(4)));
    EXPECT_EQ(control.GetStateIcon().GetState(), 4) << "another state image";
    EXPECT_TRUE(pending(icon)) << "paints the icon";
    paintAll();

    // A recording receiver set as the dialog container shows that a value outgrowing its place
    // asks the container for exactly one UpdateLayout. After that the whole row, label included,
    // is invalid.
    const plat::CComPtr<CRecordingReceiver> container = plat::CreateComObject<CRecordingReceiver>();
    control.SetDisplayDlg(static_cast<IBaseDisplayDlg*>(container.Get()));
    control.Update(0, plat::CVariant(1234567890123.5));
    EXPECT_EQ(container->Calls(), std::vector<std::string>{"UpdateLayout"}) << "the container lays out";
    EXPECT_TRUE(pending(dialog) && pending(label)) << "and the row is painted again";
    // Unset before the receiver's reference goes out of scope.
    control.SetDisplayDlg(nullptr);
}

// Every attribute notice brings the ranges again; the value is judged
// against the ranges it arrives with and again only when they change.
TEST_F(StaticDisplayCtrlTest, TheValueIsJudgedByTheRangesAsTheyChange)
{
    // A floating-point item, so the delivered doubles are judged against numeric ranges.
    m_model->SetItemInformation(kVariable, {kFloatDataType, 0});
    CStaticDisplayCtrl& control = MakeControl();
    ASSERT_EQ(Initialize(), S_OK);
    control.EnableObservers(0);
    control.SetStatus(plat::CVariant(LONG(3)));
    // low holds the single range 0 to 10, and both adds 20 to 30. So 25 lies inside both but
    // outside low, while 5 lies inside either.
    const plat::CVariant low = display::CVariantVector::Make({plat::CVariant(0.0), plat::CVariant(10.0)});
    const plat::CVariant both = display::CVariantVector::Make(
        {plat::CVariant(0.0), plat::CVariant(10.0), plat::CVariant(20.0), plat::CVariant(30.0)});
    struct SStep {
        const char* what;
        std::optional<double> value;
        const plat::CVariant* ranges;
        bool outOfRange;
    };
    // Each step may deliver a value, new ranges or both, and is then checked for out-of-range and
    // the matching image: kOutOfRangeImage when out, the stored image 3 otherwise.
    const SStep steps[] = {
        {"a value before any ranges", 25.0, nullptr, false},
        {"the first ranges hold it", std::nullopt, &both, false},
        {"the same ranges again", std::nullopt, &both, false},
        {"narrower ranges leave it out", std::nullopt, &low, true},
        {"the same narrow ranges again", std::nullopt, &low, true},
        {"a value inside them", 5.0, nullptr, false},
        {"with the same ranges", std::nullopt, &low, false},
        {"a value outside", 25.0, &low, true},
        {"wider ranges take it in", std::nullopt, &both, false},
    };
    for (const SStep& step : steps) {
        // A value is delivered before the ranges of the same step, so it is judged against those
        // ranges.
        if (step.value)
            control.Update(0, plat::CVariant(*step.value));
        if (step.ranges)
            control.SetRanges(*step.ranges);
        EXPECT_EQ(control.IsOutOfRange(), step.outOfRange) << step.what;
        EXPECT_EQ(control.GetStateIcon().GetState(), step.outOfRange ? CStaticDisplayCtrl::kOutOfRangeImage : 3)
            << step.what << ": the state image";
    }
}

TEST_F(StaticDisplayCtrlTest, StatusImagesByStoreAndHandling)
{
    struct SCase {
        const char* name;
        LONG status;
        LONG asked;
        LONG shown;
    };
    // Offline, asked images 6 and 7 both show 5; online, 6 shows 6; and offline 4 is shown as
    // asked.
    const SCase cases[] = {
        {"offline 6", 0, 6, 5}, {"offline 7", 0, 7, 5}, {"online 6", 1, 6, 6}, {"offline 4", 0, 4, 4}};
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        CStaticDisplayCtrl& control = MakeControl();
        ASSERT_EQ(Initialize(c.status), S_OK);
        control.SetStatus(plat::CVariant(c.asked));
        EXPECT_EQ(control.GetStateIcon().GetState(), c.shown) << "shown";
    }

    struct SHandling {
        LONG bits;
        LONG image;
    };
    // Handling bits mapped to images: both bits give 13, bit 0 alone 14, bit 1 alone 12, and none
    // 10.
    const SHandling handling[] = {{3, 13}, {1, 14}, {2, 12}, {0, 10}};
    Restart();
    CStaticDisplayCtrl& control = MakeControl();
    control.SetType(0, 1, CStaticDisplayCtrl::kHandlingImageControl);
    control.SetStateIconMode(1);
    ASSERT_EQ(Initialize(), S_OK);
    for (const SHandling& h : handling) {
        // Handling values arrive through TransparentUpdate with index 0, because the control was
        // given the handling-image type.
        control.TransparentUpdate(0, plat::CVariant(h.bits));
        EXPECT_EQ(control.GetStateIcon().GetState(), h.image) << "handling bits " << h.bits;
    }

    Restart();
    CStaticDisplayCtrl& header = MakeControl();
    header.SetType(0, 1, CStaticDisplayCtrl::kHandlingImageControl);
    header.SetStateIconMode(1);
    header.SetInHeader(1, nullptr);
    ASSERT_EQ(Initialize(), S_OK);
    // In the header, bits 0 after bits 1 keep image 14 instead of switching to 10.
    header.TransparentUpdate(0, plat::CVariant(LONG(1)));
    header.TransparentUpdate(0, plat::CVariant(LONG(0)));
    EXPECT_EQ(header.GetStateIcon().GetState(), 14) << "in the header 10 is ignored";
}

TEST_F(StaticDisplayCtrlTest, HiddenValuesSelectLampsDirectly)
{
    CStaticDisplayCtrl& control = MakeControl();
    // The state-image type hides the value and maps values 0 to 3 onto images 11 to 14. Any other
    // value, such as 7, gives 10.
    control.SetType(0, 1, CStaticDisplayCtrl::kStateImageControl);
    ASSERT_EQ(Initialize(), S_OK);
    EXPECT_FALSE(IsWindowVisible(control.GetValueWindow())) << "the value window is hidden";
    struct SCase {
        LONG value;
        LONG image;
    };
    const SCase cases[] = {{0, 11}, {1, 12}, {2, 13}, {3, 14}, {7, 10}};
    for (const SCase& c : cases) {
        control.Update(0, plat::CVariant(c.value));
        EXPECT_EQ(control.GetStateIcon().GetState(), c.image) << "value " << c.value;
    }
    // The icon is reset to 0 by hand. A repeated 7 leaves it at 0, which shows the repeat is
    // skipped.
    control.GetStateIcon().SetState(0);
    control.Update(0, plat::CVariant(LONG(7)));
    EXPECT_EQ(control.GetStateIcon().GetState(), 0) << "the same value again does nothing";
}

TEST_F(StaticDisplayCtrlTest, ALanguageChangeRereadsTextsByParameterType)
{
    for (const LONG parType : {1L, 7L}) {
        SCOPED_TRACE(parType);
        Restart();
        // An integer type with an integer format: the fixed text is no
        // number and must not be formatted as one.
        m_model->SetItemInformation(kVariable, {kUnsignedDataType, 0});
        guimodel::SItemDetails integerFormat;
        integerFormat.format = u"%d";
        m_model->SetItemDetails(kVariable, integerFormat);
        CStaticDisplayCtrl& control = MakeControl();
        control.SetType(parType, 1, 0);
        ASSERT_EQ(Initialize(), S_OK);
        // A unit set after Initialize, to show whether the language change clears it.
        control.SetUnit(plat::CBstr(u"bar").Get());
        // New texts go into the model before the change, so that a reread is visible.
        m_model->SetItemTexts(kVariable, Texts(u"neuer Text", u"Druck"));
        control.OnLanguageIDChange(static_cast<IGuiModel*>(m_model.Get()));
        if (parType == 1) {
            EXPECT_EQ(ValueText(), u" neuer Text") << "type 1 reads its text again";
            EXPECT_EQ(control.GetUnitLink().GetText(), u"") << "and empties the unit";
        } else {
            EXPECT_EQ(ValueText(), u" fixed text") << "type 7 keeps its text";
            EXPECT_EQ(control.GetUnitLink().GetText(), u"bar") << "and its unit";
        }
        // The label is reread for both parameter types.
        EXPECT_EQ(control.GetLabelLink().GetText(), u"Druck: ") << "the label in the new language";
    }

    // Format precedence: a format from SetFormat replaces the details format and is shown at once.
    // A language change restores the details format, and a later SetFormat wins again.
    Restart();
    m_model->SetItemInformation(kVariable, {kFloatDataType, 0});
    CStaticDisplayCtrl& control = MakeControl();
    ASSERT_EQ(Initialize(), S_OK);
    control.Update(0, plat::CVariant(1.5));
    EXPECT_EQ(ValueText(), u" 1.50") << "the details format";
    control.SetFormat(plat::CBstr(u"%.1f").Get());
    EXPECT_EQ(control.GetMainItem().GetDetailText().format, u"%.1f") << "the observed format";
    EXPECT_EQ(ValueText(), u" 1.5") << "shown at once";
    control.OnLanguageIDChange(static_cast<IGuiModel*>(m_model.Get()));
    EXPECT_EQ(control.GetMainItem().GetDetailText().format, u"%5.2f") << "gives way to the details format";
    EXPECT_EQ(ValueText(), u" 1.50") << "and the value shows in it at once";
    control.SetFormat(plat::CBstr(u"%.1f").Get());
    EXPECT_EQ(ValueText(), u" 1.5") << "the observed format again";
    // The same value after a format change keeps the shown text.
    control.Update(0, plat::CVariant(1.5));
    EXPECT_EQ(ValueText(), u" 1.5") << "the same value keeps the shown text";
}

TEST_F(StaticDisplayCtrlTest, EnumerationsTheItemRefusesAnswerSFalse)
{
    CStaticDisplayCtrl& control = MakeControl();
    ASSERT_EQ(Initialize(), S_OK);
    control.Update(0, plat::CVariant(1.5));
    const std::u16string shown = ValueText();
    // A text that is no list is refused with S_FALSE rather than an error, and the shown value
    // stays as it was.
    EXPECT_EQ(control.SetEnumeration(plat::CVariant(u"no list")), S_FALSE) << "refused";
    EXPECT_EQ(control.SetExtEnumeration(plat::CVariant(u"no list")), S_FALSE) << "refused, extended";
    EXPECT_EQ(ValueText(), shown) << "the value stays";
}

// ---------------------------------------------------------------- header

TEST(StaticHeaderSettings, ColoursAndWeightsReadAsTheModelWritesThem)
{
    using valuelens::CStaticHeaderSettings;
    struct SColour {
        const char16_t* text;
        COLORREF colour;
    };
    // Colours are read as hex, so "ff" gives 0x0000FF and "255" gives 0x255. "SYSTEM", empty text
    // and text that is not hex give kNoColour. "1000000" parses to a value over 0xFFFFFF.
    const SColour colours[] = {{u"ff", 0x0000FF},
                               {u"255", 0x255},
                               {u"C0FFFF", 0xC0FFFF},
                               {u"SYSTEM", CStaticHeaderSettings::kNoColour},
                               {u"", CStaticHeaderSettings::kNoColour},
                               {u"zz", CStaticHeaderSettings::kNoColour},
                               {u"1000000", 0x1000000}};
    for (const SColour& c : colours) {
        EXPECT_EQ(CStaticHeaderSettings::ParseColour(c.text), c.colour) << plat::Utf16ToUtf8(c.text);
        CStaticHeaderSettings settings;
        // The reader answers the colour for HeaderBackgroundColor and empty text for every other
        // key. The second argument is the function id, which the menu case uses.
        settings.Read([&](std::u16string_view key) { return key == u"HeaderBackgroundColor" ? c.text : u""; }, 0);
        // Whether a brush exists depends on the parsed colour, so 0x1000000 parses but gets no
        // brush.
        EXPECT_EQ(settings.BackgroundBrush() != nullptr, c.colour <= 0xFFFFFF)
            << plat::Utf16ToUtf8(c.text) << ": a brush only up to 0xFFFFFF";
    }

    LOGFONTW iconTitle{};
    // The expected weight is based on the system's icon-title font.
    SystemParametersInfoW(SPI_GETICONTITLELOGFONT, sizeof iconTitle, &iconTitle, 0);
    struct SWeight {
        const char16_t* text;
        bool font;
    };
    // 150 percent makes a font. 100 makes none, and neither does a number too large or text that
    // is not a number.
    const SWeight weights[] = {{u"150", true}, {u"100", false}, {u"150000000000", false}, {u"abc", false}};
    for (const SWeight& w : weights) {
        CStaticHeaderSettings settings;
        settings.Read([&](std::u16string_view key) { return key == u"HeaderLabelFontWeightPercent" ? w.text : u""; },
                      0);
        EXPECT_EQ(settings.LabelFont() != nullptr, w.font) << plat::Utf16ToUtf8(w.text);
        if (w.font) {
            // For example, an icon-title weight of 400 gives 400 * 150 / 100 = 600.
            EXPECT_EQ(settings.LabelFontWeight(), iconTitle.lfWeight * 150 / 100) << "one and a half times";
        }
    }

    CStaticHeaderSettings menu;
    // With AddFunctionIdToPseudoHeaderMenu set to Enabled, the menu text is the default name
    // followed by the function id, 42 here.
    menu.Read([](std::u16string_view key) -> std::u16string {
        return key == u"AddFunctionIdToPseudoHeaderMenu" ? u"Enabled" : u"";
    },
              42);
    EXPECT_EQ(menu.MenuText(), u"PseudoHeaderMenu42") << "the default name with the function id";
}

TEST_F(StaticDisplayCtrlTest, TheHeaderBrushAnswersTheDialogsColourMessages)
{
    // The colour is stored under the presentation section, where the header settings read it
    // during Initialize.
    m_model->SetSetting(kSection, u"HeaderBackgroundColor", u"C0FFFF");
    CStaticDisplayCtrl& control = MakeControl();
    control.SetInHeader(1, nullptr);
    ASSERT_EQ(Initialize(), S_OK);
    const HBRUSH brush = control.GetHeaderSettings().BackgroundBrush();
    ASSERT_TRUE(brush) << "a brush";
    // WM_CTLCOLORDLG answers with the very handle the settings hold.
    EXPECT_EQ(SendMessageW(control.ControlWindow(), WM_CTLCOLORDLG, 0, 0), reinterpret_cast<LRESULT>(brush))
        << "the dialog's background";
    // In the header, the value window is the header's own child.
    EXPECT_EQ(control.GetValueWindow(), GetDlgItem(control.ControlWindow(), CStaticDisplayCtrl::kHeaderValueId))
        << "the header's value window";
}

TEST_F(StaticDisplayCtrlTest, ValiditySizeNotificationAndExtraValues)
{
    CStaticDisplayCtrl& control = MakeControl();
    ASSERT_EQ(Initialize(), S_OK);
    // Outside the header, validity 0 leaves the control visible.
    control.SetValidity(0);
    EXPECT_TRUE(IsWindowVisible(control.ControlWindow())) << "validity 0 outside the header does nothing";

    // Counts layout computations. Enabling size notification twice adds only one.
    const LONG before = control.GetLayoutCount();
    control.EnableSizeNotification(1);
    control.EnableSizeNotification(1);
    EXPECT_EQ(control.GetLayoutCount(), before + 1) << "switched on twice, computed once";

    // Seven values in order: face name as a number, text colour, an empty value, point size as
    // text, weight, italic, and underline as null.
    control.SetExtraValues(plat::CVariant(LONG(7)), plat::CVariant(LONG(0xFF)), plat::CVariant(),
                           plat::CVariant(u"12"), plat::CVariant(LONG(700)), plat::CVariant(true), plat::CVariant::Null());
    const CStaticDisplayCtrl::SLinkFontSettings& settings = control.GetLinkFontSettings();
    EXPECT_EQ(settings.faceName, u"7") << "a number as face name is converted, never read as a text pointer";
    EXPECT_EQ(settings.textColour, 0xFFu) << "text colour";
    EXPECT_EQ(settings.pointSize, 12) << "a number text converted";
    EXPECT_EQ(settings.weight, 700) << "weight";
    EXPECT_TRUE(settings.italic) << "italic";
    EXPECT_FALSE(settings.underline) << "null is off";
    // An interface pointer as the face name has no text form, so the face name becomes empty.
    control.SetExtraValues(plat::CVariant(plat::CreateComObject<CRecordingGuiModel>().As<IUnknown>().Get()),
                           plat::CVariant(), plat::CVariant(), plat::CVariant(), plat::CVariant(), plat::CVariant(),
                           plat::CVariant());
    EXPECT_EQ(control.GetLinkFontSettings().faceName, u"") << "a value without text form acts as empty";
}

TEST_F(StaticDisplayCtrlTest, HeaderValidityHidesTheControlAndZeroesItsWidths)
{
    CStaticDisplayCtrl& control = MakeControl();
    control.SetInHeader(1, nullptr);
    control.EnableSizeNotification(1);
    ASSERT_EQ(Initialize(), S_OK);
    // In the header, validity 0 hides the control and zeroes all four layout widths. Validity 1
    // brings the label width back.
    control.SetValidity(0);
    EXPECT_FALSE(IsWindowVisible(control.ControlWindow())) << "hidden";
    // Prefilled with 1, so any zeros can only come from the call.
    LONG widths[4] = {1, 1, 1, 1};
    control.GetLayoutWidths(&widths[0], &widths[1], &widths[2], &widths[3]);
    EXPECT_EQ(widths[0] + widths[1] + widths[2] + widths[3], 0) << "zeros while hidden";
    control.SetValidity(1);
    control.GetLayoutWidths(&widths[0], &widths[1], &widths[2], &widths[3]);
    EXPECT_GT(widths[0], 0) << "the needed label width again";
}

} // namespace

namespace {

// The communication status arrives in whatever number form the host variable
// has; -3 and -4 mean the device does not answer, in every form.
TEST_F(StaticDisplayCtrlTest, ANegativeCommunicationStatusInAnyNumberFormHidesTheValueAndShowsImage8)
{
    struct SForm {
        const char* name;
        VARTYPE vt;
        std::function<plat::CVariant(LONG)> make;
    };
    // The same status in 16-bit, signed 32-bit, unsigned 32-bit and double form. The unsigned form
    // of -3 wraps to a large number, yet it must still count as bad.
    const SForm forms[] = {
        {"VT_I2", VT_I2, [](LONG v) { return plat::CVariant(static_cast<SHORT>(v)); }},
        {"VT_I4", VT_I4, [](LONG v) { return plat::CVariant(v); }},
        {"VT_UI4", VT_UI4, [](LONG v) { return plat::CVariant(static_cast<ULONG>(v)); }},
        {"VT_R8", VT_R8, [](LONG v) { return plat::CVariant(static_cast<DOUBLE>(v)); }},
    };
    struct SStatus {
        LONG status;
        bool bad;
    };
    // Bad and good statuses alternate, so each bad one must hide the value and each good one must
    // show it again. -2, 0 and 1 are not bad.
    const SStatus statuses[] = {{-3, true}, {0, false}, {-4, true}, {-2, false}, {-3, true}, {1, false}};
    // The callback id with which the communication status is delivered to the control's sink.
    constexpr LONG kCommunication = 2;
    for (const SForm& form : forms) {
        SCOPED_TRACE(form.name);
        Restart();
        m_model->SetSetting(kSection, u"ShowCommunicationStatus", u"Enabled");
        CStaticDisplayCtrl& control = MakeControl();
        control.SetInHeader(1, nullptr);
        control.SetStateIconMode(1);
        ASSERT_EQ(Initialize(), S_OK);
        // Status 0 is stored first, so image 8 can only come from a bad communication status.
        control.SetStatus(plat::CVariant(LONG(0)));
        // Checks the form itself: the built VARIANT must carry the type its case names.
        ASSERT_EQ(form.make(-3).vt, form.vt) << "the form under test";
        for (const SStatus& s : statuses) {
            control.Update(kCommunication, form.make(s.status));
            EXPECT_EQ(IsWindowVisible(control.GetValueWindow()) != FALSE, !s.bad) << "value shown, status " << s.status;
            EXPECT_EQ(control.GetStateIcon().GetState() == 8, s.bad) << "image 8, status " << s.status;
        }
    }
}

TEST_F(StaticDisplayCtrlTest, LabelReferencesLookUpTheItemList)
{
    // Label reference 1 makes the label come from the item list. Each entry holds a key, a label
    // text and a tip text.
    m_model->SetItemTexts(kVariable, Texts(u"", u"Pressure", 1));
    m_model->SetItemList(kVariable, {{u"PV", u"Primary value", u"The measured value"},
                                     {u"SV", u"Secondary value", u"The second value"}});
    CStaticDisplayCtrl& control = MakeControl();
    ASSERT_EQ(Initialize(), S_OK);
    struct SCase {
        const char* name;
        const char16_t* reference;
        std::u16string label;
    };
    // Keys are trimmed, so " PV " finds PV. An unknown key keeps the label, and an empty reference
    // looks up the last key again.
    const SCase cases[] = {
        {"a known key", u" PV ", u"Primary value: "},
        {"an unknown key changes nothing", u"XX", u"Primary value: "},
        {"another key", u"SV", u"Secondary value: "},
        {"no reference looks up the last key", u"", u"Secondary value: "},
    };
    for (const SCase& c : cases) {
        control.SetLabelRef(plat::CBstr(c.reference).Get());
        EXPECT_EQ(control.GetLabelLink().GetText(), c.label) << c.name;
    }
    // The label's tip is the third text of the last key found.
    EXPECT_EQ(control.GetLabelTip().GetToolText(), u"The second value") << "the tip of the key";
}

TEST_F(StaticDisplayCtrlTest, OnlyTheHeaderStyleMovesTheValueToTheHeadersWindow)
{
    CStaticDisplayCtrl& control = MakeControl();
    HWND outside = control.GetValueWindow();
    // A style other than kHeaderValueStyle leaves the value window where it was.
    control.ModifyStyleStatic(0x100, 0, 0);
    EXPECT_EQ(control.GetValueWindow(), outside) << "another style changes nothing";
    // The header style switches the value window to the header's child, shows and enables it, and
    // disables the old one.
    control.ModifyStyleStatic(CStaticDisplayCtrl::kHeaderValueStyle, 0, 0);
    HWND inside = GetDlgItem(control.ControlWindow(), CStaticDisplayCtrl::kHeaderValueId);
    EXPECT_EQ(control.GetValueWindow(), inside) << "the header's value window";
    EXPECT_TRUE(IsWindowVisible(inside) && IsWindowEnabled(inside)) << "shown and enabled";
    EXPECT_FALSE(IsWindowEnabled(outside)) << "the other disabled";
}

} // namespace
