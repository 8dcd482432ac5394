#pragma once
// The user locale's number, date and time settings as the display controls
// read them: one module-wide copy per deliverable, filled from the regional
// settings (plat::CComLocale::Current()) the first time a display item is
// made. A setting the locale leaves empty stays empty and is read again at
// the next fill; one that cannot be read takes its fallback.
#include "platform/com/ComLocale.h"

#include <string>

namespace display {

struct CLocaleSettings {
    std::u16string decimalSeparator;
    std::u16string thousandsSeparator;
    std::u16string shortDateFormat;
    std::u16string timeFormat;
    std::u16string dateSeparator;
    std::u16string timeSeparator;
    std::u16string amDesignator;
    std::u16string pmDesignator;

    // Fills every setting that is still empty from `locale`.
    void Fill(const plat::CComLocale& locale);
    // The first character of the separator, "." or "," while it is empty.
    char16_t DecimalChar() const;
    char16_t ThousandsChar() const;
};

// The deliverable's settings.
CLocaleSettings& ModuleLocaleSettings();
// Fills the deliverable's settings from the current regional settings.
void InitLocaleSettings();
// The decimal point of the C library's current locale, which its number
// reading and printing use.
char RuntimeDecimalPoint();

} // namespace display
