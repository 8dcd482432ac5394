// The standard page in a stand-in of the panel host over the sample
// device's real Context (online behind the simulated device), advised as a
// direct sink of the core's GUI dispatcher, as the panel host advises it:
// its start menu built through the start-request handshake, its refusals,
// its title, its refresh set and its lifecycle.
#include "pages/stdparam/StdParam.h"

#include "core/automation/Wrapper.h"
#include "core/automation/Wrappers.h"
#include "core/com/CommunicationInterfaces.h"
#include "core/com/ContextInterfaces.h"
#include "core/com/GUIInterfaces.h"
#include "core/com/ProcessingModelInterfaces.h"
#include "core/model/DDVariable.h"
#include "core/processing/DeviceLibraryFolders.h"
#include "devices/demo/DemoDevice.h"
#include "devices/demo/DemoObjectIds.h"
#include "devices/demo/testsupport/OnlineContext.h"
#include "devices/demo/testsupport/SampleDeviceIdentity.h"
#include "devices/simulator/SimulatedCommunication.h"
#include "host/documents/WrapperRead.h"
#include "pages/PlotwidgetsRegistration.h"
#include "pages/stdparam/ActiveControlGuard.h"
#include "pages/stdparam/FillParamRow.h"
#include "pages/stdparam/PageBuilders.h"
#include "pages/trend/demo/PanelHostStandIn.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassTable.h"
#include "platform/com/ErrorInfo.h"
#include "platform/loop/EventLoop.h"
#include "platform/loop/LoopVirtualClock.h"
#include "platform/outside/asynchronizer/AsynchronizerRegistration.h"
#include "platform/ui/InputSimulator.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/EventInfo.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/TopLevelSite.h"
#include "testsupport/RecordingContext.h"
#include "testsupport/RegisteredDevloreTest.h"
#include "testsupport/platform/RunLoop.h"
#include "testsupport/platform/ScopedEnvironmentVariable.h"
#include "testsupport/platform/ScriptClient.h"
#include "widgets/FieldwidgetsRegistration.h"
#include "widgets/edit/FieldwidgetsLib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Turns any variant into text. A copy is changed to VT_BSTR, so the caller's value stays as it
// was; a value that cannot become a string gives an empty string instead of a failure.
std::u16string Text(const plat::CVariant& value)
{
    plat::CVariant text(value);
    return SUCCEEDED(text.ChangeType(VT_BSTR)) ? std::u16string(plat::BstrView(text.bstrVal)) : u"";
}

class StdParamTest : public CRegisteredDevloreTest {
protected:
    // The order matters. The asynchronizer module is registered and ConfigureCore runs before the
    // Context exists. The Context is initialised, given the simulated device and put online before
    // the host and page are made. The page is bound only once it exists, and RunLoop then lets
    // pending window messages through.
    void SetUp() override
    {
        CRegisteredDevloreTest::SetUp();
        std::string error;
        ASSERT_EQ(plat::RegisterAsynchronizerModule(KVX_ASYNCHRONIZER_MODULE, error), S_OK) << error;
        ConfigureCore();
        m_script = CScriptObject::Create(u"Devlore.Context");
        ASSERT_FALSE(m_script.IsEmpty()) << "the Context";
        ASSERT_EQ(m_script.Call(u"Init", {plat::CVariant(u"demo")}).hr, S_OK) << "Init";
        ASSERT_EQ(m_script.Call(u"InitProcessingModel").hr, S_OK) << "InitProcessingModel";
        // m_device was created with the fixture, so the same simulated device serves as the
        // Context's communication object for the whole test.
        ASSERT_EQ(m_script.Call(u"SetMainCommunicationObject", {static_cast<IDispatch*>(m_device.Get())}).hr, S_OK);
        ASSERT_EQ(m_script.Get(u"Communication").Object().Put(u"CommunicationMode", INT(i_kvxMCommunicate)), S_OK);
        PutFdtStateOnline(m_script.Get());
        // m_context is the Context seen as IDDContext; the helpers below read stores and
        // definitions through it.
        ASSERT_EQ(m_script.Get()->QueryInterface(IDDContext::kIid, m_context.OutVoid()), S_OK);

        ASSERT_EQ(m_site.Create(CPanelHostStandIn::kProgId, 600 * 15, 400 * 15), S_OK) << "the host";
        m_site.Show();
        // m_host is not owned here: it is the control inside m_site and lives as long as the site
        // does.
        m_host = dynamic_cast<CPanelHostStandIn*>(m_site.Control());
        ASSERT_EQ(m_host->AddPage(ctrlStdParam::kProgId), S_OK) << "the page";
        // The page lives inside the host too; m_page is a plain pointer into it.
        m_page = m_host->Page<ctrlStdParam>();
        ASSERT_NE(m_page, nullptr) << "the page";
        BindPage();
        RunLoop();
    }
    // The panel host's part: the page hears the core's GUI events and is
    // given the context, here as a direct sink of the Context's thread.
    virtual void ConfigureCore() { }
    // The page is advised as a direct sink of the dispatcher first, so it is already a sink when
    // Initialize hands it the context.
    virtual void BindPage()
    {
        plat::CComPtr<IDispatch> dispatcher = m_script.Get(u"DDDTMGUI").Object().Get();
        ASSERT_EQ(dispatcher->QueryInterface(IDDGUIManage::kIid, m_gui.OutVoid()), S_OK);
        ASSERT_EQ(m_gui->AdviseDirect(static_cast<IDDGUI*>(m_page), &m_adviseId), S_OK);
        ASSERT_EQ(m_page->Initialize(m_context.Get()), S_OK) << "Initialize";
    }
    // Unadvises only when BindPage got as far as the manager, using the id AdviseDirect gave back.
    virtual void UnbindPage()
    {
        if (m_gui)
            m_gui->UnAdviseDirect(m_adviseId);
        m_gui.Reset();
    }
    // Runs SetUp in reverse. The page stops being a sink before it is disconnected. The site is
    // destroyed and the loop run so its windows go, and only then are the context and the Context
    // released. The Disconnect answer is not checked here.
    void TearDown() override
    {
        UnbindPage();
        // m_page is still null when SetUp stopped before the page was made.
        if (m_page) {
            VARIANT_BOOL done = VARIANT_FALSE;
            m_page->Disconnect(&done);
        }
        m_site.Destroy();
        RunLoop();
        m_context.Reset();
        // m_script is empty when SetUp stopped before the Context was created.
        if (!m_script.IsEmpty())
            m_script.Call(u"Disconnect");
        m_script = CScriptObject();
        CRegisteredDevloreTest::TearDown();
    }

    // SetStartMenu and RefreshView, as the panel host starts a function.
    void Start(i_enumDDAccessType access, const char16_t* menu)
    {
        // RefreshView answers False, and the menu is built through the model's start callback, so
        // the loop is run before the caller looks at the stack.
        ASSERT_EQ(m_page->SetStartMenu(access, plat::CBstr(menu).Get()), S_OK) << "SetStartMenu";
        VARIANT_BOOL answer = VARIANT_TRUE;
        ASSERT_EQ(m_page->RefreshView(&answer), S_OK) << "RefreshView";
        EXPECT_EQ(answer, VARIANT_FALSE) << "RefreshView answers False";
        RunLoop();
    }

    // Helpers over the page's stack object. Pages, rows and items are numbered from 1, as are the
    // positions used in the tests.
    CScriptObject Stack() const { return CScriptObject(m_page->Stack()); }
    LONG Count() const { return Stack().Get(u"Count").value.lVal; }
    CScriptObject Page(LONG index) const { return Stack().Get(u"Pages", {plat::CVariant(INT(index))}).Object(); }
    std::u16string PageName(LONG index) const { return Text(Page(index).Get(u"Name").value); }
    CScriptObject Row(LONG page, LONG position) const
    {
        return Page(page).Get(u"Items").Object().Get(u"Item", {plat::CVariant(INT(position))}).Object();
    }
    LONG Rows(LONG page) const { return Page(page).Get(u"Items").Object().Get(u"Count").value.lVal; }
    // A row's key is its control's Name, shaped like IDENTIFICATION_MENU^MenuItem^X0000: the
    // definition name, the kind of item, and a four-digit number after ^X.
    std::u16string Key(LONG page, LONG position) const
    {
        return Text(Row(page, position).Get(u"Control").Object().Get(u"Name").value);
    }
    // The row's variable as one whose value is no longer available.
    void Expire(LONG position)
    {
        // A row whose Tag holds no variable is passed over. For a variable, the wrapped model
        // object is marked unavailable, as if its value had never been read.
        const plat::CVariant tag = Row(1, position).Get(u"Tag").value;
        ASSERT_EQ(tag.vt, VT_DISPATCH) << "a row's object";
        plat::CComPtr<ICDDObject> object;
        ASSERT_EQ(tag.pdispVal->QueryInterface(ICDDObject::kIid, object.OutVoid()), S_OK) << "a row's object";
        plat::CComPtr<ICDDVariable> variable;
        if (SUCCEEDED(object->get_CastToVariable(variable.Out())) && variable)
            Unwrap(variable.Get())->putAvailable(false);
    }
    // The definition names the page collects for the cyclic read.
    std::vector<std::string> Collected(HRESULT* result = nullptr)
    {
        // CollectRefreshData fills a fresh definition set from the context's types factory, and
        // the names are read back from the unwrapped set in its iteration order. The HRESULT is
        // handed out only when asked for.
        plat::CComPtr<IKVXPBTypesFactory> factory;
        EXPECT_EQ(m_context->get_TypesFactory(factory.Out()), S_OK);
        plat::CComPtr<ICDDDefinitionSet> set;
        EXPECT_EQ(factory->NewCDDDefinitionSet(set.Out()), S_OK);
        const HRESULT collected = m_page->CollectRefreshData(set.Get());
        if (result)
            *result = collected;
        std::vector<std::string> names;
        const CDDDefinitionSet* definitions = Unwrap(set.Get());
        for (auto entry = definitions->getcBegin(); entry != definitions->getcEnd(); ++entry)
            names.emplace_back(static_cast<const char*>((*entry).second.getName()));
        return names;
    }
    std::u16string Title()
    {
        plat::CBstr title;
        EXPECT_EQ(m_page->get_Title(title.Out()), S_OK) << "Title";
        return std::u16string(title.View());
    }

    // The scope member makes the virtual clock current for the fixture's whole life, and for the
    // same span the environment variable points the device library folder at the sample device.
    plat::CLoopVirtualClock m_clock{1000};
    plat::CScopedClock m_clockScope{m_clock};
    CScopedEnvironmentVariable m_folder{kDeviceLibraryPathVariable, DEMO_DEVICE_FOLDER};
    // The class registrations are declared before m_site, so they are destroyed after the site and
    // its controls.
    CFieldwidgetsRegistration m_widgets;
    CPlotwidgetsRegistration m_pages;
    CPanelHostStandIn::CRegistration m_hostClass;
    // Created together with the fixture, before SetUp runs.
    plat::CComPtr<CSimulatedCommunication> m_device = plat::CreateComObject<CSimulatedCommunication>();
    CScriptObject m_script;
    plat::CComPtr<IDDContext> m_context;
    plat::CTopLevelSite m_site;
    // Both pointers point into m_site's control; the fixture never releases them.
    CPanelHostStandIn* m_host = nullptr;
    ctrlStdParam* m_page = nullptr;
    // The manager and the id that AdviseDirect returned, both kept for UnAdviseDirect.
    plat::CComPtr<IDDGUIManage> m_gui;
    LONG m_adviseId = 0;
};

TEST_F(StdParamTest, TheStackFillsThePageAndANewPageClearsTheDataSetLock)
{
    // The stack extender covers the page from its origin at the page's full scale size. A second
    // page added to the host must then clear the data-set lock set on this thread.
    plat::CExtender* stack = m_page->StackExtender();
    ASSERT_NE(stack, nullptr) << "StackObj made";
    EXPECT_EQ(stack->Name(), u"StackObj") << "its name";
    EXPECT_TRUE(stack->Visible()) << "shown";
    EXPECT_EQ(stack->Left(), 0) << "left";
    EXPECT_EQ(stack->Top(), 0) << "top";
    EXPECT_EQ(stack->Width(), m_page->Scale().ScaleWidth()) << "the page's width";
    EXPECT_EQ(stack->Height(), m_page->Scale().ScaleHeight()) << "the page's height";

    SetDataSetLock();
    ASSERT_EQ(m_host->Controls().Add(ctrlStdParam::kProgId, u"second", nullptr, nullptr), S_OK) << "a second page";
    EXPECT_FALSE(IsDataSetLocked()) << "a new page clears its thread's flag";
}

TEST_F(StdParamTest, TheOfflineMenuIsBuiltThroughTheModelsCallBack)
{
    // Page 1 must be named after the start menu, and the pending start name is cleared once the
    // page is built. An offline page reports not online even though the device is, and collects
    // nothing for the cyclic read.
    Start(i_ddmaTOffline, u"OFFLINE_MENU");
    ASSERT_EQ(Count(), 1) << "page 1";
    EXPECT_EQ(PageName(1), u"OFFLINE_MENU") << "the start menu";
    EXPECT_GT(Rows(1), 0) << "its rows";
    EXPECT_EQ(m_page->PendingStartName(), u"") << "the pending name cleared";
    EXPECT_EQ(m_page->AccessMode(), i_ddmaTOffline) << "the menu's access";
    VARIANT_BOOL online = VARIANT_TRUE;
    ASSERT_EQ(m_page->get_IsOnline(&online), S_OK);
    EXPECT_EQ(online, VARIANT_FALSE) << "an offline page is not online with the device online";
    EXPECT_TRUE(m_page->DeviceOnline()) << "the device is";
    EXPECT_EQ(Title(), Text(Page(1).Get(u"Title").value)) << "page 1's title";
    EXPECT_TRUE(Collected().empty()) << "an offline page collects nothing";
}

TEST_F(StdParamTest, TheDeviceMenuShowsItsSubMenusAsActionRowsAndCollectsNothingThatIsNoVariable)
{
    // The device menu's five rows are sub-menus shown as action rows of the MenuItem kind. None is
    // a variable, so nothing is collected although page and device are both online.
    Start(i_ddmaTOnline, u"DEVICE_MENU");
    ASSERT_EQ(Count(), 1) << "page 1";
    EXPECT_EQ(m_page->AccessMode(), i_ddmaTOnline) << "online";
    ASSERT_EQ(Rows(1), 5) << "five sub-menus";
    EXPECT_EQ(Key(1, 1), u"IDENTIFICATION_MENU^MenuItem^X0000") << "an action row";
    VARIANT_BOOL online = VARIANT_FALSE;
    ASSERT_EQ(m_page->get_IsOnline(&online), S_OK);
    EXPECT_EQ(online, VARIANT_TRUE) << "online page, online device";
    EXPECT_TRUE(Collected().empty()) << "sub-menus are not read";
}

TEST_F(StdParamTest, AnOnlineMenuCollectsItsUnreadVariablesUnderEveryCondition)
{
    // Every value was read during the start, so nothing is collected until all rows are expired.
    // After that, each blocking condition is switched on alone and undone before the next, except
    // the final empty stack.
    Start(i_ddmaTOnline, u"IDENTIFICATION_MENU");
    ASSERT_EQ(Count(), 1);
    EXPECT_TRUE(Collected().empty()) << "every value read while the menu started";
    // Rows(1) is read again on each pass; Expire leaves the row count as it is.
    for (LONG position = 1; position <= Rows(1); ++position)
        Expire(position);
    const std::vector<std::string> all = Collected();
    ASSERT_FALSE(all.empty()) << "unread variables of an online page";
    EXPECT_EQ(all.front(), "TAG_DESC") << "the first item";

    // An item whose Tag holds no object is passed over, the others still read.
    ASSERT_EQ(Row(1, 1).Put(u"Tag", plat::CVariant()), S_OK);
    // result starts as E_FAIL, so S_OK proves CollectRefreshData reported success.
    HRESULT result = E_FAIL;
    std::vector<std::string> withoutFirst = Collected(&result);
    EXPECT_EQ(result, S_OK) << "no failure at the empty item";
    // Exactly one name fewer: only the emptied first item drops out.
    EXPECT_EQ(withoutFirst.size() + 1, all.size()) << "all but the first";

    m_page->NotifyConnectionStatusChange(VARIANT_FALSE);
    EXPECT_TRUE(Collected().empty()) << "device offline";
    m_page->NotifyConnectionStatusChange(VARIANT_TRUE);
    m_host->Controls().Item(CPanelHostStandIn::kPageName)->SetVisible(false);
    EXPECT_TRUE(Collected().empty()) << "invisible page";
    m_host->Controls().Item(CPanelHostStandIn::kPageName)->SetVisible(true);
    // ActivatePage with 0 empties the stack; this last condition is left in place.
    ASSERT_EQ(Stack().Call(u"ActivatePage", {plat::CVariant(0)}).hr, S_OK);
    EXPECT_TRUE(Collected().empty()) << "empty stack";
}

TEST_F(StdParamTest, AnUnknownStartMenuFailsAndLeavesEverything)
{
    Start(i_ddmaTOffline, u"OFFLINE_MENU");
    // A refused start reports E_NOTIMPL with error details whose source and description are
    // checked. It keeps the built page, its start name and its access mode.
    ASSERT_EQ(m_page->SetStartMenu(i_ddmaTOffline, plat::CBstr(u"NO_SUCH_MENU").Get()), E_NOTIMPL) << "refused";
    plat::SErrorDetails details;
    plat::TakeErrorDetails(details);
    EXPECT_EQ(details.source, u"Plotwidgets.OCX") << "source";
    EXPECT_EQ(details.description, u"DD-Object NO_SUCH_MENU not found") << "description";
    EXPECT_EQ(Count(), 1) << "the page stays";
    EXPECT_EQ(m_page->StartMenuName(), u"OFFLINE_MENU") << "the name stays";
    EXPECT_EQ(m_page->AccessMode(), i_ddmaTOffline) << "the access stays";
}

TEST_F(StdParamTest, TheSameStartMenuClosesNothingAnotherClosesEveryPage)
{
    Start(i_ddmaTOffline, u"OFFLINE_MENU");
    // With pages shown, the same start name closes nothing and another name closes every page. On
    // an empty stack, the same name again builds nothing by itself. The next RefreshView builds
    // the new menu without the loop being run.
    ASSERT_EQ(m_page->SetStartMenu(i_ddmaTOffline, plat::CBstr(u"OFFLINE_MENU").Get()), S_OK);
    EXPECT_EQ(Count(), 1) << "the same name with pages";
    ASSERT_EQ(m_page->SetStartMenu(i_ddmaTOnline, plat::CBstr(u"DEVICE_MENU").Get()), S_OK);
    EXPECT_EQ(Count(), 0) << "another name";
    ASSERT_EQ(m_page->SetStartMenu(i_ddmaTOnline, plat::CBstr(u"DEVICE_MENU").Get()), S_OK);
    EXPECT_EQ(Count(), 0) << "the same name on an empty stack";
    VARIANT_BOOL answer = VARIANT_TRUE;
    ASSERT_EQ(m_page->RefreshView(&answer), S_OK);
    EXPECT_EQ(PageName(1), u"DEVICE_MENU") << "the next RefreshView builds the new menu";
}

TEST_F(StdParamTest, RefreshViewUnderLockUpdateChangesNothing)
{
    Start(i_ddmaTOffline, u"OFFLINE_MENU");
    // `before` keeps a reference to the old page 1, so a new page cannot take its address and the
    // identity check stays meaningful. Under LockUpdate, RefreshView still answers False and
    // leaves page 1 as it is.
    const plat::CComPtr<IDispatch> before = Page(1).Get();
    ASSERT_EQ(m_page->put_LockUpdate(VARIANT_TRUE), S_OK);
    VARIANT_BOOL answer = VARIANT_TRUE;
    ASSERT_EQ(m_page->RefreshView(&answer), S_OK);
    EXPECT_EQ(answer, VARIANT_FALSE) << "False";
    EXPECT_EQ(Page(1).Get(), before.Get()) << "the same page";
    ASSERT_EQ(m_page->put_LockUpdate(VARIANT_FALSE), S_OK);
    ASSERT_EQ(m_page->RefreshView(&answer), S_OK);
    ASSERT_EQ(Count(), 1) << "rebuilt";
    EXPECT_NE(Page(1).Get(), before.Get()) << "a new page 1";
}

TEST_F(StdParamTest, AStartCallOfAnotherNameBuildsNothing)
{
    // The page waits for DEVICE_MENU. Starting OFFLINE_MENU on the model directly, as another page
    // would, must build nothing on this page, even after the loop runs.
    ASSERT_EQ(m_page->SetStartMenu(i_ddmaTOnline, plat::CBstr(u"DEVICE_MENU").Get()), S_OK);
    plat::CComPtr<IDDProcessingModel> model;
    ASSERT_EQ(m_context->get_ProcessingModel(model.Out()), S_OK);
    plat::CComPtr<IDDStatus> status;
    ASSERT_EQ(m_context->get_Status(i_ddmaTOffline, status.Out()), S_OK);
    plat::CComPtr<ICDDDefinition> definition;
    ASSERT_EQ(status->get_Definition(plat::CBstr(u"OFFLINE_MENU").Get(), definition.Out()), S_OK);
    plat::CComPtr<ICDDMenu> started;
    ASSERT_EQ(model->StartMenu(i_ddmaTOffline, definition.Get(), started.Out()), S_OK) << "another page's start";
    RunLoop();
    EXPECT_EQ(Count(), 0) << "a foreign start builds nothing";
}

TEST_F(StdParamTest, QueryDisconnectAnswersFalseWhileAnEditOperationRuns)
{
    // QueryDisconnect answers True only while the page is free and enabled. It answers False while
    // a guard holds the active-control lock, and False while the page is disabled. LockGUI sets
    // the stored enabled flag back to True.
    Start(i_ddmaTOffline, u"OFFLINE_MENU");
    VARIANT_BOOL answer = VARIANT_FALSE;
    ASSERT_EQ(m_page->QueryDisconnect(&answer), S_OK);
    EXPECT_EQ(answer, VARIANT_TRUE) << "free and enabled";
    {
        // The guard holds the lock for this block only.
        CActiveControlGuard running(m_page->ActiveControlLock(), nullptr);
        ASSERT_EQ(m_page->QueryDisconnect(&answer), S_OK);
        EXPECT_EQ(answer, VARIANT_FALSE) << "locked";
    }
    m_page->PutEnabled(false);
    ASSERT_EQ(m_page->QueryDisconnect(&answer), S_OK);
    EXPECT_EQ(answer, VARIANT_FALSE) << "disabled";
    EXPECT_FALSE(m_page->EnabledFlag()) << "the flag follows";
    m_page->LockGUI();
    EXPECT_TRUE(m_page->EnabledFlag()) << "LockGUI sets the flag";
}

TEST_F(StdParamTest, InsideAnEventDispatchOnlyEnablingIsApplied)
{
    // A PutEnabled posted to the loop runs inside an event dispatch. There, False is only stored
    // and the control stays enabled, while True is applied. Outside a dispatch, False disables the
    // control.
    plat::CEventLoop& loop = plat::CEventLoop::Current();
    loop.Post([this] { m_page->PutEnabled(false); });
    loop.PumpOnce();
    EXPECT_TRUE(m_page->ControlEnabled()) << "False inside a dispatch leaves the page enabled";
    EXPECT_FALSE(m_page->EnabledFlag()) << "and stores False";
    m_page->PutEnabled(false);
    EXPECT_FALSE(m_page->ControlEnabled()) << "outside a dispatch it disables";
    loop.Post([this] { m_page->PutEnabled(true); });
    loop.PumpOnce();
    EXPECT_TRUE(m_page->ControlEnabled()) << "enabling inside a dispatch";
    EXPECT_TRUE(m_page->EnabledFlag()) << "the flag";
}

TEST_F(StdParamTest, DisconnectOfAnEmptyStackDropsTheContext)
{
    // Without pages, Disconnect answers True and drops the context, after which Title is empty.
    ASSERT_EQ(m_page->SetStartMenu(i_ddmaTOnline, plat::CBstr(u"DEVICE_MENU").Get()), S_OK);
    ASSERT_EQ(Count(), 0);
    VARIANT_BOOL answer = VARIANT_FALSE;
    ASSERT_EQ(m_page->Disconnect(&answer), S_OK) << "no page to close";
    EXPECT_EQ(answer, VARIANT_TRUE) << "True";
    EXPECT_EQ(Title(), u"") << "no context: an empty title";
}

TEST_F(StdParamTest, TheTitleOfAnEmptyStackIsTheStartMenusLabel)
{
    // On an empty stack the title is the start menu's label in the page's language: English by
    // default and German for "de". The empty identifier at the end puts the default back.
    ASSERT_EQ(m_page->SetStartMenu(i_ddmaTOffline, plat::CBstr(u"OFFLINE_MENU").Get()), S_OK);
    EXPECT_EQ(Title(), u"Parameters") << "the label in English";
    m_page->put_LanguageIdentifier(plat::CBstr(u"de").Get());
    EXPECT_EQ(Title(), u"Parameter") << "in German";
    m_page->put_LanguageIdentifier(plat::CBstr(u"").Get());
}

TEST_F(StdParamTest, MembersThatNeedThePanelHostFailElsewhere)
{
    plat::CTopLevelSite alone;
    ASSERT_EQ(alone.Create(ctrlStdParam::kProgId, 3000, 3000), S_OK);
    auto* page = dynamic_cast<ctrlStdParam*>(alone.Control());
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->Initialize(m_context.Get()), S_OK);
    EXPECT_EQ(page->SetStartMenu(i_ddmaTOffline, plat::CBstr(u"OFFLINE_MENU").Get()), VbError(13))
        << "SetStartMenu: type mismatch";
    plat::CBstr title;
    EXPECT_EQ(page->get_Title(title.Out()), VbError(13)) << "Title of an empty stack";
    EXPECT_EQ(page->put_Title(title.Get()), E_NOTIMPL) << "Title put";

    // Leaving a row fails here (the parent keeps no ActiveCtrl): the lock is let go all the same.
    plat::CComPtr<IDDProcessingModel> model;
    // The menu page is built by hand, as a start would build it: the definition's menu, its
    // objects recalculated, then BuildMenuPage onto the page's stack.
    ASSERT_EQ(m_context->get_ProcessingModel(model.Out()), S_OK);
    plat::CComPtr<IDDStatus> status;
    ASSERT_EQ(m_context->get_Status(i_ddmaTOffline, status.Out()), S_OK);
    plat::CComPtr<ICDDDefinition> definition;
    ASSERT_EQ(status->get_Definition(plat::CBstr(u"OFFLINE_MENU").Get(), definition.Out()), S_OK);
    plat::CComPtr<ICDDMenu> menu;
    ASSERT_EQ(model->get_Menu(i_ddmaTOffline, definition.Get(), menu.Out()), S_OK);
    ASSERT_NE(page->Stack(), nullptr) << "the stack";
    plat::CComPtr<ICDDMenu> filled;
    ASSERT_EQ(model->RecalcMenuObjects(i_ddmaTOffline, menu.Get(), filled.Out()), S_OK) << "the menu's objects";
    BuildMenuPage(*page->Stack(), *filled, page);
    // Focus goes to item 1, then to item 2. Moving to item 2 makes the page leave item 1, which
    // fails here, and the active-control lock must be free afterwards.
    for (const INT item : {1, 2}) {
        plat::CEventInfo focus(u"ItemGotFocus", 0);
        focus.Add(u"PageIndex", plat::CVariant(1)).Add(u"ItemIndex", plat::CVariant(item));
        page->StackExtender()->OnEvent(focus);
    }
    EXPECT_NE(page->LastEventResult(), S_OK) << "leaving the first row failed";
    EXPECT_FALSE(page->ActiveControlLock().IsLocked()) << "the lock is free again";
    // The lone page is disconnected and its site destroyed inside the test, before the fixture's
    // own teardown releases the context.
    VARIANT_BOOL done = VARIANT_FALSE;
    page->Disconnect(&done);
    alone.Destroy();
}

// The stack's events on the offline menu, raised as the stack raises them,
// the page's context a recording one over the real Context: the calls the
// processing model sees, the keys given back, the focus and the pages.
class StdParamEventsTest : public StdParamTest {
protected:
    using Calls = std::vector<std::string>;
    using SArgument = std::pair<std::u16string, plat::CVariant>;

    void BindPage() override
    {
        // The binding matches the base, but Initialize gets a CRecordingContext over the real
        // context, so the page's calls to the processing model are logged. m_context stays the
        // real context for the test's own reads.
        m_recording = plat::CreateComObject<CRecordingContext>(m_context);
        plat::CComPtr<IDispatch> dispatcher = m_script.Get(u"DDDTMGUI").Object().Get();
        ASSERT_EQ(dispatcher->QueryInterface(IDDGUIManage::kIid, m_gui.OutVoid()), S_OK);
        ASSERT_EQ(m_gui->AdviseDirect(static_cast<IDDGUI*>(m_page), &m_adviseId), S_OK);
        ASSERT_EQ(m_page->Initialize(m_recording.Get()), S_OK) << "Initialize";
    }
    void UnbindPage() override
    {
        // The base unadvises first; the recording context is released after that.
        StdParamTest::UnbindPage();
        m_recording.Reset();
    }

    plat::CEventInfo Raise(const char16_t* name, std::vector<SArgument> arguments)
    {
        // Raises the event on the stack extender as the stack would, then runs the loop so work
        // the handler posted gets done. The event is returned so the caller can read parameters
        // the handler changed.
        plat::CEventInfo event(name, 0);
        for (auto& [argument, value] : arguments)
            event.Add(argument, value);
        m_page->StackExtender()->OnEvent(event);
        RunLoop();
        return event;
    }
    // The key the handler gave back to the stack.
    SHORT Press(const char16_t* name, LONG page, SHORT key, SHORT shift = 0, LONG item = 0)
    {
        // Returns the KeyCode the handler left in the event: 0 means the key was consumed, and the
        // pressed code means it was left to the stack. ItemIndex is sent only for an item above 0.
        std::vector<SArgument> arguments{{u"PageIndex", plat::CVariant(INT(page))}};
        if (item > 0)
            arguments.push_back({u"ItemIndex", plat::CVariant(INT(item))});
        arguments.push_back({u"KeyCode", plat::CVariant(key)});
        arguments.push_back({u"Shift", plat::CVariant(shift)});
        plat::CEventInfo event = Raise(name, std::move(arguments));
        plat::CVariant code(*event.Parameter(u"KeyCode"));
        code.ChangeType(VT_I4);
        return static_cast<SHORT>(code.lVal);
    }
    void Item(const char16_t* name, LONG page, LONG item)
    {
        Raise(name, {{u"PageIndex", plat::CVariant(INT(page))}, {u"ItemIndex", plat::CVariant(INT(item))}});
    }
    // The position of the row whose key starts with `name` + "^"; 0 for none.
    LONG Position(LONG page, const std::u16string& name)
    {
        // Matching name + "^" keeps a name from matching a longer name that starts with it; 0
        // tells the caller the row is missing.
        for (LONG position = 1; position <= Rows(page); ++position)
            if (Key(page, position).starts_with(name + u"^"))
                return position;
        return 0;
    }
    // The user focuses the row's text box, selects all and types.
    void TypeInto(LONG position, const std::u16string& typed, LONG page = 1)
    {
        // The text box is the EDIT child of the UserControl child of the row control's window.
        // Focusing it and running the loop lets the focus event enter the row. SetSelection(0, -1)
        // then selects everything, so the typed text replaces the old value.
        const CScriptObject edit = Row(page, position).Get(u"Control").Object();
        const auto rowWindow = reinterpret_cast<HWND>(static_cast<std::intptr_t>(edit.Get(u"hwnd").value.llVal));
        HWND text =
            FindWindowExW(FindWindowExW(rowWindow, nullptr, u"UserControl", nullptr), nullptr, u"EDIT", nullptr);
        ASSERT_NE(text, nullptr) << "the row's text box";
        SetFocus(text);
        RunLoop();
        ASSERT_EQ(edit.Call(u"SetSelection", {plat::CVariant(INT{0}), plat::CVariant(INT{-1})}).hr, S_OK);
        plat::CInputSimulator().TypeText(typed);
    }
    // The user clicks the middle of a button of the page with the mouse.
    void ClickButton(LONG page, LONG index)
    {
        // The button is found through the page's Buttons collection. The click goes to the centre
        // of its client area, turned into screen coordinates, and the loop runs so the click's
        // events are handled.
        const CScriptObject control =
            Page(page).Get(u"Buttons").Object().Get(u"Item", {plat::CVariant(INT(index))}).Object().Get(u"Control").Object();
        const auto window = reinterpret_cast<HWND>(static_cast<std::intptr_t>(control.Get(u"hWnd").value.llVal));
        ASSERT_NE(window, nullptr) << "the button's window";
        RECT area{};
        ASSERT_TRUE(GetClientRect(window, &area));
        plat::CInputSimulator().Click(plat::CInputSimulator::OnScreen(window, area.right / 2, area.bottom / 2));
        RunLoop();
    }
    void PressEnter()
    {
        plat::CInputSimulator().PressKey(VK_RETURN);
        RunLoop();
    }
    double Value(LONG position)
    {
        // Reads only rows of page 1, converting the shown value to a double.
        plat::CVariant value = Row(1, position).Get(u"Control").Object().Get(u"Value").value;
        value.ChangeType(VT_R8);
        return value.dblVal;
    }
    LONG ActiveItem(LONG page)
    {
        // The active item's position, as GetActiveItem(true) reports it.
        return Page(page).Call(u"GetActiveItem", {plat::CVariant(true)}).value.lVal;
    }
    // The log line of a menu-item call for the row at `position`: the item number from its key.
    std::string Entered(const char* member, LONG position)
    {
        // The number is the four digits after ^X, read through stoi, so a key ending in ^X0012
        // gives "EnterMenuObject 1 OFFLINE_MENU 12". The prefix is fixed, so this fits page 1 of
        // the offline menu only.
        const std::u16string key = Key(1, position);
        const std::u16string number = key.substr(key.find(u"^X") + 2, 4);
        return std::string(member) + " 1 OFFLINE_MENU " + std::to_string(std::stoi(plat::BstrToAnsi(plat::CBstr(number).Get())));
    }
    plat::CComPtr<ICDDCommonVariant> StoredValue(const char16_t* name, i_enumDDAccessType access)
    {
        // Reads through m_context rather than the recording context, so these reads never show up
        // among the recorded calls.
        plat::CComPtr<IDDStatus> status;
        EXPECT_EQ(m_context->get_Status(access, status.Out()), S_OK);
        plat::CComPtr<ICDDDefinition> definition;
        EXPECT_EQ(status->get_Definition(plat::CBstr(name).Get(), definition.Out()), S_OK);
        plat::CComPtr<IDDProcessingModel> model;
        m_context->get_ProcessingModel(model.Out());
        const plat::CComPtr<ICDDVariable> variable =
            WrapperRead(model.Get(), &IDDProcessingModel::get_Variable, access, definition.Get());
        return WrapperRead(variable.Get(), &ICDDVariable::get_Value);
    }
    double Stored(const char16_t* name, i_enumDDAccessType access = i_ddmaTOffline)
    {
        return WrapperRead(StoredValue(name, access).Get(), &ICDDCommonVariant::get_Double);
    }
    std::u16string StoredText(const char16_t* name, i_enumDDAccessType access)
    {
        return std::u16string(WrapperRead(StoredValue(name, access).Get(), &ICDDCommonVariant::get_String).View());
    }

    // Replaced in each test's BindPage. Clear empties its log between the steps of a test.
    plat::CComPtr<CRecordingContext> m_recording;
};

TEST_F(StdParamEventsTest, AFocusedRowIsEnteredAndAValidValueCommittedWithEnter)
{
    // Focus alone enters the row. After a valid edit, Enter is consumed: ExecuteMenuObject runs
    // first with the row's object, 3.5 is stored offline, and the focus moves on.
    Start(i_ddmaTOffline, u"OFFLINE_MENU");
    const LONG filter = Position(1, u"AI_PV_FTIME");
    ASSERT_GT(filter, 0) << "the filter time row";
    m_recording->Clear();
    Item(u"ItemGotFocus", 1, filter);
    EXPECT_EQ(m_recording->Calls(), (Calls{Entered("EnterMenuObject", filter)})) << "entered";
    ASSERT_NE(m_page->ActiveRow(), nullptr) << "the active row";

    // The value is put straight into the row's control, standing for typed input.
    ASSERT_EQ(Row(1, filter).Get(u"Control").Object().Put(u"Value", plat::CVariant(3.5)), S_OK) << "typed";
    m_recording->Clear();
    EXPECT_EQ(Press(u"KeyDown", 1, 13), 0) << "Enter consumed";
    ASSERT_FALSE(m_recording->Calls().empty()) << "committed";
    EXPECT_EQ(m_recording->Calls().front().rfind("ExecuteMenuObject 1 OFFLINE_MENU AI_PV_FTIME", 0), 0u)
        << "executed with the row's object";
    EXPECT_DOUBLE_EQ(Stored(u"AI_PV_FTIME"), 3.5) << "the offline store keeps the value";
    EXPECT_NE(ActiveItem(1), filter) << "the focus moved on";
}

TEST_F(StdParamEventsTest, KeysAsTheStackGivesThem)
{
    // KeyCode 0 given back means the key was consumed; the pressed code given back means the stack
    // goes on with it. The codes used are 13 Enter, 27 Escape, 112 F1, and 65 with Shift 1.
    Start(i_ddmaTOffline, u"OFFLINE_MENU");
    const LONG tag = Position(1, u"TAG_DESC");
    const LONG display = Position(1, u"SCALE_DISPLAY");
    ASSERT_GT(display, 0) << "the edit display's action row";

    EXPECT_EQ(Press(u"KeyDown", 1, 112), 0) << "F1 without an active item is consumed";
    EXPECT_EQ(Press(u"KeyDown", 1, 65, 1), 65) << "a key with Shift is left to the stack";
    EXPECT_EQ(Press(u"KeyDown", 1, 27), 27) << "Escape on page 1 is left";
    EXPECT_EQ(Count(), 1) << "and closes nothing";
    m_recording->Clear();
    Item(u"ItemGotFocus", 1, tag);
    EXPECT_EQ(m_recording->Calls(), (Calls{Entered("EnterMenuObject", tag)})) << "entered by the focus";
    // Key-ups pair with key-downs: the first ItemKeyUp follows the key-downs pressed above and is
    // left to the stack, while the second finds none and is handled.
    EXPECT_EQ(Press(u"ItemKeyUp", 1, 112, 0, tag), 112) << "a key-up after a key-down is left";
    EXPECT_EQ(Press(u"ItemKeyUp", 1, 112, 0, tag), 0) << "a key-up without key-down is handled";
    EXPECT_EQ(Press(u"KeyDown", 1, 27), 27) << "Escape on an unchanged row of page 1";

    // A locked row leaves Enter to the stack and commits nothing. The lock is lifted afterwards
    // for the click below.
    ASSERT_EQ(Row(1, tag).Get(u"Control").Object().Put(u"Locked", plat::CVariant(true)), S_OK);
    m_recording->Clear();
    EXPECT_EQ(Press(u"KeyDown", 1, 13), 13) << "Enter on a locked row is left";
    EXPECT_TRUE(m_recording->Calls().empty()) << "and commits nothing";
    ASSERT_EQ(Row(1, tag).Get(u"Control").Object().Put(u"Locked", plat::CVariant(false)), S_OK);

    m_recording->Clear();
    // Clicking the display's action row opens page 2. The row still in edit is left first, so
    // ExitMenuObject is the first call.
    Item(u"ActionClick", 1, display);
    ASSERT_EQ(m_page->LastEventResult(), S_OK) << "clicked";
    ASSERT_EQ(Count(), 2) << "the edit display opened through the model";
    EXPECT_EQ(PageName(2), u"SCALE_DISPLAY") << "its page";
    EXPECT_EQ(m_recording->Calls().front(), Entered("ExitMenuObject", tag)) << "the row in edit left first";
    EXPECT_EQ(Press(u"KeyDown", 2, 27), 27) << "Escape on page 2 goes back";
    EXPECT_EQ(Count(), 1) << "page 2 closed";
}

TEST_F(StdParamEventsTest, APageCloseIsRefusedWhileAnEditOperationRuns)
{
    Start(i_ddmaTOffline, u"OFFLINE_MENU");
    const LONG tag = Position(1, u"TAG_DESC");
    const LONG descriptor = Position(1, u"DESCRIPTOR");
    {
        // While the guard holds the active-control lock, RefreshView closes nothing and a focus
        // change is held back. Once the guard is gone, the held change is served at the next lost
        // focus.
        CActiveControlGuard running(m_page->ActiveControlLock(), nullptr);
        VARIANT_BOOL answer = VARIANT_TRUE;
        ASSERT_EQ(m_page->RefreshView(&answer), S_OK);
        EXPECT_EQ(Count(), 1) << "the page stays";
        m_recording->Clear();
        Item(u"ItemGotFocus", 1, descriptor);
        EXPECT_TRUE(m_recording->Calls().empty()) << "the focus change waits";
        EXPECT_EQ(m_page->ActiveRow(), nullptr) << "no row entered";
    }
    // TAG_DESC was never entered, so no ExitMenuObject comes before the held enter.
    Item(u"ItemLostFocus", 1, tag);
    EXPECT_EQ(m_recording->Calls(), (Calls{Entered("EnterMenuObject", descriptor)}))
        << "served at the next lost focus";
}

TEST_F(StdParamEventsTest, TheEditDisplaysButtonsKeepOrDropTheChanges)
{
    // Each round starts the offline menu and opens the display again. Both rounds raise
    // ButtonClick with index 1 yet expect different outcomes, so the focused button decides: OK
    // (1) keeps the changes, Cancel (2) drops them.
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "bCancel" : "bOk");
        Start(i_ddmaTOffline, u"OFFLINE_MENU");
        Item(u"ActionClick", 1, Position(1, u"SCALE_DISPLAY"));
        ASSERT_EQ(Count(), 2) << "the edit display";
        CScriptObject button =
            Page(2).Get(u"Buttons").Object().Get(u"Item", {plat::CVariant(cancel ? 2 : 1)}).Object();
        ASSERT_EQ(button.Get(u"Control").Object().Call(u"SetFocus").hr, S_OK) << "pressed";
        m_recording->Clear();
        Raise(u"ButtonClick", {{u"PageIndex", plat::CVariant(2)}, {u"ButtonIndex", plat::CVariant(1)}});
        EXPECT_EQ(Count(), 1) << "closed";
        const std::string exit = std::string("ExitEditDisplay 1 SCALE_DISPLAY keep ") + (cancel ? "0" : "1");
        EXPECT_NE(std::find(m_recording->Calls().begin(), m_recording->Calls().end(), exit),
                  m_recording->Calls().end())
            << exit;
    }
}

TEST_F(StdParamEventsTest, AMenuPageOnTopAgainIsRecalculatedAndRowsGetTheHelpEntry)
{
    Start(i_ddmaTOffline, u"OFFLINE_MENU");
    m_recording->Clear();
    // Page 1 coming to the top again recalculates its menu objects once. ParameterLayout on a row
    // then succeeds, adding the "?" entry to the row's menu.
    Raise(u"PageActivate", {{u"PageIndex", plat::CVariant(1)}});
    EXPECT_EQ(m_recording->Calls(), (Calls{"RecalcMenuObjects 1 OFFLINE_MENU"})) << "recalculated";
    EXPECT_EQ(m_page->LastEventResult(), S_OK) << "and shown";
    Item(u"ParameterLayout", 1, Position(1, u"TAG_DESC"));
    EXPECT_EQ(m_page->LastEventResult(), S_OK) << "\"?\" added to the row's menu";
}

TEST_F(StdParamEventsTest, TheUserTypesAValueAndPressesEnterOnTheOfflineMenu)
{
    // The real keyboard path: TypeInto's focus enters the row, the real Enter key commits 4.25
    // through ExecuteMenuObject, and the last call enters the next row.
    Start(i_ddmaTOffline, u"OFFLINE_MENU");
    const LONG filter = Position(1, u"AI_PV_FTIME");
    m_recording->Clear();
    TypeInto(filter, u"4.25");
    ASSERT_EQ(m_recording->Calls(), (Calls{Entered("EnterMenuObject", filter)})) << "entered by the focus";
    plat::CInputSimulator input;
    m_recording->Clear();
    input.PressKey(VK_RETURN);
    RunLoop();
    ASSERT_FALSE(m_recording->Calls().empty()) << "committed";
    EXPECT_EQ(m_recording->Calls().front().rfind("ExecuteMenuObject 1 OFFLINE_MENU AI_PV_FTIME", 0), 0u)
        << "executed";
    EXPECT_DOUBLE_EQ(Stored(u"AI_PV_FTIME"), 4.25) << "the offline store keeps the typed value";
    EXPECT_NE(ActiveItem(1), filter) << "the focus moved on";
    EXPECT_EQ(m_recording->Calls().back().rfind("EnterMenuObject 1 OFFLINE_MENU", 0), 0u) << "the next row entered";
}

TEST_F(StdParamEventsTest, WhileAModelCallPumpsACloseIsRefusedAndAFocusChangeWaits)
{
    Start(i_ddmaTOffline, u"OFFLINE_MENU");
    const LONG tag = Position(1, u"TAG_DESC");
    const LONG descriptor = Position(1, u"DESCRIPTOR");
    // OnCall runs its action while EnterMenuObject for the tag is under way, standing for a model
    // call that pumps. A focus change and a close asked for at that point must wait or be refused.
    m_recording->OnCall(Entered("EnterMenuObject", tag), [&] {
        Item(u"ItemGotFocus", 1, descriptor);
        EXPECT_EQ(Stack().Call(u"ActivatePage", {plat::CVariant(0)}).hr, S_OK) << "a close asked for";
    });
    m_recording->Clear();
    Item(u"ItemGotFocus", 1, tag);
    EXPECT_EQ(Count(), 1) << "the close was refused";
    EXPECT_EQ(m_recording->Calls(), (Calls{Entered("EnterMenuObject", tag)})) << "the focus change waited";
    m_recording->Clear();
    // The lost focus leaves the tag and only then serves the held enter of DESCRIPTOR.
    Item(u"ItemLostFocus", 1, tag);
    EXPECT_EQ(m_recording->Calls(),
              (Calls{Entered("ExitMenuObject", tag), Entered("EnterMenuObject", descriptor)}))
        << "served at the next lost focus";
}

TEST_F(StdParamEventsTest, TheCalibrationDisplayKeepsATypedValueWithOkAndDropsItWithCancel)
{
    // On the offline calibration display, Enter stores the value at once. OK keeps it, while
    // Cancel brings back `before`, read before the edit.
    for (const bool cancel : {false, true}) {
        SCOPED_TRACE(cancel ? "bCancel" : "bOk");
        Start(i_ddmaTOffline, u"CALIBRATION_MENU");
        const LONG display = Position(1, u"CALIBRATION_DISPLAY");
        ASSERT_GT(display, 0) << "its row";
        Item(u"ActionClick", 1, display);
        ASSERT_EQ(Count(), 2) << "the edit display";
        const double before = Stored(u"CAL_POINT_LO");
        ASSERT_EQ(Key(2, 1), u"CAL_POINT_LO^EditItem^X0000") << "its first edit item";
        Item(u"ItemGotFocus", 2, 1);
        ASSERT_EQ(Row(2, 1).Get(u"Control").Object().Put(u"Value", plat::CVariant(before + 2.5)), S_OK) << "typed";
        EXPECT_EQ(Press(u"KeyDown", 2, 13), 0) << "Enter";
        EXPECT_DOUBLE_EQ(Stored(u"CAL_POINT_LO"), before + 2.5) << "entered: stored while the display is open";
        CScriptObject button =
            Page(2).Get(u"Buttons").Object().Get(u"Item", {plat::CVariant(cancel ? 2 : 1)}).Object();
        ASSERT_EQ(button.Get(u"Control").Object().Call(u"SetFocus").hr, S_OK) << "pressed";
        m_recording->Clear();
        Raise(u"ButtonClick", {{u"PageIndex", plat::CVariant(2)}, {u"ButtonIndex", plat::CVariant(1)}});
        EXPECT_EQ(Count(), 1) << "closed";
        const std::string exit = std::string("ExitEditDisplay 1 CALIBRATION_DISPLAY keep ") + (cancel ? "0" : "1");
        EXPECT_NE(std::find(m_recording->Calls().begin(), m_recording->Calls().end(), exit),
                  m_recording->Calls().end())
            << exit;
        EXPECT_DOUBLE_EQ(Stored(u"CAL_POINT_LO"), cancel ? before : before + 2.5)
            << (cancel ? "the value dropped" : "the value kept");
    }
}

// The user types into the online calibration display, presses Enter and
// clicks one of its buttons: the click leaves the focus inside the button.
TEST_F(StdParamEventsTest, ARealClickOnCancelDropsTheTypedValueAndOnOkKeepsIt)
{
    // The online variant, with real typing and a real click; its log line carries 0 where the
    // offline ones carry 1. The typed value must differ from the stored one, so that Cancel's
    // restore can be seen.
    const struct {
        const char* label;
        LONG button;
        const char16_t* typed;
        double value;
        bool kept;
    } cases[] = {{"bCancel", 2, u"900", 900.0, false}, {"bOk", 1, u"850", 850.0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Start(i_ddmaTOnline, u"CALIBRATION_MENU");
        Item(u"ActionClick", 1, Position(1, u"CALIBRATION_DISPLAY"));
        ASSERT_EQ(Count(), 2) << "the edit display";
        const LONG upper = Position(2, u"CAL_POINT_HI");
        ASSERT_GT(upper, 0) << "its upper point";
        const double before = Stored(u"CAL_POINT_HI", i_ddmaTOnline);
        ASSERT_NE(before, c.value) << "a value the user changes";
        TypeInto(upper, c.typed, 2);
        PressEnter();
        ASSERT_DOUBLE_EQ(Stored(u"CAL_POINT_HI", i_ddmaTOnline), c.value) << "entered while the display is open";
        m_recording->Clear();
        ClickButton(2, c.button);
        EXPECT_EQ(Count(), 1) << "closed";
        const std::string exit = std::string("ExitEditDisplay 0 CALIBRATION_DISPLAY keep ") + (c.kept ? "1" : "0");
        EXPECT_NE(std::find(m_recording->Calls().begin(), m_recording->Calls().end(), exit),
                  m_recording->Calls().end())
            << exit;
        EXPECT_DOUBLE_EQ(Stored(u"CAL_POINT_HI", i_ddmaTOnline), c.kept ? c.value : before)
            << (c.kept ? "the typed value kept" : "the value before restored");
    }
}

// Enter under real keys moves on past read-only rows and action items.
TEST_F(StdParamEventsTest, EnterSkipsReadOnlyRowsUnderRealKeys)
{
    Start(i_ddmaTOnline, u"CALIBRATION_MENU");
    // The lowest ParamState bit marks CAL_MIN_SPAN read-only. After each Enter the focus must skip
    // that row and land on the given next row that can be edited.
    ASSERT_NE(Row(1, Position(1, u"CAL_MIN_SPAN")).Get(u"ParamState").value.lVal & 1, 0) << "a read-only row";
    const struct {
        const char16_t* typedInto;
        const char16_t* typed;
        const char16_t* next;
    } cases[] = {
        {u"CAL_POINT_HI", u"800", u"CAL_POINT_LO"},
        {u"CAL_POINT_LO", u"5", u"PRIMARY_VALUE_UNIT"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(plat::BstrToAnsi(plat::CBstr(c.typedInto).Get()));
        TypeInto(Position(1, c.typedInto), c.typed);
        PressEnter();
        EXPECT_NE(ActiveItem(1), Position(1, u"CAL_MIN_SPAN")) << "not on the read-only row";
        EXPECT_EQ(ActiveItem(1), Position(1, c.next)) << "on the next row that can be edited";
    }
}

// The bits typed into a bit-string row and confirmed with Enter are written.
TEST_F(StdParamEventsTest, EnterWritesTheBitsTypedIntoABitStringRow)
{
    Start(i_ddmaTOnline, u"SERVICE_MENU");
    const LONG options = Position(1, u"SERVICE_OPTIONS");
    ASSERT_GT(options, 0) << "the bit-string row";
    // The bit string is stored and shown as the typed text of 0s and 1s, starting from the default
    // of eight zeros.
    ASSERT_EQ(StoredText(u"SERVICE_OPTIONS", i_ddmaTOnline), u"00000000") << "its default";
    TypeInto(options, u"10100001");
    PressEnter();
    EXPECT_EQ(StoredText(u"SERVICE_OPTIONS", i_ddmaTOnline), u"10100001") << "the typed bits stored";
    EXPECT_EQ(Text(Row(1, options).Get(u"Control").Object().Get(u"Value").value), u"10100001") << "and shown";
    EXPECT_NE(ActiveItem(1), options) << "the focus moved on";
}

// The identification menu online over a device that holds the visible
// strings of its physical block: the user reads and types them.
class StdParamIdentificationTest : public StdParamEventsTest {
protected:
    void SetUp() override
    {
        // The device image gets slot 1's visible-string records before the base SetUp builds the
        // Context. The online identification menu is started at the end, so each test begins on
        // that page.
        Image().Put(1, kTagRecord, SampleVisibleString("PT-101", 32));
        Image().Put(1, kDescriptorRecord, SampleVisibleString("Feed pump discharge", 32));
        Image().Put(1, kDeviceTypeRecord, SampleVisibleString(demo::kDeviceTypeText, 16));
        Image().Put(1, kSerialNumberRecord, SampleVisibleString("DE24-000815", 16));
        Image().Put(1, demo::kSoftwareRevisionIndex, SampleSoftwareRevision(demo::kSoftwareRevisionText));
        StdParamEventsTest::SetUp();
        Start(i_ddmaTOnline, u"IDENTIFICATION_MENU");
        ASSERT_EQ(Count(), 1) << "the identification page";
    }

    CDeviceImage& Image() { return m_device->Device().Image(); }
    // The row's text without the blanks that fill a record read from the device.
    std::u16string Shown(const char16_t* name)
    {
        std::u16string text = Text(Row(1, Position(1, name)).Get(u"Control").Object().Get(u"Value").value);
        // find_last_not_of gives npos for an all-blank text, and npos + 1 wraps to 0, so erase
        // then empties the text.
        text.erase(text.find_last_not_of(u' ') + 1);
        return text;
    }
    // The text of a visible-string record, without the blanks that fill it.
    std::string Record(std::int32_t index)
    {
        const CDeviceImage::CBytes* bytes = Image().Read(1, index);
        // A null result means slot 1 holds no record at that index; it shows as "no record" in a
        // failure message.
        if (!bytes)
            return "no record";
        std::string text(bytes->begin(), bytes->end());
        text.erase(text.find_last_not_of(' ') + 1);
        return text;
    }
    // Whether the device was asked for the record since `exchanges` exchanges.
    bool RecordExchangedSince(std::size_t exchanges, std::int32_t index)
    {
        const auto& log = m_device->Device().Exchanges();
        // Only the exchanges logged after the first `exchanges` entries are searched, so earlier
        // reads of the same record do not count.
        return std::any_of(log.begin() + static_cast<std::ptrdiff_t>(exchanges), log.end(),
                           [index](const auto& exchange) { return exchange.slot == 1 && exchange.index == index; });
    }

    static constexpr std::int32_t kTagRecord = 18;
    static constexpr std::int32_t kDeviceTypeRecord = 27;
    static constexpr std::int32_t kSerialNumberRecord = 28;
    static constexpr std::int32_t kDescriptorRecord = 36;
};

TEST_F(StdParamIdentificationTest, TheVisibleStringsOfTheDeviceShowAsText)
{
    const struct {
        const char16_t* name;
        const char16_t* shown;
        bool readOnly;
    } cases[] = {
        {u"TAG_DESC", u"PT-101", false},
        {u"DESCRIPTOR", u"Feed pump discharge", false},
        {u"DEVICE_ID", u"PPD-10", true},
        {u"DEVICE_SER_NUM", u"DE24-000815", true},
        {u"SOFTWARE_REVISION", u"1.02", true},
    };
    // Each identification text row must show the device's text without padding, have the string
    // value type, and be read-only exactly where the case says.
    for (const auto& c : cases) {
        SCOPED_TRACE(plat::BstrToAnsi(plat::CBstr(c.name).Get()));
        const LONG position = Position(1, c.name);
        ASSERT_GT(position, 0) << "its row";
        EXPECT_EQ(Shown(c.name), c.shown) << "the device's text";
        EXPECT_EQ(Row(1, position).Get(u"Control").Object().Get(u"ValueType").value.lVal, kvxTypeString)
            << "a text row";
        EXPECT_EQ((Row(1, position).Get(u"ParamState").value.lVal & kvxStateReadOnly) != 0, c.readOnly)
            << "read-only as the description says";
    }
}

// Enter writes the typed tag to the device; a text longer than the tag's 32
// characters is cut while it is typed. Reading the tag back from the device
// shows what was written.
TEST_F(StdParamIdentificationTest, ATypedTagIsWrittenToTheDeviceAndReadsBack)
{
    // This text has 40 characters, so the tag row keeps its first 32: "PT-303 Feed pump discharge,
    // seco".
    const std::u16string tooLong = u"PT-303 Feed pump discharge, second stage";
    const struct {
        const char* what;
        std::u16string typed;
        std::u16string written;
    } cases[] = {
        {"a new tag", u"PT-202", u"PT-202"},
        {"a tag longer than its size", tooLong, tooLong.substr(0, 32)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const LONG tag = Position(1, u"TAG_DESC");
        TypeInto(tag, c.typed);
        // The row has already cut the text while it was being typed.
        EXPECT_EQ(Shown(u"TAG_DESC"), c.written) << "the row holds what it takes";
        PressEnter();
        EXPECT_EQ(Record(kTagRecord), plat::BstrToAnsi(plat::CBstr(c.written).Get())) << "the device's record";
        EXPECT_NE(ActiveItem(1), tag) << "the focus moved on";

        // Counted before the read, so RecordExchangedSince looks only at exchanges that this read
        // caused.
        const std::size_t exchanges = m_device->Device().Exchanges().size();
        plat::CComPtr<IDDStatus> status;
        ASSERT_EQ(m_context->get_Status(i_ddmaTOnline, status.Out()), S_OK);
        plat::CComPtr<ICDDDefinition> definition;
        ASSERT_EQ(status->get_Definition(plat::CBstr(u"TAG_DESC").Get(), definition.Out()), S_OK);
        plat::CComPtr<IDDProcessingModel> model;
        ASSERT_EQ(m_context->get_ProcessingModel(model.Out()), S_OK);
        i_enumDDBuiltinResponses started = i_BI_ERROR;
        // A cyclic read started on the model directly. After the loop runs, the device must have
        // been asked for the tag's record, and the row must show what came back.
        ASSERT_EQ(model->AsyncReadVariable(i_ddmaTOnline, definition.Get(), &started), S_OK) << "the cyclic read";
        RunLoop();
        EXPECT_TRUE(RecordExchangedSince(exchanges, kTagRecord)) << "read back from the device";
        EXPECT_EQ(Shown(u"TAG_DESC"), c.written) << "the row shows the tag read back";
    }
}

TEST_F(StdParamIdentificationTest, AReadOnlyTextRowRefusesInput)
{
    const LONG deviceType = Position(1, u"DEVICE_ID");
    const CScriptObject edit = Row(1, deviceType).Get(u"Control").Object();
    // DEVICE_ID's control is Locked, so typing and Enter must change neither the shown text nor
    // the device record, and no Execute call may be logged.
    ASSERT_EQ(edit.Get(u"Locked").value.boolVal, VARIANT_TRUE) << "the row is locked";
    m_recording->Clear();
    TypeInto(deviceType, u"XY");
    PressEnter();
    EXPECT_EQ(Shown(u"DEVICE_ID"), u"PPD-10") << "the text stays";
    EXPECT_EQ(Record(kDeviceTypeRecord), "PPD-10") << "the device's record stays";
    EXPECT_EQ(std::count_if(m_recording->Calls().begin(), m_recording->Calls().end(),
                            [](const std::string& call) { return call.starts_with("Execute"); }),
              0)
        << "nothing committed";
}

TEST_F(StdParamEventsTest, EnterOpensAnActionItemAndEscapeRestoresAChangedRow)
{
    Start(i_ddmaTOffline, u"OFFLINE_MENU");
    const LONG filter = Position(1, u"AI_PV_FTIME");
    const LONG display = Position(1, u"SCALE_DISPLAY");
    // First an action item: Enter is left to the stack and opens its display, and Escape with no
    // row in edit closes it. Then a typed change: Escape is consumed and brings back the stored
    // value.
    ASSERT_EQ(Page(1).Call(u"SetItemFocus", {plat::CVariant(INT(display))}).hr, S_OK) << "the action item active";
    RunLoop();
    ASSERT_EQ(m_page->ActiveRow(), nullptr) << "no row in edit";
    EXPECT_EQ(Press(u"KeyDown", 1, 13), 13) << "Enter on an action item is left to the stack";
    EXPECT_EQ(Count(), 2) << "and opens it";
    EXPECT_EQ(Press(u"KeyDown", 2, 27), 27) << "Escape without a row in edit goes back";
    ASSERT_EQ(Count(), 1) << "page 2 closed";

    const double stored = Value(filter);
    TypeInto(filter, u"7");
    ASSERT_NE(m_page->ActiveRow(), nullptr) << "in edit";
    ASSERT_DOUBLE_EQ(Value(filter), 7) << "typed";
    EXPECT_EQ(Row(1, filter).Get(u"Control").Object().Get(u"ValueChanged").value.boolVal, VARIANT_TRUE) << "changed";
    EXPECT_EQ(Press(u"KeyDown", 1, 27), 0) << "Escape on a changed row is consumed";
    EXPECT_EQ(Press(u"KeyDown", 1, 112), 0) << "F1 on the active item is consumed";
    EXPECT_DOUBLE_EQ(Value(filter), stored) << "the stored value back";
}

TEST_F(StdParamEventsTest, EnterWrapsRoundToTheFirstValidRowAndRestoresAnInvalidText)
{
    Start(i_ddmaTOffline, u"OFFLINE_MENU");
    const LONG last = Position(1, u"AI_LO_LIM");
    // Enter on AI_LO_LIM, the last variable row, wraps round to TAG_DESC past the action items.
    // Then the unparsable "abc" sets ParamError, and Enter puts the stored value back, executes
    // nothing, and still moves the focus.
    Item(u"ItemGotFocus", 1, last);
    ASSERT_NE(m_page->ActiveRow(), nullptr) << "the last variable row in edit";
    EXPECT_EQ(Press(u"KeyDown", 1, 13), 0) << "Enter";
    EXPECT_EQ(ActiveItem(1), Position(1, u"TAG_DESC")) << "wrapped round past the action items";

    const LONG filter = Position(1, u"AI_PV_FTIME");
    const double stored = Value(filter);
    TypeInto(filter, u"abc");
    ASSERT_NE(Row(1, filter).Get(u"ParamError").value.lVal, 0) << "no valid value";
    m_recording->Clear();
    EXPECT_EQ(Press(u"KeyDown", 1, 13), 0) << "Enter";
    EXPECT_DOUBLE_EQ(Value(filter), stored) << "the stored value back";
    EXPECT_EQ(std::count_if(m_recording->Calls().begin(), m_recording->Calls().end(),
                            [](const std::string& call) { return call.starts_with("Execute"); }),
              0)
        << "nothing committed";
    EXPECT_NE(ActiveItem(1), filter) << "the focus moved on all the same";
}

// MarshalMode 2: the page bound as the panel host binds it on a thread of
// its own, through a GUI marshaler made by name and the context the
// Context hands out for the thread.
class StdParamMarshalledTest : public StdParamTest {
protected:
    void ConfigureCore() override
    {
        // Runs before the Context is created, so MarshalMode 2 is in the test registry from the
        // start.
        m_registry.CreateKey(u"SOFTWARE\\Kavex\\EDD");
        m_registry.SetValue(u"SOFTWARE\\Kavex\\EDD", u"MarshalMode", plat::CRegistryValue::FromDWord(2));
    }
    void BindPage() override
    {
        // The marshaler is created by name, bound to the Context and to this loop's thread, and
        // the page is advised to it. The page is then initialised with the context that
        // IDDContextMarshal hands out for that thread, not with the Context itself.
        const LONG thread = static_cast<LONG>(plat::CEventLoop::Current().ThreadId());
        ASSERT_EQ(plat::CreateInstanceByName(u"Devlore.DDGUIMarshaler", IDDGUIMarshalManage::kIid,
                                             m_marshaler.OutVoid()),
                  S_OK)
            << "the GUI marshaler";
        ASSERT_EQ(m_marshaler->Init(m_context.Get(), thread), S_OK) << "bound to the Context";
        ASSERT_EQ(m_marshaler->Advise(static_cast<IDDGUI*>(m_page), &m_adviseId), S_OK) << "the page advised";
        plat::CComPtr<IDDContextMarshal> contextMarshal;
        ASSERT_EQ(m_context->QueryInterface(IDDContextMarshal::kIid, contextMarshal.OutVoid()), S_OK);
        ASSERT_EQ(contextMarshal->Request(thread, m_threadContext.Out()), S_OK);
        ASSERT_TRUE(m_threadContext) << "the thread's context";
        ASSERT_EQ(m_page->Initialize(m_threadContext.Get()), S_OK) << "Initialize";
    }
    void UnbindPage() override
    {
        // The page is disconnected while its thread context is still held, then unadvised, and
        // both references are dropped.
        if (m_page) {
            VARIANT_BOOL done = VARIANT_FALSE;
            m_page->Disconnect(&done);
        }
        if (m_marshaler)
            m_marshaler->Unadvise(m_adviseId);
        m_marshaler.Reset();
        m_threadContext.Reset();
    }

    plat::CComPtr<IDDGUIMarshalManage> m_marshaler;
    plat::CComPtr<IDDContext> m_threadContext;
};

TEST_F(StdParamMarshalledTest, TheGUIMarshalerGivesTheSameRows)
{
    // Through the marshaler, the device menu's rows come out as they do on the direct sink, and
    // the following offline start replaces the page.
    Start(i_ddmaTOnline, u"DEVICE_MENU");
    ASSERT_EQ(Count(), 1) << "page 1 through the marshaler";
    ASSERT_EQ(Rows(1), 5) << "five sub-menus";
    EXPECT_EQ(Key(1, 1), u"IDENTIFICATION_MENU^MenuItem^X0000") << "an action row";
    Start(i_ddmaTOffline, u"OFFLINE_MENU");
    ASSERT_EQ(Count(), 1) << "the offline menu";
    EXPECT_EQ(PageName(1), u"OFFLINE_MENU") << "its page";
    EXPECT_GT(Rows(1), 0) << "its rows";
}

} // namespace
