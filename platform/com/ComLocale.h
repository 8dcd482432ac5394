#pragma once
// The regional settings that automation conversions and the display
// controls use (decimal and thousands separators, date order, time form,
// date and time pictures, the words for booleans).
// They come from this object only, never from the process environment: the
// default is the United States form Windows ships with, and a program or a
// test installs another one.
#include <string>

namespace plat {

enum class EDateOrder { MonthDayYear, DayMonthYear, YearMonthDay };

class CComLocale {
public:
    char16_t decimalSeparator = u'.';
    char16_t thousandsSeparator = u',';
    char16_t dateSeparator = u'/';
    char16_t timeSeparator = u':';
    EDateOrder dateOrder = EDateOrder::MonthDayYear;
    // false: 12-hour clock with the AM and PM designators.
    bool use24HourClock = false;
    std::u16string amDesignator = u"AM";
    std::u16string pmDesignator = u"PM";
    // Pictures in the Windows syntax (d, M, y; h, H, m, s, tt).
    std::u16string shortDatePicture = u"M/d/yyyy";
    std::u16string timeFormatPicture = u"h:mm:ss tt";
    std::u16string trueText = u"True";
    std::u16string falseText = u"False";

    static const CComLocale& UnitedStates();
    // '.' decimal separator, no thousands grouping, ISO dates, 24-hour clock
    // ("yyyy-MM-dd", "HH:mm:ss").
    static const CComLocale& Invariant();

    static const CComLocale& Current();
    // Installs a locale (nullptr restores the default); returns the previous one.
    static const CComLocale* Install(const CComLocale* locale);
};

class CScopedComLocale {
public:
    explicit CScopedComLocale(const CComLocale& locale) : m_previous(CComLocale::Install(&locale)) {}
    ~CScopedComLocale() { CComLocale::Install(m_previous); }
    CScopedComLocale(const CScopedComLocale&) = delete;
    CScopedComLocale& operator=(const CScopedComLocale&) = delete;

private:
    const CComLocale* m_previous;
};

} // namespace plat
