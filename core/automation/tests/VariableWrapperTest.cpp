// ICDDVariable, ICDDObjectVariable, ICDDUnit and ICDDRefresh over
// hand-built objects: values, availability on virtual time, unit texts,
// handling and live sub-objects.
#include "core/automation/tests/AutomationTestSupport.h"
#include "platform/com/Bstr.h"
#include "testsupport/platform/TestClock.h"

#include <bit>
#include <cstdint>
#include <memory>
#include <string>

namespace {

class VariableWrapperTest : public CWrapperTest {
protected:
    // A variable with a type of `kind` and a Null value, its own owner.
    CDDVariable* NewVariable(enumDDVariableType kind)
    {
        // The identifier and name are fixed and the tests never read them; only the type set on
        // the next line changes what the variable does.
        auto* variable = new CDDVariable(CDDDefinition(11, "v", ddoKVariableDef));
        // The type's kind is what get_Value falls back on for a Null value, so an Int type yields
        // an Integer default, as the first test checks.
        variable->putTypeInfo(CDDType(kind));
        return variable;
    }

    // Each test gets an empty registry; WrapFresh registers every wrapper here, and the wrappers
    // count their owner through it.
    CObjectRegistry m_registry;
};

// Reading ValuePlain does not replace the Null value, but reading Value stores the default of the
// type's kind. A wrapper from ValuePlain taken earlier then shows that stored default, which shows
// it reads the variable live rather than keeping its own copy.
TEST_F(VariableWrapperTest, ANullValueIsTheDefaultThroughValueAndStaysNullThroughValuePlain)
{
    CDDVariable* variable = NewVariable(ddvTInt);
    auto wrapped = WrapFresh<ICDDVariable>(m_registry, variable);
    VARIANT_BOOL isDefault = VARIANT_FALSE;
    ASSERT_EQ(wrapped->get_IsDefaultValue(&isDefault), S_OK);
    EXPECT_EQ(isDefault, VARIANT_TRUE) << "a Null value is the default";

    // ValuePlain must be read before Value, because Value stores the default and would hide the
    // Null.
    plat::CComPtr<ICDDCommonVariant> plain;
    ASSERT_EQ(wrapped->get_ValuePlain(plain.Out()), S_OK);
    // i_vtMax starts as a value no answer should give, so a call that never writes its out
    // argument fails the check.
    i_enumVariantType kind = i_vtMax;
    ASSERT_EQ(plain->get_VariantType(&kind), S_OK);
    EXPECT_EQ(kind, i_vtNull) << "ValuePlain before Value";

    plat::CComPtr<ICDDCommonVariant> value;
    ASSERT_EQ(wrapped->get_Value(value.Out()), S_OK);
    ASSERT_EQ(value->get_VariantType(&kind), S_OK);
    EXPECT_EQ(kind, i_vtInteger) << "the default of the type's kind";
    ASSERT_EQ(plain->get_VariantType(&kind), S_OK);
    EXPECT_EQ(kind, i_vtInteger) << "the default stays stored";
}

// The text is put through the variant wrapper from get_Value, not through the variable.
// DisplayString then reading "42" shows that this wrapper writes into the variable's own value.
TEST_F(VariableWrapperTest, DisplayStringSeesAChangeMadeThroughValue)
{
    CDDVariable* variable = NewVariable(ddvTInt);
    auto wrapped = WrapFresh<ICDDVariable>(m_registry, variable);
    plat::CComPtr<ICDDCommonVariant> value;
    ASSERT_EQ(wrapped->get_Value(value.Out()), S_OK);
    ASSERT_EQ(value->put_ValueAsVariant(plat::CVariant(u"42")), S_OK);
    plat::CBstr text;
    ASSERT_EQ(wrapped->get_DisplayString(text.Out()), S_OK);
    EXPECT_EQ(text.Text(), u"42");
}

TEST_F(VariableWrapperTest, ValueAsVariantPutKeepsTheKindOfTheValueAndStampsTheLastSetTime)
{
    // The clock stays at 5000 for every case, so each put must stamp exactly 5000.
    const CTestClock<> clock(5000);
    struct SCase {
        const char* label;
        enumDDVariableType type;
        CDDCommonVariant current;
        plat::CVariant source;
        enumVariantType storedKind;
        CDDCommonVariant stored;
    };
    // The stored kind follows the current value, or the type's kind when the value is Null. For
    // example, "String from a number" holds "a" in an ASCII variable, puts INT 5 and expects
    // vtString "5", not a number.
    const SCase cases[] = {
        {"Null Int filled, then text", ddvTInt, CDDCommonVariant(), plat::CVariant(u"12"), vtLong,
         CDDCommonVariant(12L)},
        {"Long keeps Long", ddvTInt, CDDCommonVariant(3L), plat::CVariant(u"12"), vtLong, CDDCommonVariant(12L)},
        {"Float from text", ddvTFloat, CDDCommonVariant(1.0f), plat::CVariant(u"2.5"), vtFloat,
         CDDCommonVariant(2.5f)},
        {"Null Unsigned filled", ddvTUnsigned, CDDCommonVariant(), plat::CVariant(INT {7}), vtUnsignedLong,
         CDDCommonVariant(7UL)},
        {"String from a number", ddvTASCII, CDDCommonVariant("a"), plat::CVariant(INT {5}), vtString,
         CDDCommonVariant("5")},
    };
    for (const SCase& c : cases) {
        CDDVariable* variable = NewVariable(c.type);
        // A Null current value is left as NewVariable made it, so the Null-filled cases really
        // start from Null.
        if (c.current.getVariantType() != vtNull)
            variable->putValue(c.current);
        // Clearing the stamp to 0 means the later 5000 can only come from put_ValueAsVariant.
        variable->putLastSetTime(0);
        auto wrapped = WrapFresh<ICDDVariable>(m_registry, variable);
        ASSERT_EQ(wrapped->put_ValueAsVariant(c.source), S_OK) << c.label;
        EXPECT_EQ(variable->getcValuePlain()->getVariantType(), c.storedKind) << c.label;
        // The comparison uses the variants' ==, and the stored value is printed on failure to show
        // what the conversion made.
        EXPECT_TRUE(*variable->getcValuePlain() == c.stored) << c.label << ": stored " << *variable->getcValuePlain();
        LONG stamped = 0;
        ASSERT_EQ(wrapped->get_LastSetTime(&stamped), S_OK) << c.label;
        EXPECT_EQ(stamped, 5000) << c.label;
    }
}

TEST_F(VariableWrapperTest, APackedDateKeepsItsBitsThroughTheVariablesValueAsVariant)
{
    CDDVariable* variable = NewVariable(ddvTDate);
    variable->putValue(CDDCommonVariant(1.0));
    auto wrapped = WrapFresh<ICDDVariable>(m_registry, variable);
    // The double is built from a fixed bit pattern. Comparing bits afterwards, not values, fails
    // on any conversion that changes even one bit.
    const double date = std::bit_cast<double>(std::uint64_t {0x630C1F});
    ASSERT_EQ(wrapped->put_ValueAsVariant(plat::CVariant(date)), S_OK);
    EXPECT_EQ(std::bit_cast<std::uint64_t>(variable->getcValuePlain()->getDouble()), 0x630C1Fu);
}

// Availability lasts 100 from the moment it is set at 1000. After the clock moves by 150 the time
// has run out. Only a read through Available notices this and clears the flag; AvailablePlain just
// reads the flag.
TEST_F(VariableWrapperTest, AvailableExpiresOnTheClockAndAvailablePlainFollows)
{
    CTestClock<> clock(1000);
    CDDVariable* variable = NewVariable(ddvTInt);
    variable->putStaticAvailability(100);
    variable->putAvailable(true);
    auto wrapped = WrapFresh<ICDDVariable>(m_registry, variable);
    VARIANT_BOOL available = VARIANT_FALSE;
    VARIANT_BOOL plain = VARIANT_FALSE;
    ASSERT_EQ(wrapped->get_Available(&available), S_OK);
    EXPECT_EQ(available, VARIANT_TRUE) << "within its time";
    clock.Advance(150);
    // AvailablePlain is asked before Available on purpose: asked the other way round, Available
    // would already have cleared the flag.
    ASSERT_EQ(wrapped->get_AvailablePlain(&plain), S_OK);
    EXPECT_EQ(plain, VARIANT_TRUE) << "not read since the time ran out";
    ASSERT_EQ(wrapped->get_Available(&available), S_OK);
    EXPECT_EQ(available, VARIANT_FALSE) << "the time ran out";
    ASSERT_EQ(wrapped->get_AvailablePlain(&plain), S_OK);
    EXPECT_EQ(plain, VARIANT_FALSE) << "cleared by the read";
}

TEST_F(VariableWrapperTest, ObjectVariableAvailableAsksNoHandling)
{
    CDDVariable* variable = NewVariable(ddvTInt);
    // With read handling off, ICDDVariable reports the variable as available whatever the flag
    // says. The ICDDObjectVariable view reports only the flag, which is still false.
    variable->putHandling(ddvhTRead, false);
    auto wrapped = WrapFresh<ICDDVariable>(m_registry, variable);
    plat::CComPtr<ICDDObjectVariable> part;
    ASSERT_EQ(wrapped->get_CastToObjectVariable(part.Out()), S_OK);
    VARIANT_BOOL available = VARIANT_FALSE;
    ASSERT_EQ(wrapped->get_Available(&available), S_OK);
    EXPECT_EQ(available, VARIANT_TRUE) << "a variable not read from the device";
    ASSERT_EQ(part->get_Available(&available), S_OK);
    EXPECT_EQ(available, VARIANT_FALSE) << "the flag alone";
    // A VARIANT_BOOL of 2 is not VARIANT_TRUE, yet it is taken as true, and reading it back gives
    // VARIANT_TRUE.
    ASSERT_EQ(part->put_Available(static_cast<VARIANT_BOOL>(2)), S_OK);
    ASSERT_EQ(part->get_Available(&available), S_OK);
    EXPECT_EQ(available, VARIANT_TRUE) << "set through ICDDObjectVariable";
}

TEST_F(VariableWrapperTest, TheUnitTextConvertsDifferentlyThroughTheTwoInterfaces)
{
    struct SCase {
        const char* label;
        const char* unit;
        std::u16string throughVariable;
        std::u16string throughObjectVariable;
    };
    // The two interfaces read the same unit bytes. ICDDVariable maps each byte to the code point
    // of the same number. ICDDObjectVariable converts through the ANSI code page, so 0x80 and 0x9F
    // come out differently from the first column. 0xB5 and plain ASCII come out the same either
    // way.
    const SCase cases[] = {
        {"0x80", "\x80", u"\u0080", u"\u20AC"},
        {"0x9F", "\x9F", u"\u009F", u"\u0178"},
        {"0xB5", "\xB5", u"\u00B5", u"\u00B5"},
        {"plain", "bar", u"bar", u"bar"},
    };
    for (const SCase& c : cases) {
        CDDVariable* variable = NewVariable(ddvTFloat);
        variable->putVariableUnit(c.unit);
        auto wrapped = WrapFresh<ICDDVariable>(m_registry, variable);
        plat::CComPtr<ICDDObjectVariable> part;
        ASSERT_EQ(wrapped->get_CastToObjectVariable(part.Out()), S_OK) << c.label;
        plat::CBstr text;
        ASSERT_EQ(wrapped->get_VariableUnit(text.Out()), S_OK) << c.label;
        EXPECT_EQ(text.Text(), c.throughVariable) << c.label << " through ICDDVariable";
        ASSERT_EQ(part->get_VariableUnit(text.Out()), S_OK) << c.label;
        EXPECT_EQ(text.Text(), c.throughObjectVariable) << c.label << " through ICDDObjectVariable";
    }
}

TEST_F(VariableWrapperTest, TextsRoundTripThroughTheAnsiCodePage)
{
    CDDVariable* variable = NewVariable(ddvTFloat);
    auto wrapped = WrapFresh<ICDDVariable>(m_registry, variable);
    // On the way in, ä becomes byte 0xE4 and € becomes byte 0x80, as the next line expects;
    // get_ErrorText turns both back into the same UTF-16 text.
    ASSERT_EQ(wrapped->put_ErrorText(plat::CBstr(u"Fehler \u00E4 \u20AC").Get()), S_OK);
    EXPECT_EQ(std::string(variable->getErrorText().ptr()), "Fehler \xE4 \x80");
    plat::CBstr text;
    ASSERT_EQ(wrapped->get_ErrorText(text.Out()), S_OK);
    EXPECT_EQ(text.Text(), u"Fehler \u00E4 \u20AC");
    // A null BSTR is accepted with S_OK and stored as an empty text, not refused.
    ASSERT_EQ(wrapped->put_VariableUnit(nullptr), S_OK);
    EXPECT_EQ(std::string(variable->getVariableUnit().ptr()), "") << "a null text is empty";
}

TEST_F(VariableWrapperTest, HandlingOfAKindBeyondWriteAndReadIsFalse)
{
    CDDVariable* variable = NewVariable(ddvTInt);
    // In this setup only kind 1 answers true. Kinds outside the handling enum, negative or large,
    // answer false with S_OK instead of failing.
    variable->putHandling(ddvhTWrite, false);
    auto wrapped = WrapFresh<ICDDVariable>(m_registry, variable);
    struct SCase {
        int kind;
        VARIANT_BOOL expected;
    };
    const SCase cases[] = {{0, VARIANT_FALSE}, {1, VARIANT_TRUE}, {2, VARIANT_FALSE},
                           {-1, VARIANT_FALSE}, {7, VARIANT_FALSE}, {1000000, VARIANT_FALSE}};
    for (const SCase& c : cases) {
        // The answer starts nonzero, so each expected VARIANT_FALSE shows the call really wrote
        // it.
        VARIANT_BOOL handled = static_cast<VARIANT_BOOL>(1);
        ASSERT_EQ(wrapped->get_Handling(static_cast<i_enumDDVariableHandlingType>(c.kind), &handled), S_OK) << c.kind;
        EXPECT_EQ(handled, c.expected) << "kind " << c.kind;
    }
}

TEST_F(VariableWrapperTest, SubObjectsAreLiveAndCountTheVariablesOwner)
{
    int deletions = 0;
    // CCounted raises `deletions` when the variable is destroyed, so the test can see when its
    // last owner lets go.
    auto* variable = new CCounted<CDDVariable>(deletions);
    auto wrapped = WrapFresh<ICDDVariable>(m_registry, variable);
    plat::CComPtr<ICDDDefinitionList> actions;
    ASSERT_EQ(wrapped->get_PreEditActions(actions.Out()), S_OK);
    // The inserted definition has its own wrapper and owner, so it plays no part in the deletion
    // count of the variable.
    auto action = WrapFresh<ICDDDefinition>(m_registry, new CDDDefinition(4, "act", ddoKMethodDef));
    ASSERT_EQ(actions->Insert(action.Get()), S_OK);
    // The list wrapper edits the variable's own list; nothing is copied back later.
    EXPECT_EQ(variable->getcPreEditActions()->getCount(), 1) << "a change through the sub-object shows at once";

    plat::CComPtr<ICDDVariableDefinitionSet> relations;
    ASSERT_EQ(wrapped->get_Relations(relations.Out()), S_OK);
    ASSERT_EQ(relations->Insert(
                  WrapFresh<ICDDDefinition>(m_registry, new CDDDefinition(5, "a", ddoKVariableDef)).Get()),
              S_OK);
    VARIANT_BOOL inSet = VARIANT_FALSE;
    // This definition has the same key 5 but a different name, and IsInSet still finds it.
    ASSERT_EQ(relations->IsInSet(
                  WrapFresh<ICDDDefinition>(m_registry, new CDDDefinition(5, "b", ddoKVariableDef)).Get(), &inSet),
              S_OK);
    EXPECT_EQ(inSet, VARIANT_TRUE) << "by key, names not compared";
    plat::CComPtr<ICDDDefinition> missing;
    // The argument 0 is looked up as an identifier. No relation has it, so the answer is null with
    // S_OK.
    ASSERT_EQ(relations->get_Item(0, missing.Out()), S_OK);
    EXPECT_EQ(missing.Get(), nullptr) << "an identifier, not a position";

    plat::CComPtr<ICDDType> first;
    plat::CComPtr<ICDDType> second;
    ASSERT_EQ(wrapped->get_TypeInfo(first.Out()), S_OK);
    ASSERT_EQ(wrapped->get_TypeInfo(second.Out()), S_OK);
    EXPECT_NE(first.Get(), second.Get()) << "a new wrapper on each read";
    EXPECT_EQ(Unwrap(first.Get()), Unwrap(second.Get())) << "over the same type";

    // With no last response code set, the getter answers S_OK and a null pointer rather than
    // failing.
    variable->setLastResponseCode(nullptr);
    plat::CComPtr<ICDDResponseCode> code;
    ASSERT_EQ(wrapped->get_LastResponseCode(code.Out()), S_OK);
    EXPECT_EQ(code.Get(), nullptr) << "no last response code";

    // Releasing the main wrapper does not free the variable, because each sub-object wrapper still
    // counts it. Only after all four are released is it deleted, and deleted once.
    wrapped.Reset();
    EXPECT_EQ(deletions, 0) << "the sub-object wrappers hold the owner";
    actions.Reset();
    relations.Reset();
    first.Reset();
    second.Reset();
    EXPECT_EQ(deletions, 1);
}

TEST_F(VariableWrapperTest, UnitAndRefreshShowTheirRelationSetsLive)
{
    auto* unit = new CDDUnit;
    unit->putUnit(CDDDefinition(15, "unit", ddoKVariableDef));
    auto unitWrapper = WrapFresh<ICDDUnit>(m_registry, unit);
    plat::CComPtr<ICDDDefinition> unitVariable;
    ASSERT_EQ(unitWrapper->get_Unit(unitVariable.Out()), S_OK);
    // The definition wrapper sits over the unit's stored definition itself, so the unwrapped
    // pointer equals getUnit().
    EXPECT_EQ(Unwrap(unitVariable.Get()), unit->getUnit());
    plat::CComPtr<ICDDVariableDefinitionSet> modified;
    ASSERT_EQ(unitWrapper->get_Modified(modified.Out()), S_OK);
    auto member = WrapFresh<ICDDDefinition>(m_registry, new CDDDefinition(16, "m", ddoKVariableDef));
    ASSERT_EQ(modified->Insert(member.Get()), S_OK);
    // The set lookup matches a new definition with the same key and name, so the insert reached
    // the unit's own set.
    EXPECT_TRUE(unit->getcModified()->IsInSet(CDDDefinition(16, "m", ddoKVariableDef)));
    plat::CComPtr<ICDDVariableDefinitionSet> reread;
    ASSERT_EQ(unitWrapper->get_Reread(reread.Out()), S_OK);
    EXPECT_EQ(Unwrap(reread.Get()), unit->getReread());

    auto* refresh = new CDDRefresh;
    auto refreshWrapper = WrapFresh<ICDDRefresh>(m_registry, refresh);
    plat::CComPtr<ICDDVariableDefinitionSet> changed;
    ASSERT_EQ(refreshWrapper->get_Changed(changed.Out()), S_OK);
    // The same definition wrapper can be inserted into a second object's set.
    ASSERT_EQ(changed->Insert(member.Get()), S_OK);
    EXPECT_EQ(refresh->getcChanged()->getCount(), 1);
    ASSERT_EQ(refreshWrapper->get_Reread(reread.Out()), S_OK);
    EXPECT_EQ(Unwrap(reread.Get()), refresh->getReread());
    void* none = nullptr;
    // CDDRefresh is wrapped in the plain shape, so it has no ICDDObject view.
    EXPECT_EQ(refreshWrapper->QueryInterface(ICDDObject::kIid, &none), E_NOINTERFACE) << "the plain shape";

    // A copy of the refresh compares equal. A new empty unit does not equal one holding a unit
    // definition and a modified member.
    auto same = WrapFresh<ICDDRefresh>(m_registry, new CDDRefresh(*refresh));
    VARIANT_BOOL equal = VARIANT_FALSE;
    ASSERT_EQ(refreshWrapper->CompareToCDDRefresh(same.Get(), &equal), S_OK);
    EXPECT_EQ(equal, VARIANT_TRUE);
    auto otherUnit = WrapFresh<ICDDUnit>(m_registry, new CDDUnit);
    ASSERT_EQ(unitWrapper->CompareToCDDUnit(otherUnit.Get(), &equal), S_OK);
    EXPECT_EQ(equal, VARIANT_FALSE);
}

// Each member that gets a null out argument answers E_FAIL rather than writing through null.
TEST_F(VariableWrapperTest, MissingOutArgumentsFail)
{
    auto wrapped = WrapFresh<ICDDVariable>(m_registry, NewVariable(ddvTInt));
    EXPECT_EQ(wrapped->get_Label(nullptr), E_FAIL);
    EXPECT_EQ(wrapped->get_Value(nullptr), E_FAIL);
    EXPECT_EQ(wrapped->get_VariableUnit(nullptr), E_FAIL);
    EXPECT_EQ(wrapped->get_Handling(i_ddvhTRead, nullptr), E_FAIL);
    EXPECT_EQ(wrapped->GetCopy(nullptr), E_FAIL);
    EXPECT_EQ(wrapped->CompareToCDDVariable(nullptr, nullptr), E_FAIL);
}

} // namespace
