// Style words, ids, window procedures, user data, properties and text.
#include "platform/ui/Windowing.h"

#include "platform/ui/AtomTable.h"
#include "platform/ui/Atoms.h"
#include "platform/ui/WindowInternals.h"
#include "platform/ui/WindowManager.h"

#include <optional>
#include <string>

using plat::CWindow;
using plat::CWindowManager;

namespace {

// The atom a property name stands for: MAKEINTATOM's number, or the atom of
// a name as text (0 for a name without one, which no property has).
ATOM PropertyAtom(LPCWSTR name)
{
    if (const std::optional<ATOM> number = plat::CAtomTable::NumberIn(name))
        return *number;
    return plat::CAtomTable::Global().Find(name);
}

LONG ChangeStyleWord(CWindow& window, int index, LONG value)
{
    DWORD& word = index == GWL_STYLE ? window.style : window.exStyle;
    STYLESTRUCT change{word, static_cast<DWORD>(value)};
    plat::detail::Deliver(window, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
    // Read after WM_STYLECHANGING, so a style the procedure set during that message is what gets
    // reported as the old value.
    const DWORD previous = word;
    // Whether a window is a child is SetParent's business: the tree depends on it.
    if (index == GWL_STYLE)
        change.styleNew = (change.styleNew & ~WS_CHILD) | (previous & WS_CHILD);
    word = change.styleNew;
    // Only a change to visible re-marks the paint path, so the paint pass reaches the window;
    // hiding leaves the marks as they are.
    if (index == GWL_STYLE && (word & WS_VISIBLE) && !(previous & WS_VISIBLE))
        plat::detail::RemarkPaintPath(window);
    // WM_STYLECHANGED carries the old word and the new word as stored, after the handler's edit
    // and the WS_CHILD rule.
    change.styleOld = previous;
    plat::detail::Deliver(window, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&change));
    return static_cast<LONG>(previous);
}

} // namespace

LONG GetWindowLongW(HWND hwnd, int index)
{
    // The pointer-sized value is cut to 32 bits.
    return static_cast<LONG>(GetWindowLongPtrW(hwnd, index));
}

LONG SetWindowLongW(HWND hwnd, int index, LONG value)
{
    // Only the style words need their change messages; other indexes go through the pointer-sized
    // setter, the value sign-extended from LONG.
    if (index != GWL_STYLE && index != GWL_EXSTYLE)
        return static_cast<LONG>(SetWindowLongPtrW(hwnd, index, value));
    auto window = CWindowManager::Instance().FindOwned(hwnd);
    // An unknown handle returns 0 without setting a last error, unlike the getter.
    if (!window)
        return 0;
    return ChangeStyleWord(*window, index, value);
}

LONG_PTR GetWindowLongPtrW(HWND hwnd, int index)
{
    auto window = CWindowManager::Instance().Find(hwnd);
    if (!window) {
        SetLastError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    switch (index) {
    case GWL_STYLE:
        // Going through LONG sign-extends, so a style with WS_POPUP (0x80000000) comes back
        // negative, the same as GetWindowLongW gives.
        return static_cast<LONG_PTR>(static_cast<LONG>(window->style));
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(static_cast<LONG>(window->exStyle));
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(window->proc);
    case GWLP_USERDATA:
        return window->userData;
    case GWLP_ID:
        return window->id;
    case GWLP_HWNDPARENT:
        // A child reports its parent; a top-level window reports its owner, or null for none.
        return reinterpret_cast<LONG_PTR>(window->IsChild() && window->parent ? window->parent->handle
                                          : window->owner                    ? window->owner->handle
                                                                             : nullptr);
    case GWLP_HINSTANCE:
        // No instance is stored, so this is always 0.
        return 0;
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
}

LONG_PTR SetWindowLongPtrW(HWND hwnd, int index, LONG_PTR value)
{
    auto window = CWindowManager::Instance().FindOwned(hwnd);
    if (!window)
        return 0;
    LONG_PTR previous = 0;
    switch (index) {
    case GWL_STYLE:
    case GWL_EXSTYLE:
        return ChangeStyleWord(*window, index, static_cast<LONG>(value));
    case GWLP_WNDPROC:
        previous = reinterpret_cast<LONG_PTR>(window->proc);
        window->proc = reinterpret_cast<WNDPROC>(value);
        return previous;
    case GWLP_USERDATA:
        previous = window->userData;
        window->userData = value;
        return previous;
    case GWLP_ID:
        previous = window->id;
        window->id = value;
        return previous;
    case GWLP_HWNDPARENT: {
        // A child's parent is not changed here: the call returns 0 and leaves it.
        if (window->IsChild())
            return 0;
        previous = reinterpret_cast<LONG_PTR>(window->owner ? window->owner->handle : nullptr);
        auto owner = CWindowManager::Instance().FindOwned(reinterpret_cast<HWND>(value));
        // The owner becomes the root of the given window, so passing a button inside a dialog
        // makes the dialog the owner; an unknown handle or null clears the owner.
        window->owner = owner ? owner->Root() : nullptr;
        return previous;
    }
    default:
        SetLastError(ERROR_INVALID_INDEX);
        return 0;
    }
}

int GetDlgCtrlID(HWND hwnd)
{
    // The pointer-sized id is cut to int.
    return static_cast<int>(GetWindowLongPtrW(hwnd, GWLP_ID));
}

BOOL SetWindowContextHelpId(HWND hwnd, DWORD id)
{
    auto window = CWindowManager::Instance().FindOwned(hwnd);
    if (!window)
        return FALSE;
    window->contextHelpId = id;
    return TRUE;
}

DWORD GetWindowContextHelpId(HWND hwnd)
{
    auto window = CWindowManager::Instance().Find(hwnd);
    return window ? window->contextHelpId : 0;
}

HWND GetDlgItem(HWND parent, int id)
{
    auto window = CWindowManager::Instance().Find(parent);
    if (!window)
        return nullptr;
    // Only direct children are searched, top of the z-order first, so with two children of one id
    // the higher one is found.
    for (CWindow* child : window->children)
        if (child->id == id)
            return child->handle;
    return nullptr;
}

BOOL SetPropW(HWND hwnd, LPCWSTR name, HANDLE data)
{
    auto window = CWindowManager::Instance().FindOwned(hwnd);
    if (!window || !name)
        return FALSE;
    // An existing property of that atom just gets the new data; no new atom reference is taken.
    if (plat::SWindowProperty* property = window->Property(PropertyAtom(name))) {
        property->data = data;
        return TRUE;
    }
    // A name as text gets its atom, and the property holds it.
    const bool byText = !plat::CAtomTable::NumberIn(name);
    // A numeric name is its own atom. A result of 0, from a failed add or a zero number, fails the
    // call.
    const ATOM atom = byText ? GlobalAddAtomW(name) : PropertyAtom(name);
    if (atom == 0)
        return FALSE;
    // Appended without sorting; Property searches the list linearly.
    window->properties.push_back({.atom = atom, .data = data, .holdsAtom = byText});
    return TRUE;
}

HANDLE GetPropW(HWND hwnd, LPCWSTR name)
{
    auto window = CWindowManager::Instance().Find(hwnd);
    if (!window || !name)
        return nullptr;
    const plat::SWindowProperty* property = window->Property(PropertyAtom(name));
    return property ? property->data : nullptr;
}

HANDLE RemovePropW(HWND hwnd, LPCWSTR name)
{
    auto window = CWindowManager::Instance().FindOwned(hwnd);
    if (!window || !name)
        return nullptr;
    // TakeProperty also gives back the atom reference of a property set by text.
    return window->TakeProperty(PropertyAtom(name));
}

BOOL SetWindowTextW(HWND hwnd, LPCWSTR text)
{
    // A null text is sent as an empty string; any nonzero result counts as success.
    return SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : u"")) ? TRUE : FALSE;
}

int GetWindowTextW(HWND hwnd, LPWSTR buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    // Cleared first so a procedure that copies nothing still leaves an empty string.
    buffer[0] = 0;
    return static_cast<int>(SendMessageW(hwnd, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND hwnd)
{
    return static_cast<int>(SendMessageW(hwnd, WM_GETTEXTLENGTH, 0, 0));
}

namespace plat {

std::u16string GetWindowTextString(HWND hwnd)
{
    const int length = GetWindowTextLengthW(hwnd);
    // One more than the length for the terminator the copy writes; then trimmed to the count the
    // copy returned.
    std::u16string text(static_cast<std::size_t>(length) + 1, u'\0');
    const int copied = GetWindowTextW(hwnd, text.data(), length + 1);
    text.resize(static_cast<std::size_t>(copied));
    return text;
}

} // namespace plat
