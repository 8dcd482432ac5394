/*
 * Fills the module-wide locale settings from a plat::CComLocale, one setting at a time. A setting
 * that already holds text keeps it, a single-character setting comes over as a one-character text,
 * and a text too long for its read buffer is replaced by a fixed fallback. Separately reads the C
 * library's current decimal point.
 */
#include "display/base/LocaleSettings.h"

#include <clocale>
#include <string_view>

namespace display {

namespace {

// A setting read into a buffer of `size` characters, its terminator
// included: a longer text fails the read and takes the fallback.
void ReadSetting(std::u16string& setting, std::u16string_view text, std::size_t size, std::u16string_view fallback)
{
    if (!setting.empty())
        return;
    // Size 4 takes at most 3 characters, so a 4-character decimal separator gives ".". An empty
    // text is assigned as it is, so the setting stays empty for the next fill.
    setting = text.size() < size ? text : fallback;
}

std::u16string_view CharText(const char16_t& c)
{
    // A zero character gives an empty text, not a one-character text holding the terminator.
    return c ? std::u16string_view(&c, 1) : std::u16string_view();
}

} // namespace

void CLocaleSettings::Fill(const plat::CComLocale& locale)
{
    ReadSetting(decimalSeparator, CharText(locale.decimalSeparator), 4, u".");
    ReadSetting(thousandsSeparator, CharText(locale.thousandsSeparator), 4, u",");
    ReadSetting(shortDateFormat, locale.shortDatePicture, 500, u"mm/dd/yyyy");
    ReadSetting(timeFormat, locale.timeFormatPicture, 500, u"hh:mm:ss");
    ReadSetting(dateSeparator, CharText(locale.dateSeparator), 500, u"/");
    ReadSetting(timeSeparator, CharText(locale.timeSeparator), 500, u":");
    ReadSetting(amDesignator, locale.amDesignator, 500, u"AM");
    ReadSetting(pmDesignator, locale.pmDesignator, 500, u"PM");
}

char16_t CLocaleSettings::DecimalChar() const
{
    return decimalSeparator.empty() ? u'.' : decimalSeparator.front();
}

char16_t CLocaleSettings::ThousandsChar() const
{
    return thousandsSeparator.empty() ? u',' : thousandsSeparator.front();
}

CLocaleSettings& ModuleLocaleSettings()
{
    // Made on the first call, so every caller shares this one copy.
    static CLocaleSettings settings;
    return settings;
}

void InitLocaleSettings()
{
    ModuleLocaleSettings().Fill(plat::CComLocale::Current());
}

char RuntimeDecimalPoint()
{
    const std::lconv* conventions = std::localeconv();
    return conventions && conventions->decimal_point && conventions->decimal_point[0]
               ? conventions->decimal_point[0]
               : '.';
}

} // namespace display
