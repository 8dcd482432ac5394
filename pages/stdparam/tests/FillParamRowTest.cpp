// The row fill over widget stand-ins: the state table as one table of
// cases, the skip rules with and without force, unit and layout, labels,
// the value tooltip, array elements, action rows and the data-set lock.
#include "pages/stdparam/FillParamRow.h"

#include "core/model/DDArray.h"
#include "core/model/DDMenuItem.h"
#include "core/model/DDResponseCode.h"
#include "core/model/DDVariableClass.h"
#include "core/values/DateTimeBytes.h"
#include "pages/TextLanguage.h"
#include "pages/stdparam/tests/PageOwnerDouble.h"
#include "pages/stdparam/tests/PageTestObjects.h"
#include "platform/com/ComObject.h"
#include "widgets/edit/FieldwidgetsLib.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

// EPage chooses between no page owner, an online owner and an offline one. EPanel chooses what the
// panel's ExtraData holds: a menu, an edit display or a menu marked for review.
enum class EPage { None, Online, Offline };
enum class EPanel { Menu, EditDisplay, Review };

using VariableSetup = std::function<void(CDDVariable&)>;

// Fixture over late-bound doubles. The row's edit has the panel as Parent, and each LayoutControls
// call on the panel is counted, so a test can tell when a fill lays the panel out.
class FillParamRowTest : public CPageTest {
protected:
    void SetUp() override
    {
        CPageTest::SetUp();
        m_panel = CLateBoundDouble::Create();
        m_panel->AnswerWith(u"LayoutControls", [this](const std::vector<plat::CVariant>&) {
            ++m_layouts;
            return plat::CVariant();
        });
        NewRow();
        ShowPanelOf(EPanel::Menu);
    }
    // A shown row on the panel, with nothing set by a fill.
    void NewRow()
    {
        // A fresh SRow drops every value and journal entry from earlier fills. The edit starts
        // visible so that layout checks begin from a shown row.
        m_row = SRow();
        m_row.edit->SetObject(u"Parent", m_panel.Get());
        m_row.edit->Set(u"Visible", plat::CVariant(true));
    }
    void TearDown() override
    {
        // The data-set lock and the text language are set through free functions with no fixture
        // state. They are reset here so that one test cannot carry them into the next.
        ClearDataSetLock();
        plotwidgets::SetTextLanguage(u"");
        // The rows hold copies of description objects; they go before the leak check.
        m_row.row.Reset();
        m_row.edit.Reset();
        m_panel.Reset();
        CPageTest::TearDown();
    }

    void ShowPanelOf(EPanel kind)
    {
        plat::CComPtr<ICDDObject> object;
        // The panel kind is read from ExtraData. An edit display makes an edit-display panel; a
        // menu with putReview(true) makes a review panel, where rows turn read-only.
        if (kind == EPanel::EditDisplay) {
            object = WrapObject<ICDDEditDisplay>(new CDDEditDisplay(CDDDefinition(3, "Display", ddoKEditDisplayDef)));
        } else {
            auto* menu = new CDDMenu(CDDDefinition(2, "Menu", ddoKMenuDef));
            menu->putReview(kind == EPanel::Review);
            object = WrapObject<ICDDMenu>(menu);
        }
        m_panel->SetObject(u"ExtraData", object.Get());
    }

    // A writable Double variable of 1.5 that is not read from the device
    // (so available), changed by `setup`.
    plat::CComPtr<ICDDVariable> MakeVariable(const VariableSetup& setup = {}, const char* label = "Pressure")
    {
        CDDType type(ddvTDouble);
        auto* variable = new CDDVariable(VariableDefinition("Var"));
        variable->putTypeInfo(type);
        variable->putValue(CDDCommonVariant(1.5));
        variable->putHandling(ddvhTWrite, true);
        variable->putHandling(ddvhTRead, false);
        variable->putLabel(label);
        variable->putValidity(true);
        // The setup runs last, so it can override any default. Unavailable, for example, turns
        // read handling on and marks the value unavailable.
        if (setup)
            setup(*variable);
        return Wrap(variable);
    }

    // By default a fill has no page, no menu item and no force. Most tests pass force so that the
    // skip rules cannot keep an earlier fill.
    void Fill(ICDDVariable* variable, IGUICtrl* page = nullptr, ICDDMenuItem* menuItem = nullptr, bool force = false)
    {
        FillParamRow(*m_row.row, *ObjectOf(variable), page, menuItem, force);
    }

    std::int32_t State() const { return m_row.row->Value(u"ParamState").lVal; }
    std::u16string EditText(std::u16string_view name) const
    {
        const plat::CVariant value = m_row.edit->Value(name);
        // Anything other than a string reads as empty, so an unset property compares equal to u"".
        return value.vt == VT_BSTR ? std::u16string(plat::BstrView(value.bstrVal)) : std::u16string();
    }
    bool EditBool(std::u16string_view name) const
    {
        const plat::CVariant value = m_row.edit->Value(name);
        return value.vt == VT_BOOL && value.boolVal != VARIANT_FALSE;
    }

    plat::CComPtr<ICDDMenuItem> MenuItem(const char* description, bool hidden = false)
    {
        auto* item = new CDDMenuItem;
        item->putDescription(description);
        item->putQualification(ddmiqTHidden, hidden);
        // Wrapped in the fixture registry; hidden sets the ddmiqTHidden qualification.
        return WrapFresh<ICDDMenuItem>(m_registry, item);
    }

    // Makes the row the panel's active item.
    void MakeRowActive()
    {
        // Items.Item returns this row for any index, and GetActiveItem answers 1, so the fill
        // finds its own row active on the panel.
        const plat::CComPtr<CLateBoundDouble> items = CLateBoundDouble::Create();
        items->AnswerWith(u"Item", [this](const std::vector<plat::CVariant>&) {
            return plat::CVariant(static_cast<IDispatch*>(m_row.row.Get()));
        });
        m_panel->SetObject(u"Items", items.Get());
        m_panel->AnswerWith(u"GetActiveItem",
                            [](const std::vector<plat::CVariant>&) { return plat::CVariant(INT{1}); });
    }

    SRow m_row;
    plat::CComPtr<CLateBoundDouble> m_panel;
    int m_layouts = 0;
};

VariableSetup WithClass(enumDDVariableClassType type)
{
    // Sets one variable-class flag on a fresh class object, replacing the variable's class.
    return [type](CDDVariable& variable) {
        CDDVariableClass variableClass;
        variableClass.putClassInfo(type, true);
        variable.putClass(variableClass);
    };
}

// A text of `kind` in place of the Double.
VariableSetup OfKind(enumDDVariableType kind)
{
    return [kind](CDDVariable& variable) {
        variable.putTypeInfo(CDDType(kind));
        variable.putValue(CDDCommonVariant("text"));
    };
}

// Read handling is turned on and the value marked unavailable, the combination that counts as
// needing a read.
VariableSetup Unavailable()
{
    return [](CDDVariable& variable) {
        variable.putHandling(ddvhTRead, true);
        variable.putAvailable(false);
    };
}

TEST_F(FillParamRowTest, StateTableRecomputesTheOwnedBitsAndCarriesTheOthers)
{
    // previous is written into ParamState before the fill; expected is the ParamState after a
    // forced fill under the case's page, panel and lock.
    struct SCase {
        const char* name;
        VariableSetup setup;
        std::int32_t previous;
        EPage page;
        EPanel panel;
        bool locked;
        std::int32_t expected;
    };
    // In the second case only Error, RangeError and 2048 survive, so Changed, OtherError,
    // DataDirty and ReadOnly are recomputed by every fill. In the third case 0x8000 is carried
    // over, and the row also turns read-only.
    const std::vector<SCase> cases = {
        {"plain writable variable", {}, 0, EPage::None, EPanel::Menu, false, kvxStateNormal},
        {"owned bits cleared, 16, 32 and 2048 carried",
         {},
         kvxStateChanged | kvxStateOtherError | kvxStateDataDirty | kvxStateReadOnly | kvxStateError
             | kvxStateRangeError | 2048,
         EPage::None,
         EPanel::Menu,
         false,
         kvxStateError | kvxStateRangeError | 2048},
        {"description marker", {}, 0x8000, EPage::None, EPanel::Menu, false, 0x8000 | kvxStateReadOnly},
        {"data-set lock", {}, 0, EPage::None, EPanel::Menu, true, kvxStateReadOnly},
        {"dynamic without a page", WithClass(ddvCDynamic), 0, EPage::None, EPanel::Menu, false, kvxStateDynamic},
        {"dynamic on an online page", WithClass(ddvCDynamic), 0, EPage::Online, EPanel::Menu, false, kvxStateDynamic},
        {"dynamic on an offline page", WithClass(ddvCDynamic), 0, EPage::Offline, EPanel::Menu, false,
         kvxStateDynamic | kvxStateDynOffline},
        {"not checked", [](CDDVariable& v) { v.putIsChecked(false); }, 0, EPage::None, EPanel::Menu, false,
         kvxStateNeeded},
        {"to be written", [](CDDVariable& v) { v.putToBeWritten(true); }, 0, EPage::None, EPanel::Menu, false,
         kvxStateDataDirty},
        {"error text", [](CDDVariable& v) { v.putErrorText("failed"); }, 0, EPage::None, EPanel::Menu, false,
         kvxStateOtherError},
        {"to be written hides the error text",
         [](CDDVariable& v) {
             // With both set, only DataDirty shows and OtherError stays clear.
             v.putToBeWritten(true);
             v.putErrorText("failed");
         },
         0, EPage::None, EPanel::Menu, false, kvxStateDataDirty},
        {"response code", [](CDDVariable& v) { v.putLastResponseCode(CDDResponseCode(5)); }, 0, EPage::None,
         EPanel::Menu, false, kvxStateOtherError},
        {"not writable", [](CDDVariable& v) { v.putHandling(ddvhTWrite, false); }, 0, EPage::None, EPanel::Menu, false,
         kvxStateReadOnly},
        {"unavailable", Unavailable(), 0, EPage::None, EPanel::Menu, false, kvxStateNeeded},
        {"unavailable on an edit-display page", Unavailable(), 0, EPage::None, EPanel::EditDisplay, false,
         kvxStateNormal},
        {"unavailable but local",
         [](CDDVariable& v) {
             // The local class outweighs unavailability, so the row stays Normal.
             Unavailable()(v);
             WithClass(ddvCLocal)(v);
         },
         0, EPage::None, EPanel::Menu, false, kvxStateNormal},
        {"review page", {}, 0, EPage::None, EPanel::Review, false, kvxStateReadOnly},
        {"visible string takes input", OfKind(ddvTVisible), 0, EPage::None, EPanel::Menu, false, kvxStateNormal},
        {"euc string takes input", OfKind(ddvTEUC), 0, EPage::None, EPanel::Menu, false, kvxStateNormal},
        {"octet string: nothing to store, read-only", OfKind(ddvTOCtet), 0, EPage::None, EPanel::Menu, false,
         kvxStateReadOnly},
        {"object reference: nothing to store, read-only", OfKind(ddvTObjectRef), 0, EPage::None, EPanel::Menu, false,
         kvxStateReadOnly},
    };
    // Each case sets the panel, the previous state and the lock. It makes a page owner only when a
    // page is wanted, online for EPage::Online.
    for (const SCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        ShowPanelOf(testCase.panel);
        m_row.row->Set(u"ParamState", plat::CVariant(static_cast<INT>(testCase.previous)));
        if (testCase.locked)
            SetDataSetLock();
        else
            ClearDataSetLock();
        plat::CComPtr<CPageOwnerDouble> page;
        if (testCase.page != EPage::None)
            page = plat::CreateComObject<CPageOwnerDouble>(testCase.page == EPage::Online);
        Fill(MakeVariable(testCase.setup).Get(), page.Get(), nullptr, true);
        EXPECT_EQ(State(), testCase.expected) << testCase.name;
    }
}

TEST_F(FillParamRowTest, AnUnchangedUnavailableVariableKeepsItsRowUnlessForced)
{
    const plat::CComPtr<ICDDVariable> variable = MakeVariable(Unavailable());
    // The first fill stores a copy of the variable in the row's Tag. The second, unforced fill of
    // the same unchanged variable must touch neither the row nor the edit.
    Fill(variable.Get());
    ASSERT_FALSE(m_row.row->PutsOf(u"Tag").empty()) << "the first fill stores a copy";
    m_row.row->ClearJournal();
    m_row.edit->ClearJournal();
    Fill(variable.Get());
    EXPECT_TRUE(m_row.row->Journal().empty()) << "row untouched without force";
    EXPECT_TRUE(m_row.edit->Journal().empty()) << "edit untouched without force";
    // Force overrides the skip, and the value is written exactly once.
    Fill(variable.Get(), nullptr, nullptr, true);
    EXPECT_EQ(m_row.row->PutsOf(u"ParamValue").size(), 1u) << "refilled with force";
}

TEST_F(FillParamRowTest, TheRowBeingEditedKeepsItsTextUnlessForcedOrToBeWritten)
{
    struct SCase {
        const char* name;
        bool force;
        bool toBeWritten;
        bool keeps;
    };
    const std::vector<SCase> cases = {
        {"refill without force", false, false, true},
        {"refill with force", true, false, false},
        {"variable to be written", false, true, false},
    };
    // The row is made the panel's active item, the state that counts as being edited.
    MakeRowActive();
    for (const SCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // Each pass restarts as an edited row: state Changed, the edit's ValueChanged set and
        // Enabled cleared. The Enabled check then proves that the fill itself enables the edit.
        m_row.row->Set(u"ParamState", plat::CVariant(INT{kvxStateChanged}));
        m_row.edit->Set(u"ValueChanged", plat::CVariant(true));
        m_row.edit->Set(u"Enabled", plat::CVariant(false));
        m_row.row->ClearJournal();
        Fill(MakeVariable([&](CDDVariable& v) { v.putToBeWritten(testCase.toBeWritten); }).Get(), nullptr, nullptr,
             testCase.force);
        // The typed text survives only an unforced fill of a variable not marked to be written.
        // The Tag copy is stored in all three cases.
        EXPECT_EQ(m_row.row->PutsOf(u"ParamValue").empty(), testCase.keeps) << "value written or kept";
        EXPECT_EQ(m_row.row->PutsOf(u"Tag").size(), 1u) << "the copy is stored either way";
        EXPECT_TRUE(EditBool(u"Enabled")) << "the edit is enabled";
    }
}

TEST_F(FillParamRowTest, AUnitTurningEmptyHidesItAndLaysOutOnlyAVisibleRow)
{
    const auto withUnit = [](const char* unit) { return [unit](CDDVariable& v) { v.putConstantUnit(unit); }; };
    // "  bar " is shown trimmed as "bar".
    Fill(MakeVariable(withUnit("  bar ")).Get(), nullptr, nullptr, true);
    EXPECT_EQ(EditText(u"UnitText"), u"bar") << "unit trimmed";
    EXPECT_TRUE(EditBool(u"UnitVisible")) << "unit shown";
    // Layouts are counted from here. Only the change from a shown unit to none on a visible row
    // adds one; repeating the empty unit adds none.
    const int before = m_layouts;
    Fill(MakeVariable(withUnit("")).Get(), nullptr, nullptr, true);
    EXPECT_FALSE(EditBool(u"UnitVisible")) << "empty unit hidden";
    EXPECT_EQ(m_layouts, before + 1) << "one layout for the visible row";
    Fill(MakeVariable(withUnit("")).Get(), nullptr, nullptr, true);
    EXPECT_EQ(m_layouts, before + 1) << "no layout when nothing changed";

    const auto invisibleWithUnit = [](const char* unit) {
        return [unit](CDDVariable& v) {
            v.putConstantUnit(unit);
            // An invalid variable hides the whole row, and changes on a hidden row cause no
            // layout.
            v.putValidity(false);
        };
    };
    Fill(MakeVariable(invisibleWithUnit("bar")).Get(), nullptr, nullptr, true);
    EXPECT_FALSE(EditBool(u"Visible")) << "invalid variable hides the row";
    const int hidden = m_layouts;
    Fill(MakeVariable(invisibleWithUnit("")).Get(), nullptr, nullptr, true);
    EXPECT_EQ(m_layouts, hidden) << "no layout for an invisible row";

    {
        // While this object lives, fills show the row without laying out, leaving that to the
        // builder. Its destructor ends the deferral.
        const CDeferredRowLayout deferred;
        Fill(MakeVariable(withUnit("bar")).Get(), nullptr, nullptr, true);
        EXPECT_TRUE(EditBool(u"Visible")) << "shown while the layout is deferred";
        EXPECT_EQ(m_layouts, hidden) << "the layout left to the builder";
    }
    // The row shown during the deferral turns hidden again. With the deferral over, this fill lays
    // out once, on top of the count that the deferred fill left unchanged.
    Fill(MakeVariable(invisibleWithUnit("bar")).Get(), nullptr, nullptr, true);
    EXPECT_EQ(m_layouts, hidden + 1) << "laid out again once the deferral ended";
}

TEST_F(FillParamRowTest, LabelsComeFromTheMenuItemElseTheVariable)
{
    struct SCase {
        const char* name;
        const char* description;
        bool withMenuItem;
        std::u16string expected;
    };
    // A non-empty menu-item description wins over the variable's label. The label text is
    // processed for '&': "A&&B" shows as "A&B" and "Me&nu" as "Menu".
    const std::vector<SCase> cases = {
        {"no menu item", "", false, u"A&B"},
        {"empty description", "", true, u"A&B"},
        {"description", "Me&nu", true, u"Menu"},
    };
    for (const SCase& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        const plat::CComPtr<ICDDMenuItem> item = testCase.withMenuItem ? MenuItem(testCase.description) : nullptr;
        Fill(MakeVariable({}, "A&&B").Get(), nullptr, item.Get(), true);
        EXPECT_EQ(EditText(u"LabelText"), testCase.expected) << testCase.name;
    }
}

TEST_F(FillParamRowTest, ValueToolTipInThePageLanguageAndNoneWhereNothingCanBeWritten)
{
    Fill(MakeVariable().Get(), nullptr, nullptr, true);
    EXPECT_EQ(EditText(u"ValueToolTip"), u"Confirm changes by pressing ENTER") << "English";
    // The language stays German until TearDown resets it, so the later empty tooltips are checked
    // under German as well.
    plotwidgets::SetTextLanguage(u"de");
    Fill(MakeVariable().Get(), nullptr, nullptr, true);
    EXPECT_EQ(EditText(u"ValueToolTip"), u"Zum bestätigen ENTER drücken") << "German";
    // A row that cannot be written, whether by handling or by a review panel, gets no tooltip in
    // any language.
    Fill(MakeVariable([](CDDVariable& v) { v.putHandling(ddvhTWrite, false); }).Get(), nullptr, nullptr, true);
    EXPECT_EQ(EditText(u"ValueToolTip"), u"") << "not writable";
    ShowPanelOf(EPanel::Review);
    Fill(MakeVariable().Get(), nullptr, nullptr, true);
    EXPECT_EQ(EditText(u"ValueToolTip"), u"") << "review page";
}

TEST_F(FillParamRowTest, AfterTheDataSetLockEveryRefilledRowIsReadOnlyUntilCleared)
{
    // While the lock is set, even a writable variable fills read-only. Once it is cleared, the
    // variable alone decides again.
    SetDataSetLock();
    EXPECT_TRUE(IsDataSetLocked()) << "lock set";
    Fill(MakeVariable().Get(), nullptr, nullptr, true);
    EXPECT_EQ(State(), kvxStateReadOnly) << "read-only while locked";
    ClearDataSetLock();
    Fill(MakeVariable().Get(), nullptr, nullptr, true);
    EXPECT_EQ(State(), kvxStateNormal) << "the variable decides again";
}

// Array rows: elements by kind, scaled and formatted.
class FillArrayRowTest : public FillParamRowTest {
protected:
    void FillArray(const CDDType& elementType, const std::vector<CDDCommonVariant>& elements)
    {
        // The element type is given through a type variable. Items are put at zero-based indices
        // up to the element count, and the array is made valid and labelled so that its row is
        // shown.
        auto* array = new CDDArray(CDDDefinition(200, "Array", ddoKArrayDef));
        CDDVariable elementVariable(VariableDefinition("Element"));
        elementVariable.putTypeInfo(elementType);
        array->putTypeVariable(elementVariable);
        array->putNumberOfElements(static_cast<std::int32_t>(elements.size()));
        for (std::size_t i = 0; i < elements.size(); ++i)
            array->putItem(static_cast<std::int32_t>(i), elements[i]);
        array->putValidity(true);
        array->putLabel("Values");
        FillParamRow(*m_row.row, *WrapObject<ICDDArray>(array), nullptr, nullptr, true);
    }
    // Reads the journaled put of one ParamArrayValue index. In the journal, strings appear quoted
    // and numbers do not, hence "\"2.5\"" against "7".
    std::string Element(int index) const { return JournalText(m_row.row->Indexed(u"ParamArrayValue", index)); }
    int ArrayType() const { return m_row.edit->Value(u"ArrayType").lVal; }
};

TEST_F(FillArrayRowTest, NumberElementsAreScaledFormattedAndReadAsThirtyTwoBits)
{
    CDDType doubles(ddvTDouble);
    doubles.putScalingFactor(2.0);
    doubles.putDisplayFormat("%.1f");
    // With factor 2.0 and "%.1f", 1.25 becomes 2.5, shown as "2.5", and 2.5 becomes 5.0, shown as
    // "5.0".
    FillArray(doubles, {CDDCommonVariant(1.25), CDDCommonVariant(2.5)});
    EXPECT_EQ(ArrayType(), kvxTypeDouble) << "double elements";
    EXPECT_EQ(Element(0), "\"2.5\"") << "first element doubled and formatted";
    EXPECT_EQ(Element(1), "\"5.0\"") << "second element doubled and formatted";
    EXPECT_EQ(m_row.edit->Value(u"ArraySize").lVal, 2) << "array size";
    EXPECT_EQ(EditText(u"LabelText"), u"Values") << "the array's label";

    // An Int type with no scaling set fills as kvxTypeLong and shows the raw 7.
    FillArray(CDDType(ddvTInt), {CDDCommonVariant(std::int32_t{7})});
    EXPECT_EQ(ArrayType(), kvxTypeLong) << "Int with scaling 1.0";
    EXPECT_EQ(Element(0), "7") << "raw Int element";

    // 40000 is above 32767, so the expected text holds only if the element is not read as a signed
    // 16-bit value.
    FillArray(CDDType(ddvTUnsigned), {CDDCommonVariant(std::int32_t{40000})});
    EXPECT_EQ(Element(0), "40000") << "an Unsigned element beyond 16 bits";
}

TEST_F(FillArrayRowTest, VisibleAndEucElementsShowTheirTextsAsAsciiElements)
{
    for (const enumDDVariableType kind : {ddvTEUC, ddvTVisible}) {
        SCOPED_TRACE(kind);
        CDDType texts(kind);
        texts.putSize(16);
        // A fresh row per kind, so the second kind is not checked against values left by the
        // first.
        NewRow();
        FillArray(texts, {CDDCommonVariant("PT-101"), CDDCommonVariant("")});
        EXPECT_EQ(ArrayType(), kvxTypeString) << "text elements";
        // The text type's size of 16 becomes the edit's maximum length. The character set stays
        // empty, and an empty element shows as an empty quoted string.
        EXPECT_EQ(m_row.edit->Value(u"ValueMaxLength").lVal, 16) << "the type's size";
        EXPECT_EQ(EditText(u"ValueCharSet"), u"") << "no character set";
        EXPECT_EQ(Element(0), "\"PT-101\"") << "the first text";
        EXPECT_EQ(Element(1), "\"\"") << "an empty text";
    }
}

TEST_F(FillArrayRowTest, DateElementsShowAsADateVariableShows)
{
    const CDDCommonVariant date(
        CDateTimeBytes::FromWire(EDateTimeKind::Date, std::array<std::uint8_t, 3>{0x1F, 0x0C, 0x63})->Stored());
    FillArray(CDDType(ddvTDate), {date});
    EXPECT_EQ(ArrayType(), kvxTypeDate) << "date elements";
    EXPECT_EQ(Element(0), "12/31/1999") << "decoded from the wire bytes";
}

// Action rows: an edit display behind a hidden menu item.
TEST_F(FillParamRowTest, AnEditDisplayBehindAHiddenMenuItemIsHidden)
{
    const plat::CComPtr<ICDDObject> display =
        WrapObject<ICDDEditDisplay>(new CDDEditDisplay(CDDDefinition(3, "Display", ddoKEditDisplayDef)));
    // Set visible first, so that hiding is a change the fill itself must make.
    m_row.edit->Set(u"Visible", plat::CVariant(true));
    FillParamRow(*m_row.row, *display, nullptr, MenuItem("Hidden", true).Get(), true);
    EXPECT_FALSE(EditBool(u"Visible")) << "hidden behind the menu item";
    // Without a menu item the same display row shows again. Across both fills, Enabled is never
    // put on the edit.
    FillParamRow(*m_row.row, *display, nullptr, nullptr, true);
    EXPECT_TRUE(EditBool(u"Visible")) << "shown without a menu item";
    EXPECT_TRUE(m_row.edit->PutsOf(u"Enabled").empty()) << "edit-display rows never change Enabled";
}

} // namespace
