#pragma once
// What every display control takes from its base library: the limits and
// gaps of a row (label, value, status icon, unit; pixels), the status-icon
// width a control stores for all, the spellings of infinite range limits,
// and the recognition of not-a-number value texts.
#include "platform/com/WinTypes.h"

#include <string_view>

class CQVDtmBase {
public:
    static constexpr int ciMinLabelLength = 80;
    static constexpr int ciMinControlLength = 80;
    // Also the width of a link label.
    static constexpr int ciMinUnitLength = 40;
    // Also the height of a link label.
    static constexpr int ciMinControlHeight = 21;
    static constexpr int ciMaxControlLength = 300;

    // Between label and value: 4; between value and status icon: 2;
    // between status icon and unit: 2.
    static LONG GetDefDistanceLabelControl();
    static LONG GetDefDistanceControlIcon();
    static LONG GetDefDistanceIconUnit();
    // The status-icon width: 16 until a control stores the width of its
    // icon window. One value for the whole process.
    static LONG GetDefIcondx();
    static void SetDefIcondx(LONG dx);

    static constexpr std::u16string_view ccInfinitePlus = u"Infinity";
    static constexpr std::u16string_view ccInfinitePlusShort = u"INF";
    static constexpr std::u16string_view ccInfiniteMinus = u"-Infinity";
    static constexpr std::u16string_view ccInfiniteMinusShort = u"-INF";
    static constexpr std::u16string_view ccNotANumber = u"NaN";

    // Non-zero for the texts a number conversion gives a NaN or an infinity:
    // the mini-COM's "1.#INF", "-1.#INF", "1.#QNAN", "-1.#IND" and the C
    // library's "inf", "-inf", "nan", "-nan". `shown` then receives the text
    // to show in a new BSTR the caller frees: the short infinity spelling
    // (which the range check accepts) or ccNotANumber. For any other text
    // the answer is 0 and `shown` is set to null. `shown` may be null.
    static int isNaN(LPCOLESTR text, BSTR* shown);
};
