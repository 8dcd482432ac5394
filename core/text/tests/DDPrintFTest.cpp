/*
 * Tests DDFormatString, which formats one CDDCommonVariant with a printf format, and DDPrintF,
 * which fills %{...} placeholders in a text from a CVBCollection or from one value. A placeholder
 * names a value by its place in insertion order or by its key, and may carry a printf format
 * before the brace. A placeholder that names nothing comes out as %{BAD_VALUE<...>}. The table
 * helpers check each case against its expected text and name the format in the failure message.
 */
#include "core/text/DDPrintF.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string Format(const char* format, const CDDCommonVariant& value)
{
    return std::string(DDFormatString(CStrPP(format), value));
}

std::string Print(const char* format, const CVBCollection& values)
{
    return std::string(DDPrintF(CStrPP(format), values));
}

struct SFormatCase {
    const char* format;
    CDDCommonVariant value;
    const char* expected;
};

void ExpectFormatted(const std::vector<SFormatCase>& cases)
{
    for (const SFormatCase& c : cases)
        EXPECT_EQ(Format(c.format, c.value), c.expected) << c.format;
}

struct SPrintCase {
    const char* format;
    const char* expected;
};

void ExpectPrinted(const CVBCollection& values, const std::vector<SPrintCase>& cases)
{
    for (const SPrintCase& c : cases)
        EXPECT_EQ(Print(c.format, values), c.expected) << c.format;
}

// Three values whose keys are not in the order of insertion.
CVBCollection ThreeValues()
{
    // Places are 0 for "s2", 1 for "s1" and 2 for "x", so a lookup by place must not sort by key.
    CVBCollection values;
    values.Add(CStrPP("s2"), CDDCommonVariant("PV"));
    values.Add(CStrPP("s1"), CDDCommonVariant(42));
    values.Add(CStrPP("x"), CDDCommonVariant(1.5));
    return values;
}

} // namespace

TEST(DDFormatString, PassesEachKindAsItsConversionExpects)
{
    int variable = 3;
    // Each value converts to what its conversion expects. true gives 1, 4294967295 under %d wraps
    // to -1, a date gives its number, a null value gives the empty text and a pointer gives the
    // word "pointer".
    ExpectFormatted({
        {"%d", CDDCommonVariant(true), "1"},
        {"[%5d]", CDDCommonVariant(42), "[   42]"},
        {"%ld", CDDCommonVariant(-7L), "-7"},
        {"%u", CDDCommonVariant(4294967295UL), "4294967295"},
        {"%d", CDDCommonVariant(4294967295UL), "-1"},
        {"%04X", CDDCommonVariant(255U), "00FF"},
        {"%d", CDDCommonVariant::FromDateTime(86400), "86400"},
        {"%.2f", CDDCommonVariant(2.5F), "2.50"},
        {"%e", CDDCommonVariant(1234.5), "1.234500e+03"},
        {"%.2f", CDDCommonVariant(12.5L), "12.50"},
        {"[%-4s]", CDDCommonVariant("ab"), "[ab  ]"},
        {"<%s>", CDDCommonVariant('x'), "<x>"},
        {"%d", CDDCommonVariant(), ""},
        {"%s", CDDCommonVariant(), ""},
        {"%d", CDDCommonVariant(&variable), "pointer"},
    });
}

TEST(DDFormatString, AFormatThatDoesNotFitShowsTheTextForm)
{
    // Each refused format shows the value's own text form: 2.5 as "2.5" and true as "true".
    // Refused formats include an extra conversion, a width taken from an argument, a positional
    // index, the '#' flag, or no conversion at all.
    ExpectFormatted({
        {"%s", CDDCommonVariant(42), "42"},
        {"%n", CDDCommonVariant(42), "42"},
        {"%d%d", CDDCommonVariant(42), "42"},
        {"%*d", CDDCommonVariant(42), "42"},
        {"%1$d", CDDCommonVariant(42), "42"},
        {"%#d", CDDCommonVariant(42), "42"},
        {"%d", CDDCommonVariant("text"), "text"},
        {"%s", CDDCommonVariant(2.5), "2.5"},
        {"%f", CDDCommonVariant(true), "true"},
        {"%c", CDDCommonVariant('A'), "A"},
        {"%p", CDDCommonVariant(7), "7"},
        {"", CDDCommonVariant(7), "7"},
        {"plain text", CDDCommonVariant(7), "7"},
    });
}

TEST(DDFormatString, ResultsAreCutAfter499Characters)
{
    // A width of 999, a long input text and long literal text before the conversion are all cut to
    // 499 characters.
    EXPECT_EQ(Format("%999d", CDDCommonVariant(1)).size(), 499u);
    EXPECT_EQ(Format("%s", CDDCommonVariant(std::string(1000, 'a').c_str())), std::string(499, 'a'));
    EXPECT_EQ(Format((std::string(600, '-') + "%d").c_str(), CDDCommonVariant(1)), std::string(499, '-'));
    EXPECT_EQ(Format("%d%d", CDDCommonVariant(std::string(600, 'b').c_str())).size(), 499u)
        << "the text form of a refused format is cut as well";
}

TEST(DDPrintF, FillsPlaceholdersByPlaceOrByKey)
{
    // With ThreeValues, place 1 and key "s1" both give 42. Leading zeros, a place past the end, a
    // negative or too long number, an unknown key, a key in the wrong case and an empty name all
    // give BAD_VALUE, while "%{1x}" still gives place 1. A lone % is dropped. A placeholder
    // without its closing brace loses its %, and the test expects the rest of the text, even a
    // later %{0}, to stay as written.
    ExpectPrinted(ThreeValues(), {
        {"no placeholders", "no placeholders"},
        {"Response code \"%{s1}\" for command \"%{s2}\"!", "Response code \"42\" for command \"PV\"!"},
        {"%{0}/%{1}/%{2}", "PV/42/1.5"},
        {"[%5.2f{2}] [%04d{1}] [%-3s{0}]", "[ 1.50] [0042] [PV ]"},
        {"%{007}", "%{BAD_VALUE<7>}"},
        {"%{1x}", "42"},
        {"%{3}", "%{BAD_VALUE<3>}"},
        {"%{99999999999999999999}", "%{BAD_VALUE<99999999999999999999>}"},
        {"%{nokey}", "%{BAD_VALUE<nokey>}"},
        {"%{S1}", "%{BAD_VALUE<S1>}"},
        {"%{}", "%{BAD_VALUE<>}"},
        {"%{-1}", "%{BAD_VALUE<-1>}"},
        {"%{0}%", "PV"},
        {"100% sure", "100 sure"},
        {"a%{0", "a{0"},
        {"a%b}c %{0}", "ab}c %{0}"},
    });
}

TEST(DDPrintF, HostileFormatsInPlaceholdersShowTheTextForm)
{
    // These formats either do not fit the value or ask for a width of 99999, so each shows the
    // text form instead.
    ExpectPrinted(ThreeValues(), {
        {"%s{1}", "42"}, {"%n{1}", "42"},  {"%d%d{1}", "42"}, {"%*d{1}", "42"},
        {"%d{0}", "PV"}, {"%x{2}", "1.5"}, {"%5{1}", "42"},   {"%99999d{1}", "42"},
    });
}

TEST(DDPrintF, PlacesFollowTheOrderOfInsertion)
{
    CVBCollection values;
    std::string expected;
    std::string format;
    // Keys key11 down to key0 run against insertion order, and sorted as text they would put key10
    // before key2. Only insertion order gives place i the value i.
    for (int i = 0; i < 12; ++i) {
        const std::string key = "key" + std::to_string(11 - i);
        values.Add(CStrPP(key.c_str()), CDDCommonVariant(i));
        expected += std::to_string(i) + ",";
        format += "%{" + std::to_string(i) + "},";
    }
    EXPECT_EQ(Print(format.c_str(), values), expected);
}

TEST(DDPrintF, NullValuesAndEmptyCollections)
{
    CVBCollection values;
    values.Add(CStrPP("n"), CDDCommonVariant());
    // A null value shows as NULL when bare but as the empty text under %d. An empty collection has
    // no place 0.
    EXPECT_EQ(Print("[%{n}] [%d{0}]", values), "[NULL] []");
    EXPECT_EQ(Print("%{0}", CVBCollection()), "%{BAD_VALUE<0>}");
}

TEST(DDPrintF, OneValueStandsAtPlaceZero)
{
    const CDDCommonVariant value(255);
    // A single value stands at place 0; any other place or any key gives BAD_VALUE.
    EXPECT_EQ(std::string(DDPrintF(CStrPP("Value: %{0} (%x{0})"), value)), "Value: 255 (ff)");
    EXPECT_EQ(std::string(DDPrintF(CStrPP("%{1} %{s}"), value)), "%{BAD_VALUE<1>} %{BAD_VALUE<s>}");
}

TEST(DDPrintF, ManyPlaceholdersNeedNoDeepCalls)
{
    std::string format;
    // 200000 placeholders for place 0, each giving the two characters of "PV", make 400000
    // characters. The test checks that the work does not nest once per placeholder.
    for (int i = 0; i < 200000; ++i)
        format += "%{0}";
    EXPECT_EQ(Print(format.c_str(), ThreeValues()).size(), 400000u);
}
