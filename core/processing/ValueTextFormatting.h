#pragma once
// The display text of a run-time variable's value, as the processing model
// shows it in unit texts, compares it with a request's unit and puts it into
// prompts: scaled numbers in the type's display format, enumerator and
// element descriptions, bit patterns, texts (EUC and visible strings as
// ASCII ones; octet strings show none), masked passwords, dates and
// date-times in the user's date and time pictures.
//
// Display formats from the description are used only when they hold one
// conversion that suits the value; otherwise the number's default text is
// shown. Texts are not cut.
#include "core/values/StrPP.h"

#include <cstdint>
#include <ctime>

class CDDVariable;

// Throws ECommonException 2100 ("Tessary.DLL") for a Time variable; a value
// that does not convert to what the type's kind needs throws the value's
// conversion error.
CStrPP FormatVariableValue(const CDDVariable& variable);

// dd-mm-yyyy of a count of seconds since 1 January 1970, in UTC.
CStrPP FormatDate(std::int64_t seconds);

// strftime formats (in the Windows run time's notation, "%#d" for a day
// without leading zero) for a user's short-date and time picture.
CStrPP ConvertDatePattern(const CStrPP& picture);
CStrPP ConvertTimePattern(const CStrPP& picture);

// The date and time in the user's short-date and time pictures, separated by
// one blank. The pictures default to "MM/dd/yyyy" and "HH:mm:ss": 24-hour,
// since a 12-hour picture without its "tt" marker shows an afternoon as a
// morning.
CStrPP FormatLocaleDateTime(const std::tm& fields, const CStrPP& datePicture = "MM/dd/yyyy",
                            const CStrPP& timePicture = "HH:mm:ss");
