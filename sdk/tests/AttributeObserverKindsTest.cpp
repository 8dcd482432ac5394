// The 21 attribute observer kinds over real description objects, wrapped as
// the core hands them out: each kind's payload, change test and push form.
#include "core/automation/tests/AutomationTestSupport.h"
#include "core/model/DDArray.h"
#include "core/model/DDCollection.h"
#include "core/model/DDItemArray.h"
#include "core/model/DDMenu.h"
#include "core/values/DateTimeBytes.h"
#include "platform/com/SafeArray.h"
#include "platform/joinery/SDKObserverAttribute.h"
#include "platform/joinery/testing/RecordingObserverCallback.h"
#include "sdk/SDKObserver.h"
#include "sdk/attributes/AttributeObserverFactory.h"
#include "sdk/attributes/ObserverPayloads.h"
#include "sdk/tests/ObjectObserverDoubles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using joinery::CRecordingObserverCallback;
using namespace joinery;

// An attribute observer of one kind with one enabled sink.
struct SWatch {
    // The attribute kind passed to every Update. It selects which payload the observer builds.
    LONG kind = 0;
    plat::CComPtr<CSDKObserver> observer;
    plat::CComPtr<CRecordingObserverCallback> sink;
    // Set by Attach and needed for Enable and Disable of this sink.
    LONG handle = 0;

    // Wraps the description object as an IDispatch VARIANT and hands it to the observer under the
    // watch's kind. The observer's HRESULT is returned as is, which is E_FAIL for objects a kind
    // does not serve.
    HRESULT Feed(ICDDObject* object) const
    {
        return observer->Update(kind, plat::CVariant(static_cast<IDispatch*>(object)));
    }
    std::size_t Calls() const { return sink->Updates().size(); }
    // Precondition: at least one update has been recorded, since back() on an empty vector is
    // undefined.
    const VARIANT& Last() const { return sink->Updates().back().value; }
};

// The elements of a one-dimensional payload.
std::vector<plat::CVariant> Elements(const VARIANT& payload)
{
    // A payload that is not an array gives an empty vector. Element types other than VARIANT, I4
    // and BSTR yield one empty CVariant per index, so the count still matches the bound. For
    // example, VT_ARRAY|VT_I4 with upper bound 1 gives two LONG CVariants.
    std::vector<plat::CVariant> elements;
    if (!(payload.vt & VT_ARRAY))
        return elements;
    LONG upper = -1;
    SafeArrayGetUBound(payload.parray, 1, &upper);
    for (LONG index = 0; index <= upper; ++index) {
        plat::CVariant element;
        if ((payload.vt & VT_TYPEMASK) == VT_VARIANT) {
            SafeArrayGetElement(payload.parray, &index, &element);
        } else if ((payload.vt & VT_TYPEMASK) == VT_I4) {
            LONG value = 0;
            SafeArrayGetElement(payload.parray, &index, &value);
            element = plat::CVariant(value);
        } else if ((payload.vt & VT_TYPEMASK) == VT_BSTR) {
            // SafeArrayGetElement returns a copy of the BSTR that the caller owns. It is copied
            // into the CVariant first and then freed.
            BSTR text = nullptr;
            SafeArrayGetElement(payload.parray, &index, &text);
            element = plat::CVariant(plat::BstrView(text));
            SysFreeString(text);
        }
        elements.push_back(element);
    }
    return elements;
}

// Reads one cell of a two-dimensional payload, row index first. It assumes VARIANT elements and
// does no bounds or type check, so a wrong payload yields an empty or failed cell.
plat::CVariant Cell(const VARIANT& payload, LONG row, LONG column)
{
    plat::CVariant cell;
    const LONG indices[2] = {row, column};
    SafeArrayGetElement(payload.parray, indices, &cell);
    return cell;
}

std::u16string TextOf(const VARIANT& value)
{
    // Anything that is not a BSTR becomes a marker text. A comparison then fails readably instead
    // of reading bstrVal from a different member.
    return value.vt == VT_BSTR ? std::u16string(plat::BstrView(value.bstrVal)) : u"<not a text>";
}

class AttributeObserverKindsTest : public CWrapperTest {
protected:
    void TearDown() override
    {
        // The wrapped variables are released before the base class tears down its own state.
        m_variables.clear();
        CWrapperTest::TearDown();
    }

    // Uses EXPECT rather than ASSERT because gtest's ASSERT macros need a void function. A
    // callbackId of 0 falls back to the kind. The sink receives nothing until Enable follows
    // Attach.
    SWatch Watch(LONG kind, LONG callbackId = 0)
    {
        SWatch watch{.kind = kind, .observer = CreateAttributeObserver(kind),
                     .sink = plat::CreateComObject<CRecordingObserverCallback>()};
        EXPECT_TRUE(watch.observer) << "kind " << kind;
        EXPECT_EQ(watch.observer->Attach(callbackId ? callbackId : kind, watch.sink.Get(), &watch.handle), S_OK);
        EXPECT_EQ(watch.observer->Enable(watch.handle), S_OK);
        return watch;
    }

    // Returns a raw new object whose ownership passes to Wrap. Every variable shares definition ID
    // 11 and name "v"; only type, factor, size and value vary.
    static CDDVariable* NewVariable(enumDDVariableType kind, const CDDCommonVariant& value, double factor = 1.0,
                                    std::int32_t size = 4)
    {
        auto* variable = new CDDVariable(CDDDefinition(11, "v", ddoKVariableDef));
        CDDType type(kind);
        type.putScalingFactor(factor);
        type.putSize(size);
        variable->putTypeInfo(type);
        variable->putValue(value);
        return variable;
    }
    plat::CComPtr<ICDDObject> Wrap(CDDVariable* variable)
    {
        // The wrapper is kept in m_variables so the variable lives until TearDown, even after the
        // caller's pointer goes away.
        m_variables.push_back(WrapFresh<ICDDVariable>(m_registry, variable));
        return m_variables.back().As<ICDDObject>();
    }
    plat::CComPtr<ICDDObject> WrapMenu(CDDMenu* menu)
    {
        // Unlike Wrap, nothing keeps the menu wrapper, so the returned pointer is its only holder
        // here.
        auto wrapped = WrapFresh<ICDDMenu>(m_registry, menu);
        return wrapped.As<ICDDObject>();
    }
    // A menu of three variables "A", "B", "C" of which the first is hidden.
    plat::CComPtr<ICDDObject> MenuOfThree()
    {
        auto* menu = new CDDMenu(CDDDefinition(20, "MENU", ddoKMenuDef));
        CDDMenuItemList items;
        const char* names[] = {"A", "B", "C"};
        for (std::int32_t index = 0; index < 3; ++index) {
            // IDs are 30, 31 and 32. Index 0 is hidden, index 1 is read-only, and index 2 is a
            // method; the other two are variables.
            CDDMenuItem item(CDDDefinition(30 + index, names[index], index == 2 ? ddoKMethodDef : ddoKVariableDef));
            item.putQualification(ddmiqTHidden, index == 0);
            item.putQualification(ddmiqTReadOnly, index == 1);
            items.Add(item);
        }
        menu->putMenuItems(items);
        return WrapMenu(menu);
    }

    CObjectRegistry m_registry;
    std::vector<plat::CComPtr<ICDDVariable>> m_variables;
};

TEST_F(AttributeObserverKindsTest, ValueIsScaledIntoItsTypeOnlyByAWholeFactor)
{
    struct SCase {
        const char* name;
        enumDDVariableType kind;
        CDDCommonVariant value;
        double factor;
        VARTYPE vt;
        double expected;
    };
    // An integer keeps VT_I4 under a whole factor (7 × 2 = 14) but becomes VT_R8 under 0.5 (3.5).
    // A float stays VT_R4 even when its stored value is a double.
    const std::vector<SCase> cases = {
        {"integer 7 by 2.0", ddvTInt, CDDCommonVariant(7L), 2.0, VT_I4, 14.0},
        {"integer 7 by 0.5", ddvTInt, CDDCommonVariant(7L), 0.5, VT_R8, 3.5},
        {"float 1.5 by 2", ddvTFloat, CDDCommonVariant(1.5F), 2.0, VT_R4, 3.0},
        {"float read as double", ddvTFloat, CDDCommonVariant(2.5), 1.0, VT_R4, 2.5},
        {"double 1.25 by 4", ddvTDouble, CDDCommonVariant(1.25), 4.0, VT_R8, 5.0},
        {"unsigned 3 unscaled", ddvTUnsigned, CDDCommonVariant(3L), 1.0, VT_I4, 3.0},
    };
    for (const SCase& test : cases) {
        // A fresh watch per case makes each case's first feed news, regardless of what earlier
        // cases sent.
        SWatch watch = Watch(kObserveValue);
        ASSERT_EQ(watch.Feed(Wrap(NewVariable(test.kind, test.value, test.factor)).Get()), S_OK) << test.name;
        ASSERT_EQ(watch.Calls(), 1U) << test.name;
        plat::CVariant asDouble;
        EXPECT_EQ(watch.Last().vt, test.vt) << test.name;
        // Converting to VT_R8 lets one expected double cover payloads of any numeric type.
        ASSERT_EQ(VariantChangeType(&asDouble, &watch.Last(), 0, VT_R8), S_OK) << test.name;
        EXPECT_DOUBLE_EQ(asDouble.dblVal, test.expected) << test.name;
    }
}

TEST(ObserverScalingTest, IntegersThatDoNotFitStayDouble)
{
    using observer_payloads::EIntegerScaling;
    struct SCase {
        const char* name;
        plat::CVariant raw;
        double factor;
        EIntegerScaling integers;
        VARTYPE vt;
        double expected;
    };
    // SHORT 20000 × 2 = 40000 exceeds 32767, so it becomes VT_R8, while 300 × 2 = 600 fits and
    // stays VT_I2. Under Always, 7 × 0.5 = 3.5 stays VT_I4 and reads back as 4. LONG 2e9 × 2 = 4e9
    // exceeds about 2.147e9, so it becomes VT_R8. The BSTR "7" is left as text and converts to 7.0
    // only for the comparison.
    const std::vector<SCase> cases = {
        {"VT_I2 20000 by 2", plat::CVariant(static_cast<SHORT>(20000)), 2.0, EIntegerScaling::WholeFactorOnly, VT_R8,
         40000.0},
        {"VT_I2 300 by 2", plat::CVariant(static_cast<SHORT>(300)), 2.0, EIntegerScaling::WholeFactorOnly, VT_I2, 600.0},
        {"VT_I4 7 by 0.5, initial value", plat::CVariant(static_cast<LONG>(7)), 0.5, EIntegerScaling::Always, VT_I4,
         4.0},
        {"VT_I2 20000 by 2, initial value", plat::CVariant(static_cast<SHORT>(20000)), 2.0, EIntegerScaling::Always,
         VT_R8, 40000.0},
        {"VT_I4 2e9 by 2", plat::CVariant(static_cast<LONG>(2000000000)), 2.0, EIntegerScaling::WholeFactorOnly, VT_R8,
         4e9},
        {"VT_R4 by 0.5", plat::CVariant(3.0F), 0.5, EIntegerScaling::WholeFactorOnly, VT_R4, 1.5},
        {"VT_BSTR unchanged", plat::CVariant(u"7"), 2.0, EIntegerScaling::WholeFactorOnly, VT_BSTR, 7.0},
    };
    for (const SCase& test : cases) {
        const plat::CVariant scaled = observer_payloads::Scaled(test.raw, test.factor, test.integers);
        EXPECT_EQ(scaled.vt, test.vt) << test.name;
        plat::CVariant asDouble;
        ASSERT_EQ(VariantChangeType(&asDouble, &scaled, 0, VT_R8), S_OK) << test.name;
        EXPECT_DOUBLE_EQ(asDouble.dblVal, test.expected) << test.name;
    }
}

TEST_F(AttributeObserverKindsTest, ValuePrintedAsNotANumberIsSentUnscaled)
{
    SWatch watch = Watch(kObserveValue);
    // The form a value read from a file of the Windows run time prints in:
    // not scaled, and no number to convert to VT_R8, so sent as read.
    const plat::CComPtr<ICDDObject> printed = Wrap(NewVariable(ddvTDouble, CDDCommonVariant("1.#INF"), 2.0));
    ASSERT_EQ(watch.Feed(printed.Get()), S_OK) << "printed infinity";
    ASSERT_EQ(watch.Calls(), 1U) << "printed infinity";
    EXPECT_EQ(TextOf(watch.Last()), u"1.#INF") << "unscaled, as read";
    // A second feed of the same printed value dispatches nothing.
    ASSERT_EQ(watch.Feed(printed.Get()), S_OK) << "printed infinity again";
    EXPECT_EQ(watch.Calls(), 1U) << "same value, same flag: nothing new";

    const plat::CComPtr<ICDDObject> ordinary = Wrap(NewVariable(ddvTDouble, CDDCommonVariant(2.5), 2.0));
    ASSERT_EQ(watch.Feed(ordinary.Get()), S_OK) << "ordinary";
    ASSERT_EQ(watch.Calls(), 2U) << "ordinary";
    // Once the value is ordinary again, scaling resumes: 2.5 × 2 = 5.0.
    EXPECT_DOUBLE_EQ(watch.Last().dblVal, 5.0) << "scaled again";

    SWatch integer = Watch(kObserveValue);
    // An integer variable whose text contains "#" is also sent as its text, not converted.
    ASSERT_EQ(integer.Feed(Wrap(NewVariable(ddvTInt, CDDCommonVariant("1#"), 2.0)).Get()), S_OK) << "text with #";
    ASSERT_EQ(integer.Calls(), 1U) << "text with #";
    EXPECT_EQ(TextOf(integer.Last()), u"1#") << "an integer printed with # is sent as read";
}

TEST_F(AttributeObserverKindsTest, TheNotANumberFlagAloneDispatchesAndOverflowStaysDouble)
{
    const plat::CComPtr<sdktest::CObservedVariable> variable = sdktest::MakeObservedObject(7);
    variable->value = plat::CreateComObject<sdktest::CScriptedValue>();
    variable->type = plat::CreateComObject<sdktest::CScriptedType>();
    SWatch watch = Watch(kObserveValue);
    struct SStep {
        const char* name;
        plat::CVariant value;
        std::u16string text;
        double factor;
        i_enumDDVariableType kind;
        std::size_t calls;
        VARTYPE vt;
        double sent;
    };
    // Step 1 sends 5.0 unscaled because its text is printed. Step 2 sends 2.5 × 2 = 5.0, the same
    // number, yet counts as news because only the printed flag changed. Step 3 repeats step 2, so
    // it adds no call. Step 4 overflows SHORT when doubled and is sent as VT_R8 40000.
    const std::vector<SStep> steps = {
        {"printed with #", plat::CVariant(5.0), u"5.#INF", 2.0, i_ddvTDouble, 1, VT_R8, 5.0},
        {"the same number, ordinary", plat::CVariant(2.5), u"2.5", 2.0, i_ddvTDouble, 2, VT_R8, 5.0},
        {"unchanged", plat::CVariant(2.5), u"2.5", 2.0, i_ddvTDouble, 2, VT_R8, 5.0},
        {"VT_I2 20000 by 2", plat::CVariant(static_cast<SHORT>(20000)), u"20000", 2.0, i_ddvTInt, 3, VT_R8, 40000.0},
    };
    for (const SStep& step : steps) {
        // The scripted doubles are changed in place, so the one observer sees every step as an
        // update of the same object.
        variable->value->value = step.value;
        variable->value->text = step.text;
        variable->type->scalingFactor = step.factor;
        variable->type->kind = step.kind;
        ASSERT_EQ(watch.Feed(variable.Get()), S_OK) << step.name;
        ASSERT_EQ(watch.Calls(), step.calls) << step.name;
        EXPECT_EQ(watch.Last().vt, step.vt) << step.name;
        EXPECT_DOUBLE_EQ(watch.Last().dblVal, step.sent) << step.name;
    }
}

TEST_F(AttributeObserverKindsTest, AnEmptyValueIsSentButNotPushedANullFormatDiffersFromAnEmptyOne)
{
    const plat::CComPtr<sdktest::CObservedVariable> variable = sdktest::MakeObservedObject(7);
    variable->value = plat::CreateComObject<sdktest::CScriptedValue>();
    variable->type = plat::CreateComObject<sdktest::CScriptedType>();
    variable->type->kind = i_ddvTASCII;
    SWatch value = Watch(kObserveValue);
    // The ASCII variable's scripted value is left empty on purpose.
    ASSERT_EQ(value.Feed(variable.Get()), S_OK) << "empty value";
    ASSERT_EQ(value.Calls(), 1U) << "an empty value is sent";
    const plat::CComPtr<CRecordingObserverCallback> late = plat::CreateComObject<CRecordingObserverCallback>();
    LONG handle = 0;
    ASSERT_EQ(value.observer->Attach(99, late.Get(), &handle), S_OK) << "late sink";
    ASSERT_EQ(value.observer->Enable(handle), S_OK) << "late sink";
    // An empty value counts as a dispatch to the existing sink but is not pushed when a new sink
    // is enabled.
    EXPECT_TRUE(late->Updates().empty()) << "but not pushed";

    SWatch format = Watch(kObserveFormatString);
    std::vector<bool> nullSent;
    for (const std::optional<std::u16string>& text :
         std::vector<std::optional<std::u16string>>{std::nullopt, std::nullopt, u"", u"", u"%5.2f"}) {
        variable->type->displayFormat = text;
        ASSERT_EQ(format.Feed(variable.Get()), S_OK) << "format";
        // Records, after each feed, whether the latest payload is a BSTR with a null pointer.
        // Repeats therefore read the previous payload again.
        nullSent.push_back(format.Last().vt == VT_BSTR && format.Last().bstrVal == nullptr);
    }
    EXPECT_EQ(format.Calls(), 3U) << "null, then empty, then a format; repeats are no news";
    EXPECT_EQ(nullSent, (std::vector<bool>{true, true, false, false, false})) << "a null format is sent as null";
}

TEST_F(AttributeObserverKindsTest, DateAndTimeValuesArriveAsTheirWireNumber)
{
    struct SCase {
        const char* name;
        enumDDVariableType kind;
        CDateTimeBytes value;
        VARTYPE vt;
        std::uint64_t expected;
    };
    const std::uint8_t date[] = {0x1F, 0x0C, 0x63};
    const std::uint8_t dateAndTime[] = {0xEA, 0x60, 0x1E, 0x0C, 0x2F, 0x06, 0x67};
    // A three-byte date arrives as VT_UI4 and a seven-byte date and time as VT_UI8, each compared
    // with the number the test lists for its wire bytes. The time value −2 arrives as VT_I8, whose
    // bits compared as unsigned are 0xFFFFFFFFFFFFFFFE.
    const std::vector<SCase> cases = {
        {"date", ddvTDate, *CDateTimeBytes::FromWire(EDateTimeKind::Date, date), VT_UI4, 0x1F0C63},
        {"date and time", ddvTDateAndTime, *CDateTimeBytes::FromWire(EDateTimeKind::DateAndTime, dateAndTime),
         VT_UI8, 0x00EA601E0C2F0667},
        {"time value", ddvTTimeValue, CDateTimeBytes::FromTimeValue(-2), VT_I8, 0xFFFFFFFFFFFFFFFEULL},
    };
    for (const SCase& test : cases) {
        SWatch watch = Watch(kObserveValue);
        const plat::CComPtr<ICDDObject> object = Wrap(NewVariable(test.kind, CDDCommonVariant(test.value.Stored())));
        ASSERT_EQ(watch.Feed(object.Get()), S_OK) << test.name;
        ASSERT_EQ(watch.Calls(), 1U) << test.name;
        EXPECT_EQ(watch.Last().vt, test.vt) << test.name;
        // Which union member is read follows the expected vt. For VT_I8, ullVal reads the same
        // bits as llVal.
        const std::uint64_t number = test.vt == VT_UI4 ? watch.Last().ulVal : watch.Last().ullVal;
        EXPECT_EQ(number, test.expected) << test.name;
        ASSERT_EQ(watch.Feed(object.Get()), S_OK) << test.name;
        EXPECT_EQ(watch.Calls(), 1U) << test.name << ": the same number is no news";
    }
}

TEST_F(AttributeObserverKindsTest, TypeCodesFollowKindAndSize)
{
    struct SCase {
        enumDDVariableType kind;
        std::int32_t size;
        LONG code;
    };
    // Each code depends on kind and size together. For example, ddvTInt gives 3 at size 8 but 6 at
    // size 32. The value is left empty because only the type matters.
    const std::vector<SCase> cases = {
        {ddvTUnsigned, 16, 8}, {ddvTInt, 8, 3},  {ddvTInt, 32, 6},          {ddvTFloat, 4, 1},
        {ddvTEnumerator, 24, 14}, {ddvTDateAndTime, 7, 22}, {ddvTPassword, 8, 0}, {ddvTASCII, 32, 26},
    };
    for (const SCase& test : cases) {
        SWatch watch = Watch(kObserveType);
        ASSERT_EQ(watch.Feed(Wrap(NewVariable(test.kind, CDDCommonVariant(), 1.0, test.size)).Get()), S_OK);
        ASSERT_EQ(watch.Calls(), 1U) << "kind " << test.kind;
        EXPECT_EQ(watch.Last().lVal, test.code) << "kind " << test.kind << ", size " << test.size;
    }
}

TEST_F(AttributeObserverKindsTest, StatusOfALocalVariableDispatchesEveryTimeADynamicOneAlternates)
{
    CDDVariable* local = NewVariable(ddvTInt, CDDCommonVariant(1L));
    CDDVariableClass localClass;
    localClass.putClassInfo(ddvCLocal, true);
    local->putClass(localClass);
    SWatch localWatch = Watch(kObserveStatus);
    const plat::CComPtr<ICDDObject> localObject = Wrap(local);
    // Three feeds of an unchanged local variable give three dispatches.
    for (int update = 0; update < 3; ++update)
        ASSERT_EQ(localWatch.Feed(localObject.Get()), S_OK) << "update " << update;
    EXPECT_EQ(localWatch.Calls(), 3U) << "a local variable dispatches on every update";

    CDDVariable* dynamic = NewVariable(ddvTInt, CDDCommonVariant(1L));
    CDDVariableClass dynamicClass;
    dynamicClass.putClassInfo(ddvCDynamic, true);
    dynamic->putClass(dynamicClass);
    SWatch dynamicWatch = Watch(kObserveStatus);
    const plat::CComPtr<ICDDObject> dynamicObject = Wrap(dynamic);
    std::vector<LONG> codes;
    // The set times 100, 200, 200 and 300 give codes 6, 7, 7 and 6. Each new set time switches the
    // code, and the repeated 200 sends nothing. The third code read is therefore the previous
    // payload again.
    for (std::uint32_t setTime : {100U, 200U, 200U, 300U}) {
        dynamic->putLastSetTime(setTime);
        ASSERT_EQ(dynamicWatch.Feed(dynamicObject.Get()), S_OK) << "set time " << setTime;
        codes.push_back(dynamicWatch.Last().lVal);
    }
    EXPECT_EQ(codes, (std::vector<LONG>{6, 7, 7, 6})) << "a new set time turns the code";
    EXPECT_EQ(dynamicWatch.Calls(), 3U) << "an unchanged set time is no news";
}

TEST_F(AttributeObserverKindsTest, StatusCodesFromErrorsAndWriting)
{
    struct SCase {
        const char* name;
        std::int32_t errorCode;
        std::int32_t responseKind;
        bool toBeWritten;
        LONG code;
    };
    // Each case sets exactly one source: an error code, a response kind, or the to-be-written
    // flag. The rest stay zero or false, so each expected code is due to that one setting alone.
    const std::vector<SCase> cases = {
        {"error without response", 5, 0, false, 1},
        {"warning response", 0, 2, false, 9},
        {"error response", 0, 3, false, 8},
        {"to be written", 0, 0, true, 2},
    };
    for (const SCase& test : cases) {
        CDDVariable* variable = NewVariable(ddvTInt, CDDCommonVariant(1L));
        variable->putErrorCode(test.errorCode);
        // The response kind is cast from the case's plain integer into the enumeration.
        CDDResponseCode response(1);
        response.putKind(static_cast<enumDDResponseCodeType>(test.responseKind));
        variable->putLastResponseCode(response);
        variable->putToBeWritten(test.toBeWritten);
        SWatch watch = Watch(kObserveStatus);
        ASSERT_EQ(watch.Feed(Wrap(variable).Get()), S_OK) << test.name;
        ASSERT_EQ(watch.Calls(), 1U) << test.name;
        EXPECT_EQ(watch.Last().lVal, test.code) << test.name;
    }
}

TEST_F(AttributeObserverKindsTest, RangesOfAFloatAndOfAnAsciiVariable)
{
    CDDVariable* floating = NewVariable(ddvTFloat, CDDCommonVariant(1.0F), 2.0);
    CDDType type(ddvTFloat);
    type.putScalingFactor(2.0);
    // Range number 0 is the only range. Its limits −1 and 4 are scaled by the factor 2 to −2 and
    // 8, and stay VT_R4 like the variable.
    type.putMaxRangeNo(0);
    type.putMinMaxValue(0, CDDCommonVariant(-1.0F), CDDCommonVariant(4.0F));
    floating->putTypeInfo(type);
    SWatch ranges = Watch(kObserveRanges);
    const plat::CComPtr<ICDDObject> floatObject = Wrap(floating);
    ASSERT_EQ(ranges.Feed(floatObject.Get()), S_OK) << "float";
    ASSERT_EQ(ranges.Calls(), 1U) << "float";
    const std::vector<plat::CVariant> limits = Elements(ranges.Last());
    ASSERT_EQ(limits.size(), 2U) << "minimum then maximum";
    EXPECT_EQ(limits[0].vt, VT_R4) << "minimum";
    EXPECT_FLOAT_EQ(limits[0].fltVal, -2.0F) << "minimum, scaled";
    EXPECT_FLOAT_EQ(limits[1].fltVal, 8.0F) << "maximum, scaled";
    ASSERT_EQ(ranges.Feed(floatObject.Get()), S_OK) << "again";
    // Unlike most kinds, ranges dispatch on every update even when nothing changed.
    EXPECT_EQ(ranges.Calls(), 2U) << "ranges dispatch on every update";

    SWatch ascii = Watch(kObserveRanges);
    ASSERT_EQ(ascii.Feed(Wrap(NewVariable(ddvTASCII, CDDCommonVariant("x"), 1.0, 32)).Get()), S_OK) << "ASCII";
    const std::vector<plat::CVariant> asciiLimits = Elements(ascii.Last());
    ASSERT_EQ(asciiLimits.size(), 2U) << "ASCII";
    // An ASCII variable has no minimum (VT_EMPTY); its maximum is its size, here 32.
    EXPECT_EQ(asciiLimits[0].vt, VT_EMPTY) << "ASCII";
    EXPECT_EQ(asciiLimits[1].vt, VT_I4) << "ASCII";
    EXPECT_EQ(asciiLimits[1].lVal, 32) << "the size";

    SWatch bits = Watch(kObserveRanges);
    ASSERT_EQ(bits.Feed(Wrap(NewVariable(ddvTBitString, CDDCommonVariant(1L))).Get()), S_OK) << "bit string";
    // Feed still returns S_OK for a bit string; the observer simply dispatches nothing.
    EXPECT_EQ(bits.Calls(), 0U) << "no ranges for other kinds";
}

TEST_F(AttributeObserverKindsTest, ValidEnumsListTheSetOnceUntilItChanges)
{
    CDDVariable* variable = NewVariable(ddvTEnumerator, CDDCommonVariant(0L));
    CDDType type(ddvTEnumerator);
    CDDEnumeratorSet enumerators;
    for (const auto& [value, description] :
         std::vector<std::pair<std::int32_t, const char*>>{{0, "off|de|aus"}, {1, "on|de|an"}}) {
        CDDEnumerator enumerator(value);
        enumerator.putDescription(description);
        enumerators.Add(enumerator);
    }
    type.putEnumeratorSet(enumerators);
    variable->putTypeInfo(type);
    const plat::CComPtr<ICDDObject> object = Wrap(variable);

    SWatch values = Watch(kObserveValidEnums);
    SWatch texts = Watch(kObserveValidEnums2);
    ASSERT_EQ(values.Feed(object.Get()), S_OK) << "ValidEnums";
    ASSERT_EQ(texts.Feed(object.Get()), S_OK) << "ValidEnums2";
    ASSERT_EQ(values.Calls(), 1U) << "ValidEnums";
    EXPECT_EQ(values.Last().vt, VT_ARRAY | VT_I4) << "ValidEnums";
    const std::vector<plat::CVariant> numbers = Elements(values.Last());
    ASSERT_EQ(numbers.size(), 2U) << "ValidEnums";
    EXPECT_EQ(numbers[1].lVal, 1) << "ValidEnums";
    ASSERT_EQ(texts.Calls(), 1U) << "ValidEnums2";
    EXPECT_EQ(texts.Last().vt, VT_ARRAY | VT_BSTR) << "ValidEnums2";
    const std::vector<plat::CVariant> strings = Elements(texts.Last());
    ASSERT_EQ(strings.size(), 2U) << "ValidEnums2";
    // Each ValidEnums2 entry is the value, a colon, and the English part of the description only.
    EXPECT_EQ(TextOf(strings[0]), u"0:off") << "value, colon, English description";
    EXPECT_EQ(TextOf(strings[1]), u"1:on") << "value, colon, English description";

    ASSERT_EQ(values.Feed(object.Get()), S_OK) << "the same set";
    // The same set, already sent, is not sent again.
    EXPECT_EQ(values.Calls(), 1U) << "an unchanged set already sent: nothing";

    SWatch other = Watch(kObserveValidEnums);
    // A plain integer variable gets no ValidEnums dispatch at all.
    ASSERT_EQ(other.Feed(Wrap(NewVariable(ddvTInt, CDDCommonVariant(0L))).Get()), S_OK) << "integer";
    EXPECT_EQ(other.Calls(), 0U) << "only enumerated variables";
}

TEST_F(AttributeObserverKindsTest, MenuItemsNameTheVisibleItemsMenuItemsExtAllOfThem)
{
    const plat::CComPtr<ICDDObject> menu = MenuOfThree();
    SWatch items = Watch(kObserveMenuItems);
    ASSERT_EQ(items.Feed(menu.Get()), S_OK) << "MenuItems";
    ASSERT_EQ(items.Calls(), 1U) << "MenuItems";
    const std::vector<plat::CVariant> names = Elements(items.Last());
    // MenuItems leaves out hidden items, so of A, B and C only B and C remain, in item order.
    ASSERT_EQ(names.size(), 2U) << "the hidden first item left out";
    EXPECT_EQ(TextOf(names[0]), u"B") << "item order";
    EXPECT_EQ(TextOf(names[1]), u"C") << "item order";
    ASSERT_EQ(items.Feed(menu.Get()), S_OK) << "again";
    // MenuItems is sent on every update even when unchanged.
    EXPECT_EQ(items.Calls(), 2U) << "every update";

    SWatch rows = Watch(kObserveMenuItemsExt);
    ASSERT_EQ(rows.Feed(menu.Get()), S_OK) << "MenuItemsExt";
    ASSERT_EQ(rows.Calls(), 1U) << "MenuItemsExt";
    LONG upper = -1;
    SafeArrayGetUBound(rows.Last().parray, 1, &upper);
    // MenuItemsExt keeps all three rows, hidden ones included. Column 0 holds the name, column 1
    // the qualification code, and column 2 whether the item is a variable or a method.
    EXPECT_EQ(upper, 2) << "three rows";
    EXPECT_EQ(TextOf(Cell(rows.Last(), 0, 0)), u"A") << "row 0 name";
    EXPECT_EQ(Cell(rows.Last(), 0, 1).iVal, 4) << "row 0 hidden";
    EXPECT_EQ(Cell(rows.Last(), 1, 1).iVal, 1) << "row 1 read-only";
    EXPECT_EQ(Cell(rows.Last(), 0, 2).iVal, 0) << "row 0 a variable";
    EXPECT_EQ(Cell(rows.Last(), 2, 2).iVal, 1) << "row 2 a method";
}

TEST_F(AttributeObserverKindsTest, TextsAreFilteredToEnglishWhereTheKindSaysSo)
{
    CDDVariable* variable = NewVariable(ddvTFloat, CDDCommonVariant(1.0F));
    // Each text has the English part first and a German part after "|".
    variable->putConstantUnit("kg|de|Kilogramm");
    variable->putLabel("Mass|de|Masse");
    const plat::CComPtr<ICDDObject> object = Wrap(variable);
    struct SCase {
        LONG kind;
        std::u16string expected;
    };
    // Unit and label are cut to the text before the first "|", while UnitXLang keeps the whole
    // text. Each is sent once and not again while unchanged.
    for (const SCase& test : std::vector<SCase>{{kObserveUnit, u"kg"},
                                                {kObserveUnitXLang, u"kg|de|Kilogramm"},
                                                {kObserveLabelRefString, u"Mass"}}) {
        SWatch watch = Watch(test.kind);
        ASSERT_EQ(watch.Feed(object.Get()), S_OK) << "kind " << test.kind;
        ASSERT_EQ(watch.Calls(), 1U) << "kind " << test.kind;
        EXPECT_EQ(TextOf(watch.Last()), test.expected) << "kind " << test.kind;
        ASSERT_EQ(watch.Feed(object.Get()), S_OK) << "kind " << test.kind;
        EXPECT_EQ(watch.Calls(), 1U) << "kind " << test.kind << ": unchanged";
    }
}

TEST_F(AttributeObserverKindsTest, UnservedObjectsNeverReachTheSinks)
{
    auto* array = new CDDArray(CDDDefinition(40, "ARR", ddoKArrayDef));
    const plat::CComPtr<ICDDObject> arrayObject = WrapFresh<ICDDArray>(m_registry, array).As<ICDDObject>();
    SWatch validity = Watch(kObserveValidity);
    // Validity refuses an array with E_FAIL and no call reaches the sink. Status refuses a method
    // the same way, yet validity accepts a method.
    EXPECT_EQ(validity.Feed(arrayObject.Get()), E_FAIL) << "validity of an array";
    EXPECT_EQ(validity.Calls(), 0U) << "validity of an array";

    auto* method = new CDDMethod(CDDDefinition(41, "M", ddoKMethodDef));
    const plat::CComPtr<ICDDObject> methodObject = WrapFresh<ICDDMethod>(m_registry, method).As<ICDDObject>();
    SWatch status = Watch(kObserveStatus);
    EXPECT_EQ(status.Feed(methodObject.Get()), E_FAIL) << "status of a method";
    EXPECT_EQ(status.Calls(), 0U) << "status of a method";
    SWatch methodValidity = Watch(kObserveValidity);
    EXPECT_EQ(methodValidity.Feed(methodObject.Get()), S_OK) << "validity of a method";
    EXPECT_EQ(methodValidity.Calls(), 1U) << "validity serves methods";
}

TEST_F(AttributeObserverKindsTest, EveryKindPushesItsStoredPayloadInItsForm)
{
    CDDVariable* variable = NewVariable(ddvTEnumerator, CDDCommonVariant(1L));
    variable->putConstantUnit("kg");
    variable->putLabel("Mass");
    const plat::CComPtr<ICDDObject> object = Wrap(variable);
    struct SCase {
        LONG kind;
        VARTYPE pushed;
    };
    // Each kind is fed one enumerated variable. A sink enabled afterwards must receive the stored
    // payload at once, in the listed form.
    const std::vector<SCase> cases = {
        {kObserveValue, VT_I4},   {kObserveUnit, VT_BSTR},        {kObserveStatus, VT_I4},
        {kObserveValidity, VT_I2}, {kObserveHandling, VT_I4},     {kObserveFormatString, VT_BSTR},
        {kObserveLabelRefString, VT_BSTR}, {kObserveType, VT_I4}, {kObserveAvailable, VT_I2},
        {kObserveUnitXLang, VT_BSTR}, {kObserveDefaultValue, VT_I4},
        // Pushed unchanged, even while there is no initial value.
        {kObserveInitialValue, VT_EMPTY},
    };
    for (const SCase& test : cases) {
        SWatch watch = Watch(test.kind);
        ASSERT_EQ(watch.Feed(object.Get()), S_OK) << "kind " << test.kind;
        ASSERT_EQ(watch.Calls(), 1U) << "kind " << test.kind;
        const plat::CComPtr<CRecordingObserverCallback> late = plat::CreateComObject<CRecordingObserverCallback>();
        LONG handle = 0;
        ASSERT_EQ(watch.observer->Attach(99, late.Get(), &handle), S_OK) << "kind " << test.kind;
        ASSERT_EQ(watch.observer->Enable(handle), S_OK) << "kind " << test.kind;
        ASSERT_EQ(late->Updates().size(), 1U) << "kind " << test.kind << ": pushed at once";
        EXPECT_EQ(late->Updates()[0].value.vt, test.pushed) << "kind " << test.kind;
        // Whatever SHORT was sent for availability, the push reduces it to 1 for nonzero and 0 for
        // zero.
        if (test.kind == kObserveAvailable) {
            const SHORT read = watch.Last().iVal;
            EXPECT_EQ(late->Updates()[0].value.iVal, read ? 1 : 0) << "availability pushed as 1 or 0";
        }
    }
}

TEST_F(AttributeObserverKindsTest, CollectionItemsExtIsSentOncePerWatch)
{
    auto* collection = new CDDCollection(CDDDefinition(50, "COLL", ddoKCollectionDef));
    CDDMemberSet members;
    // Two members, both menus, each with a description in two languages and a help text.
    for (const auto& [ident, id] : std::vector<std::pair<const char*, std::int32_t>>{{"FIRST", 51}, {"SECOND", 52}}) {
        CDDMember member(ident);
        member.putDefinition(CDDDefinition(id, ident, ddoKMenuDef));
        member.putDescription("the member|de|das Element");
        member.putHelp("help");
        members.Add(member);
    }
    collection->putMemberSet(members);
    const plat::CComPtr<ICDDObject> object = WrapFresh<ICDDCollection>(m_registry, collection).As<ICDDObject>();

    SWatch items = Watch(kObserveCollectionItemsExt);
    ASSERT_EQ(items.Feed(object.Get()), S_OK) << "first";
    ASSERT_EQ(items.Calls(), 1U) << "first";
    // Row 1 holds the ident and name of the second member. The description in column 2 is passed
    // on unfiltered, and the help text is in column 3.
    EXPECT_EQ(TextOf(Cell(items.Last(), 1, 0)), u"SECOND") << "row 1 ident";
    EXPECT_EQ(TextOf(Cell(items.Last(), 1, 1)), u"SECOND") << "row 1 name";
    EXPECT_EQ(TextOf(Cell(items.Last(), 0, 2)), u"the member|de|das Element") << "unfiltered description";
    EXPECT_EQ(TextOf(Cell(items.Last(), 0, 3)), u"help") << "help";
    ASSERT_EQ(items.Feed(object.Get()), S_OK) << "second";
    EXPECT_EQ(items.Calls(), 1U) << "members do not change: once per watch";
    // Disabling the only sink and enabling it again counts as a new watch, so the unchanged
    // members are sent once more.
    items.observer->Disable(items.handle);
    items.observer->Enable(items.handle);
    ASSERT_EQ(items.Feed(object.Get()), S_OK) << "after a new watch";
    EXPECT_EQ(items.Calls(), 2U) << "sent again after all sinks were disabled";

    SWatch type = Watch(kObserveCollectionType);
    ASSERT_EQ(type.Feed(object.Get()), S_OK) << "CollectionType";
    ASSERT_EQ(type.Calls(), 1U) << "CollectionType";
    // The collection type is taken from the first member, here a menu.
    EXPECT_EQ(type.Last().lVal, 2) << "the first member is a menu";
}

TEST_F(AttributeObserverKindsTest, ArrayElementsInIndexOrder)
{
    auto* array = new CDDArray(CDDDefinition(60, "ARR", ddoKArrayDef));
    array->putNumberOfElements(3);
    // Elements 0, 1 and 2 hold 0, 10 and 20, so index 2 reading 20 shows index order is kept.
    for (std::int32_t index = 0; index < 3; ++index)
        array->putItem(index, CDDCommonVariant(static_cast<long>(10 * index)));
    const plat::CComPtr<ICDDObject> object = WrapFresh<ICDDArray>(m_registry, array).As<ICDDObject>();
    SWatch watch = Watch(kObserveArray);
    ASSERT_EQ(watch.Feed(object.Get()), S_OK) << "array";
    ASSERT_EQ(watch.Calls(), 1U) << "array";
    const std::vector<plat::CVariant> elements = Elements(watch.Last());
    ASSERT_EQ(elements.size(), 3U) << "three elements";
    EXPECT_EQ(elements[2].lVal, 20) << "index order";
}

TEST_F(AttributeObserverKindsTest, ItemArrayRowsHoldValueAndName)
{
    auto* itemArray = new CDDItemArray(CDDDefinition(70, "ITEMS", ddoKItemArrayDef));
    CDDElementSet elements;
    // The element values 3 and 5 are not contiguous, so the rows must carry each element's own
    // value rather than its position.
    elements.Add(CDDElement(3, CDDDefinition(71, "THIRD", ddoKVariableDef)));
    elements.Add(CDDElement(5, CDDDefinition(72, "FIFTH", ddoKMenuDef)));
    itemArray->putElementSet(elements);
    const plat::CComPtr<ICDDObject> object = WrapFresh<ICDDItemArray>(m_registry, itemArray).As<ICDDObject>();
    SWatch watch = Watch(kObserveItemArray);
    ASSERT_EQ(watch.Feed(object.Get()), S_OK) << "item array";
    ASSERT_EQ(watch.Calls(), 1U) << "item array";
    LONG rows = -1;
    SafeArrayGetUBound(watch.Last().parray, 1, &rows);
    // Each row holds the element's value in column 0 and its name in column 1.
    EXPECT_EQ(rows, 1) << "two rows";
    EXPECT_EQ(Cell(watch.Last(), 0, 0).lVal, 3) << "row 0 value";
    EXPECT_EQ(TextOf(Cell(watch.Last(), 0, 1)), u"THIRD") << "row 0 name";
    EXPECT_EQ(Cell(watch.Last(), 1, 0).lVal, 5) << "row 1 value";
    EXPECT_EQ(TextOf(Cell(watch.Last(), 1, 1)), u"FIFTH") << "row 1 name";
}

TEST_F(AttributeObserverKindsTest, AnEmptyEnumeratorListIsSentButNotPushed)
{
    // Both enumeration kinds are checked against a set with no enumerators.
    for (const LONG kind : {kObserveValidEnums, kObserveValidEnums2}) {
        CDDVariable* variable = NewVariable(ddvTEnumerator, CDDCommonVariant(1L));
        CDDType type(ddvTEnumerator);
        type.putEnumeratorSet(CDDEnumeratorSet());
        variable->putTypeInfo(type);
        SWatch watch = Watch(kind);
        ASSERT_EQ(watch.Feed(Wrap(variable).Get()), S_OK) << "kind " << kind;
        ASSERT_EQ(watch.Calls(), 1U) << "kind " << kind;
        // The empty set is dispatched to the existing sink as VT_EMPTY.
        EXPECT_EQ(watch.Last().vt, VT_EMPTY) << "kind " << kind << ": an empty set";
        const plat::CComPtr<CRecordingObserverCallback> late = plat::CreateComObject<CRecordingObserverCallback>();
        LONG handle = 0;
        ASSERT_EQ(watch.observer->Attach(99, late.Get(), &handle), S_OK) << "kind " << kind;
        ASSERT_EQ(watch.observer->Enable(handle), S_OK) << "kind " << kind;
        // A VT_EMPTY list is not pushed to a sink enabled later, unlike the initial value in the
        // test above.
        EXPECT_TRUE(late->Updates().empty()) << "kind " << kind << ": VT_EMPTY is not pushed";
    }
}

} // namespace
