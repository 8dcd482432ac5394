// The console texts of values read through the automation faces, over
// hand-built variables and arrays: display texts, the kinds the frame shows
// itself, units in both of their encodings and values the core cannot show.
#include "frame/ValueText.h"
#include "core/automation/ObjectRegistry.h"
#include "core/automation/Wrappers.h"
#include "core/model/DDArray.h"
#include "core/model/DDVariable.h"
#include "testsupport/platform/ComTest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Every wrapper built in a test is recorded in the one registry the fixture holds.
class ValueTextTest : public CComTest {
protected:
    // A variable of `kind` holding `value`, shown in `format`.
    static CDDVariable* NewVariable(enumDDVariableType kind, const CDDCommonVariant& value, const char* format = "")
    {
        // Every variable gets the same definition; only the kind, display format, value and units
        // differ between cases.
        auto* variable = new CDDVariable(CDDDefinition(11, "v", ddoKVariableDef));
        CDDType type(kind);
        // The default empty format leaves the text to the type's own way of showing its value.
        type.putDisplayFormat(format);
        variable->putTypeInfo(type);
        variable->putValue(value);
        return variable;
    }

    // A wrapper of a new object that is its own owner.
    template <typename I>
    plat::CComPtr<I> Wrap(typename SWrappedClass<I>::Type* object)
    {
        return plat::CComPtr<I>::Adopt(WrapAs<I>(object, {.registry = &m_registry, .owner = object}));
    }

    CObjectRegistry m_registry;
};

TEST_F(ValueTextTest, VariablesShowTheirValueAndUnit)
{
    struct SCase {
        const char* label;
        CDDVariable* variable;
        const char* variableUnit;
        const char* constantUnit;
        std::string shown;
    };
    // When both units are set, the variable unit is shown, as "9.0 bar" shows. Unit bytes come out
    // as UTF-8. A visible string loses its trailing blanks. A password is shown as one '*' per
    // character, six for "secret". A string put into a float variable gives "<no value>".
    const SCase cases[] = {
        {"a float in its display format", NewVariable(ddvTFloat, CDDCommonVariant(0.5f), "%.3f"), "", "s", "0.500 s"},
        {"the variable unit before the constant one", NewVariable(ddvTFloat, CDDCommonVariant(9.0f), "%.1f"), "bar",
         "mbar", "9.0 bar"},
        {"a Latin-1 unit text", NewVariable(ddvTInt, CDDCommonVariant(20L)), "\260C", "", "20 \u00B0C"},
        {"a unit text with a code-page sign", NewVariable(ddvTInt, CDDCommonVariant(5L)), "\x80", "", "5 \u20AC"},
        {"a visible string without its padding", NewVariable(ddvTVisible, CDDCommonVariant("PT-101    ")), "", "",
         "PT-101"},
        {"a password masked", NewVariable(ddvTPassword, CDDCommonVariant("secret")), "", "", "******"},
        {"a value the core cannot show", NewVariable(ddvTFloat, CDDCommonVariant("abc"), "%.2f"), "", "", "<no value>"},
    };
    for (const SCase& c : cases) {
        c.variable->putVariableUnit(c.variableUnit);
        c.variable->putConstantUnit(c.constantUnit);
        const plat::CComPtr<ICDDVariable> variable = Wrap<ICDDVariable>(c.variable);
        EXPECT_EQ(VariableTextWithUnit(variable.Get()), c.shown) << c.label;
    }
    // A null variable gives the same "<no value>" text as one the core cannot show.
    EXPECT_EQ(VariableTextWithUnit(nullptr), "<no value>") << "no variable";
}

TEST_F(ValueTextTest, ArrayElementsShowInTheElementTypesFormat)
{
    auto* array = new CDDArray(CDDDefinition(60, "A", ddoKArrayDef));
    // The element format "%.2f" comes from this type variable, and the unique_ptr frees the
    // variable NewVariable made once the statement ends.
    array->putTypeVariable(*std::unique_ptr<CDDVariable>(NewVariable(ddvTFloat, CDDCommonVariant(0.0f), "%.2f")));
    array->putNumberOfElements(2);
    array->putItem(0, CDDCommonVariant(10.0f));
    array->putItem(1, CDDCommonVariant(0.25f));
    array->putConstantUnit("bar");
    const plat::CComPtr<ICDDArray> wrapped = Wrap<ICDDArray>(array);
    EXPECT_EQ(ElementText(*wrapped, 0), "10.00") << "first element";
    EXPECT_EQ(ElementText(*wrapped, 1), "0.25") << "second element";
    // With two elements, index 2 is out of range and gives "<no value>" rather than failing.
    EXPECT_EQ(ElementText(*wrapped, 2), "<no value>") << "beyond the last element";
    EXPECT_EQ(UnitText(*wrapped), "bar") << "the array's unit";
    // Reading elements through the wrapper leaves the type variable's own value at 0.
    EXPECT_EQ(array->getcTypeVariable()->getcValue()->getFloat(), 0.0f) << "the array's type variable kept";
}

} // namespace
