// The range check of a value display: the type limits, the ranges a
// description sends (their pairs, empty bounds, unreadable elements) and
// whether a shown text is a valid value inside them, by data-type class.
#include "display/base/RangeDisplayCtrl.h"
#include "display/base/NumberText.h"
#include "display/base/VariantVector.h"
#include "platform/com/SafeArray.h"
#include "platform/outside/guimodel/TableGuiModel.h"
#include "platform/outside/lensroot/QVDtmBase.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using display::CRangeDisplayCtrl;
using display::ERangeClass;
using plat::CVariant;

constexpr double kInfinity = std::numeric_limits<double>::infinity();

// Replaces each non-ASCII unit with '?' so failure messages stay readable.
std::string Narrow(std::u16string_view text)
{
    std::string narrow;
    for (char16_t c : text)
        narrow += c < 0x80 ? static_cast<char>(c) : '?';
    return narrow;
}

// United States numbers with a German short date.
display::CLocaleSettings UserSettings()
{
    // Numbers use '.' and ','; dates are read from the picture day first, as in "15.06.2000".
    plat::CComLocale locale = plat::CComLocale::UnitedStates();
    locale.shortDatePicture = u"dd.MM.yyyy";
    display::CLocaleSettings settings;
    settings.Fill(locale);
    return settings;
}

CVariant PackedDate(ULONG day, ULONG month, ULONG year)
{
    // Day above bit 16, month in bits 8 to 15, year less 1900 in the low byte: 1 January 2000
    // gives 65536 + 256 + 100 = 65892.
    return CVariant(ULONG{day << 16 | month << 8 | (year - 1900)});
}

// A time of day or a duration: days and milliseconds.
CVariant PackedSpan(ULONGLONG days, ULONGLONG milliseconds)
{
    // Milliseconds sit above bit 16 and days in the low 16 bits; PackedSpan(0, 86399999) is the
    // last millisecond of a day, and PackedSpan(3, 0) is three days.
    return CVariant(ULONGLONG{milliseconds << 16 | days});
}

class RangeDisplayCtrlTest : public ::testing::Test {
protected:
    // A control whose main item has the data type, its type limits set as
    // the control sets them at initialisation.
    std::unique_ptr<CRangeDisplayCtrl> Control(LONG dataType)
    {
        // The model must describe "V" before the query, so that QueryItemInfo stores the data type
        // that later picks the range class.
        Describe(dataType);
        auto control = std::make_unique<CRangeDisplayCtrl>();
        control->GetMainItem().QueryItemInfo(u"V", 1, Model());
        // Without this call every number limit stays 0, as the construction check in TypeLimits
        // shows.
        control->InitTypeLimits(dataType);
        return control;
    }

    // The model describes the variable "V" with the data type.
    void Describe(LONG dataType)
    {
        // Describe can run again on the same model to switch "V" to another type; the control then
        // needs a fresh QueryItemInfo to see it.
        m_model->SetItemInformation(u"V", {.kind = dataType, .access = 3});
        m_model->SetItemType(u"V", {.dataType = dataType, .itemSize = 4, .itemAttribute = 1, .text1 = u"",
                                    .text2 = u""});
        m_model->SetItemDetails(u"V", {.format = u"", .text2 = u"", .value1 = 0, .text3 = u"", .formatFlag = 0});
    }

    IUnknown* Model() const { return static_cast<IGuiModel*>(m_model.Get()); }

    plat::CComPtr<guimodel::CTableGuiModel> m_model = plat::CreateComObject<guimodel::CTableGuiModel>();
    const display::CLocaleSettings m_settings = UserSettings();
};

// RangeClassOf puts each data type into one class; unlisted types such as 0, 13 and 44, and
// negative types, fall to Unchecked.
TEST(RangeClass, EachDataTypeBelongsToItsClass)
{
    const std::pair<ERangeClass, std::vector<LONG>> classes[] = {
        {ERangeClass::Floating, {1, 2, 34, 41}},       {ERangeClass::Signed, {3, 4, 5, 6}},
        {ERangeClass::Unsigned, {7, 8, 9, 10, 11, 24}}, {ERangeClass::DateTime, {20, 21, 22, 23, 43}},
        {ERangeClass::Text, {26, 27, 42}},              {ERangeClass::Unchecked, {0, 12, 19, 25, 28, 33, 42 + 2, -1}},
    };
    for (const auto& [rangeClass, types] : classes)
        for (const LONG type : types)
            EXPECT_EQ(display::RangeClassOf(type), rangeClass) << "data type " << type;
}

// At construction every number limit is 0, while the date-time pair spans the 64-bit values. Each
// number type sets its own limits, so type 5 gives -8388608 to 8388607 and 24 gives 65535; type 13
// changes none of them.
TEST(TypeLimits, OnlyNumberTypesSetTheirLimits)
{
    CRangeDisplayCtrl control;
    const display::STypeLimits& limits = control.GetTypeLimits();
    EXPECT_EQ(limits.signedMax, 0) << "0 at construction";
    EXPECT_EQ(limits.dateTimeMin.Compare(limits.dateTimeMax), -1) << "the date-time limits span the 64-bit values";
    control.InitTypeLimits(5);
    EXPECT_EQ(limits.signedMin, -8388608) << "type 5";
    EXPECT_EQ(limits.signedMax, 8388607) << "type 5";
    control.InitTypeLimits(24);
    EXPECT_EQ(limits.unsignedMax, 65535U) << "type 24";
    control.InitTypeLimits(11);
    EXPECT_EQ(limits.unsignedMax, 4294967295U) << "type 11";
    control.InitTypeLimits(1);
    // The limit for type 1 is the largest float value.
    EXPECT_EQ(limits.floatMax, 3.4028234663853e38) << "type 1";
    control.InitTypeLimits(13);
    EXPECT_EQ(limits.floatMax, 3.4028234663853e38) << "type 13 changes nothing";
    EXPECT_EQ(limits.signedMax, 8388607) << "type 13 changes nothing";
}

// Each case builds a fresh control for its type, sends ranges when given, and asks IsInRange
// whether the text is acceptable. The 8 passed in is the length limit that the type 26 and 27
// cases reach at nine characters.
TEST_F(RangeDisplayCtrlTest, AShownTextIsValidInsideItsTypeAndRanges)
{
    const CVariant empty;
    const CVariant date2000 = PackedDate(1, 1, 2000);
    const CVariant endOf2000 = PackedDate(31, 12, 2000);
    struct SCase {
        const char* what;
        LONG dataType;
        // Sent with SetRanges when present.
        std::optional<std::vector<CVariant>> ranges;
        std::u16string text;
        bool valid;
    };
    // A float beyond its type limit passes once any ranges have arrived. +INF passes only after
    // ranges arrive, and only when the list is empty or a range reaches infinity. Integer texts
    // read as decimal, then as hexadecimal, so "FF" is 255, too large for type 3. Type 6 allows
    // 175 characters and type 7 eleven. Type 27 rejects lower case where type 26 accepts it. Dates
    // and times follow the user's settings, and both bounds are inclusive.
    const std::vector<SCase> cases = {
        {"float above its limit, no ranges yet", 1, std::nullopt, u"1e39", false},
        {"float above its limit, ranges received", 1, std::vector<CVariant>{}, u"1e39", true},
        {"float in the user's format", 1, std::nullopt, u"1,234.5", true},
        {"float syntax error", 1, std::nullopt, u"1.2.3", false},
        {"float that reads as nothing", 1, std::nullopt, u".", false},
        {"float zero", 2, std::nullopt, u"-0.0", true},
        {"float below a range", 2, std::vector<CVariant>{CVariant(1.5), CVariant(2.5)}, u"1.4", false},
        {"float inside a range", 2, std::vector<CVariant>{CVariant(1.5), CVariant(2.5)}, u"2.5", true},
        {"+INF, no ranges yet", 2, std::nullopt, std::u16string(CQVDtmBase::ccInfinitePlusShort), false},
        {"+INF, empty list", 2, std::vector<CVariant>{}, std::u16string(CQVDtmBase::ccInfinitePlusShort), true},
        {"+INF, bounded range", 2, std::vector<CVariant>{CVariant(0.0), empty},
         std::u16string(CQVDtmBase::ccInfinitePlusShort), false},
        {"+INF, range to infinity", 2, std::vector<CVariant>{CVariant(0.0), CVariant(kInfinity)},
         std::u16string(CQVDtmBase::ccInfinitePlusShort), true},
        {"Infinity, range to infinity", 2, std::vector<CVariant>{CVariant(0.0), CVariant(kInfinity)},
         std::u16string(CQVDtmBase::ccInfinitePlus), true},
        {"-Infinity, range from 0", 2, std::vector<CVariant>{CVariant(0.0), CVariant(kInfinity)},
         std::u16string(CQVDtmBase::ccInfiniteMinus), false},
        {"infinity spelled otherwise", 2, std::vector<CVariant>{}, u"inf", false},
        {"type 3, 127", 3, std::nullopt, u"127", true},
        {"type 3, 128", 3, std::nullopt, u"128", false},
        {"type 3, FF is 255", 3, std::nullopt, u"FF", false},
        {"type 3, 0x7F", 3, std::nullopt, u"0x7F", true},
        {"type 3, blanks and tabs", 3, std::nullopt, u" \t12\t ", true},
        {"type 3, an empty text", 3, std::nullopt, u"", false},
        {"type 3, -0 reads in neither base", 3, std::nullopt, u"-0", false},
        {"type 6, 7FFFFFFF", 6, std::nullopt, u"7FFFFFFF", true},
        {"type 6, 2147483648", 6, std::nullopt, u"2147483648", false},
        {"type 6, FFFFFFFF beyond 32 bits signed", 6, std::nullopt, u"FFFFFFFF", false},
        {"type 6, 175 characters", 6, std::nullopt, std::u16string(174, u' ') + u"5", true},
        {"type 6, 176 characters", 6, std::nullopt, std::u16string(175, u' ') + u"5", false},
        {"type 7 in 10..20", 7, std::vector<CVariant>{CVariant(10), CVariant(20)}, u"15", true},
        {"type 7 above 10..20", 7, std::vector<CVariant>{CVariant(10), CVariant(20)}, u"21", false},
        {"type 7, -1", 7, std::vector<CVariant>{CVariant(10), CVariant(20)}, u"-1", false},
        {"type 7, 12 characters", 7, std::nullopt, u"          15", false},
        {"type 7, 11 characters", 7, std::nullopt, u"         15", true},
        {"type 10, 4294967295", 10, std::nullopt, u"4294967295", true},
        {"type 10, -1", 10, std::nullopt, u"-1", false},
        {"type 10, 99999999999", 10, std::nullopt, u"99999999999", false},
        {"type 11, -1", 11, std::nullopt, u"-1", false},
        {"type 11, 99999999999", 11, std::nullopt, u"99999999999", false},
        {"type 27, 8 characters in 0..8", 27, std::vector<CVariant>{CVariant(0), CVariant(8)}, u"ABC_ 0-9", true},
        {"type 27, 9 characters in 0..8", 27, std::vector<CVariant>{CVariant(0), CVariant(8)}, u"ABCDEFGHI", false},
        {"type 27, a lower-case letter", 27, std::vector<CVariant>{CVariant(0), CVariant(8)}, u"ABc", false},
        {"type 26, a lower-case letter", 26, std::vector<CVariant>{CVariant(0), CVariant(8)}, u"ABc", true},
        {"type 26, longer than the maximum", 26, std::nullopt, std::u16string(9, u'x'), false},
        {"type 26, the default upper bound", 26, std::vector<CVariant>{CVariant(2), empty}, u"xxxxxxxx", true},
        {"type 13, anything", 13, std::vector<CVariant>{CVariant(1), CVariant(2)}, u"no number at all", true},
        {"date in 2000", 20, std::vector<CVariant>{date2000, endOf2000}, u"15.06.2000", true},
        {"date in 2001", 20, std::vector<CVariant>{date2000, endOf2000}, u"15.06.2001", false},
        {"date on the upper bound", 20, std::vector<CVariant>{date2000, endOf2000}, u"31.12.2000", true},
        {"no date", 20, std::nullopt, u"15/06/2000", false},
        {"date without ranges", 20, std::nullopt, u"15.06.2001", true},
        {"time with milliseconds on the 12-hour clock", 21,
         std::vector<CVariant>{PackedSpan(0, 0), PackedSpan(0, 86399999)}, u"11:59:58.250 PM", true},
        {"time with milliseconds after its range", 21,
         std::vector<CVariant>{PackedSpan(0, 0), PackedSpan(0, 43200000)}, u"11:59:58.250 PM", false},
        {"duration with milliseconds", 43, std::vector<CVariant>{PackedSpan(0, 0), PackedSpan(3, 0)},
         u"2.1:00:00.500", true},
    };
    // SCOPED_TRACE names the case in each failure, and a new control per case keeps ranges from
    // carrying over.
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.what);
        auto control = Control(test.dataType);
        if (test.ranges)
            control->SetRanges(display::CVariantVector::Make(*test.ranges));
        EXPECT_EQ(control->IsInRange(test.text, 8, m_settings), test.valid) << Narrow(test.text);
    }
}

// The text FormatValue gives for infinity follows the same rule as a typed +INF: rejected before
// ranges arrive, accepted after an empty list.
TEST_F(RangeDisplayCtrlTest, TheFormattedInfinityPassesTheSameCheck)
{
    auto control = Control(2);
    std::u16string shown;
    control->GetMainItem().FormatValue(shown, CVariant(kInfinity));
    EXPECT_FALSE(control->IsInRange(shown, 8, m_settings)) << "before ranges arrived";
    control->SetRanges(display::CVariantVector::Make({}));
    EXPECT_TRUE(control->IsInRange(shown, 8, m_settings)) << "after an empty list arrived";
}

// SetRanges pairs elements (0, 1), (2, 3) and so on. An empty bound takes the type limit, a pair
// with both bounds empty is dropped, and a last element left without a partner is ignored.
TEST_F(RangeDisplayCtrlTest, RangesArePairedFromIndexZeroWithDefaultsForEmptyBounds)
{
    const CVariant empty;
    auto control = Control(3);
    control->SetRanges(display::CVariantVector::Make({CVariant(1), CVariant(5), empty, CVariant(9), empty, empty}));
    const auto& ranges = control->GetSignedRanges().Ranges();
    ASSERT_EQ(ranges.size(), 2U) << "(1, 5, empty, 9, empty, empty)";
    EXPECT_EQ(ranges[0].minimum, 1) << "first range";
    EXPECT_EQ(ranges[0].maximum, 5) << "first range";
    // -128 is the signed minimum that InitTypeLimits set for type 3.
    EXPECT_EQ(ranges[1].minimum, -128) << "an empty lower bound takes the type limit";
    EXPECT_EQ(ranges[1].maximum, 9) << "second range";

    // From the array's lower bound 1, index 0 cannot be read: the pairs
    // start at the next element.
    control->SetRanges(display::CVariantVector::Make({CVariant(2), CVariant(3), CVariant(4)}, 1));
    // Pairing the readable elements gives (2, 3), and 4 has no partner.
    ASSERT_EQ(control->GetSignedRanges().Ranges().size(), 1U) << "an array from index 1";
    EXPECT_EQ(control->GetSignedRanges().Ranges()[0].minimum, 2) << "an array from index 1";
    EXPECT_EQ(control->GetSignedRanges().Ranges()[0].maximum, 3) << "an array from index 1";

    control->SetRanges(display::CVariantVector::Make({CVariant(u"abc"), CVariant(5), CVariant(1e12), CVariant(7),
                                                      CVariant(6), CVariant(8), CVariant(1)}));
    // "abc" and 1e12 do not convert to signed bounds, so their pairs are dropped; (6, 8) remains,
    // and the final 1 has no partner.
    ASSERT_EQ(control->GetSignedRanges().Ranges().size(), 1U) << "pairs with bounds that do not convert";
    EXPECT_EQ(control->GetSignedRanges().Ranges()[0].minimum, 6) << "the one convertible pair";
}

// The main item's current class chooses which list SetRanges replaces; the other lists stay as
// they were.
TEST_F(RangeDisplayCtrlTest, SetRangesReplacesOnlyTheListOfTheItemsClass)
{
    auto control = Control(2);
    control->SetRanges(display::CVariantVector::Make({CVariant(1.0), CVariant(2.0)}));
    ASSERT_EQ(control->GetFloatRanges().Ranges().size(), 1U) << "the floating list";

    Describe(3);
    control->GetMainItem().QueryItemInfo(u"V", 1, Model());
    control->SetRanges(display::CVariantVector::Make({CVariant(4), CVariant(6)}));
    EXPECT_EQ(control->GetFloatRanges().Ranges().size(), 1U) << "a signed item leaves the floating list alone";
    EXPECT_EQ(control->GetSignedRanges().Ranges().size(), 1U) << "a signed item replaces the signed list";

    // A non-array keeps every list, yet still counts as ranges received.
    control->SetRanges(CVariant(7));
    EXPECT_EQ(control->GetSignedRanges().Ranges().size(), 1U) << "a non-array keeps the lists";
    EXPECT_TRUE(control->AreRangesReceived()) << "and marks the ranges received";

    // Each bound is {count, lower bound}, giving a 2 x 2 array. A two-dimensional array is not
    // paired and clears the class's list.
    SAFEARRAYBOUND bounds[2] = {{2, 0}, {2, 0}};
    control->SetRanges(CVariant::Array(VT_VARIANT, SafeArrayCreate(VT_VARIANT, 2, bounds)));
    EXPECT_TRUE(control->GetSignedRanges().Ranges().empty()) << "a two-dimensional array empties the list";
}

// A control checks its value again only where SetRanges answers true.
TEST_F(RangeDisplayCtrlTest, SetRangesAnswersWhetherACheckedTextMayNowBeJudgedOtherwise)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct SStep {
        const char* what;
        CVariant ranges;
        bool changed;
    };
    // SetRanges answers true for the first ranges and whenever the resulting list differs in
    // bounds or order. Bounds are compared as converted values, so 1 and 2.0F equal 1.0 and 2.0,
    // and an empty bound equals its type limit written out. NaN equals nothing, so a NaN bound
    // reports a change every time.
    const SStep steps[] = {
        {"the first ranges, even without an array", CVariant(7), true},
        {"the first list", display::CVariantVector::Make({CVariant(1.0), CVariant(2.0)}), true},
        {"the same bounds again", display::CVariantVector::Make({CVariant(1.0), CVariant(2.0)}), false},
        {"the same bounds in other number types", display::CVariantVector::Make({CVariant(1), CVariant(2.0F)}), false},
        {"another upper bound", display::CVariantVector::Make({CVariant(1.0), CVariant(3.0)}), true},
        {"a second range", display::CVariantVector::Make({CVariant(1.0), CVariant(3.0), CVariant(5.0), CVariant(6.0)}),
         true},
        {"the ranges in another order",
         display::CVariantVector::Make({CVariant(5.0), CVariant(6.0), CVariant(1.0), CVariant(3.0)}), true},
        {"a non-array keeps the lists", CVariant(7), false},
        {"an empty bound takes the type limit", display::CVariantVector::Make({CVariant(), CVariant(3.0)}), true},
        {"the limit written out is the same",
         display::CVariantVector::Make({CVariant(-std::numeric_limits<double>::max()), CVariant(3.0)}), false},
        {"no ranges", display::CVariantVector::Make({}), true},
        {"no ranges again", display::CVariantVector::Make({}), false},
        {"a NaN bound", display::CVariantVector::Make({CVariant(nan), CVariant(1.0)}), true},
        {"a NaN bound equals nothing, not even itself", display::CVariantVector::Make({CVariant(nan), CVariant(1.0)}),
         true},
    };
    auto control = Control(2);
    for (const SStep& step : steps)
        EXPECT_EQ(control->SetRanges(step.ranges), step.changed) << step.what;

    // The signed list is compared the same way: equal pairs answer false, and a changed bound
    // answers true.
    auto integer = Control(3);
    integer->SetRanges(display::CVariantVector::Make({CVariant(4), CVariant(6)}));
    EXPECT_FALSE(integer->SetRanges(display::CVariantVector::Make({CVariant(4), CVariant(6)}))) << "signed, the same";
    EXPECT_TRUE(integer->SetRanges(display::CVariantVector::Make({CVariant(4), CVariant(7)}))) << "signed, another";
}

// ParseSignedText and ParseUnsignedText read the text as decimal when it is all decimal digits,
// otherwise as hexadecimal with or without "0x", so "12abc" is 0x12abc = 76476. A leading newline,
// an inner blank and values beyond 32 bits fail, and the unsigned reader refuses a minus sign.
TEST(RangeNumbers, TextsReadAsTheRangeCheckReadsThem)
{
    struct SCase {
        const char16_t* text;
        std::optional<LONG> signedValue;
        std::optional<ULONG> unsignedValue;
    };
    const SCase cases[] = {
        {u"12", 12, 12U},
        {u"0", 0, 0U},
        {u"12abc", 0x12abc, 0x12abcU},
        {u"0x", std::nullopt, std::nullopt},
        {u"0x1f", 31, 31U},
        {u"-10", -10, std::nullopt},
        {u"+10", 10, 10U},
        {u"1 2", std::nullopt, std::nullopt},
        {u"\n5", std::nullopt, std::nullopt},
        {u"-2147483648", -2147483647 - 1, std::nullopt},
        {u"-2147483649", std::nullopt, std::nullopt},
        {u"4294967296", std::nullopt, std::nullopt},
        {u"99999999999999999999999999", std::nullopt, std::nullopt},
        {u"-99999999999999999999999999", std::nullopt, std::nullopt},
        {u"-0DDDDDDDDDDDDDDDDDDDDDDDD", std::nullopt, std::nullopt},
    };
    for (const SCase& test : cases) {
        LONG signedValue = 0;
        ULONG unsignedValue = 0;
        const bool signedRead = display::ParseSignedText(test.text, signedValue);
        EXPECT_EQ(signedRead ? std::optional<LONG>(signedValue) : std::nullopt, test.signedValue)
            << "signed " << Narrow(test.text);
        const bool unsignedRead = display::ParseUnsignedText(test.text, unsignedValue);
        EXPECT_EQ(unsignedRead ? std::optional<ULONG>(unsignedValue) : std::nullopt, test.unsignedValue)
            << "unsigned " << Narrow(test.text);
    }

    // ParseRangeDouble needs the whole text, outer blanks aside, to be a decimal number with a
    // leading digit. ".0", hexadecimal, trailing letters, an empty text and an underflow such as
    // 1e-400 are refused.
    const std::pair<const char16_t*, std::optional<double>> doubles[] = {
        {u" 1.5e3\t", 1500.0}, {u"-0.0", -0.0}, {u".0", std::nullopt}, {u"1e-400", std::nullopt},
        {u"0x10", std::nullopt}, {u"1.5x", std::nullopt}, {u"", std::nullopt},
    };
    for (const auto& [text, expected] : doubles) {
        double value = 0.0;
        const bool read = display::ParseRangeDouble(text, value);
        EXPECT_EQ(read ? std::optional<double>(value) : std::nullopt, expected) << "double " << Narrow(text);
    }
}

} // namespace
