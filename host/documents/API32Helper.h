#pragma once
// GUIDs as the host writes them (API32Helper): invoke ids, user ids and job
// ids are new GUIDs in their 36-character text form.
#include "platform/com/Guid.h"

#include <string>

// True when a new GUID was made into `guid`.
bool API32Helper_CreateGuid(GUID& guid);
// The 38-character registry form, "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", upper case.
std::u16string API32Helper_GuidToString(const GUID& guid);
// A new GUID as text, without its braces unless `keepBraces`; "" when none
// could be made.
std::u16string API32Helper_NewGuidString(bool keepBraces = false);
