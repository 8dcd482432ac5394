/*
 * Checks unit conversion in two modes: the built-in engineering unit table, whose unit texts are
 * normalised and split into candidates at bars, and a unit map filled from device entries. Adding
 * the first device entry makes Convert and RecalcToUnit use the map alone, so units known only to
 * the table stop converting. RecalcToUnit rewrites a variable's or array's numbers as doubles and
 * carries a default value along when the variable sits at it. It sets the new unit even when the
 * values cannot be converted.
 */
#include "core/processing/UnitConversion.h"

#include "core/model/DDArray.h"
#include "core/model/DDDefinition.h"
#include "core/model/DDObject.h"
#include "core/model/DDType.h"
#include "core/model/DDVariable.h"
#include "core/processing/EngineeringUnitTable.h"
#include "core/values/DDCommonVariant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <optional>
#include <set>

namespace {

// The degree sign as the Windows-1252 texts of the system carry it.
const char* const kDegC = "\xB0" "C";
const char* const kDegF = "\xB0" "F";

// One table conversion: a label for SCOPED_TRACE, the input, the source and target unit texts, and
// the expected double.
struct CConversionCase {
    const char* what;
    double value;
    const char* from;
    const char* to;
    double expected;
};

// Expected values worked out apart from the code; the exact ones carry the
// rounding of the table's own numbers.
const CConversionCase kTableCases[] = {
    {"degree sign F to C", 212.0, kDegF, kDegC, 99.99999999999777},
    {"degree sign C to K", 100.0, kDegC, "K", 373.15},
    {"Kelvin to C", 373.15, "Kelvin", "degC", 100.0},
    {"C to F", 20.0, "degC", "degF", 68.00000000000401},
    {"C to R", 0.0, "degC", "degR", 491.66999999999996},
    {"R to K", 491.67, "degR", "Kelvin", 273.15},
    {"bar to psi", 1.0, "bar", "psi", 14.50377},
    {"capitals find the table row", 1.0, "BAR", "psi", 14.50377},
    {"psi to Pa", 1.0, "psi", "Pa", 6894.759086775369},
    {"inH2O to Pa", 1.0, "inH2O", "Pa", 248.64231849326097},
    {"inH2O at 4 degC to Pa", 1.0, "inH2O @4DegC", "Pa", 249.08193551051997},
    {"mmHg to Pa", 1.0, "mmHg", "Pa", 133.322387415},
    {"atm to bar", 1.0, "atm", "bar", 1.01325},
    {"flow Cum/h to L/min", 1.0, "Cum/h", "L/min", 16.666666666666668},
    {"flow gal/min to L/min", 1.0, "gal/min", "L/min", 3.785411784},
    {"mass lb to kg", 1.0, "lb", "kg", 0.45359237},
    {"energy kWh to MJ", 1.0, "kWh", "MJ", 3.6},
    {"power hp to kW", 1.0, "hp", "kW", 0.7456998715822702},
    {"m to mm", 2.5, "m", "mm", 2500.0},
    {"white space around a candidate", 1.0, "  bar ", "mbar", 1000.0},
    {"first known candidate wins", 1.0, "bar|de|mbar", "Pa", 100000.0},
    {"unknown candidate, then a known one", 1.0, "Balken|bar", "Pa", 100000.0},
    {"zero rule drops three characters", 1.0, "x|0abmbar", "Pa", 100.0},
    {"skip beyond the cut position", 1.0, "longname|de|bar|en|mbar", "Pa", 100.0},
    {"short first candidate skips one part", 1.0, "x|de|bar|en|mbar", "Pa", 100000.0},
    {"into a factor-0 row", 12.0, "mA", "%", 0.0},
    {"from a factor-0 row", 12.0, "%", "mA", 12.0},
    {"lower-case k is not Kelvin", 300.0, "k", "degC", 300.0},
    {"unknown from unit", 5.0, "furlong", "m", 5.0},
    {"unknown to unit", 5.0, "m", "furlong", 5.0},
    {"empty unit", 5.0, "", "m", 5.0},
    {"degree sign behind a bar is not replaced", 5.0, "x|\xB0" "C", "degF", 5.0},
    {"last candidate unknown", 5.0, "x|y", "m", 5.0},
};

// Each result must lie within 1e-12 of its expected value, relative to that value. An unknown,
// empty or factor-0 source unit expects the input back unchanged, and a factor-0 target expects 0.
// In the candidate cases, "0abmbar" loses its first three characters and is read as mbar. After a
// long first name the walk reaches mbar, while after a one-character name it reaches bar.
TEST(UnitConversionTest, ConvertsByTheEngineeringUnitTable)
{
    for (const CConversionCase& test : kTableCases) {
        SCOPED_TRACE(test.what);
        const double result = CUnitConversion::ConvertByUnitTable(test.value, test.from, test.to);
        EXPECT_NEAR(result, test.expected, std::fabs(test.expected) * 1e-12);
    }
}

// These use exact equality rather than the tolerance: 212 °F gives 99.99999999999777, not 100, so
// the result keeps the rounding of the table's own factors and offsets.
TEST(UnitConversionTest, TemperatureResultsKeepTheTableRounding)
{
    EXPECT_EQ(CUnitConversion::ConvertByUnitTable(212.0, kDegF, kDegC), 99.99999999999777);
    EXPECT_EQ(CUnitConversion::ConvertByUnitTable(100.0, kDegC, "K"), 373.15);
    EXPECT_EQ(CUnitConversion::ConvertByUnitTable(1.0, "bar", "psi"), 14.50377);
}

// Normalising upper-cases the text, turns the degree sign into DEG and maps a lone capital K to
// KELVIN. A lower-case k only becomes K, which matches no Kelvin row. Trailing blanks are kept, so
// "K " is not read as Kelvin.
TEST(UnitConversionTest, NormalisesUnitTexts)
{
    EXPECT_STREQ(CUnitConversion::NormalizeUnitText(kDegC), "DEGC");
    EXPECT_STREQ(CUnitConversion::NormalizeUnitText("\xB0" "f|de|x"), "DEGF|DE|X");
    EXPECT_STREQ(CUnitConversion::NormalizeUnitText("K"), "KELVIN");
    EXPECT_STREQ(CUnitConversion::NormalizeUnitText("k"), "K");
    EXPECT_STREQ(CUnitConversion::NormalizeUnitText("K "), "K ");
    EXPECT_STREQ(CUnitConversion::NormalizeUnitText(""), "");
    EXPECT_STREQ(CUnitConversion::NormalizeUnitText("kg/Cum"), "KG/CUM");
}

// Each malformed text must end the candidate walk and reach the end row with code -1. Only "|bar"
// passes its empty first candidate and finds the row with code 7.
TEST(UnitConversionTest, CandidateWalkEndsOnEveryText)
{
    const char* const texts[] = {"|", "||", "|||0", "0|0", "|0", "a|0x", "q|x|y|z|j|u", "x|0", "|bar"};
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        const CEngineeringUnit& row = CUnitConversion::FindTableRow(CUnitConversion::NormalizeUnitText(text));
        EXPECT_EQ(row.code, std::strcmp(text, "|bar") == 0 ? 7 : -1);
    }
}

// The table starts at code 32 and ends with a "special" row at code 253. An end row follows with
// the same name and code -1, which is what a failed lookup returns. kEngineeringUnitCount stops
// short of that end row.
TEST(UnitConversionTest, TableHasItsRowsInOrderWithTheEndRowLast)
{
    EXPECT_EQ(kEngineeringUnits.front().code, 32);
    EXPECT_STREQ(kEngineeringUnits[kEngineeringUnitCount - 1].name, "special");
    EXPECT_EQ(kEngineeringUnits[kEngineeringUnitCount - 1].code, 253);
    EXPECT_EQ(kEngineeringUnits.back().code, -1);
    EXPECT_STREQ(kEngineeringUnits.back().name, "special");
    std::set<std::int32_t> codes;
    for (std::size_t i = 0; i < kEngineeringUnitCount; ++i) {
        const CEngineeringUnit& row = kEngineeringUnits[i];
        SCOPED_TRACE(row.name);
        // Codes must be unique and factors non-negative. Each row's normalised name must lead back
        // to that very row, so no earlier row may shadow a later row's name.
        EXPECT_TRUE(codes.insert(row.code).second);
        EXPECT_GE(row.factor, 0.0);
        EXPECT_EQ(&CUnitConversion::FindTableRow(CUnitConversion::NormalizeUnitText(row.name)), &row);
    }
}

// The expected numbers fit dividing by the source factor and taking off its offset, then adding
// the target offset and multiplying by the target factor. That gives 212 / 1.8 − 17.77777777778 ≈
// 99.99999999999777 and (100 + 17.77777777778) × 1.8 ≈ 212.000000000004. For bar, 2 / 1e-05 =
// 200000 Pa.
TEST(UnitConversionTest, UnitMapConvertsByExactNamesWithOffsets)
{
    CUnitConversion units;
    // The flag stays false until the first AddUnitTableEntry call.
    EXPECT_FALSE(units.getDeviceUnitsPresent());
    units.AddUnitTableEntry(32, 1.0, 0.0, "C", "Celsius");
    units.AddUnitTableEntry(33, 1.8, 17.77777777778, "F", "Fahrenheit");
    units.AddUnitTableEntry(7, 1e-05, 0.0, "bar", "");
    units.AddUnitTableEntry(11, 1.0, 0.0, "Pa", "");
    units.AddUnitTableEntry(57, 0.0, 0.0, "%", "");
    EXPECT_TRUE(units.getDeviceUnitsPresent());

    EXPECT_EQ(units.ConvertByUnitMap(212.0, "F", "C"), 99.99999999999777);
    EXPECT_EQ(units.ConvertByUnitMap(100.0, "C", "F"), 212.00000000000401);
    EXPECT_DOUBLE_EQ(units.ConvertByUnitMap(2.0, "bar", "Pa"), 200000.0);
    // Case-sensitive keys, no trimming, no candidates, alternative names unused.
    EXPECT_EQ(units.ConvertByUnitMap(2.0, "BAR", "Pa"), 2.0);
    EXPECT_EQ(units.ConvertByUnitMap(2.0, "bar ", "Pa"), 2.0);
    EXPECT_EQ(units.ConvertByUnitMap(2.0, "bar|x", "Pa"), 2.0);
    EXPECT_EQ(units.ConvertByUnitMap(2.0, "C", "Fahrenheit"), 2.0);
    // Factor 0.0: never converted from, converting into it gives 0.0.
    EXPECT_EQ(units.ConvertByUnitMap(2.0, "%", "Pa"), 2.0);
    EXPECT_EQ(units.ConvertByUnitMap(2.0, "Pa", "%"), 0.0);
}

// A second entry under a name already present is dropped, so the lookup returns the first entry's
// code, factor, offset and both names. The lookup is case-sensitive.
TEST(UnitConversionTest, FirstUnitMapEntryWins)
{
    CUnitConversion units;
    units.AddUnitTableEntry(1, 10.0, 0.0, "u", "first");
    units.AddUnitTableEntry(2, 20.0, 5.0, "u", "second");
    const CUnitMapEntry* entry = units.FindUnitMapEntry("u");
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->code, 1);
    EXPECT_EQ(entry->factor, 10.0);
    EXPECT_EQ(entry->offset, 0.0);
    EXPECT_STREQ(entry->name, "u");
    EXPECT_STREQ(entry->alternativeName, "first");
    EXPECT_EQ(units.FindUnitMapEntry("U"), nullptr);
}

// While the map is empty, Convert gives the table's answer. After one entry is added, 100 degrees
// C to F comes back unchanged at 100, because the map does not know those names.
TEST(UnitConversionTest, DeviceUnitsReplaceTheTableForGood)
{
    CUnitConversion units;
    EXPECT_EQ(units.Convert(100.0, kDegC, kDegF), CUnitConversion::ConvertByUnitTable(100.0, kDegC, kDegF));
    units.AddUnitTableEntry(12, 0.001, 0.0, "kPa", "");
    EXPECT_EQ(units.Convert(100.0, kDegC, kDegF), 100.0);
    // A dropped duplicate switches too.
    CUnitConversion other;
    other.AddUnitTableEntry(12, 0.001, 0.0, "kPa", "");
    // The repeated name is the one that gets dropped, and it does not clear the flag the first
    // call set.
    other.AddUnitTableEntry(12, 0.001, 0.0, "kPa", "");
    EXPECT_TRUE(other.getDeviceUnitsPresent());
}

// A variable of kind 0 with a type of the given kind, its value and unit.
std::unique_ptr<CDDVariable> MakeVariable(const CDDCommonVariant& value, const char* unit,
                                          enumDDVariableType kind = ddvTDouble)
{
    auto variable = std::make_unique<CDDVariable>(CDDDefinition(10, "value", ddoKVariableDef));
    // The variable takes ownership of the type; tests reach it again through getTypeInfo to set
    // defaults.
    variable->setTypeInfo(std::make_unique<CDDType>(kind));
    variable->putValue(value);
    variable->putVariableUnit(unit);
    return variable;
}

// The element definition gets the given kind, so a test can make a non-variable element kind.
// Items are placed from index 0 in list order.
std::unique_ptr<CDDArray> MakeArray(std::initializer_list<CDDCommonVariant> values, const char* unit,
                                    enumDDObjectKind elementKind = ddoKVariableDef)
{
    auto array = std::make_unique<CDDArray>(CDDDefinition(20, "values", ddoKArrayDef));
    array->putType(CDDDefinition(21, "element", elementKind));
    array->putNumberOfElements(static_cast<std::int32_t>(values.size()));
    std::int32_t index = 0;
    for (const CDDCommonVariant& value : values)
        array->putItem(index++, value);
    array->putVariableUnit(unit);
    return array;
}

// 1.5f metres become 1500.0 mm, now held as a double instead of a float.
TEST(UnitConversionTest, RecalcConvertsAVariableAndSetsTheUnit)
{
    CUnitConversion units;
    auto variable = MakeVariable(CDDCommonVariant(1.5f), "m");
    units.RecalcToUnit("mm", variable.get());
    EXPECT_EQ(variable->getValuePlain()->getVariantType(), vtDouble);
    EXPECT_EQ(variable->getValuePlain()->getDouble(), 1500.0);
    EXPECT_STREQ(variable->getVariableUnit(), "mm");
}

// The default follows only when the value equals it. At 2 m with default 2 m, both become 200 cm
// and the variable stays at its default. At 3 m against default 2 m, only the value is converted.
TEST(UnitConversionTest, RecalcCarriesTheDefaultValueAlong)
{
    CUnitConversion units;
    auto atDefault = MakeVariable(CDDCommonVariant(2.0), "m");
    atDefault->getTypeInfo()->putDefaultValue(CDDCommonVariant(2.0));
    units.RecalcToUnit("cm", atDefault.get());
    EXPECT_EQ(atDefault->getValuePlain()->getDouble(), 200.0);
    EXPECT_EQ(atDefault->getTypeInfo()->getDefaultValue()->getDouble(), 200.0);
    EXPECT_TRUE(atDefault->IsDefaultValue());

    auto changed = MakeVariable(CDDCommonVariant(3.0), "m");
    changed->getTypeInfo()->putDefaultValue(CDDCommonVariant(2.0));
    units.RecalcToUnit("cm", changed.get());
    EXPECT_EQ(changed->getValuePlain()->getDouble(), 300.0);
    EXPECT_EQ(changed->getTypeInfo()->getDefaultValue()->getDouble(), 2.0);
}

// A conversion kept from one variable: another that starts from the same
// description parts and reaches the same default takes the kept parts; one
// that reaches another default, or holds no default, changes its own.
TEST(UnitConversionTest, AKnownConversionSharesItsPartsOnlyForTheSameDefault)
{
    // Takes a full copy of a variable as a CDDVariable, used to keep snapshots from before and
    // after a conversion.
    const auto copyOf = [](const CDDObjectVariable& variable) {
        return ddobject::TakeAs(variable.GetObjectCopy(), &CDDObject::CastToVariable);
    };
    CUnitConversion units;
    auto first = MakeVariable(CDDCommonVariant(1.5f), "m", ddvTFloat);
    first->getTypeInfo()->putDefaultValue(CDDCommonVariant(1.5f));
    auto before = copyOf(*first);
    // Given no known conversion, the call converts the default itself and returns it.
    const std::optional<CDDCommonVariant> taken = units.RecalcToUnit("mm", first.get(), nullptr);
    ASSERT_TRUE(taken) << "the default converted";
    EXPECT_EQ(taken->getVariantType(), vtDouble) << "converted as a double";
    EXPECT_FALSE(first->SharesPartsWith(*before)) << "the conversion changed the parts";
    // Holds the variable as it was before, the variable as it was after, and the default that was
    // taken.
    const SConvertedDefault known {std::move(before), copyOf(*first), *taken};

    // Only a variable that matches the before snapshot, goes to the same unit and sits at its
    // default takes the kept parts. Both other cases change their own parts. The one off its
    // default keeps 1.5 and returns no default.
    struct {
        const char* what;
        CDDCommonVariant value;
        const char* to;
        bool sharesKept;
        double converted;
        double defaultValue;
    } cases[] = {
        {"same start, same default", CDDCommonVariant(1.5f), "mm", true, 1500.0, 1500.0},
        {"same start, another unit", CDDCommonVariant(1.5f), "cm", false, 150.0, 150.0},
        {"not at its default", CDDCommonVariant(2.0f), "mm", false, 2000.0, 1.5},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.what);
        auto variable = copyOf(*known.before);
        variable->putValue(test.value);
        const std::optional<CDDCommonVariant> defaultTaken = units.RecalcToUnit(test.to, variable.get(), &known);
        EXPECT_EQ(variable->SharesPartsWith(*known.after), test.sharesKept) << "kept parts";
        EXPECT_EQ(defaultTaken.has_value(), test.defaultValue != 1.5) << "default taken";
        EXPECT_EQ(variable->getValuePlain()->getDouble(), test.converted) << "value";
        EXPECT_EQ(variable->getcTypeInfo()->getcDefaultValue()->getDouble(), test.defaultValue) << "default";
        EXPECT_STREQ(variable->getVariableUnit(), test.to) << "unit";
    }
    // The snapshots must not change: the before copy still holds a float default, and the after
    // copy holds 1500.
    EXPECT_EQ(copyOf(*known.before)->getcTypeInfo()->getcDefaultValue()->getVariantType(), vtFloat)
        << "start unchanged";
    EXPECT_EQ(copyOf(*known.after)->getcTypeInfo()->getcDefaultValue()->getDouble(), 1500.0)
        << "kept parts unchanged";
}

// Text, an unknown unit, a factor-0 source and a date type each leave the value and its variant
// type untouched, yet the unit becomes mm every time.
TEST(UnitConversionTest, RecalcLeavesValuesItCannotConvert)
{
    CUnitConversion units;
    struct {
        const char* what;
        std::unique_ptr<CDDVariable> variable;
    } cases[] = {
        {"text value", MakeVariable(CDDCommonVariant("12.5"), "m", ddvTASCII)},
        {"unknown unit", MakeVariable(CDDCommonVariant(12.5), "furlong")},
        {"from factor 0", MakeVariable(CDDCommonVariant(12.5), "%")},
        {"date bytes", MakeVariable(CDDCommonVariant(12.5), "m", ddvTDate)},
    };
    for (auto& test : cases) {
        SCOPED_TRACE(test.what);
        const CDDCommonVariant before(*test.variable->getValuePlain());
        units.RecalcToUnit("mm", test.variable.get());
        EXPECT_TRUE(*test.variable->getValuePlain() == before);
        EXPECT_EQ(test.variable->getValuePlain()->getVariantType(), before.getVariantType());
        EXPECT_STREQ(test.variable->getVariableUnit(), "mm");
    }
}

// With recalculation disabled, only the unit text changes, for variables and arrays alike.
TEST(UnitConversionTest, RecalcWhenDisabledOnlySetsTheUnit)
{
    CUnitConversion units;
    units.putRecalculationDisabled(true);
    auto variable = MakeVariable(CDDCommonVariant(20.0), kDegC);
    units.RecalcToUnit(kDegF, variable.get());
    EXPECT_EQ(variable->getValuePlain()->getDouble(), 20.0);
    EXPECT_STREQ(variable->getVariableUnit(), kDegF);

    auto array = MakeArray({1.0, 2.0}, "m");
    units.RecalcToUnit("mm", array.get());
    EXPECT_EQ(array->getcItem(1)->getDouble(), 2.0);
    EXPECT_STREQ(array->getVariableUnit(), "mm");
}

// With factors 1 and 4, 3 base stays 3 in base terms and becomes 3 × 4 = 12 quarter. The table
// unit m is no longer recognised once the map is in use.
TEST(UnitConversionTest, RecalcUsesTheUnitMapOnceDeviceUnitsArePresent)
{
    CUnitConversion units;
    units.AddUnitTableEntry(1, 1.0, 0.0, "base", "");
    units.AddUnitTableEntry(2, 4.0, 0.0, "quarter", "");
    auto known = MakeVariable(CDDCommonVariant(3.0), "base");
    units.RecalcToUnit("quarter", known.get());
    EXPECT_EQ(known->getValuePlain()->getDouble(), 12.0);

    auto tableOnly = MakeVariable(CDDCommonVariant(3.0), "m");
    units.RecalcToUnit("mm", tableOnly.get());
    EXPECT_EQ(tableOnly->getValuePlain()->getDouble(), 3.0);
    EXPECT_STREQ(tableOnly->getVariableUnit(), "mm");
}

// Each element is multiplied by 1000 on its own.
TEST(UnitConversionTest, RecalcConvertsEveryArrayElement)
{
    CUnitConversion units;
    auto array = MakeArray({1.0, 2.0, 3.0}, "m");
    units.RecalcToUnit("mm", array.get());
    EXPECT_EQ(array->getcItem(0)->getDouble(), 1000.0);
    EXPECT_EQ(array->getcItem(1)->getDouble(), 2000.0);
    EXPECT_EQ(array->getcItem(2)->getDouble(), 3000.0);
    EXPECT_STREQ(array->getVariableUnit(), "mm");
}

// The integer 1 and the float 3.0f both come out as doubles, 100 and 300 cm. The text element
// keeps its string type and does not stop the elements after it.
TEST(UnitConversionTest, RecalcSkipsOnlyTheArrayElementThatFails)
{
    CUnitConversion units;
    auto array = MakeArray({CDDCommonVariant(1), CDDCommonVariant("text"), CDDCommonVariant(3.0f)}, "m");
    units.RecalcToUnit("cm", array.get());
    EXPECT_EQ(array->getcItem(0)->getVariantType(), vtDouble);
    EXPECT_EQ(array->getcItem(0)->getDouble(), 100.0);
    EXPECT_EQ(array->getcItem(1)->getVariantType(), vtString);
    EXPECT_EQ(array->getcItem(2)->getVariantType(), vtDouble);
    EXPECT_EQ(array->getcItem(2)->getDouble(), 300.0);
}

// Elements defined as records are not converted, although the unit is still set.
TEST(UnitConversionTest, RecalcLeavesArraysOfOtherElementKinds)
{
    CUnitConversion units;
    auto array = MakeArray({1.0, 2.0}, "m", ddoKRecordDef);
    units.RecalcToUnit("mm", array.get());
    EXPECT_EQ(array->getcItem(0)->getDouble(), 1.0);
    EXPECT_STREQ(array->getVariableUnit(), "mm");
}

// A null object is accepted. A variable whose definition has been cleared keeps its value but
// still takes the unit.
TEST(UnitConversionTest, RecalcWithoutAnObjectDoesNothing)
{
    CUnitConversion units;
    units.RecalcToUnit("mm", nullptr);
    auto variable = MakeVariable(CDDCommonVariant(1.0), "m");
    variable->setDefinition(nullptr);
    units.RecalcToUnit("mm", variable.get());
    EXPECT_EQ(variable->getValuePlain()->getDouble(), 1.0);
    EXPECT_STREQ(variable->getVariableUnit(), "mm");
}

} // namespace
