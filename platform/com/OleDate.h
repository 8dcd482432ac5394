#pragma once
// Automation dates (DATE): days since 1899-12-30 with the time of day as
// the fraction; for days before that the fraction still counts forward
// from midnight (-1.25 is 1899-12-29 06:00). Valid from year 100 to 9999.
#include "platform/com/ComLocale.h"
#include "platform/com/WinTypes.h"

#include <string>
#include <string_view>

namespace plat {

struct SDateFields {
    int year = 1899;
    int month = 12;
    int day = 30;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int weekday = 6; // 0 = Sunday
};

bool IsValidDate(DATE date);
// False outside the valid range; seconds are rounded to the nearest.
bool DateToFields(DATE date, SDateFields& fields);
// False for fields that name no date or time.
bool FieldsToDate(const SDateFields& fields, DATE& date);

// The locale's short date, then its time; the date alone when the time is
// midnight, the time alone on day 0.
bool DateToText(DATE date, const CComLocale& locale, std::u16string& text);
// A date in the locale's order (or year first with four digits), a time
// with optional seconds and AM/PM designator, or both.
bool TextToDate(std::u16string_view text, const CComLocale& locale, DATE& date);

} // namespace plat
