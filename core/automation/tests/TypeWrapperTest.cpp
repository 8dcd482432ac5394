// ICDDType, its value lists and the class and status wrappers over
// hand-built objects: ranges, numeric and text keys, replacing inserts,
// dedicated values written through a VARIANT and the bit members.
#include "core/automation/tests/AutomationTestSupport.h"
#include "platform/com/Bstr.h"

#include <string>

namespace {

class TypeWrapperTest : public CWrapperTest {
protected:
    // Returns the enumerator by value, holding the given value and description. Callers either add
    // it to a set or copy it into a heap object for a wrapper.
    static CDDEnumerator Enumerator(std::int32_t value, const char* description)
    {
        CDDEnumerator enumerator(value);
        enumerator.putDescription(description);
        return enumerator;
    }

    // Reads the description through the COM getter into a CBstr, which owns the returned string. A
    // failing call is only recorded as a test failure, and the possibly empty text is still
    // returned.
    static std::u16string DescriptionOf(ICDDEnumerator* enumerator)
    {
        plat::CBstr text;
        EXPECT_EQ(enumerator->get_Description(text.Out()), S_OK);
        return std::u16string(text.Text());
    }

    // Whether `set` holds an element under the text `key`; the lookup must
    // leave its count at `count`.
    template <typename Element, typename Set>
    static bool Finds(Set* set, const char16_t* key, LONG count, const char* label)
    {
        // A missing key is expected to give S_OK with a null element, not an error. Absence shows
        // only in the pointer this returns.
        plat::CComPtr<Element> found;
        EXPECT_EQ(set->get_Item(plat::CBstr(key).Get(), found.Out()), S_OK) << label;
        LONG after = 0;
        EXPECT_EQ(set->get_Count(&after), S_OK) << label;
        // Checking the count after the lookup catches a lookup that adds an entry for a key it did
        // not find.
        EXPECT_EQ(after, count) << label << ": the lookup leaves the count";
        return found.Get() != nullptr;
    }

    // The registry is shared by every wrapper one test makes. Tests read its size and per-object
    // counts to see which wrappers still keep an object alive.
    CObjectRegistry m_registry;
};

TEST_F(TypeWrapperTest, RangeBoundsAreNullWhenNeverSetOrOutsideTheTable)
{
    // MaxRangeNo 1 gives range slots 0 and 1. Only the minimum of slot 0 and the maximum of slot 1
    // are filled, so the other two bounds inside the table stay unset.
    auto* ranged = new CDDType(ddvTInt);
    ranged->putMaxRangeNo(1);
    ranged->putMinValues(0, CDDCommonVariant(-5L));
    ranged->putMaxValues(1, CDDCommonVariant(90L));
    auto withRanges = WrapFresh<ICDDType>(m_registry, ranged);
    // A type with no range calls at all; the next lines expect it to report MaxRangeNo -1.
    auto withoutRanges = WrapFresh<ICDDType>(m_registry, new CDDType(ddvTInt));
    LONG maxRangeNo = 0;
    ASSERT_EQ(withoutRanges->get_MaxRangeNo(&maxRangeNo), S_OK);
    EXPECT_EQ(maxRangeNo, -1);

    struct SCase {
        const char* label;
        ICDDType* type;
        // A pointer to member getter, so one loop covers both minimum and maximum bounds.
        HRESULT (ICDDType::*bound)(LONG, ICDDCommonVariant**);
        LONG range;
        bool present;
    };
    // The cases cover filled slots, unset slots inside the table, an index past MaxRangeNo, a
    // negative index, and the largest LONG on a type without a table. Every one is expected to
    // return S_OK, and only the two filled slots give a non-null bound.
    const SCase cases[] = {
        {"min 0", withRanges.Get(), &ICDDType::get_MinValues, 0, true},
        {"max 1", withRanges.Get(), &ICDDType::get_MaxValues, 1, true},
        {"min 1, never set", withRanges.Get(), &ICDDType::get_MinValues, 1, false},
        {"max 0, never set", withRanges.Get(), &ICDDType::get_MaxValues, 0, false},
        {"min 2, beyond MaxRangeNo", withRanges.Get(), &ICDDType::get_MinValues, 2, false},
        {"max -1", withRanges.Get(), &ICDDType::get_MaxValues, -1, false},
        {"min 0 without ranges", withoutRanges.Get(), &ICDDType::get_MinValues, 0, false},
        {"max 0x7FFFFFFF without ranges", withoutRanges.Get(), &ICDDType::get_MaxValues, 0x7FFFFFFF, false},
    };
    for (const SCase& c : cases) {
        plat::CComPtr<ICDDCommonVariant> bound;
        // Each call goes through the member pointer on the case's own wrapper. The HRESULT is S_OK
        // even for absent bounds, so presence is judged by the pointer alone.
        ASSERT_EQ((c.type->*c.bound)(c.range, bound.Out()), S_OK) << c.label;
        EXPECT_EQ(bound.Get() != nullptr, c.present) << c.label;
    }
}

TEST_F(TypeWrapperTest, SetsFindTheirElementsByKeyAndAMissingKeyLeavesTheCount)
{
    auto* enumerators = new CDDEnumeratorSet;
    enumerators->Add(Enumerator(1, "one"));
    enumerators->Add(Enumerator(4, "four"));
    auto* options = new CDDStringOptionSet;
    // The option set holds a boolean true and the text "text". The cases below expect the boolean
    // under "1" and not under "true", and expect text keys to be case sensitive.
    options->Add(CDDStringOption(CDDCommonVariant(true)));
    options->Add(CDDStringOption(CDDCommonVariant("text")));
    auto* dedicated = new CDDDedicatedValueSet;
    // The dedicated set holds a boolean true and the Long 5. Here the boolean is expected under
    // "true" and not under "1", the reverse of the option set.
    dedicated->Add(CDDDedicatedValue(CDDCommonVariant(true)));
    dedicated->Add(CDDDedicatedValue(CDDCommonVariant(5L)));
    auto* outputs = new CDDOutputStatusClassSet;
    CDDOutputStatusClass output;
    // An output status class of kind ddosCTV with range 12. The text cases expect it under "I112"
    // and not under "I1012".
    output.putKind(ddosCTV);
    output.putRange(12);
    outputs->Add(output);

    auto enumeratorSet = WrapFresh<ICDDEnumeratorSet>(m_registry, enumerators);
    auto optionSet = WrapFresh<ICDDStringOptionSet>(m_registry, options);
    auto dedicatedSet = WrapFresh<ICDDDedicatedValueSet>(m_registry, dedicated);
    auto outputSet = WrapFresh<ICDDOutputStatusClassSet>(m_registry, outputs);

    struct SNumberCase {
        const char* label;
        LONG key;
        bool found;
    };
    // Numeric keys are enumerator values, not positions. Values 4 and 1 are found, but 0 is not,
    // even though the set has an element at position 0.
    const SNumberCase numberCases[] = {{"enumerator 4", 4, true}, {"enumerator 1", 1, true}, {"position 0", 0, false}};
    for (const SNumberCase& c : numberCases) {
        plat::CComPtr<ICDDEnumerator> found;
        ASSERT_EQ(enumeratorSet->get_Item(c.key, found.Out()), S_OK) << c.label;
        EXPECT_EQ(found.Get() != nullptr, c.found) << c.label;
        LONG count = 0;
        ASSERT_EQ(enumeratorSet->get_Count(&count), S_OK) << c.label;
        // The count is checked after every lookup, found or not, so a missing key must not add an
        // element.
        EXPECT_EQ(count, 2) << c.label;
    }

    struct STextCase {
        const char* label;
        bool found;
        bool expected;
    };
    // Each Finds call runs while the array is being initialized, in the listed order. Each also
    // asserts the set's count, so the expected results are compared only in the loop below.
    const STextCase textCases[] = {
        {"option ident true under \"1\"", Finds<ICDDStringOption>(optionSet.Get(), u"1", 2, "option 1"), true},
        {"option ident true not under \"true\"", Finds<ICDDStringOption>(optionSet.Get(), u"true", 2, "option true"), false},
        {"option \"text\"", Finds<ICDDStringOption>(optionSet.Get(), u"text", 2, "option text"), true},
        {"option \"Text\": case counts", Finds<ICDDStringOption>(optionSet.Get(), u"Text", 2, "option Text"), false},
        {"dedicated true under \"true\"", Finds<ICDDDedicatedValue>(dedicatedSet.Get(), u"true", 2, "dedicated true"), true},
        {"dedicated true not under \"1\"", Finds<ICDDDedicatedValue>(dedicatedSet.Get(), u"1", 2, "dedicated 1"), false},
        {"dedicated 5", Finds<ICDDDedicatedValue>(dedicatedSet.Get(), u"5", 2, "dedicated 5"), true},
        {"output TV range 12 under \"I112\"", Finds<ICDDOutputStatusClass>(outputSet.Get(), u"I112", 1, "output I112"), true},
        {"output \"I1012\"", Finds<ICDDOutputStatusClass>(outputSet.Get(), u"I1012", 1, "output I1012"), false},
    };
    for (const STextCase& c : textCases)
        EXPECT_EQ(c.found, c.expected) << c.label;
}

TEST_F(TypeWrapperTest, InsertUnderAPresentValueReplacesAndAnotherReadOfTheSetSeesIt)
{
    auto* type = new CDDType(ddvTEnumerator);
    CDDEnumeratorSet enumerators;
    enumerators.Add(Enumerator(1, "one"));
    enumerators.Add(Enumerator(2, "two"));
    type->putEnumeratorSet(enumerators);
    auto wrapped = WrapFresh<ICDDType>(m_registry, type);
    // Two separate reads of EnumeratorSet. The test expects an insert through the first to be seen
    // through the second, so both reads must reach the same stored set.
    plat::CComPtr<ICDDEnumeratorSet> first;
    plat::CComPtr<ICDDEnumeratorSet> second;
    ASSERT_EQ(wrapped->get_EnumeratorSet(first.Out()), S_OK);
    ASSERT_EQ(wrapped->get_EnumeratorSet(second.Out()), S_OK);
    plat::CComPtr<IUnknown> before;
    // The enumerator is taken before any insert. It is checked at the end to show it still lists
    // only the two original elements.
    ASSERT_EQ(first->get__NewEnum(before.Out()), S_OK);

    // The replacement carries value 2, already in the set, so inserting it replaces that element.
    // Value 3 is new, so inserting it adds one.
    auto replacement = WrapFresh<ICDDEnumerator>(m_registry, new CDDEnumerator(Enumerator(2, "zwei")));
    auto added = WrapFresh<ICDDEnumerator>(m_registry, new CDDEnumerator(Enumerator(3, "three")));
    ASSERT_EQ(first->Insert(replacement.Get()), S_OK);
    LONG count = 0;
    ASSERT_EQ(second->get_Count(&count), S_OK);
    EXPECT_EQ(count, 2) << "a present value keeps the count";
    plat::CComPtr<ICDDEnumerator> stored;
    ASSERT_EQ(second->get_Item(2, stored.Out()), S_OK);
    EXPECT_EQ(DescriptionOf(stored.Get()), u"zwei") << "the stored enumerator is replaced";
    ASSERT_EQ(first->Insert(added.Get()), S_OK);
    ASSERT_EQ(second->get_Count(&count), S_OK);
    EXPECT_EQ(count, 3) << "a new value adds";

    plat::CComPtr<IEnumVARIANT> enumerator;
    ASSERT_EQ(before->QueryInterface(IEnumVARIANT::kIid, enumerator.OutVoid()), S_OK);
    ULONG fetched = 0;
    plat::CVariant elements[4];
    // Asks for four elements, more than the set ever held. Only fetched is checked, and 2 shows
    // the enumerator kept the contents it had when it was taken. The return code is ignored.
    enumerator->Next(4, elements, &fetched);
    EXPECT_EQ(fetched, 2u) << "an enumerator taken before the inserts";
}

TEST_F(TypeWrapperTest, ADedicatedValueKeepsItsKindAndItsOldKey)
{
    auto* set = new CDDDedicatedValueSet;
    set->Add(CDDDedicatedValue(CDDCommonVariant(5L)));
    auto wrappedSet = WrapFresh<ICDDDedicatedValueSet>(m_registry, set);
    plat::CComPtr<ICDDDedicatedValue> dedicated;
    ASSERT_EQ(wrappedSet->get_Item(plat::CBstr(u"5").Get(), dedicated.Out()), S_OK);
    ASSERT_NE(dedicated.Get(), nullptr);
    // The stored value has Long kind, so the text "7" is expected to become the Long 7 rather than
    // change the kind to String.
    ASSERT_EQ(dedicated->put_ValueAsVariant(plat::CVariant(u"7")), S_OK);

    plat::CComPtr<ICDDCommonVariant> value;
    ASSERT_EQ(dedicated->get_Value(value.Out()), S_OK);
    i_enumVariantType kind = i_vtNull;
    ASSERT_EQ(value->get_VariantType(&kind), S_OK);
    EXPECT_EQ(kind, i_vtLong) << "the kind stays";
    LONG number = 0;
    ASSERT_EQ(value->get_Long(&number), S_OK);
    EXPECT_EQ(number, 7);

    VARIANT_BOOL present = VARIANT_FALSE;
    // The element stays under "5" after its value changes to 7. The set's key is not recomputed
    // from the new value.
    ASSERT_EQ(wrappedSet->IsInSet(plat::CBstr(u"5").Get(), &present), S_OK);
    EXPECT_EQ(present, VARIANT_TRUE) << "still under the old key";
    ASSERT_EQ(wrappedSet->IsInSet(plat::CBstr(u"7").Get(), &present), S_OK);
    EXPECT_EQ(present, VARIANT_FALSE) << "not under the new value's key";
}

TEST_F(TypeWrapperTest, BitMembersAnswerTheirOwnNumbersAndNothingOutsideTheirEnumeration)
{
    auto* variableClass = new CDDVariableClass;
    variableClass->putClassInfo(ddvCTune, true);
    auto* output = new CDDOutputStatusClass;
    output->putMode(ddosBad, true);
    auto* status = new CDDStatusClass;
    status->putOther(ddsoTCommError, true);
    auto classWrapper = WrapFresh<ICDDVariableClass>(m_registry, variableClass);
    auto outputWrapper = WrapFresh<ICDDOutputStatusClass>(m_registry, output);
    auto statusWrapper = WrapFresh<ICDDStatusClass>(m_registry, status);

    // Each lambda seeds the out value with 7, which none of the expected answers (-1, 0, 1) take.
    // A getter that leaves it unwritten therefore fails its case.
    auto classInfo = [&](LONG type) {
        VARIANT_BOOL set = static_cast<VARIANT_BOOL>(7);
        EXPECT_EQ(classWrapper->get_ClassInfo(static_cast<i_enumDDVariableClassType>(type), &set), S_OK) << type;
        // Widening to LONG lets the three answer types share one case table. A set ClassInfo reads
        // as VARIANT_TRUE (-1), while a set Mode or other reads as 1.
        return LONG {set};
    };
    auto mode = [&](LONG value) {
        i_enumDDOutputStatusClassMode set = static_cast<i_enumDDOutputStatusClassMode>(7);
        EXPECT_EQ(outputWrapper->get_Mode(static_cast<i_enumDDOutputStatusClassMode>(value), &set), S_OK) << value;
        return LONG {set};
    };
    auto other = [&](LONG type) {
        i_enumDDStatusOtherType set = static_cast<i_enumDDStatusOtherType>(7);
        EXPECT_EQ(statusWrapper->get_other(static_cast<i_enumDDStatusOtherType>(type), &set), S_OK) << type;
        return LONG {set};
    };
    struct SCase {
        const char* label;
        LONG answer;
        LONG expected;
    };
    // Values past the enumeration, large numbers and negatives are all expected to give S_OK with
    // a clear answer of 0, not a failure.
    const SCase cases[] = {
        {"ClassInfo of a set class: -1", classInfo(i_ddvCTune), -1},
        {"ClassInfo of a clear class", classInfo(i_ddvCInput), 0},
        {"ClassInfo beyond the enumeration", classInfo(i_ddvCMax + 1), 0},
        {"ClassInfo 4096", classInfo(4096), 0},
        {"ClassInfo -1", classInfo(-1), 0},
        {"Mode of a set mode: 1", mode(i_ddosBad), 1},
        {"Mode of a clear mode", mode(i_ddosGood), 0},
        {"Mode 2", mode(2), 0},
        {"Mode -1", mode(-1), 0},
        {"other of a set type: 1", other(i_ddsoTCommError), 1},
        {"other of a clear type", other(i_ddsoTHardware), 0},
        {"other beyond the enumeration", other(i_ddsoTMax + 1), 0},
        {"other 100000", other(100000), 0},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(c.answer, c.expected) << c.label;
}

TEST_F(TypeWrapperTest, ASubTypeChainEndsInNull)
{
    auto* outer = new CDDSubType(ddoKCollectionDef);
    // The outer subtype holds a single inner one, and the inner one has no subtype of its own. Its
    // get_SubType is expected to give S_OK with null, which ends the chain.
    outer->putSubType(CDDSubType(ddoKVariableDef));
    auto wrapped = WrapFresh<ICDDSubType>(m_registry, outer);
    plat::CComPtr<ICDDSubType> inner;
    ASSERT_EQ(wrapped->get_SubType(inner.Out()), S_OK);
    ASSERT_NE(inner.Get(), nullptr);
    i_enumDDObjectKind kind = i_ddoKUndefined;
    ASSERT_EQ(inner->get_Kind(&kind), S_OK);
    EXPECT_EQ(kind, i_ddoKVariableDef);
    plat::CComPtr<ICDDSubType> end;
    ASSERT_EQ(inner->get_SubType(end.Out()), S_OK);
    EXPECT_EQ(end.Get(), nullptr);
}

} // namespace
