// The value write-back as a table over the type kinds (rows are widget
// stand-ins), the packed date and time, the row references with the 101st
// row of one definition, and dates and times of the sample device through
// a real panel's row: shown, edited and read back in their wire form.
#include "pages/stdparam/RowWriteBack.h"

#include "core/model/DDArray.h"
#include "core/model/DDBitEnumerator.h"
#include "core/values/DateTimeBytes.h"
#include "devices/demo/DemoDescription.h"
#include "devices/demo/DemoObjectIds.h"
#include "host/documents/WrapperRead.h"
#include "pages/stdparam/FillParamRow.h"
#include "pages/stdparam/LateBound.h"
#include "pages/stdparam/ToolsModule.h"
#include "pages/stdparam/tests/PageTestObjects.h"
#include "platform/base/CodePage.h"
#include "platform/com/OleDate.h"
#include "platform/loop/LoopVirtualClock.h"
#include "platform/ui/host/TopLevelSite.h"
#include "testsupport/platform/RunLoop.h"
#include "widgets/FieldwidgetsRegistration.h"
#include "widgets/display/KVXDisplay.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Builds an OLE DATE from calendar fields through FieldsToDate; a date the conversion rejects
// fails the calling test through EXPECT_TRUE.
DATE DateOf(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    DATE date = 0;
    EXPECT_TRUE(plat::FieldsToDate(
        {.year = year, .month = month, .day = day, .hour = hour, .minute = minute, .second = second}, date));
    return date;
}

// The double's in-memory bytes in machine order. The packed date-and-time cases compare these
// bytes, because that kind keeps its packed form in the double's storage.
Bytes MemoryBytes(double value)
{
    Bytes bytes(sizeof value);
    std::memcpy(bytes.data(), &value, sizeof value);
    return bytes;
}

// Turns a stored double of the given kind back into the wire bytes CDateTimeBytes gives for it, so
// a case can compare against expected wire bytes.
Bytes WireOf(EDateTimeKind kind, double stored)
{
    const CDateTimeBytes bytes(kind, stored);
    const auto wire = bytes.Wire();
    return Bytes(wire.begin(), wire.end());
}

// Reads the variable's current value as a double through the object's variable cast; each
// WrapperRead step is one COM getter.
double StoredOf(ICDDObject& object)
{
    const plat::CComPtr<ICDDVariable> variable = WrapperRead(&object, &ICDDObject::get_CastToVariable);
    const plat::CComPtr<ICDDCommonVariant> value = WrapperRead(variable.Get(), &ICDDVariable::get_Value);
    return WrapperRead(value.Get(), &ICDDCommonVariant::get_Double);
}

// Rows here are late-bound doubles from the page test objects. Each SRow pairs a row, whose Tag
// the write-back reads, with an edit object, whose Value holds the input. WriteRowValue takes the
// row and writes into the variable under its Tag.
class RowWriteBackTest : public CPageTest {
protected:
    // LastEditedRow keeps a row across calls, so it is reset first. The rows, items and page are
    // then released before the base class tears down, so no reference made here outlives it.
    void TearDown() override
    {
        stdparam::LastEditedRow().Reset();
        m_rows.clear();
        m_page.Reset();
        m_items.Reset();
        CPageTest::TearDown();
    }

    // A row whose Tag holds the variable and whose edit holds `edited`.
    SRow& RowOf(const plat::CComPtr<ICDDVariable>& variable, plat::CVariant edited)
    {
        SRow& row = m_rows.emplace_back();
        row.row->SetObject(u"Tag", ObjectOf(variable.Get()).Get());
        row.edit->Set(u"Value", std::move(edited));
        return row;
    }
    // A page whose items are the rows made so far.
    IDispatch& Page()
    {
        // Each call makes a new items object and a new page, so it belongs after all rows exist.
        // Count is read once from m_rows.size(), while Item looks rows up live. Item is 1-based:
        // index 1 maps to m_rows[0].
        m_items = CLateBoundDouble::Create();
        m_items->Set(u"Count", plat::CVariant(static_cast<INT>(m_rows.size())));
        m_items->AnswerWith(u"Item", [this](const std::vector<plat::CVariant>& arguments) {
            plat::CVariant index = arguments.at(0);
            index.ChangeType(VT_I4);
            return plat::CVariant(
                static_cast<IDispatch*>(m_rows.at(static_cast<std::size_t>(index.lVal - 1)).row.Get()));
        });
        m_page = CLateBoundDouble::Create();
        m_page->SetObject(u"Items", m_items.Get());
        return *m_page;
    }

    // A deque: the rows handed out stay where they are.
    std::deque<SRow> m_rows;
    plat::CComPtr<CLateBoundDouble> m_items;
    plat::CComPtr<CLateBoundDouble> m_page;
};

TEST_F(RowWriteBackTest, EachTypeKindStoresWhatTheRowEdited)
{
    // A bit enumerator over items 1, 2 and 4. A bit text reads like a binary numeral whose
    // rightmost digit stands for item 1: "101" gives 1 + 4 = 5, and "10" gives 2, with the absent
    // digit for 4 counting as 0.
    CDDType bits = EnumerationType(ddvTBitEnumerator, {{1, "one"}, {2, "two"}, {4, "four"}});
    // A time of 1000 ms on day 12345. The time case below edits only the milliseconds and expects
    // the 12345 days to survive.
    const double timeBefore = CDateTimeBytes::FromTime({.milliseconds = 1000, .days = 12345}).Stored();
    struct SCase {
        const char* name;
        CDDType type;
        CDDCommonVariant before;
        plat::CVariant edited;
        std::function<void(CLateBoundDouble& edit)> setUp;
        std::function<void(double stored)> check;
    };
    // equals and wire build the check functions the cases carry: a plain double comparison, or a
    // comparison of the stored value's wire bytes.
    const auto equals = [](double expected) {
        return [expected](double stored) { EXPECT_DOUBLE_EQ(stored, expected); };
    };
    const auto wire = [](EDateTimeKind kind, Bytes expected) {
        return [kind, expected](double stored) { EXPECT_EQ(WireOf(kind, stored), expected); };
    };
    // Scaling divides: the edited 5.0 over scaling 2 is stored as 5.0 / 2 = 2.5. A text such as
    // "12" is parsed as a number. With scaling 0 the edited 7 is stored unchanged.
    const SCase cases[] = {
        {"double over scaling 2",
         RangedType(ddvTDouble, {}, 2.0),
         CDDCommonVariant(1.0),
         plat::CVariant(5.0),
         {},
         equals(2.5)},
        {"int, scaling 1", RangedType(ddvTInt, {}, 1.0), CDDCommonVariant(1L), plat::CVariant(u"12"), {}, equals(12)},
        {"scaling 0 keeps the number",
         RangedType(ddvTFloat, {}, 0.0),
         CDDCommonVariant(1.0f),
         plat::CVariant(7.0),
         {},
         equals(7)},
        {"enumerator: the item value at the selected position",
         EnumerationType(ddvTEnumerator, {{10, "ten"}, {20, "twenty"}}), CDDCommonVariant(10L),
         plat::CVariant(static_cast<INT>(1)),
         [](CLateBoundDouble& edit) {
             // The edited position 1 is passed to ValueItems as it is, giving 10 * (1 + 1) = 20,
             // and that item value is what gets stored.
             edit.AnswerWith(u"ValueItems", [](const std::vector<plat::CVariant>& arguments) {
                 plat::CVariant index = arguments.at(0);
                 index.ChangeType(VT_I4);
                 return plat::CVariant(static_cast<INT>(10 * (index.lVal + 1)));
             });
         },
         equals(20)},
        {"bit text 101 over 1, 2, 4", bits, CDDCommonVariant(0L), plat::CVariant(u"101"), {}, equals(5)},
        {"a short bit text: missing bits are 0", bits, CDDCommonVariant(0L), plat::CVariant(u"10"), {}, equals(2)},
        {"date: the wire bytes of 5 March 2021",
         CDDType(ddvTDate),
         CDDCommonVariant(0.0),
         plat::CVariant::Date(DateOf(2021, 3, 5)),
         {},
         wire(EDateTimeKind::Date, {0x05, 0x03, 0x79})},
        {"time keeps the copy's days",
         CDDType(ddvTTime),
         CDDCommonVariant(timeBefore),
         plat::CVariant(static_cast<INT>(3600000)),
         {},
         [](double stored) {
             // Only the milliseconds come from the edit; the days are those of the value held
             // before.
             const CDateTimeBytes::SSpan span = CDateTimeBytes(EDateTimeKind::Time, stored).Span();
             EXPECT_EQ(span.milliseconds, 3600000u) << "milliseconds";
             EXPECT_EQ(span.days, 12345) << "days";
         }},
        {"time value: the nearest tick",
         CDDType(ddvTTimeValue),
         CDDCommonVariant(0.0),
         plat::CVariant(1.51),
         {},
         [](double stored) { EXPECT_EQ(CDateTimeBytes(EDateTimeKind::TimeValue, stored).TimeValueTicks(), 48); }},
        {"date and time packed",
         CDDType(ddvTDateAndTime),
         CDDCommonVariant(0.0),
         plat::CVariant::Date(DateOf(2021, 3, 5, 14, 7, 9)),
         {},
         [](double stored) {
             // The packed date and time is compared as the double's raw bytes, the same pattern
             // PackDateTime is checked against further down.
             EXPECT_EQ(MemoryBytes(stored), (Bytes{0x79, 0x03, 0xA5, 0x0E, 0x07, 0x28, 0x23, 0x00}));
         }},
        {"octet string kept", CDDType(ddvTOCtet), CDDCommonVariant(3.0), plat::CVariant(u"x"), {}, equals(3)},
        {"object reference kept", CDDType(ddvTObjectRef), CDDCommonVariant(3.0), plat::CVariant(u"x"), {}, equals(3)},
    };
    // Each case makes a fresh variable of its type holding `before` and a row edited to `edited`.
    // If the case has a setUp, it teaches the edit extra answers. The test then writes the value
    // back and checks the stored double.
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const plat::CComPtr<ICDDVariable> variable = Variable(c.type, c.before, "VAR");
        SRow& row = RowOf(variable, c.edited);
        if (c.setUp)
            c.setUp(*row.edit);
        stdparam::WriteRowValue(row.row.Get());
        c.check(StoredOf(*ObjectOf(variable.Get())));
    }
    // For EUC and visible strings alike, the edit's text becomes the variable's string.
    for (const enumDDVariableType kind : {ddvTEUC, ddvTVisible}) {
        SCOPED_TRACE(kind == ddvTEUC ? "euc string" : "visible string");
        const plat::CComPtr<ICDDVariable> text = Variable(CDDType(kind), CDDCommonVariant("PT-101"), "TEXT");
        stdparam::WriteRowValue(RowOf(text, plat::CVariant(u"PT-202")).row.Get());
        const plat::CComPtr<ICDDCommonVariant> stored = WrapperRead(text.Get(), &ICDDVariable::get_Value);
        EXPECT_EQ(WrapperRead(stored.Get(), &ICDDCommonVariant::get_String).View(), u"PT-202") << "the typed text";
    }
    // Without a row: the last edited one.
    const plat::CComPtr<ICDDVariable> last = Variable(RangedType(ddvTDouble, {}), CDDCommonVariant(0.0), "LAST");
    // WriteRowValue with a null row falls back to LastEditedRow; TearDown resets it so the row
    // does not carry into another test.
    stdparam::LastEditedRow() = plat::CComPtr<IDispatch>(RowOf(last, plat::CVariant(9.5)).row.Get());
    stdparam::WriteRowValue(nullptr);
    EXPECT_DOUBLE_EQ(StoredOf(*ObjectOf(last.Get())), 9.5) << "the last edited row";
}

// The element type decides the conversion. The row answers ParamArrayValue(i) with the i-th shown
// value, counting from 0, and each element is checked by its index.
TEST_F(RowWriteBackTest, AnArrayTakesEachElementTheRowShowsByTheElementKind)
{
    struct SCase {
        const char* name;
        CDDType type;
        CDDCommonVariant before;
        std::vector<plat::CVariant> shown;
        std::function<void(const CDDCommonVariant& element, std::size_t index)> check;
    };
    // Doubles divide by the scaling: 3.0 is stored as 1.5, and the text "5" as 2.5. Enumerator
    // elements keep their value 1 although 7 and 8 are shown.
    const SCase cases[] = {
        {"doubles over scaling 2",
         RangedType(ddvTDouble, {}, 2.0),
         CDDCommonVariant(0.0),
         {plat::CVariant(3.0), plat::CVariant(u"5")},
         [](const CDDCommonVariant& element, std::size_t index) {
             EXPECT_DOUBLE_EQ(element.getDouble(), index == 0 ? 1.5 : 2.5);
         }},
        {"texts as typed",
         CDDType(ddvTASCII),
         CDDCommonVariant("x"),
         {plat::CVariant(u"ab"), plat::CVariant(u"c")},
         [](const CDDCommonVariant& element, std::size_t index) {
             EXPECT_EQ(std::string(static_cast<const char*>(element.getString())), index == 0 ? "ab" : "c");
         }},
        {"visible strings as typed",
         CDDType(ddvTVisible),
         CDDCommonVariant("x"),
         {plat::CVariant(u"PT-101"), plat::CVariant(u"")},
         [](const CDDCommonVariant& element, std::size_t index) {
             EXPECT_EQ(std::string(static_cast<const char*>(element.getString())), index == 0 ? "PT-101" : "");
         }},
        {"euc strings as typed",
         CDDType(ddvTEUC),
         CDDCommonVariant("x"),
         {plat::CVariant(u"ab")},
         [](const CDDCommonVariant& element, std::size_t) {
             EXPECT_EQ(std::string(static_cast<const char*>(element.getString())), "ab");
         }},
        {"dates in wire form",
         CDDType(ddvTDate),
         CDDCommonVariant(0.0),
         {plat::CVariant::Date(DateOf(2021, 3, 5)), plat::CVariant::Date(DateOf(1999, 12, 31))},
         [](const CDDCommonVariant& element, std::size_t index) {
             const Bytes expected = index == 0 ? Bytes{0x05, 0x03, 0x79} : Bytes{0x1F, 0x0C, 0x63};
             EXPECT_EQ(WireOf(EDateTimeKind::Date, element.getDouble()), expected);
         }},
        {"enumerators keep their elements",
         EnumerationType(ddvTEnumerator, {{1, "one"}}),
         CDDCommonVariant(1L),
         {plat::CVariant(7), plat::CVariant(8)},
         [](const CDDCommonVariant& element, std::size_t) { EXPECT_EQ(element.getLong(), 1); }},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto* array = new CDDArray(CDDDefinition(200, "ARRAY", ddoKArrayDef));
        CDDVariable elementVariable(VariableDefinition("ELEMENT"));
        elementVariable.putTypeInfo(c.type);
        array->putTypeVariable(elementVariable);
        // Each element starts as `before`, so a kind that writes nothing back still shows its old
        // value.
        array->putNumberOfElements(static_cast<std::int32_t>(c.shown.size()));
        for (std::size_t index = 0; index < c.shown.size(); ++index)
            array->putItem(static_cast<std::int32_t>(index), c.before);
        const plat::CComPtr<ICDDObject> object = WrapObject<ICDDArray>(array);
        SRow& row = m_rows.emplace_back();
        row.row->SetObject(u"Tag", object.Get());
        const std::vector<plat::CVariant> shown = c.shown;
        // shown is copied into the answer because the row outlives this loop pass and its case.
        row.row->AnswerWith(u"ParamArrayValue", [shown](const std::vector<plat::CVariant>& arguments) {
            plat::CVariant index = arguments.at(0);
            index.ChangeType(VT_I4);
            return shown.at(static_cast<std::size_t>(index.lVal));
        });
        stdparam::WriteRowValue(row.row.Get());
        for (std::size_t index = 0; index < c.shown.size(); ++index)
            c.check(*array->getcItem(static_cast<std::int32_t>(index)), index);
    }
}

// 5 March 2021 is a Friday and 7 March a Sunday. For the Sunday, the third packed byte is expected
// to be 7 * 32 + 7 = 231.
TEST_F(RowWriteBackTest, PackDateTimeCountsSundayAsSeven)
{
    EXPECT_EQ(MemoryBytes(stdparam::PackDateTime(DateOf(2021, 3, 5, 14, 7, 9))),
              (Bytes{0x79, 0x03, 0xA5, 0x0E, 0x07, 0x28, 0x23, 0x00}))
        << "Friday 5 March 2021 14:07:09";
    EXPECT_EQ(MemoryBytes(stdparam::PackDateTime(DateOf(2021, 3, 7))).at(2), 7 * 32 + 7) << "Sunday";
}

// A reference is the count of earlier rows of the same definition, given as two digits, then ^ and
// the name. P is at position 1 ("00^P"), Q at 2 ("00^Q"), the second P at 3 ("01^P"). The 100
// further P rows sit at positions 4 to 103 and are numbered 02 to 101, so the last one is "101^P",
// and past 99 the count takes three digits.
TEST_F(RowWriteBackTest, RowReferencesCountEarlierRowsOfTheSameDefinition)
{
    const CDDType type = RangedType(ddvTDouble, {});
    const plat::CComPtr<ICDDVariable> p = Variable(type, CDDCommonVariant(1.0), "P");
    // Q gets a definition of its own, so its rows are counted apart from P's.
    auto* other = new CDDVariable(VariableDefinition("Q", 101));
    other->putTypeInfo(type);
    const plat::CComPtr<ICDDVariable> q = Wrap(other);
    SRow& first = RowOf(p, plat::CVariant());
    RowOf(q, plat::CVariant());
    SRow& second = RowOf(p, plat::CVariant());
    for (int row = 0; row < 100; ++row)
        RowOf(p, plat::CVariant());
    IDispatch& page = Page();
    EXPECT_EQ(stdparam::RowReference(page, *first.row), u"00^P") << "first of P";
    EXPECT_EQ(stdparam::RowReference(page, *second.row), u"01^P") << "second of P";
    EXPECT_EQ(stdparam::RowReference(page, *m_rows.back().row), u"101^P") << "three digits past 99";
    // A default SRow has no object under Tag, so it gets no reference.
    EXPECT_EQ(stdparam::RowReference(page, *SRow().row), u"") << "a row without an object";
    struct SCase {
        const char16_t* reference;
        std::int32_t position;
    };
    // FindRowIndex answers the 1-based position. It answers -1 for a count past the last row
    // ("102^P"), an unknown name, an empty reference, or a reference without a number before ^.
    const SCase cases[] = {{u"00^P", 1},   {u"00^Q", 2},  {u"01^P", 3}, {u"100^P", 102}, {u"101^P", 103},
                           {u"102^P", -1}, {u"00^R", -1}, {u"", -1},    {u"^P", -1},     {u"x1^P", -1}};
    for (const SCase& c : cases)
        EXPECT_EQ(stdparam::FindRowIndex(page, c.reference), c.position) << plat::Utf16ToUtf8(c.reference);
    // FindRow hands back the row object itself, so the pointers are compared.
    EXPECT_EQ(stdparam::FindRow(page, u"01^P").Get(), static_cast<IDispatch*>(second.row.Get())) << "FindRow";
    EXPECT_EQ(stdparam::FindRow(page, u"").Get(), nullptr) << "none for an empty reference";
}

// The sample device's date and time through a real panel's row.
class RowWriteBackOnARealRowTest : public CPageTest {
protected:
    // A real display is created and shown, and the loop is run, before any row is added to it.
    void SetUp() override
    {
        CPageTest::SetUp();
        ASSERT_EQ(m_site.Create(CKVXDisplay::kProgId, 400 * 15, 300 * 15), S_OK);
        m_site.Show();
        RunLoop();
    }
    void TearDown() override
    {
        // The display is destroyed before the base teardown, and the loop runs so its windows are
        // gone.
        m_site.Destroy();
        RunLoop();
        CPageTest::TearDown();
    }

    // A row filled from the sample variable holding the stored value.
    std::pair<plat::CComPtr<IDispatch>, plat::CComPtr<ICDDObject>> Filled(demo::EDemoObjectId id, double stored)
    {
        // The sample description's object is copied, so the shared description keeps its own
        // value. The copy takes the stored value, is marked available and is wrapped. A
        // double-typed row is then added to the display's Items and filled from it, and the row is
        // returned with the object its Tag holds.
        auto* variable = demo::CDemoDescription::Shared()
                             .Objects()
                             .getcItem(id)
                             ->getcPtr()
                             ->GetObjectCopy()
                             .release()
                             ->CastToVariable();
        variable->putValue(CDDCommonVariant(stored));
        variable->putAvailable(true);
        const plat::CComPtr<ICDDObject> object = ObjectOf(Wrap(variable).Get());
        const plat::CComPtr<IDispatch> items = stdparam::GetObject(*m_site.Object(), u"Items");
        const plat::CComPtr<IDispatch> row = stdparam::CallForObject(
            *items, u"AddParameter", {plat::CVariant(u"Row"), plat::CVariant(static_cast<INT>(kvxTypeDouble))});
        FillParamRow(*row, *object, nullptr, nullptr, true);
        return {row, stdparam::TagObject(*row)};
    }

    // The scope member makes the virtual clock current. Both are declared before the site, so the
    // site is destroyed while the clock is still in place.
    plat::CLoopVirtualClock m_clock{1000};
    plat::CScopedClock m_clockScope{m_clock};
    CFieldwidgetsRegistration m_widgets;
    plat::CTopLevelSite m_site;
};

TEST_F(RowWriteBackOnARealRowTest, ADateShownEditedAndWrittenBackReadsBackInWireForm)
{
    // The stored value is built from date wire bytes. The display is expected to show it as a
    // VT_DATE of 31 December 1999, and after the edit to 5 March 2021 the write-back must yield
    // that date's wire bytes.
    const double stored = CDateTimeBytes::FromWire(EDateTimeKind::Date, Bytes{0x1F, 0x0C, 0x63})->Stored();
    const auto [row, tag] = Filled(demo::kDeviceInstalDate, stored);
    const plat::CComPtr<IDispatch> edit = stdparam::GetObject(*row, u"Control");
    plat::CVariant shown = stdparam::GetProperty(*edit, u"Value");
    ASSERT_EQ(shown.vt, VT_DATE) << "a date";
    EXPECT_EQ(shown.date, DateOf(1999, 12, 31)) << "31 December 1999";

    stdparam::PutProperty(*edit, u"Value", plat::CVariant::Date(DateOf(2021, 3, 5)));
    stdparam::WriteRowValue(row.Get());
    EXPECT_EQ(WireOf(EDateTimeKind::Date, StoredOf(*tag)), (Bytes{0x05, 0x03, 0x79})) << "5 March 2021";
}

TEST_F(RowWriteBackOnARealRowTest, ATimeOfDayKeepsItsDays)
{
    // The edit sets 7200000 ms, while the 12345 days of the value held before must stay in the
    // written value.
    const double stored = CDateTimeBytes::FromTime({.milliseconds = 1000, .days = 12345}).Stored();
    const auto [row, tag] = Filled(demo::kLastCalibrationTime, stored);
    const plat::CComPtr<IDispatch> edit = stdparam::GetObject(*row, u"Control");
    stdparam::PutProperty(*edit, u"Value", plat::CVariant(static_cast<INT>(7200000)));
    stdparam::WriteRowValue(row.Get());
    const CDateTimeBytes::SSpan span = CDateTimeBytes(EDateTimeKind::Time, StoredOf(*tag)).Span();
    EXPECT_EQ(span.milliseconds, 7200000u) << "the edited time";
    EXPECT_EQ(span.days, 12345) << "the copy's days";
}

} // namespace
