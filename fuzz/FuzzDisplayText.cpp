// The display controls' number and date-time texts on any input: the first
// byte picks the user's format (United States, invariant, or German with
// "dd.MM.yyyy" and a decimal comma), the second a data type, the next eight
// a packed value; the rest is a Windows-1252 text given to the number
// routines, as a float format and to the date-time reading of every type.
// The range check takes the same input: the second byte also picks the data
// type of the checked value, the first the count of range elements, each
// of the eight packed bytes one element (empty, a small integer, a large
// real, the text, or the packed value in the VARIANT type of a date), and
// the text is the value checked.
#include "display/base/DateTimeValue.h"
#include "display/base/NumberText.h"
#include "display/base/RangeDisplayCtrl.h"
#include "display/base/VariantVector.h"
#include "platform/base/CodePage.h"
#include "platform/outside/guimodel/TableGuiModel.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

namespace {

struct SUserFormat {
    display::CLocaleSettings settings;
    const char16_t* timeSeparator;
};

SUserFormat UserFormat(std::uint8_t choice)
{
    plat::CComLocale locale = plat::CComLocale::UnitedStates();
    switch (choice % 3) {
    case 1:
        locale = plat::CComLocale::Invariant();
        break;
    case 2:
        locale.decimalSeparator = u',';
        locale.thousandsSeparator = u'.';
        locale.shortDatePicture = u"dd.MM.yyyy";
        locale.timeFormatPicture = u"HH:mm:ss";
        break;
    default:
        break;
    }
    SUserFormat format{.settings = {}, .timeSeparator = u":"};
    format.settings.Fill(locale);
    return format;
}

constexpr LONG kTypes[] = {display::kDateType, display::kTimeType, display::kDateAndTimeType,
                           display::kTimeValueType, display::kDurationType, 12};

void CheckNumberText(const std::u16string& text, const display::CLocaleSettings& settings, LONG flag)
{
    std::u16string normalized = text;
    display::NormalizeNumberText(normalized, settings);
    if (normalized.size() > text.size())
        std::abort();
    display::IsValidNumberText(text, settings);
    double value = 0.0;
    display::ParseDoubleText(text, value, settings);
    std::u16string shown;
    display::FormatFloat(plat::CVariant(value), text, flag, 7, 3, shown, settings);
    display::FormatFloat(plat::CVariant(value), u"", flag, 7, 3, shown, settings);
    if (shown.size() > 400)
        std::abort();
}

void CheckDateTimeText(const std::u16string& text, const SUserFormat& format)
{
    const display::CLocaleSettings& settings = format.settings;
    for (const LONG type : kTypes) {
        display::CDateTimeValue value;
        if (value.Parse(type, text, settings.shortDateFormat, settings.timeFormat, format.timeSeparator,
                        settings.amDesignator, settings.pmDesignator))
            value.Format(type, settings.shortDateFormat, settings.timeFormat, settings.amDesignator,
                         settings.pmDesignator);
    }
}

void CheckPackedValue(std::uint64_t bits, LONG type, const display::CLocaleSettings& settings)
{
    const plat::CVariant forms[] = {plat::CVariant(static_cast<ULONG>(bits)), plat::CVariant(static_cast<ULONGLONG>(bits)),
                                    plat::CVariant(static_cast<LONGLONG>(bits))};
    for (const plat::CVariant& packed : forms) {
        display::CDateTimeValue value;
        if (value.FromVariant(type, packed))
            value.Format(type, settings.shortDateFormat, settings.timeFormat, settings.amDesignator,
                         settings.pmDesignator);
    }
}

// One type of each range class, and the date and time types.
constexpr LONG kRangeTypes[] = {1, 2, 3, 6, 7, 10, 24, 20, 21, 22, 23, 43, 26, 27, 42, 13};

plat::CVariant RangeElement(std::uint8_t choice, std::uint64_t bits, const std::u16string& text)
{
    switch (choice % 6) {
    case 1:
        return plat::CVariant(static_cast<LONG>(static_cast<std::int8_t>(choice)) * 3);
    case 2:
        return plat::CVariant(static_cast<double>(choice) * 1e306);
    case 3:
        return plat::CVariant(text.c_str());
    case 4:
        return plat::CVariant(static_cast<ULONG>(bits));
    case 5:
        return bits & 1 ? plat::CVariant(static_cast<LONGLONG>(bits)) : plat::CVariant(static_cast<ULONGLONG>(bits));
    default:
        return plat::CVariant();
    }
}

void CheckRanges(const std::uint8_t* data, std::uint64_t bits, const std::u16string& text,
                 const display::CLocaleSettings& settings)
{
    const LONG type = kRangeTypes[data[1] % std::size(kRangeTypes)];
    const auto model = plat::CreateComObject<guimodel::CTableGuiModel>();
    model->SetItemInformation(u"V", {.kind = type, .access = 3});
    model->SetItemType(u"V", {.dataType = type, .itemSize = 4, .itemAttribute = 1, .text1 = u"", .text2 = u""});
    model->SetItemDetails(u"V", {.format = u"", .text2 = u"", .value1 = 0, .text3 = u"", .formatFlag = 0});
    display::CRangeDisplayCtrl control;
    control.GetMainItem().QueryItemInfo(u"V", 1, static_cast<IGuiModel*>(model.Get()));
    control.InitTypeLimits(type);
    control.IsInRange(text, 16, settings);
    std::vector<plat::CVariant> elements;
    for (std::size_t i = 0; i < (data[0] / 3U) % 9U; ++i)
        elements.push_back(RangeElement(data[2 + i], bits, text));
    control.SetRanges(display::CVariantVector::Make(elements, data[1] & 0x80 ? 1 : 0));
    control.IsInRange(text, 16, settings);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 10)
        return 0;
    const SUserFormat format = UserFormat(data[0]);
    const LONG type = kTypes[data[1] % std::size(kTypes)];
    std::uint64_t bits = 0;
    std::memcpy(&bits, data + 2, sizeof bits);
    const std::u16string text = plat::Cp1252ToUtf16(std::string_view(reinterpret_cast<const char*>(data + 10), size - 10));

    CheckNumberText(text, format.settings, data[1] & 1);
    CheckDateTimeText(text, format);
    CheckPackedValue(bits, type, format.settings);
    CheckRanges(data, bits, text, format.settings);
    return 0;
}
