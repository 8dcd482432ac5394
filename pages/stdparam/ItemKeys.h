#pragma once
// The item keys of the standard page: every item control of a page is
// named by the key of what it shows, so that the edit code finds the item's
// place in its menu, edit display, record or write-as-one group again. A
// key is the definition name of the item's object, a marker, "^X" and the
// item's number; two-level items add "^I" and a second number. Numbers
// have at least four digits ("0000": 3 is "0003", 12345 stays "12345", -3
// is "-0003").
//
//   MenuItemKey(u"Device", 3)            "Device^MenuItem^X0003"
//   RecordItemKey(u"Rec", 1, 12)         "Rec^REC^X0001^I0012"
//   WriteAsOneItemKey(u"M", 2, 1)        "M^WAO^X0002^I0001"
//   EditItemKey(u"V", 0)                 "V^EditItem^X0000"
//   DisplayItemKey(u"V", 7)              "V^DisplayItem^X0007"
//
// The markers are searched from the key's first character, so a name that
// itself holds "^X" or "^I" decides what the key reads as.
#include "core/automation/WrapperInterfaces.h"

#include <cstdint>
#include <string>
#include <string_view>

std::u16string MenuItemKey(std::u16string_view name, std::int32_t item);
std::u16string RecordItemKey(std::u16string_view name, std::int32_t item, std::int32_t member);
std::u16string WriteAsOneItemKey(std::u16string_view name, std::int32_t member, std::int32_t item);
std::u16string EditItemKey(std::u16string_view name, std::int32_t item);
std::u16string DisplayItemKey(std::u16string_view name, std::int32_t item);

// The number after the first "^X" (or "^I"): the digits, with a leading
// "-", up to the next "^" or the key's end, however many there are. -1
// when the key has no marker; type mismatch (13) when no number follows
// it, overflow (6) for one beyond 32 bits.
std::int32_t KeyItemNumber(std::u16string_view key);
std::int32_t KeySubItemNumber(std::u16string_view key);
bool IsRecordKey(std::u16string_view key);
bool IsEditItemKey(std::u16string_view key);
// The menu position that a key MenuItemKey or RecordItemKey made of
// `name` carries; -1 for any other key, also one of a longer name that
// begins with `name`.
std::int32_t MenuPositionInKey(std::u16string_view key, std::u16string_view name);

// The 0-based position of `object` among the items of `container` (a menu's
// menu items, an edit display's edit items) by the ID of its definition; -1
// when it is not there or the container is neither.
std::int32_t FindItemIndex(ICDDObject& container, ICDDObject& object);
