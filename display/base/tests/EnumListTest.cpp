// The enumeration list: the enumerators the GUI model's item data lists and
// the subset the SDK manager reports valid.
#include "display/base/EnumList.h"
#include "platform/com/SafeArray.h"
#include "platform/outside/guimodel/TableGuiModel.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using display::CEnumList;
using guimodel::CTableGuiModel;
using guimodel::CVariantRows;
using plat::CVariant;

// Each char16_t is cut down to a char, which works for the plain ASCII labels used here.
std::string Narrow(std::u16string_view text)
{
    return std::string(text.begin(), text.end());
}

// The labels of the valid entries, joined by "/".
std::string Labels(const CEnumList& list)
{
    std::string labels;
    for (const display::EnumEntry& entry : list.ValidEntries())
        labels += (labels.empty() ? "" : "/") + Narrow(entry.label);
    return labels;
}

// The values of the valid entries, in valid-list order.
std::vector<LONG> Values(const CEnumList& list)
{
    std::vector<LONG> values;
    for (const display::EnumEntry& entry : list.ValidEntries())
        values.push_back(entry.value);
    return values;
}

// Builds a one-row table: the label, the value, then the prefix column and the English-text column
// that SetValid's texts are matched against.
CVariant Row4(const char16_t* label, CVariant value, const char16_t* second, const char16_t* third)
{
    return CTableGuiModel::Table({{CVariant(label), std::move(value), CVariant(second), CVariant(third)}});
}

// Builds the one-dimensional VT_I4 array that SetValid takes with kValidValues.
CVariant ValidValues(const std::vector<LONG>& values)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_I4, 0, static_cast<ULONG>(values.size()));
    for (LONG index = 0; index < static_cast<LONG>(values.size()); ++index) {
        LONG value = values[static_cast<std::size_t>(index)];
        SafeArrayPutElement(array, &index, &value);
    }
    return CVariant::Array(VT_I4, array);
}

// Builds the one-dimensional VT_BSTR array of "value:text" strings that SetValid takes with
// kValidTexts.
CVariant ValidTexts(const std::vector<const char16_t*>& texts)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(texts.size()));
    for (LONG index = 0; index < static_cast<LONG>(texts.size()); ++index) {
        const plat::CBstr text(texts[static_cast<std::size_t>(index)]);
        SafeArrayPutElement(array, &index, text.Get());
    }
    return CVariant::Array(VT_BSTR, array);
}

// Red 1, Green 2, Blue 3, with prefixes and English texts.
CVariant Colours()
{
    return CTableGuiModel::Table({
        {CVariant(u"Rot"), CVariant(1), CVariant(u"01"), CVariant(u"r")},
        {CVariant(u"Gruen"), CVariant(2), CVariant(u"02"), CVariant(u"g")},
        {CVariant(u"Blau"), CVariant(3), CVariant(u"03"), CVariant(u"b ")},
    });
}

// Every label begins with a blank. With prefix on and a third column present, the prefix and
// another blank come first, giving " 01 Red". Load answers 1 in each case, and every loaded entry
// starts valid.
TEST(EnumListTest, LabelsStartWithABlankAndShowThePrefixWhenAsked)
{
    const CVariant plain = CTableGuiModel::Table({{CVariant(u"Red"), CVariant(1)}, {CVariant(u"Green"), CVariant(2)}});
    const CVariant prefixed = CTableGuiModel::Table(
        {{CVariant(u"Red"), CVariant(1), CVariant(u"01")}, {CVariant(u"Green"), CVariant(2), CVariant(u"02")}});
    struct SCase {
        const char* what;
        const CVariant& data;
        bool prefix;
        const char* labels;
    };
    const SCase cases[] = {
        {"without prefix texts", plain, true, " Red/ Green"},
        {"with prefix texts", prefixed, true, " 01 Red/ 02 Green"},
        {"prefix switched off", prefixed, false, " Red/ Green"},
    };
    for (const SCase& c : cases) {
        CEnumList list;
        EXPECT_EQ(list.Load(c.data, c.prefix), 1) << c.what;
        EXPECT_EQ(Labels(list), c.labels) << c.what;
        EXPECT_EQ(Values(list), (std::vector<LONG>{1, 2})) << c.what;
        EXPECT_EQ(list.ValidEntries()[0].valid, 1) << c.what << ": valid at first";
    }
}

// The value column is converted to LONG. Integer types, reals and number texts load. A non-number
// text, a value beyond 32 bits, VT_NULL or VT_EMPTY drops that row instead of stopping the load.
TEST(EnumListTest, TheValueColumnIsConvertedAndARowWithoutAValueIsLeftOut)
{
    struct SCase {
        const char* what;
        CVariant value;
        std::vector<LONG> values;
    };
    const SCase cases[] = {
        {"VT_I2 -1", CVariant(SHORT{-1}), {-1}},
        {"VT_R8 2", CVariant(2.0), {2}},
        {"VT_UI4 7", CVariant(ULONG{7}), {7}},
        {"a number text", CVariant(u"12"), {12}},
        {"a text that is no number", CVariant(u"red"), {}},
        {"beyond 32 bits", CVariant(LONGLONG{1} << 40), {}},
        {"VT_NULL", CVariant::Null(), {}},
        {"VT_EMPTY", CVariant(), {}},
    };
    for (const SCase& c : cases) {
        CEnumList list;
        list.Load(Row4(u"Label", c.value, u"", u""), false);
        EXPECT_EQ(Values(list), c.values) << c.what;
    }

    CEnumList list;
    // The first row has no value column and is skipped, and the loop goes on to load B.
    list.Load(CTableGuiModel::Table({{CVariant(u"no value")}, {CVariant(u"B"), CVariant(2)}}), false);
    EXPECT_EQ(Labels(list), " B") << "a row without column 1 is skipped, the next one loads";
}

// Any data other than a two-dimensional VT_VARIANT array with rows clears the earlier entries and
// marks the list changed; Load still answers 1.
TEST(EnumListTest, ItemDataOfAnotherShapeLoadsNothing)
{
    SAFEARRAY* vector = SafeArrayCreateVector(VT_VARIANT, 0, 2);
    // Each SAFEARRAYBOUND gives the element count and then the lower bound: 1 row by 4 columns
    // here, and 0 rows in noRows.
    const SAFEARRAYBOUND bounds[2] = {{1, 0}, {4, 0}};
    SAFEARRAY* numbers = SafeArrayCreate(VT_I4, 2, bounds);
    const SAFEARRAYBOUND noRows[2] = {{0, 0}, {4, 0}};
    SAFEARRAY* empty = SafeArrayCreate(VT_VARIANT, 2, noRows);
    struct SCase {
        const char* what;
        CVariant data;
    };
    const SCase cases[] = {
        {"VT_EMPTY", CVariant()},
        {"a number", CVariant(5)},
        {"a one-dimensional array", CVariant::Array(VT_VARIANT, vector)},
        {"a table of VT_I4", CVariant::Array(VT_I4, numbers)},
        {"a table without rows", CVariant::Array(VT_VARIANT, empty)},
    };
    for (const SCase& c : cases) {
        CEnumList list;
        list.Load(Colours(), false);
        // The changed flag is cleared first, so the check below sees only what this Load sets.
        list.TakeChanged();
        EXPECT_EQ(list.Load(c.data, true), 1) << c.what;
        EXPECT_EQ(list.Count(), 0) << c.what << ": the earlier entries are gone";
        EXPECT_TRUE(list.TakeChanged()) << c.what << ": marked changed";
    }
}

// kValidValues rebuilds the valid list in the array's order. Each array element adds the first
// loaded entry with that value. A repeated value adds the same entry twice, an unknown value adds
// nothing, and an empty array leaves no valid entries. S_OK comes back in all cases.
TEST(EnumListTest, ValidValuesListTheFirstEntryOfEachValueInTheirOrder)
{
    struct SCase {
        const char* what;
        std::vector<LONG> valid;
        std::vector<LONG> values;
    };
    const SCase cases[] = {
        {"a value given twice", {2, 2}, {2, 2}},
        {"the array's order", {3, 1}, {3, 1}},
        {"an unknown value", {9, 1}, {1}},
        {"an empty array", {}, {}},
    };
    for (const SCase& c : cases) {
        CEnumList list;
        list.Load(Colours(), false);
        EXPECT_EQ(list.SetValid(ValidValues(c.valid), CEnumList::kValidValues), S_OK) << c.what;
        EXPECT_EQ(Values(list), c.values) << c.what;
    }

    CEnumList list;
    list.Load(Colours(), false);
    list.SetValid(ValidValues({2, 2}), CEnumList::kValidValues);
    EXPECT_EQ(Labels(list), " Gruen/ Gruen") << "two Green entries";
}

// Each text is "number:English text". An entry is valid when both its value and its English column
// match, with trailing blanks trimmed on both sides. Valid entries keep the list's order, not the
// array's. The number is read like %d, so leading blanks and a sign pass. Missing parts,
// non-numbers, overflow or a null text mark nothing.
TEST(EnumListTest, ValidTextsMarkEntriesByValueAndEnglishTextInListOrder)
{
    struct SCase {
        const char* what;
        std::vector<const char16_t*> valid;
        std::vector<LONG> values;
    };
    const SCase cases[] = {
        {"one text", {u"2:g"}, {2}},
        {"in the list's order", {u"3:b", u"1:r"}, {1, 3}},
        {"trailing blanks on both sides", {u"3:b  "}, {3}},
        {"%d reading: blanks and a sign", {u" +2:g"}, {2}},
        {"the text must match", {u"2:r"}, {}},
        {"no number", {u":g"}, {}},
        {"no text", {u"2:"}, {}},
        {"no colon", {u"2g"}, {}},
        {"a number part that is no number", {u"x:g"}, {}},
        {"a number beyond 32 bits", {u"4294967298:g"}, {}},
        {"a null text", {nullptr}, {}},
    };
    for (const SCase& c : cases) {
        CEnumList list;
        list.Load(Colours(), false);
        EXPECT_EQ(list.SetValid(ValidTexts(c.valid), CEnumList::kValidTexts), S_OK) << c.what;
        EXPECT_EQ(Values(list), c.values) << c.what;
    }
}

// A kind other than kValidValues or kValidTexts, or an array of the wrong element type or shape,
// answers 1 and leaves both the valid list and the changed flag as they were.
TEST(EnumListTest, AnotherKindOrTypeChangesNothing)
{
    const SAFEARRAYBOUND bounds[2] = {{1, 0}, {1, 0}};
    SAFEARRAY* table = SafeArrayCreate(VT_I4, 2, bounds);
    struct SCase {
        const char* what;
        CVariant valid;
        LONG kind;
    };
    const SCase cases[] = {
        {"kind 3", ValidValues({1}), 3},
        {"kind 1 with texts", ValidTexts({u"1:r"}), CEnumList::kValidValues},
        {"kind 2 with values", ValidValues({1}), CEnumList::kValidTexts},
        {"kind 1 with a number", CVariant(1), CEnumList::kValidValues},
        {"kind 1 with a two-dimensional array", CVariant::Array(VT_I4, table), CEnumList::kValidValues},
        {"kind 2 with VT_EMPTY", CVariant(), CEnumList::kValidTexts},
    };
    for (const SCase& c : cases) {
        CEnumList list;
        list.Load(Colours(), false);
        // The valid list is narrowed to value 2 first, so the check can tell that it survives.
        list.SetValid(ValidValues({2}), CEnumList::kValidValues);
        list.TakeChanged();
        EXPECT_EQ(list.SetValid(c.valid, c.kind), 1) << c.what;
        EXPECT_EQ(Values(list), std::vector<LONG>{2}) << c.what << ": the valid list stays";
        EXPECT_FALSE(list.TakeChanged()) << c.what << ": not marked changed";
    }
}

// A new list starts marked changed. Indices count only valid entries, in valid-list order: 4, 2, 1
// gives Hold, High, Low. An index past either end answers 1 and leaves the output untouched.
TEST(EnumListTest, IndicesCountTheValidEntriesAndAnIndexPastTheEndAnswersOne)
{
    CEnumList list;
    EXPECT_TRUE(list.TakeChanged()) << "a new list is changed";
    EXPECT_FALSE(list.TakeChanged()) << "taken";
    list.Load(CTableGuiModel::Table({{CVariant(u"Low"), CVariant(1)},
                                     {CVariant(u"High"), CVariant(2)},
                                     {CVariant(u"Mid"), CVariant(3)},
                                     {CVariant(u"Hold"), CVariant(4)}}),
              false);
    list.SetValid(ValidValues({4, 2, 1}), CEnumList::kValidValues);
    ASSERT_EQ(list.Count(), 3) << "three valid";

    LONG value = -7;
    std::u16string text = u"unchanged";
    EXPECT_EQ(list.GetValue(0, value), 0) << "first value";
    EXPECT_EQ(value, 4) << "the valid list's order";
    EXPECT_EQ(list.GetLabel(2, text), 0) << "last label";
    EXPECT_EQ(text, u" Low") << "last label";
    text = u"unchanged";
    EXPECT_EQ(list.GetValue(list.Count(), value), 1) << "GetValue(Count())";
    EXPECT_EQ(value, 4) << "the value stays";
    EXPECT_EQ(list.GetLabel(-1, text), 1) << "a negative index";
    EXPECT_EQ(text, u"unchanged") << "the text stays";

    // " Hold" and " High" are both five characters long; the first in valid order wins.
    // GetLongestLabel answers 1 here.
    EXPECT_EQ(list.GetLongestLabel(text), 1) << "longest label";
    EXPECT_EQ(text, u" Hold") << "the first of the longest";
    // FindText looks a value up among valid entries only, so value 3 answers 1.
    EXPECT_EQ(list.FindText(2, text), 0) << "a valid value";
    EXPECT_EQ(text, u" High") << "its label";
    EXPECT_EQ(list.FindText(3, text), 1) << "a value that is not valid";
    EXPECT_EQ(text, u" High") << "the text stays";

    // Loading VT_EMPTY empties the list; the longest label of none is the empty text.
    list.Load(CVariant(), false);
    EXPECT_EQ(list.GetLongestLabel(text), 1) << "longest of none";
    EXPECT_EQ(text, u"") << "empty";
}

// FindIndex gives the position of the first valid entry with the value, or -1. FindValue needs the
// exact label, including the leading blank, and takes the last matching valid entry.
TEST(EnumListTest, AValueFindsItsFirstEntryAndALabelItsLastOne)
{
    CEnumList list;
    list.Load(CTableGuiModel::Table({{CVariant(u"Same"), CVariant(1)},
                                     {CVariant(u"Other"), CVariant(2)},
                                     {CVariant(u"Same"), CVariant(3)},
                                     {CVariant(u"Twice"), CVariant(2)}}),
              false);
    EXPECT_EQ(list.FindIndex(2), 1) << "the first entry of a value listed twice";
    EXPECT_EQ(list.FindIndex(5), -1) << "a value without entry";
    LONG value = -7;
    EXPECT_EQ(list.FindValue(u" Same", value), 0) << "a label listed twice";
    // Both Same entries are valid here, so FindValue yields 3. After only value 1 is made valid it
    // yields 1.
    EXPECT_EQ(value, 3) << "the later entry's value";
    EXPECT_EQ(list.FindValue(u"Same", value), 1) << "labels keep their leading blank";
    EXPECT_EQ(value, 3) << "the value stays";
    list.SetValid(ValidValues({1}), CEnumList::kValidValues);
    EXPECT_EQ(list.FindValue(u" Same", value), 0) << "only valid entries count";
    EXPECT_EQ(value, 1) << "the one valid entry";
    // Value 3's entry is no longer valid, so FindIndex no longer finds it.
    EXPECT_EQ(list.FindIndex(3), -1) << "an entry that is not valid";
}

} // namespace
