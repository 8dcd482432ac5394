#pragma once
// The types that COM and OLE Automation signatures are written in, beyond
// the Windows scalar types.
#include "platform/base/WinTypes.h"

#include <cstdint>

using OLECHAR = char16_t;
using LPOLESTR = OLECHAR*;
using LPCOLESTR = const OLECHAR*;
// A BSTR points at the first character; the byte length sits in the four
// bytes before it and a zero character follows the text.
using BSTR = OLECHAR*;

// The automation boolean: -1 and 0 in 16 bits. A type of its own, not a
// 16-bit integer, so that signatures tell it apart from SHORT and the
// dispatch tables give it VT_BOOL; it converts to integers as they do.
enum VARIANT_BOOL : std::int16_t {
    VARIANT_FALSE = 0,
    VARIANT_TRUE = -1,
};

using VARTYPE = std::uint16_t;
using DISPID = std::int32_t;
using MEMBERID = DISPID;
using LCID = std::uint32_t;
using SCODE = std::int32_t;
// Days since 1899-12-30, the time of day as the fraction.
using DATE = double;

constexpr LCID LOCALE_SYSTEM_DEFAULT = 0x0800;
constexpr LCID LOCALE_USER_DEFAULT = 0x0400;
constexpr LCID LOCALE_INVARIANT = 0x007F;

// Currency: a 64-bit integer counting ten-thousandths. Like DECIMAL it is
// a plain aggregate (it sits in VARIANT's union): value-initialise it ({}).
struct CY {
    LONGLONG int64;
};

// A 96-bit unsigned integer, a sign and a power-of-ten scale (0 to 28).
struct DECIMAL {
    USHORT wReserved;
    BYTE scale;
    BYTE sign; // DECIMAL_NEG or 0
    ULONG Hi32;
    ULONGLONG Lo64;
};
constexpr BYTE DECIMAL_NEG = 0x80;
