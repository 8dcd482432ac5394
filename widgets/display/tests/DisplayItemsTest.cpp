// The panel's item collection and its items: names, positions and
// selectors; the parameter item's state look and its update from the row;
// the row's and the command item's events raised again as the panel's,
// with the item's position at the time; errors of the focus and action
// handlers shown once, those of a row's named events dropped.
#include "platform/base/CodePage.h"
#include "platform/com/AutomationError.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComErrors.h"
#include "platform/com/EnumVariant.h"
#include "platform/com/ErrorInfo.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/EventInfo.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/TextBox.h"
#include "widgets/display/KVXParam.h"
#include "widgets/display/tests/DisplayTest.h"
#include "widgets/edit/KVXEdit.h"
#include "widgets/edit/KVXImageList.h"
#include "widgets/edit/KVXMenuItem.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using plat::CVariant;

namespace {

// These are the HRESULTs the collection returns for an object not in it, a position out of range
// and a missing key. The selector cases compare results against them.
constexpr HRESULT kNotInCollection = static_cast<HRESULT>(0x80040003u);
constexpr HRESULT kSubscriptOutOfRange = static_cast<HRESULT>(0x800A0009u);
constexpr HRESULT kInvalidArgument = static_cast<HRESULT>(0x800A0005u);

// The fixture gives each test a shown 300 × 200 panel. Through m_refuse, a test can make the
// handler of every event the site hears misbehave.
class DisplayItemsTest : public CDisplayTest {
protected:
    void SetUp() override
    {
        CDisplayTest::SetUp();
        // The handler is installed once and forwards each event to m_refuse when it is set. A test
        // can therefore assign m_refuse later without installing anything again.
        m_site.OnAnyEvent([this](plat::CEventInfo& event) {
            if (m_refuse)
                m_refuse(event);
        });
        // The panel is created after the handler, so the handler also covers events raised while
        // items are added.
        Create(300, 200, true);
    }

    // Each call fetches Items again through the script object.
    CScriptObject Items() const { return Script().Get(u"Items").Object(); }
    CScriptObject AddParameter(const char16_t* name, kvxValueType type = kvxTypeString,
                               CVariant at = CVariant::Missing())
    {
        const SScriptResult added =
            Items().Call(u"AddParameter", {CVariant(name), CVariant(static_cast<INT>(type)), std::move(at)});
        EXPECT_EQ(added.hr, S_OK) << "AddParameter";
        return added.Object();
    }
    CScriptObject AddAction(const char16_t* name, ddtypeAction type = ddtypeMenu, CVariant at = CVariant::Missing())
    {
        const SScriptResult added =
            Items().Call(u"AddAction", {CVariant(name), CVariant(static_cast<INT>(type)), std::move(at)});
        EXPECT_EQ(added.hr, S_OK) << "AddAction";
        return added.Object();
    }
    // The item's Control property is the extender. The reference cast throws if it is anything
    // else.
    static plat::CExtender& ControlOf(const CScriptObject& item)
    {
        return dynamic_cast<plat::CExtender&>(*item.Get(u"Control").value.pdispVal);
    }
    // Only parameter items host a CKVXEdit; an action's control is a CKVXMenuItem, and this cast
    // would throw for it.
    static CKVXEdit& RowOf(const CScriptObject& item) { return dynamic_cast<CKVXEdit&>(*ControlOf(item).Control()); }
    // The control raises the event, as its container hears it.
    static void Raise(const CScriptObject& item, const char16_t* name, std::vector<CVariant> arguments = {},
                      DISPID id = 1)
    {
        // The event is built the way the row control raises it, with each argument named
        // "Argument". The id defaults to 1.
        plat::CEventInfo event(name, id);
        for (CVariant& argument : arguments)
            event.Add(u"Argument", std::move(argument));
        // Handing the event to the extender's OnEvent is how the panel, as container, hears it.
        ControlOf(item).OnEvent(event);
    }
    IPictureDisp* StatePicture(const CScriptObject& item)
    {
        plat::CComPtr<IPictureDisp> picture;
        // The state look lives in the row's second icon. The raw pointer is used only for
        // comparing identity with Image.
        RowOf(item).get_Icon2Picture(picture.Out());
        return picture.Get();
    }
    IPictureDisp* Image(kvxImageId id) { return m_panel->Images().Image(id).Get(); }
    // Both the event names and the ids recorded with them are emptied.
    void ClearJournal()
    {
        m_events.clear();
        m_ids.clear();
    }

    // When set, this is called for every event the site hears. The failure test uses it to throw.
    std::function<void(plat::CEventInfo&)> m_refuse;
};

TEST_F(DisplayItemsTest, NewItemsAreNamedPlacedAndAnnounced)
{
    const CScriptObject parameter = AddParameter(u"");
    const CScriptObject action = AddAction(u"");
    // An empty name gets a generated one. The action becomes Action2 because its number follows
    // the count of both kinds: one parameter plus this action makes 2.
    EXPECT_EQ(ControlOf(parameter).Name(), u"Parameter1") << "the first free parameter name";
    EXPECT_EQ(ControlOf(action).Name(), u"Action2") << "numbered from the count of both kinds";
    // The parameter's state event comes before its layout event. The action raises only a layout
    // event.
    EXPECT_EQ(m_events, (Journal{u"ParameterStatusChange 1", u"ParameterLayout 1", u"ActionLayout 2"}))
        << "the state look, then the layout";
    for (const CScriptObject* item : {&parameter, &action}) {
        EXPECT_FALSE(ControlOf(*item).Visible()) << "a new item's control stays hidden";
        // Both controls are children of the item area's window.
        EXPECT_EQ(GetParent(ControlOf(*item).hWnd()), m_panel->ItemArea().hWnd()) << "inside the item area";
    }
    CKVXEdit& row = RowOf(parameter);
    LONG column = -1;
    // Icon 1 sits in column 0, and the state icon is icon 2, in column 4, shown as a flat button.
    row.get_Icon1Column(&column);
    EXPECT_EQ(column, 0) << "Icon1Column";
    row.get_Icon2Column(&column);
    EXPECT_EQ(column, 4) << "Icon2Column";
    kvxButtonMode mode = kvxbuttonNone;
    row.get_Icon2ButtonMode(&mode);
    EXPECT_EQ(mode, kvxButtonFlat) << "Icon2ButtonMode";
    EXPECT_EQ(StatePicture(parameter), Image(kvxImageInfo)) << "a plain parameter shows the info picture";

    auto& item = dynamic_cast<CKVXMenuItem&>(*ControlOf(action).Control());
    EXPECT_EQ(item.Icon().Get(), Image(kvxImageFolder)) << "a menu action shows the folder";
}

TEST_F(DisplayItemsTest, AtPositionInsertsBeforeTheItemItNamesElseAppends)
{
    const CScriptObject first = AddParameter(u"First");
    // Position 1 inserts before the item there, so First moves to 2.
    const CScriptObject before = AddParameter(u"Before", kvxTypeString, CVariant(1));
    // A key that names no item appends, and so does position 17, which is beyond the count.
    const CScriptObject appended = AddAction(u"Appended", ddtypeMenu, CVariant(u"NoSuchItem"));
    const CScriptObject beyond = AddAction(u"Beyond", ddtypeMenu, CVariant(17));
    const CScriptObject items = Items();
    const std::pair<const CScriptObject*, int> expected[] = {{&before, 1}, {&first, 2}, {&appended, 3}, {&beyond, 4}};
    for (const auto& [item, position] : expected) {
        const SScriptResult index = items.Call(u"GetIndexOf", {CVariant(item->Get())});
        EXPECT_EQ(index.value.lVal, position) << plat::Utf16ToUtf8(ControlOf(*item).Name());
    }
    ClearJournal();
    // First reports position 2, so the position in the event is looked up when the event is
    // raised, not stored when the item is added.
    EXPECT_EQ(first.Put(u"ParamState", CVariant(1)), S_OK) << "ParamState";
    EXPECT_EQ(m_events, Journal{u"ParameterStatusChange 2"}) << "the former first reports its new position";
}

TEST_F(DisplayItemsTest, SelectorsFindItemsByPositionKeyOrIdentity)
{
    const CScriptObject parameter = AddParameter(u"Parameter1");
    AddAction(u"Open");
    const CScriptObject items = Items();
    EXPECT_EQ(items.Get(u"Count").value.lVal, 2) << "Count";

    struct SCase {
        const char* name;
        CVariant selector;
        HRESULT hr;
        const char16_t* found;
    };
    // Positions start at 1, keys ignore case, and an item object finds itself. Past the end and 0
    // give out of range, an unknown key gives invalid argument, and an object from elsewhere gives
    // not in collection.
    const SCase cases[] = {
        {"a position", CVariant(2), S_OK, u"Open"},
        {"a key in another case", CVariant(u"parameter1"), S_OK, u"Parameter1"},
        {"the item itself", CVariant(parameter.Get()), S_OK, u"Parameter1"},
        {"a position past the end", CVariant(3), kSubscriptOutOfRange, nullptr},
        {"position 0", CVariant(0), kSubscriptOutOfRange, nullptr},
        {"a missing key", CVariant(u"Nothing"), kInvalidArgument, nullptr},
        {"another object", CVariant(m_site.Object().Get()), kNotInCollection, nullptr},
    };
    for (const SCase& c : cases) {
        // Item is a property with a selector argument, so it is read with Get.
        const SScriptResult item = items.Get(u"Item", {c.selector});
        EXPECT_EQ(item.hr, c.hr) << c.name;
        if (c.found) {
            EXPECT_EQ(ControlOf(item.Object()).Name(), c.found) << c.name;
        }
    }

    std::vector<std::u16string> enumerated;
    const SScriptResult enumerator = items.Get(u"NewEnum");
    ASSERT_EQ(enumerator.hr, S_OK) << "NewEnum";
    plat::CComPtr<IEnumVARIANT> walk;
    ASSERT_EQ(enumerator.value.punkVal->QueryInterface(IEnumVARIANT::kIid, walk.OutVoid()), S_OK) << "an enumerator";
    // Position 1 is removed after the enumerator exists, yet the walk below still yields both
    // items.
    EXPECT_EQ(items.Call(u"Remove", {CVariant(1)}).hr, S_OK) << "removed while enumerating";
    CVariant next;
    // Next returns S_OK for each item it hands out. Each VARIANT is cleared to drop its reference
    // before it is reused.
    while (walk->Next(1, &next, nullptr) == S_OK) {
        enumerated.push_back(ControlOf(CScriptObject(plat::CComPtr<IDispatch>(next.pdispVal))).Name());
        next.Clear();
    }
    EXPECT_EQ(enumerated, (std::vector<std::u16string>{u"Parameter1", u"Open"})) << "the enumerator walks a snapshot";
}

TEST_F(DisplayItemsTest, RemovingTakesTheControlAlongAndForgetsTheItem)
{
    const CScriptObject parameter = AddParameter(u"");
    AddAction(u"Open");
    const CScriptObject items = Items();
    EXPECT_EQ(items.Call(u"Remove", {CVariant(parameter.Get())}).hr, S_OK) << "Remove by object";
    // Removing by object also removes the control from the panel's controls.
    EXPECT_EQ(m_panel->Controls().Item(u"Parameter1"), nullptr) << "its control went with it";
    // Removing the same object again returns S_OK, unlike the missing key and position below.
    EXPECT_EQ(items.Call(u"Remove", {CVariant(parameter.Get())}).hr, S_OK) << "a removed object: nothing happens";
    EXPECT_EQ(items.Get(u"Count").value.lVal, 1) << "Count";

    const SScriptResult index = items.Call(u"GetIndexOf", {CVariant(parameter.Get())});
    EXPECT_EQ(index.hr, kNotInCollection) << "GetIndexOf of a removed item";
    plat::SErrorDetails details;
    // This takes the error info that the failed GetIndexOf left behind.
    plat::TakeErrorDetails(details);
    EXPECT_EQ(details.source, u"clsKVXCollection") << "its source";
    EXPECT_EQ(details.description, u"Object not in collection.") << "its description";

    EXPECT_EQ(items.Call(u"Remove", {CVariant(u"Nothing")}).hr, kInvalidArgument) << "Remove of a missing key";
    EXPECT_EQ(items.Call(u"Remove", {CVariant(5)}).hr, kSubscriptOutOfRange) << "Remove of a missing position";
    // "open" clashes with "Open" because names ignore case, so the call fails and nothing is
    // added.
    EXPECT_NE(items.Call(u"AddAction", {CVariant(u"open"), CVariant(0)}).hr, S_OK)
        << "a name in use (case ignored) fails";
    EXPECT_EQ(items.Get(u"Count").value.lVal, 1) << "and adds nothing";
    EXPECT_EQ(items.Call(u"RemoveAll").hr, S_OK) << "RemoveAll";
    EXPECT_EQ(items.Get(u"Count").value.lVal, 0) << "empty";
    EXPECT_EQ(m_panel->Controls().Item(u"Open"), nullptr) << "the action's control went too";
}

TEST_F(DisplayItemsTest, TheStateLookFollowsTheFirstMatchingEntry)
{
    // Colours are packed as red + green × 256 + blue × 65536.
    constexpr LONG kRed = 255;
    constexpr LONG kGreen = 127 * 256;
    constexpr LONG kBlue = 255 * 65536;
    struct SCase {
        LONG state;
        kvxImageId image;
        LONG color;
        bool locked;
    };
    // With several bits set, the earlier look wins: 32+4 shows the range error, 8+2 shows "needed"
    // rather than the dynamic picture, and 512+2 shows offline. In these cases the row is locked
    // exactly when bit 1 is set. Errors are red, needed and dynamic are green, changed is blue,
    // and the rest are 0.
    const SCase cases[] = {
        {32 + 4, kvxImageRangeErr, kRed, false},
        {16 + 1, kvxImageInputErr, kRed, true},
        {64, kvxImageError, kRed, false},
        {8 + 2, kvxImageNeeded, kGreen, false},
        {128, kvxImageChanged, kBlue, false},
        {512 + 2, kvxImageDynOffline, kGreen, false},
        {2 + 1, kvxImageDynamic1, kGreen, true},
        {256, kvxImageInitValue, 0, false},
        {1, kvxImageLocked, 0, true},
        {1024, kvxImageInfo, 0, false},
    };
    const CScriptObject parameter = AddParameter(u"", kvxTypeDouble);
    CKVXEdit& row = RowOf(parameter);
    // The cases run in order on one row. Each state differs from the one before, so each raises
    // exactly one state event.
    for (const SCase& c : cases) {
        const std::string name = "state " + std::to_string(c.state);
        ClearJournal();
        EXPECT_EQ(parameter.Put(u"ParamState", CVariant(static_cast<INT>(c.state))), S_OK) << name;
        EXPECT_EQ(m_events, Journal{u"ParameterStatusChange 1"}) << name << ": the event";
        EXPECT_EQ(StatePicture(parameter), Image(c.image)) << name << ": the picture";
        LONG color = -1;
        row.get_ValueForeColor(&color);
        EXPECT_EQ(color, c.color) << name << ": the value colour";
        VARIANT_BOOL locked = VARIANT_FALSE;
        row.get_Locked(&locked);
        EXPECT_EQ(locked != VARIANT_FALSE, c.locked) << name << ": locked";
        VARIANT_BOOL hidden = VARIANT_TRUE;
        row.get_Icon2Hidden(&hidden);
        EXPECT_EQ(hidden, VARIANT_FALSE) << name << ": the icon shows";
    }
    ClearJournal();
    // 1024 equals the last case's state, so nothing changes.
    EXPECT_EQ(parameter.Put(u"ParamState", CVariant(1024)), S_OK) << "the same state again";
    EXPECT_TRUE(m_events.empty()) << "raises nothing";
}

TEST_F(DisplayItemsTest, AnArrayRowTakesItsStateAndIsLaidOutWithoutAValueControl)
{
    const CScriptObject array = AddParameter(u"Scale", kvxTypeArray);
    const CScriptObject after = AddParameter(u"After", kvxTypeDouble);
    // A row of array type takes a state picture like any other row.
    EXPECT_EQ(array.Put(u"ParamState", CVariant(static_cast<INT>(kvxStateChanged))), S_OK) << "the state";
    EXPECT_EQ(StatePicture(array), Image(kvxImageChanged)) << "its picture";
    VARIANT_BOOL hidden = VARIANT_TRUE;
    RowOf(array).get_Icon2Hidden(&hidden);
    EXPECT_EQ(hidden, VARIANT_FALSE) << "its state icon shows";
    for (const CScriptObject* item : {&array, &after})
        ControlOf(*item).SetVisible(true);

    // Weighted columns, measured ones (the value column too), and the column model of the parameter pages.
    struct SCase {
        const char* name;
        LONG label;
        LONG value;
        LONG unit;
    };
    const SCase cases[] = {
        {"the default weights", 1, 2, 1},
        {"measured columns", 0, 0, 0},
        {"measured label and unit", -1, 1, -1},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(Script().Call(u"SetColumnLayout", {CVariant(c.label), CVariant(c.value), CVariant(c.unit),
                                                     CVariant(0.0f)}).hr,
                  S_OK)
            << c.name << ": laid out";
        // Measured columns first ask every row whether its columns still fit.
        EXPECT_EQ(Script().Call(u"LayoutControls", {CVariant(true)}).hr, S_OK) << c.name << ": checked";
        // Under each column setting, the array row, which has no value control, still gets a width
        // and pushes the next row down. Both rows share one label width.
        EXPECT_GT(ControlOf(after).Top(), ControlOf(array).Top()) << c.name << ": the next row below it";
        EXPECT_GT(ControlOf(array).Width(), 0) << c.name << ": the array row placed";
        LONG labelWidth = 0;
        RowOf(array).get_LabelWidth(&labelWidth);
        LONG otherLabelWidth = 0;
        RowOf(after).get_LabelWidth(&otherLabelWidth);
        EXPECT_EQ(labelWidth, otherLabelWidth) << c.name << ": the label column shared";
    }
}

TEST_F(DisplayItemsTest, DynamicValuesAlternateTheirPictureWithoutAnEvent)
{
    const CScriptObject parameter = AddParameter(u"", kvxTypeDouble);
    // State 3 is bits 2 and 1, dynamic and locked, which starts with the Dynamic1 picture as in
    // the state table.
    EXPECT_EQ(parameter.Put(u"ParamState", CVariant(3)), S_OK) << "dynamic and read-only";
    EXPECT_EQ(StatePicture(parameter), Image(kvxImageDynamic1)) << "phase 0";
    ClearJournal();
    // Each value written flips between the two dynamic pictures: 2, 1, 2.
    const kvxImageId expected[] = {kvxImageDynamic2, kvxImageDynamic1, kvxImageDynamic2};
    for (const kvxImageId image : expected) {
        EXPECT_EQ(parameter.Put(u"ParamValue", CVariant(1.5)), S_OK) << "a value written";
        EXPECT_EQ(StatePicture(parameter), Image(image)) << "the other dynamic picture";
    }
    EXPECT_EQ(std::count(m_events.begin(), m_events.end(), u"ParameterStatusChange 1"), 0)
        << "no state event for a value";
    EXPECT_EQ(parameter.Get(u"ParamValue").value.dblVal, 1.5) << "the row holds the value";

    // With bit 2 cleared, writing values no longer changes the picture, which stays Locked.
    EXPECT_EQ(parameter.Put(u"ParamState", CVariant(1)), S_OK) << "no longer dynamic";
    EXPECT_EQ(parameter.Put(u"ParamValue", CVariant(2.5)), S_OK) << "a value written";
    EXPECT_EQ(StatePicture(parameter), Image(kvxImageLocked)) << "the picture stays";
}

TEST_F(DisplayItemsTest, TheRowsValidationJoinsTheStateBeforeTheChangeIsRaised)
{
    const CScriptObject parameter = AddParameter(u"", kvxTypeInteger);
    CKVXEdit& row = RowOf(parameter);
    // The rule limits the value to 0..100, and 70000 breaks it.
    row.put_ValueRule(plat::CBstr(u"0..100").Get());
    ClearJournal();
    // Setting the text box as a user would makes the row validate. The panel raises the state
    // change before ParameterChange.
    dynamic_cast<plat::CTextBox&>(*row.Controls().Item(u"txtValue")->Control()).SetText(u"70000");
    EXPECT_EQ(m_events, (Journal{u"ParameterStatusChange 1", u"ParameterChange 1"})) << "the state first";
    EXPECT_EQ(parameter.Get(u"ParamError").value.lVal, kvxErrorRange) << "ParamError";
    // Both the error bit and the range bit are set, matching the range-error look in the state
    // table.
    EXPECT_EQ(parameter.Get(u"ParamState").value.lVal & (16 | 32), 16 | 32) << "error and range bits";
    EXPECT_EQ(StatePicture(parameter), Image(kvxImageRangeErr)) << "the range picture";

    ClearJournal();
    // The click leaves the state as it was, so only ParameterClick appears.
    Raise(parameter, u"Click", {}, fieldwidgets::kEventClick);
    EXPECT_EQ(m_events, Journal{u"ParameterClick 1"}) << "unchanged state raises no state event";
}

TEST_F(DisplayItemsTest, TheRowsEventsBecomeThePanelsWithThePosition)
{
    // The action is added first so the parameter sits at position 2.
    AddAction(u"");
    const CScriptObject parameter = AddParameter(u"");
    struct SCase {
        const char16_t* event;
        std::vector<CVariant> arguments;
        std::u16string expected;
    };
    // Row events are raised again with a Parameter or Item prefix, position 2 and their arguments;
    // EndEdit's true appears as -1, VARIANT_TRUE. Background, label and unit clicks become the
    // panel's plain Click, and Resize raises nothing.
    const SCase cases[] = {
        {u"ItemCheck", {CVariant(3)}, u"ParameterItemCheck 2 3"},
        {u"Icon1Click", {}, u"ParameterIcon1Click 2"},
        {u"Icon2Click", {}, u"ParameterIcon2Click 2"},
        {u"StartEdit", {}, u"ParameterStartEdit 2"},
        {u"EndEdit", {CVariant(true)}, u"ParameterEndEdit 2 -1"},
        {u"BackgroundClick", {}, u"Click"},
        {u"LabelClick", {}, u"Click"},
        {u"UnitClick", {}, u"Click"},
        {u"KeyDown", {CVariant(static_cast<SHORT>(65)), CVariant(static_cast<SHORT>(1))}, u"ItemKeyDown 2 65 1"},
        {u"KeyPress", {CVariant(static_cast<SHORT>(97))}, u"ItemKeyPress 2 97"},
        {u"KeyUp", {CVariant(static_cast<SHORT>(65)), CVariant(static_cast<SHORT>(2))}, u"ItemKeyUp 2 65 2"},
        {u"MenuClick", {CVariant(4)}, u"ItemMenuClick 2 4"},
        {u"Resize", {}, u""},
    };
    for (const SCase& c : cases) {
        ClearJournal();
        Raise(parameter, c.event, c.arguments);
        EXPECT_EQ(m_events, c.expected.empty() ? Journal{} : Journal{c.expected}) << plat::Utf16ToUtf8(c.event);
    }

    ClearJournal();
    // This handler overwrites KeyCode in the event it receives.
    m_site.OnAnyEvent([](plat::CEventInfo& event) {
        if (plat::CVariant* key = event.Parameter(u"KeyCode"))
            *key = CVariant(static_cast<SHORT>(0));
    });
    plat::CEventInfo keyDown(u"KeyDown", fieldwidgets::kEventKeyDown);
    // Here the arguments carry real names, unlike Raise's "Argument".
    keyDown.Add(u"KeyCode", CVariant(static_cast<SHORT>(65))).Add(u"Shift", CVariant(static_cast<SHORT>(0)));
    ControlOf(parameter).OnEvent(keyDown);
    // The row's event still holds 65, so the handler worked on a copy and its change did not flow
    // back.
    EXPECT_EQ(keyDown.Parameter(0).iVal, 65) << "the panel's handler changes a copy";
}

TEST_F(DisplayItemsTest, AnActionClicksAsAnActionOrAsThePanel)
{
    AddParameter(u"");
    const CScriptObject action = AddAction(u"", ddtypeMethod);
    auto& item = dynamic_cast<CKVXMenuItem&>(*ControlOf(action).Control());
    EXPECT_EQ(item.Icon().Get(), Image(kvxImageMethod)) << "a method's icon";
    ClearJournal();
    // In the mode the action is created with, Click becomes ActionClick 2, while MenuClick and
    // KeyPress become Item events.
    Raise(action, u"Click");
    Raise(action, u"MenuClick", {CVariant(3)});
    Raise(action, u"KeyPress", {CVariant(static_cast<SHORT>(13))});
    EXPECT_EQ(m_events, (Journal{u"ActionClick 2", u"ItemMenuClick 2 3", u"ItemKeyPress 2 13"})) << "a button";
    // Without a button, a click is the panel's.
    item.SetButtonMode(kvxbuttonNone);
    ClearJournal();
    Raise(action, u"Click");
    EXPECT_EQ(m_events, Journal{u"Click"}) << "no button: a click on the panel";

    // For an action type outside the three checked below, the icon is none of folder, method or
    // dialog.
    const CScriptObject other = AddAction(u"Other", static_cast<ddtypeAction>(7));
    IPictureDisp* icon = dynamic_cast<CKVXMenuItem&>(*ControlOf(other).Control()).Icon().Get();
    for (const kvxImageId image : {kvxImageFolder, kvxImageMethod, kvxImageDialog}) {
        EXPECT_NE(icon, Image(image)) << "another action type leaves the icon";
    }
}

TEST_F(DisplayItemsTest, FocusAndActionFailuresAreShownOnceNamedEventFailuresDropped)
{
    const CScriptObject parameter = AddParameter(u"");
    const CScriptObject action = AddAction(u"");
    // Every handler throws the same automation error. The expected list holds the one message box
    // text it should produce.
    m_refuse = [](plat::CEventInfo&) { throw plat::EAutomationError(0x800A0005, u"Page", u"refused"); };
    const std::vector<std::u16string> expected = {u"Error 5 from Page: refused"};
    struct SCase {
        const char* name;
        const CScriptObject* item;
        const char16_t* event;
        DISPID id;
        bool shown;
    };
    const SCase cases[] = {
        {"a row's GotFocus", &parameter, u"GotFocus", plat::kGotFocusEvent, true},
        {"a row's LostFocus", &parameter, u"LostFocus", plat::kLostFocusEvent, true},
        {"an action's GotFocus", &action, u"GotFocus", plat::kGotFocusEvent, true},
        {"an action's Click", &action, u"Click", 1, true},
        {"a row's named event", &parameter, u"Icon1Click", fieldwidgets::kEventIcon1Click, false},
    };
    // Focus events of rows and actions, and an action's Click, show one box and return normally. A
    // row's named event, such as Icon1Click, drops its error and shows none.
    for (const SCase& c : cases) {
        // The boxes are cleared per case so that each case counts only its own.
        m_boxes.Clear();
        EXPECT_NO_THROW(Raise(*c.item, c.event, {}, c.id)) << c.name << ": the handler ends normally";
        std::vector<std::u16string> texts;
        for (const auto& box : m_boxes.Boxes())
            texts.push_back(box.text);
        EXPECT_EQ(texts, c.shown ? expected : std::vector<std::u16string>{}) << c.name;
    }
}

} // namespace
