#pragma once
// Conversions between automation values and the object model's values,
// shared by every wrapper: texts through the ANSI code page (Windows-1252),
// booleans as -1 and 0, and the typed value (CDDCommonVariant) as a VARIANT
// and back.
#include "core/values/DDCommonVariant.h"
#include "core/values/StrPP.h"
#include "platform/com/Variant.h"

// A new BSTR of the text.
BSTR TextToBSTR(const CStrPP& text);
// The text of a BSTR; a null BSTR gives the empty text.
CStrPP BSTRToText(BSTR text);
// As TextToBSTR, but every byte from 0x80 up becomes the code unit of the
// same value (Latin-1): unit texts keep "°" and its neighbours whatever the
// code page makes of them.
BSTR TextToBSTRLatin1(const CStrPP& text);
// The text of a BSTR that TextToBSTRLatin1 made: every code unit is the byte
// of the same value; a BSTR with a code unit from 0x100 up goes through the
// code page as BSTRToText.
CStrPP BSTRLatin1ToText(BSTR text);
// Stores a new BSTR of `text` in `slot` after freeing the string the slot
// held: callers pass it empty or holding a string they give up.
HRESULT StoreText(BSTR* slot, const CStrPP& text);

// The value as a VARIANT of the type its kind gives (Byte as a signed 8-bit
// VT_I4, UnsignedLong and UnsignedInteger as their 32 bits in a VT_I4,
// DateTime as its count in a VT_R8, Null as VT_EMPTY). The destination is
// cleared first, and keeps its value when that fails. Throws what the value's
// getters throw (a pointer value).
HRESULT CommonVariantToVariant(const CDDCommonVariant& value, VARIANT* destination);

// A value of the requested kind from any VARIANT: Integer gives a Long,
// DateTime a Double, Byte an Integer, UnsignedInteger an UnsignedLong, Null
// and unknown kinds a Null value. A source that cannot be converted gives a
// zero of the requested kind (the empty text for String).
CDDCommonVariant VariantToCommonVariant(const VARIANT& source, i_enumVariantType type);
