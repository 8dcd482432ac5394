// The display controls' number and date-time texts on any input: the first
// byte picks the user's format (United States, invariant, or German with
// "dd.MM.yyyy" and a decimal comma), the second a data type, the next eight
// a packed value; the rest is a Windows-1252 text given to the number
// routines, as a float format and to the date-time reading of every type.
#include "display/base/DateTimeValue.h"
#include "display/base/NumberText.h"
#include "platform/base/CodePage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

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
    return 0;
}
