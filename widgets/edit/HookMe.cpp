/*
 * Keeps one subscriber list per watched window for each thread, and lets a window's messages reach
 * that list through a shared procedure. Subscribe makes the registry entry and its list. The
 * window's properties carry the list's address to MHookMe_WindowProc, which keeps the list counted
 * while it runs and unhooks on WM_DESTROY. Unsubscribe drops the entry once its list is empty.
 */
#include "widgets/edit/HookMe.h"

#include "platform/base/CodePage.h"
#include "platform/ui/Windowing.h"
#include "widgets/edit/SubClass.h"
#include "widgets/edit/WndSubClass.h"

#include <cstdint>
#include <map>
#include <string>

namespace {

using CRegistry = std::map<std::u16string, std::shared_ptr<clsWndSubClass>>;

// The thread's registry, made on first use. It is taken out of its holder
// before it goes, so that subscribers ending with it find no registry.
class CRegistryHolder {
public:
    // Moving the map out first leaves m_registry null while the lists are destroyed, so a
    // subscriber unsubscribing then finds no registry and returns.
    ~CRegistryHolder() { std::unique_ptr<CRegistry> ending = std::move(m_registry); }

    CRegistry* Get() const { return m_registry.get(); }
    CRegistry& Ensure()
    {
        if (!m_registry)
            m_registry = std::make_unique<CRegistry>();
        return *m_registry;
    }

private:
    std::unique_ptr<CRegistry> m_registry;
};

CRegistryHolder& ThreadRegistry()
{
    thread_local CRegistryHolder holder;
    return holder;
}

std::u16string KeyOf(HWND window)
{
    // A handle of 0x1A4, for example, gives the key "#420".
    return u"#" + plat::Utf8ToUtf16(std::to_string(reinterpret_cast<std::uintptr_t>(window)));
}

} // namespace

void MHookMe_Subscribe(HWND window, std::shared_ptr<clsSubClass> subscriber)
{
    std::shared_ptr<clsWndSubClass>& list = ThreadRegistry().Ensure()[KeyOf(window)];
    if (!list)
        list = std::make_shared<clsWndSubClass>();
    // The list stays alive while it hooks the window.
    const std::shared_ptr<clsWndSubClass> keep = list;
    keep->AddSubscriber(std::move(subscriber), window);
}

void MHookMe_Unsubscribe(HWND window, const clsSubClass* subscriber)
{
    CRegistry* registry = ThreadRegistry().Get();
    if (!registry)
        return;
    const auto entry = registry->find(KeyOf(window));
    if (entry == registry->end())
        return;
    // A counted copy, so erasing the entry below does not destroy the list while this function
    // still uses it.
    const std::shared_ptr<clsWndSubClass> list = entry->second;
    list->RemoveSubscriber(subscriber);
    if (list->Count() == 0)
        registry->erase(KeyOf(window));
}

void MHookMe_InstallHook(HWND window, clsWndSubClass& list)
{
    // Checked so that a second install cannot save MHookMe_WindowProc itself as the old procedure.
    if (GetPropW(window, kHookOldWindowProc))
        return;
    SetPropW(window, kHookObjectPointer, &list);
    // The old procedure is stored before the swap, so it is in place when the first message
    // reaches the new one.
    SetPropW(window, kHookOldWindowProc, reinterpret_cast<HANDLE>(GetWindowLongPtrW(window, GWLP_WNDPROC)));
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&MHookMe_WindowProc));
}

void MHookMe_RemoveHook(HWND window)
{
    if (HANDLE previous = GetPropW(window, kHookOldWindowProc))
        SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(previous));
    RemovePropW(window, kHookObjectPointer);
    RemovePropW(window, kHookOldWindowProc);
}

LRESULT MHookMe_WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* list = static_cast<clsWndSubClass*>(GetPropW(window, kHookObjectPointer));
    if (!list)
        return 0;
    // A subscriber that leaves may end the list while the message passes.
    const std::shared_ptr<clsWndSubClass> keep = list->shared_from_this();
    const LRESULT result = keep->WindowProc(window, message, wParam, lParam);
    // Unhooking only after the list's call lets the subscribers see WM_DESTROY first.
    if (message == WM_DESTROY)
        MHookMe_RemoveHook(window);
    return result;
}

clsWndSubClass* MHookMe_Find(HWND window)
{
    CRegistry* registry = ThreadRegistry().Get();
    if (!registry)
        return nullptr;
    const auto entry = registry->find(KeyOf(window));
    return entry == registry->end() ? nullptr : entry->second.get();
}
