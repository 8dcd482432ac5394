// The value, handle and definition wrappers over hand-built objects:
// ICDDCommonVariant, ICDDNamedVariant, ICDDObjectPtr and ICDDDefinition.
#include "core/automation/tests/AutomationTestSupport.h"
#include "platform/com/Bstr.h"
#include "testsupport/platform/ScriptClient.h"

#include <bit>
#include <cstdint>
#include <string>

namespace {

// R 0x630C1F: the wire bytes 1F 0C 63 of the date 31 December 1999.
const double kDate1999 = std::bit_cast<double>(std::uint64_t {0x630C1F});

// Compares doubles by bit pattern, so a value carried as raw bits must come back identical, not
// just numerically equal.
std::uint64_t Bits(double value) { return std::bit_cast<std::uint64_t>(value); }

// Variants are equal only if their vt values match and their payloads agree. Strings compare by
// contents through BstrView.
bool SameVariant(const VARIANT& left, const VARIANT& right)
{
    if (left.vt != right.vt)
        return false;
    switch (left.vt) {
    case VT_EMPTY:
        return true;
    case VT_BOOL:
        return left.boolVal == right.boolVal;
    case VT_I4:
        return left.lVal == right.lVal;
    case VT_R8:
        return Bits(left.dblVal) == Bits(right.dblVal);
    case VT_BSTR:
        return plat::BstrView(left.bstrVal) == plat::BstrView(right.bstrVal);
    // Any type not listed never compares equal.
    default:
        return false;
    }
}

class ValueWrapperTest : public CWrapperTest {
protected:
    // Moves the value into a heap object and wraps it in this test's registry.
    plat::CComPtr<ICDDCommonVariant> Value(CDDCommonVariant value)
    {
        return WrapFresh<ICDDCommonVariant>(m_registry, new CDDCommonVariant(std::move(value)));
    }

    CObjectRegistry m_registry;
};

TEST_F(ValueWrapperTest, ValueAsVariantPutConvertsForTheCurrentKind)
{
    struct SCase {
        const char* label;
        CDDCommonVariant current;
        plat::CVariant source;
        enumVariantType storedKind;
        CDDCommonVariant stored;
    };
    // The kind after a put follows the current kind, not the source. Integer becomes Long,
    // DateTime becomes Double, Byte becomes Integer and UnsignedInteger becomes UnsignedLong. Null
    // stays Null and ignores the source, and text that is not a number stores 0 in a Long.
    const SCase cases[] = {
        {"text on Integer", CDDCommonVariant(5), plat::CVariant(u"12"), vtLong, CDDCommonVariant(12L)},
        {"text on Long", CDDCommonVariant(5L), plat::CVariant(u"12"), vtLong, CDDCommonVariant(12L)},
        {"text on Currency", CDDCommonVariant(1.0L), plat::CVariant(u"12"), vtCurrency, CDDCommonVariant(12.0L)},
        {"text on Null", CDDCommonVariant(), plat::CVariant(u"12"), vtNull, CDDCommonVariant()},
        {"number on DateTime", CDDCommonVariant::FromDateTime(0), plat::CVariant(2.5), vtDouble, CDDCommonVariant(2.5)},
        {"number on Byte", CDDCommonVariant('a'), plat::CVariant(INT {200}), vtInteger, CDDCommonVariant(200)},
        {"number on UnsignedInteger", CDDCommonVariant(1u), plat::CVariant(INT {7}), vtUnsignedLong,
         CDDCommonVariant(7UL)},
        {"number on UnsignedLong", CDDCommonVariant(1UL), plat::CVariant(INT {9}), vtUnsignedLong,
         CDDCommonVariant(9UL)},
        {"boolean on Boolean", CDDCommonVariant(false), plat::CVariant(true), vtBoolean, CDDCommonVariant(true)},
        {"number on String", CDDCommonVariant("x"), plat::CVariant(INT {3}), vtString, CDDCommonVariant("3")},
        {"text on Float", CDDCommonVariant(1.0f), plat::CVariant(u"1.5"), vtFloat, CDDCommonVariant(1.5f)},
        {"number on Double", CDDCommonVariant(1.0), plat::CVariant(0.25), vtDouble, CDDCommonVariant(0.25)},
        {"text that is no number on Long", CDDCommonVariant(5L), plat::CVariant(u"abc"), vtLong,
         CDDCommonVariant(0L)},
    };
    for (const SCase& c : cases) {
        auto* object = new CDDCommonVariant(c.current);
        auto value = WrapFresh<ICDDCommonVariant>(m_registry, object);
        // Even unconvertible text such as "abc" is expected to return S_OK.
        ASSERT_EQ(value->put_ValueAsVariant(c.source), S_OK) << c.label;
        EXPECT_EQ(object->getVariantType(), c.storedKind) << c.label;
        // Uses CDDCommonVariant's equality and its stream output, so a failure prints the stored
        // value.
        EXPECT_TRUE(*object == c.stored) << c.label << ": stored " << *object;
    }
}

TEST_F(ValueWrapperTest, ValueAsVariantGetGivesTheVariantOfTheKind)
{
    struct SCase {
        const char* label;
        CDDCommonVariant value;
        VARTYPE vt;
        plat::CVariant expected;
    };
    const SCase cases[] = {
        {"Boolean true", CDDCommonVariant(true), VT_BOOL, plat::CVariant(true)},
        {"String", CDDCommonVariant("abc"), VT_BSTR, plat::CVariant(u"abc")},
        {"Null", CDDCommonVariant(), VT_EMPTY, plat::CVariant()},
        {"Long", CDDCommonVariant(-7L), VT_I4, plat::CVariant(INT {-7})},
        {"Double", CDDCommonVariant(0.5), VT_R8, plat::CVariant(0.5)},
    };
    // Each value gets a fresh wrapper. SameVariant compares the payload by the vt it expects.
    for (const SCase& c : cases) {
        auto value = Value(c.value);
        plat::CVariant got;
        ASSERT_EQ(value->get_ValueAsVariant(&got), S_OK) << c.label;
        EXPECT_EQ(got.vt, c.vt) << c.label;
        EXPECT_TRUE(SameVariant(got, c.expected)) << c.label;
    }
}

TEST_F(ValueWrapperTest, APackedDateKeepsItsBitsThroughValueAsVariant)
{
    auto* object = new CDDCommonVariant(kDate1999);
    // Wrapped as a plain IDispatch, so the get and put below go through dispatch by name.
    CScriptObject script(plat::CComPtr<IDispatch>(WrapFresh<ICDDCommonVariant>(m_registry, object).Get()));
    const SScriptResult read = script.Get(u"ValueAsVariant");
    ASSERT_EQ(read.hr, S_OK);
    ASSERT_EQ(read.value.vt, VT_R8);
    EXPECT_EQ(Bits(read.value.dblVal), 0x630C1Fu) << "get";
    *object = CDDCommonVariant(1.0);
    ASSERT_EQ(script.Put(u"ValueAsVariant", read.value), S_OK);
    EXPECT_EQ(Bits(object->getDouble()), 0x630C1Fu) << "put";
}

TEST_F(ValueWrapperTest, GettersAnswerWhatTheKindAllowsAndFailOtherwise)
{
    int variable = 0;
    auto longValue = Value(CDDCommonVariant(70000L));
    auto text = Value(CDDCommonVariant("abc"));
    auto pointer = Value(CDDCommonVariant(&variable));
    // A char of 0xC8. get_Byte is expected to return those 8 bits, not a sign-extended value.
    auto byte = Value(CDDCommonVariant(static_cast<char>(0xC8)));

    LONG number = 0;
    EXPECT_EQ(longValue->get_Int(&number), S_OK);
    // 70000 does not fit in 16 bits, so Int must answer with the full 32-bit value.
    EXPECT_EQ(number, 70000) << "Int is 32 bits wide";
    BYTE bits = 0;
    EXPECT_EQ(byte->get_Byte(&bits), S_OK);
    EXPECT_EQ(bits, 0xC8) << "the byte's 8 bits unchanged";
    plat::CBstr string;
    EXPECT_EQ(longValue->get_String(string.Out()), S_OK);
    EXPECT_EQ(string.Text(), u"70000");
    i_enumVariantType kind = i_vtNull;
    EXPECT_EQ(text->get_VariantType(&kind), S_OK);
    EXPECT_EQ(kind, i_vtString);

    // Seeded with 42 so the next check can show a failed getter leaves its out value untouched.
    number = 42;
    EXPECT_EQ(text->get_Long(&number), E_FAIL) << "Long of a String";
    EXPECT_EQ(number, 42) << "a failed getter stores nothing";
    EXPECT_EQ(pointer->get_Long(&number), E_FAIL) << "Long of a pointer value";
    DOUBLE real = 0;
    EXPECT_EQ(pointer->get_Double(&real), E_FAIL) << "Double of a pointer value";
    // A null out argument is expected to give E_FAIL.
    EXPECT_EQ(longValue->get_Long(nullptr), E_FAIL) << "no out argument";
}

TEST_F(ValueWrapperTest, CompareToCDDCommonVariantFailsForAPairTheEqualityRefuses)
{
    int variable = 0;
    auto twelve = Value(CDDCommonVariant(12L));
    auto alsoTwelve = Value(CDDCommonVariant(12));
    auto pointer = Value(CDDCommonVariant(&variable));
    VARIANT_BOOL equal = VARIANT_FALSE;
    // A Long 12 and an Integer 12 are expected to compare equal across kinds.
    EXPECT_EQ(twelve->CompareToCDDCommonVariant(alsoTwelve.Get(), &equal), S_OK);
    EXPECT_EQ(equal, VARIANT_TRUE);
    // Comparing with a pointer value, or with null, is expected to give E_FAIL rather than an
    // answer.
    EXPECT_EQ(twelve->CompareToCDDCommonVariant(pointer.Get(), &equal), E_FAIL) << "a pointer value";
    EXPECT_EQ(twelve->CompareToCDDCommonVariant(nullptr, &equal), E_FAIL) << "no other";
}

TEST_F(ValueWrapperTest, TheValueOfANamedVariantIsTheSameObjectAndAPutKeepsTheName)
{
    auto* named = new CDDNamedVariant("speed", CDDCommonVariant(5));
    auto wrapper = WrapFresh<ICDDNamedVariant>(m_registry, named);
    plat::CComPtr<ICDDCommonVariant> value;
    ASSERT_EQ(wrapper->get_Value(value.Out()), S_OK);
    // get_Value is expected to wrap the named variant's own CDDCommonVariant base, not a copy.
    EXPECT_EQ(Unwrap(value.Get()), static_cast<CDDCommonVariant*>(named)) << "the same object";
    wrapper.Reset();
    // After the named wrapper is released, the value wrapper alone keeps the object's count at 1.
    EXPECT_EQ(m_registry.getCount(named), 1) << "the value wrapper counts the same owner";

    // The put converts into the Long kind through the value wrapper, and the name stays as it was.
    ASSERT_EQ(value->put_ValueAsVariant(plat::CVariant(u"12")), S_OK);
    EXPECT_EQ(std::string(named->getName().ptr()), "speed");
    EXPECT_EQ(named->getVariantType(), vtLong);
    EXPECT_EQ(named->getLong(), 12);
}

TEST_F(ValueWrapperTest, NamedVariantNamesAndComparison)
{
    auto first = WrapFresh<ICDDNamedVariant>(m_registry, new CDDNamedVariant("a", CDDCommonVariant(1)));
    // The second variant starts with an empty name, and the first comparison expects the names to
    // differ.
    auto second = WrapFresh<ICDDNamedVariant>(m_registry, new CDDNamedVariant("", CDDCommonVariant(1)));
    VARIANT_BOOL equal = VARIANT_TRUE;
    ASSERT_EQ(first->CompareToCDDNamedVariant(second.Get(), &equal), S_OK);
    EXPECT_EQ(equal, VARIANT_FALSE) << "names differ";
    ASSERT_EQ(second->put_Name(plat::CBstr(u"a").Get()), S_OK);
    ASSERT_EQ(first->CompareToCDDNamedVariant(second.Get(), &equal), S_OK);
    EXPECT_EQ(equal, VARIANT_TRUE) << "named";
    // put_Name still returns S_OK on a variant that already has a name, but the next read expects
    // the name to stay "a".
    ASSERT_EQ(second->put_Name(plat::CBstr(u"b").Get()), S_OK);
    plat::CBstr name;
    ASSERT_EQ(second->get_Name(name.Out()), S_OK);
    EXPECT_EQ(name.Text(), u"a") << "only a value without a name is named";
}

TEST_F(ValueWrapperTest, PtrIsAnICDDObjectWhoseCastsLeadToItsOwnInterface)
{
    auto* variable = new CDDVariable(CDDDefinition(7, "seven", ddoKVariableDef));
    // The handle takes ownership of the variable through the unique_ptr.
    auto* handle = new CDDObjectPtr(std::unique_ptr<CDDObject>(variable));
    auto pointer = WrapFresh<ICDDObjectPtr>(m_registry, handle);
    plat::CComPtr<ICDDObject> object;
    ASSERT_EQ(pointer->get_Ptr(object.Out()), S_OK);
    // get_Ptr is expected to wrap the variable's CDDObject base, and its cast leads back to the
    // same CDDVariable.
    EXPECT_EQ(Unwrap(object.Get()), static_cast<CDDObject*>(variable));
    plat::CComPtr<ICDDVariable> cast;
    ASSERT_EQ(object->get_CastToVariable(cast.Out()), S_OK);
    EXPECT_EQ(Unwrap(cast.Get()), variable);

    auto empty = WrapFresh<ICDDObjectPtr>(m_registry, new CDDObjectPtr);
    ASSERT_EQ(empty->get_Ptr(object.Out()), S_OK);
    EXPECT_EQ(object.Get(), nullptr) << "an empty handle";

    // A copy of the handle is expected to hold a different object, so it compares unequal to the
    // original while the handle compares equal to itself.
    auto copy = WrapFresh<ICDDObjectPtr>(m_registry, new CDDObjectPtr(*handle));
    VARIANT_BOOL same = VARIANT_TRUE;
    ASSERT_EQ(pointer->CompareToCDDObjectPtr(copy.Get(), &same), S_OK);
    EXPECT_EQ(same, VARIANT_FALSE) << "a copy holds another object";
    ASSERT_EQ(pointer->CompareToCDDObjectPtr(pointer.Get(), &same), S_OK);
    EXPECT_EQ(same, VARIANT_TRUE) << "itself";
}

TEST_F(ValueWrapperTest, DefinitionMembersAndEquality)
{
    auto definition = WrapFresh<ICDDDefinition>(m_registry, new CDDDefinition(5, "five", ddoKMenuDef));
    plat::CBstr name;
    ASSERT_EQ(definition->get_Name(name.Out()), S_OK);
    EXPECT_EQ(name.Text(), u"five");
    i_enumDDObjectKind kind = i_ddoKUndefined;
    ASSERT_EQ(definition->get_Kind(&kind), S_OK);
    EXPECT_EQ(kind, i_ddoKMenuDef);
    LONG id = 0;
    ASSERT_EQ(definition->get_ID(&id), S_OK);
    EXPECT_EQ(id, 5);

    struct SCase {
        const char* label;
        CDDDefinition other;
        VARIANT_BOOL equal;
    };
    // Equality is expected to depend on identifier and kind, not on name.
    const SCase cases[] = {
        {"same identifier, another name", CDDDefinition(5, "other", ddoKMenuDef), VARIANT_TRUE},
        {"same identifier, another kind", CDDDefinition(5, "five", ddoKVariableDef), VARIANT_FALSE},
        {"another identifier", CDDDefinition(6, "six", ddoKMenuDef), VARIANT_FALSE},
    };
    for (const SCase& c : cases) {
        auto other = WrapFresh<ICDDDefinition>(m_registry, new CDDDefinition(c.other));
        // Seeded with 1, which is neither VARIANT_TRUE nor VARIANT_FALSE, so an unwritten result
        // fails every case.
        VARIANT_BOOL equal = static_cast<VARIANT_BOOL>(1);
        ASSERT_EQ(definition->CompareToCDDDefinition(other.Get(), &equal), S_OK) << c.label;
        EXPECT_EQ(equal, c.equal) << c.label;
    }
}

} // namespace
