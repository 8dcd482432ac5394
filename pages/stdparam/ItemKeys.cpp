/*
 * Builds and reads the item keys that name the standard page's item controls. The builders join a
 * definition name, a marker, "^X" and a number padded by KeyNumber, plus "^I" and a second number
 * for two-level items. The readers work in two ways: NumberAfter takes the first marker anywhere
 * in the key and raises automation errors for malformed numbers, while MenuPositionInKey accepts
 * only a key that starts with the exact name and rebuilds it to confirm it. FindItemIndex finds an
 * object's position in its menu or edit display by definition ID.
 */
#include "pages/stdparam/ItemKeys.h"

#include "host/documents/WrapperRead.h"
#include "pages/PlotwidgetsError.h"
#include "pages/stdparam/LateBound.h"
#include "platform/com/AutomationError.h"
#include "platform/com/ComErrors.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace {

// The marker strings are compared literally, so the builders and the readers must use the same
// spellings.
constexpr std::u16string_view kItemMarker = u"^X";
constexpr std::u16string_view kSubItemMarker = u"^I";
constexpr std::u16string_view kMenuItemMarker = u"^MenuItem";
constexpr std::u16string_view kRecordMarker = u"^REC";
// Positions of 32 bits that no sign or overflow can make ambiguous.
constexpr std::size_t kMaxPositionDigits = 9;

// The pattern "0000".
std::u16string KeyNumber(std::int32_t number)
{
    // The magnitude is taken in 64 bits so that INT32_MIN (-2147483648) does not overflow; 0
    // yields no digits and is padded to "0000".
    const std::int64_t magnitude = std::abs(static_cast<std::int64_t>(number));
    std::u16string digits;
    for (std::int64_t rest = magnitude; rest > 0; rest /= 10)
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + rest % 10));
    if (digits.size() < 4)
        digits.insert(0, 4 - digits.size(), u'0');
    return number < 0 ? u"-" + digits : digits;
}

std::u16string Key(std::u16string_view name, std::u16string_view marker, std::int32_t item)
{
    // Example: Key(u"V", u"^EditItem", 12) gives "V^EditItem^X0012".
    return std::u16string(name) + std::u16string(marker) + std::u16string(kItemMarker) + KeyNumber(item);
}

std::u16string TwoLevelKey(std::u16string_view name, std::u16string_view marker, std::int32_t item, std::int32_t sub)
{
    return Key(name, marker, item) + std::u16string(kSubItemMarker) + KeyNumber(sub);
}

[[noreturn]] void RaiseKeyError(std::uint32_t number, const char16_t* description)
{
    // Raises the VB-style error number under the widget library's source, as a late-bound caller
    // would see it.
    throw plat::EAutomationError(VbError(number), plotwidgets::kPlotwidgetsSource, description);
}

std::int32_t ParseKeyNumber(std::u16string_view text)
{
    // A lone "-" or an empty text leaves no digits and raises type mismatch (13); so does any
    // non-digit, including a "+".
    const bool negative = !text.empty() && text.front() == u'-';
    const std::u16string_view digits = negative ? text.substr(1) : text;
    if (digits.empty())
        RaiseKeyError(kVbTypeMismatch, u"Type mismatch");
    std::int64_t magnitude = 0;
    for (const char16_t c : digits) {
        if (c < u'0' || c > u'9')
            RaiseKeyError(kVbTypeMismatch, u"Type mismatch");
        magnitude = magnitude * 10 + (c - u'0');
        // The loop stops once the magnitude passes 2^31, so no run of digits can overflow the
        // 64-bit accumulator.
        if (magnitude > static_cast<std::int64_t>(std::numeric_limits<std::int32_t>::max()) + 1)
            RaiseKeyError(kVbOverflow, u"Overflow");
    }
    const std::int64_t number = negative ? -magnitude : magnitude;
    // The magnitude 2^31 is valid only with a minus sign: "-2147483648" parses, "2147483648"
    // raises overflow (6).
    if (number > std::numeric_limits<std::int32_t>::max())
        RaiseKeyError(kVbOverflow, u"Overflow");
    return static_cast<std::int32_t>(number);
}

std::int32_t NumberAfter(std::u16string_view key, std::u16string_view marker)
{
    // Only the first occurrence counts; in "Rec^REC^X0001^I0012" the "^X" search reads "0001" and
    // stops at "^", giving 1, and the "^I" search gives 12.
    const std::size_t at = key.find(marker);
    if (at == std::u16string_view::npos)
        return -1;
    const std::u16string_view rest = key.substr(at + marker.size());
    return ParseKeyNumber(rest.substr(0, rest.find(u'^')));
}

// The definition IDs of a menu's or an edit display's items, in order.
template <typename List, typename Item>
std::int32_t PositionIn(List* items, std::int32_t id)
{
    // Linear search that returns the first item whose definition ID matches.
    const LONG count = WrapperRead(items, &List::get_Count);
    for (LONG position = 0; position < count; ++position) {
        const plat::CComPtr<Item> item = WrapperRead(items, &List::get_Item, position);
        const plat::CComPtr<ICDDDefinition> definition = WrapperRead(item.Get(), &Item::get_Definition);
        if (WrapperRead(definition.Get(), &ICDDDefinition::get_ID) == id)
            return position;
    }
    return -1;
}

} // namespace

std::u16string MenuItemKey(std::u16string_view name, std::int32_t item)
{
    return Key(name, kMenuItemMarker, item);
}

std::u16string RecordItemKey(std::u16string_view name, std::int32_t item, std::int32_t member)
{
    return TwoLevelKey(name, kRecordMarker, item, member);
}

// The member number goes after "^X", so KeyItemNumber reads the member and KeySubItemNumber the
// item.
std::u16string WriteAsOneItemKey(std::u16string_view name, std::int32_t member, std::int32_t item)
{
    return TwoLevelKey(name, u"^WAO", member, item);
}

std::u16string EditItemKey(std::u16string_view name, std::int32_t item)
{
    return Key(name, u"^EditItem", item);
}

std::u16string DisplayItemKey(std::u16string_view name, std::int32_t item)
{
    return Key(name, u"^DisplayItem", item);
}

std::int32_t KeyItemNumber(std::u16string_view key)
{
    return NumberAfter(key, kItemMarker);
}

std::int32_t KeySubItemNumber(std::u16string_view key)
{
    return NumberAfter(key, kSubItemMarker);
}

bool IsRecordKey(std::u16string_view key)
{
    // The marker may appear anywhere in the key, including inside the name.
    return key.find(kRecordMarker) != std::u16string_view::npos;
}

bool IsEditItemKey(std::u16string_view key)
{
    return key.find(u"^EditItem") != std::u16string_view::npos;
}

std::int32_t MenuPositionInKey(std::u16string_view key, std::u16string_view name)
{
    // Menu-item keys are tried first, then record keys; a key matching neither head returns -1.
    for (const std::u16string_view marker : {kMenuItemMarker, kRecordMarker}) {
        const std::u16string head = std::u16string(name) + std::u16string(marker) + std::u16string(kItemMarker);
        if (!key.starts_with(head))
            continue;
        const std::u16string_view rest = key.substr(head.size());
        const std::u16string_view digits = rest.substr(0, rest.find(u'^'));
        // At most nine plain digits, with no sign, so ParseKeyNumber cannot raise overflow here; a
        // malformed key yields -1 instead of an error.
        if (digits.empty() || digits.size() > kMaxPositionDigits
            || !std::all_of(digits.begin(), digits.end(), [](char16_t c) { return c >= u'0' && c <= u'9'; }))
            return -1;
        const std::int32_t position = ParseKeyNumber(digits);
        // What follows the number is the member's for a record, nothing for a menu item.
        const std::u16string_view after = rest.substr(digits.size());
        // A record key must continue with "^I"; a menu-item key must end right after its digits.
        const bool whole = marker == kRecordMarker ? after.starts_with(kSubItemMarker) : after.empty();
        // Rebuilding the key rejects non-canonical padding: "Device^MenuItem^X3" parses 3 but
        // rebuilds as "...^X0003", so it returns -1, as does "^X00003".
        return whole && Key(name, marker, position) == key.substr(0, head.size() + digits.size()) ? position : -1;
    }
    return -1;
}

std::int32_t FindItemIndex(ICDDObject& container, ICDDObject& object)
{
    const plat::CComPtr<ICDDDefinition> containerDefinition = WrapperRead(&container, &ICDDObject::get_Definition);
    const i_enumDDObjectKind kind = WrapperRead(containerDefinition.Get(), &ICDDDefinition::get_Kind);
    const plat::CComPtr<ICDDDefinition> definition = WrapperRead(&object, &ICDDObject::get_Definition);
    const std::int32_t id = WrapperRead(definition.Get(), &ICDDDefinition::get_ID);
    // Only menus and edit displays are searched; for any other container kind the result is -1.
    if (kind == i_ddoKMenuDef) {
        const plat::CComPtr<ICDDMenu> menu = WrapperRead(&container, &ICDDObject::get_CastToMenu);
        const plat::CComPtr<ICDDMenuItemList> items = WrapperRead(menu.Get(), &ICDDMenu::get_MenuItems);
        return PositionIn<ICDDMenuItemList, ICDDMenuItem>(items.Get(), id);
    }
    if (kind == i_ddoKEditDisplayDef) {
        const plat::CComPtr<ICDDEditDisplay> display = WrapperRead(&container, &ICDDObject::get_CastToEditDisplay);
        const plat::CComPtr<ICDDEditDisplayItemList> items =
            WrapperRead(display.Get(), &ICDDEditDisplay::get_EditItems);
        return PositionIn<ICDDEditDisplayItemList, ICDDEditDisplayItem>(items.Get(), id);
    }
    return -1;
}
