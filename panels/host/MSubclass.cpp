/*
 * Keeps, in window properties, a list of handlers per window and message, and routes messages
 * through one shared procedure. AttachMessage checks the window, subclasses it on the first
 * registration (later ones only count) and appends the handler. DetachMessage removes the handler,
 * closes the gap and gives up one registration. SubclassWindowProc reads the list on every message
 * and calls the handlers in attach order.
 */
#include "panels/host/MSubclass.h"

#include "platform/com/AutomationError.h"
#include "platform/ui/Windowing.h"

#include <string>

namespace {

void Fail(std::uint32_t number, const char16_t* text)
{
    // The object-error number is added to 0x80040000 before MakeHResult; 13081, for example, gives
    // 0x80043319.
    throw plat::EAutomationError(MakeHResult(0x80040000u + number), kSubclassSource, text);
}

std::u16string Decimal(std::uintmax_t number)
{
    const std::string digits = std::to_string(number);
    return std::u16string(digits.begin(), digits.end());
}

std::u16string WindowKey(HWND window)
{
    // The handle's numeric value in decimal. Handle 0x1A2 gives "418", so "C418" counts its
    // registrations, "418#516C" counts the handlers of message 516, and "418#516#2" holds the
    // second of them.
    return Decimal(reinterpret_cast<std::uintptr_t>(window));
}

std::u16string RegistrationsKey(HWND window)
{
    return u"C" + WindowKey(window);
}

std::u16string MessageKey(HWND window, UINT message)
{
    return WindowKey(window) + u"#" + Decimal(message);
}

std::u16string HandlerCountKey(HWND window, UINT message)
{
    return MessageKey(window, message) + u"C";
}

std::u16string HandlerKey(HWND window, UINT message, std::intptr_t number)
{
    return MessageKey(window, message) + u"#" + Decimal(static_cast<std::uintmax_t>(number));
}

HANDLE Property(HWND window, const std::u16string& name)
{
    return GetPropW(window, name.c_str());
}

std::intptr_t Count(HWND window, const std::u16string& name)
{
    // A property that is not set reads as null, so a missing count is 0.
    return reinterpret_cast<std::intptr_t>(Property(window, name));
}

// A count of 0 is no property at all, so that nothing is left on a window
// once its registrations are gone.
void SetCount(HWND window, const std::u16string& name, std::intptr_t count)
{
    if (count == 0)
        RemovePropW(window, name.c_str());
    else
        SetPropW(window, name.c_str(), reinterpret_cast<HANDLE>(count));
}

ISubclass* Handler(HWND window, UINT message, std::intptr_t number)
{
    // Only the pointer is stored; the window does not own the handler.
    return static_cast<ISubclass*>(Property(window, HandlerKey(window, message, number)));
}

WNDPROC PreviousProc(HWND window)
{
    // The previous procedure sits under the bare handle key; null there makes SubclassWindowProc
    // fall back to DefWindowProcW.
    return reinterpret_cast<WNDPROC>(reinterpret_cast<LONG_PTR>(Property(window, WindowKey(window))));
}

// The handler's number among those of the message; 0 when it is not there.
std::intptr_t HandlerNumber(ISubclass* handler, HWND window, UINT message)
{
    const std::intptr_t count = Count(window, HandlerCountKey(window, message));
    // A linear scan from 1 up to the count, comparing pointers. AttachMessage uses it to refuse
    // the same handler twice for one message.
    for (std::intptr_t number = 1; number <= count; ++number)
        if (Handler(window, message, number) == handler)
            return number;
    return 0;
}

void CheckWindow(HWND window)
{
    if (!IsWindow(window))
        Fail(kSubclassInvalidWindow, u"Invalid window");
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != GetCurrentProcessId())
        Fail(kSubclassExternalWindow, u"Can't modify external window");
}

void Subclass(HWND window)
{
    const std::u16string registrations = RegistrationsKey(window);
    const std::intptr_t count = Count(window, registrations);
    // Already subclassed: only the count rises. Running SetWindowLongPtrW again would store this
    // file's own procedure as the "previous" one.
    if (count > 0) {
        SetCount(window, registrations, count + 1);
        return;
    }
    const LONG_PTR previous =
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MSubclass_SubclassWindowProc));
    // A zero return is raised before any property is written, so a failed subclass leaves no
    // bookkeeping behind.
    if (previous == 0)
        Fail(kSubclassCannotSubclass, u"Can't subclass window");
    SetPropW(window, WindowKey(window).c_str(), reinterpret_cast<HANDLE>(previous));
    SetCount(window, registrations, 1);
}

void Unsubclass(HWND window)
{
    const std::u16string registrations = RegistrationsKey(window);
    const std::intptr_t count = Count(window, registrations);
    // Other registrations remain, so the shared procedure stays and only the count falls.
    if (count > 1) {
        SetCount(window, registrations, count - 1);
        return;
    }
    // On the last registration, the stored procedure is put back first and both properties are
    // removed after.
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(PreviousProc(window)));
    RemovePropW(window, WindowKey(window).c_str());
    RemovePropW(window, registrations.c_str());
}

} // namespace

void MSubclass_AttachMessage(ISubclass* handler, HWND window, UINT message)
{
    CheckWindow(window);
    // A different handler for the same message is accepted and appended; only the identical
    // pointer is refused.
    if (HandlerNumber(handler, window, message) != 0)
        Fail(kSubclassAlreadyHandled, u"Message already handled by another class");
    // This runs before the handler is stored, so if subclassing raises, nothing of this handler is
    // recorded.
    Subclass(window);
    const std::u16string countKey = HandlerCountKey(window, message);
    const std::intptr_t count = Count(window, countKey) + 1;
    // The new handler takes number count + 1, which keeps the numbers 1..count gap-free and in
    // attach order.
    SetPropW(window, HandlerKey(window, message, count).c_str(), static_cast<HANDLE>(handler));
    SetCount(window, countKey, count);
}

void MSubclass_DetachMessage(ISubclass* handler, HWND window, UINT message)
{
    // The window is not checked here; a handler that is not found returns before the window is
    // touched.
    const std::intptr_t number = HandlerNumber(handler, window, message);
    if (number == 0)
        return;
    const std::u16string countKey = HandlerCountKey(window, message);
    const std::intptr_t count = Count(window, countKey);
    // This closes the gap. With count 3 and number 1, entry 2 moves to 1 and entry 3 moves to 2;
    // then entry 3 is removed and the count becomes 2.
    for (std::intptr_t later = number + 1; later <= count; ++later)
        SetPropW(window, HandlerKey(window, message, later - 1).c_str(),
                 static_cast<HANDLE>(Handler(window, message, later)));
    RemovePropW(window, HandlerKey(window, message, count).c_str());
    SetCount(window, countKey, count - 1);
    // Each attach called Subclass once, so each detach gives back exactly one registration.
    Unsubclass(window);
}

LRESULT MSubclass_SubclassWindowProc(HWND hwnd, UINT iMsg, WPARAM wParam, LPARAM lParam)
{
    const WNDPROC previous = PreviousProc(hwnd);
    const std::intptr_t count = Count(hwnd, HandlerCountKey(hwnd, iMsg));
    const auto callPrevious = [&] {
        return previous ? CallWindowProcW(previous, hwnd, iMsg, wParam, lParam)
                        : DefWindowProcW(hwnd, iMsg, wParam, lParam);
    };
    // No handlers for this message: it reaches the previous procedure untouched.
    if (count == 0)
        return callPrevious();
    LRESULT result = 0;
    // Every handler runs, and only the last result is returned. An empty slot calls the previous
    // procedure in its place.
    for (std::intptr_t number = 1; number <= count; ++number) {
        ISubclass* handler = Handler(hwnd, iMsg, number);
        result = handler ? handler->WindowProc(hwnd, iMsg, wParam, lParam) : callPrevious();
    }
    return result;
}
