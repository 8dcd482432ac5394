#pragma once
// A control on its own top-level window, for the frame and for tests: made
// by ProgID with a client area given in twips (15 per pixel, rounded half
// to even), new or loaded from a property bag, then shown, hidden and
// destroyed. It serves UserMode True, the default GUI font and the
// button-face and button-text colours (changeable before Create), records
// the control's PropertyChanged notices and hands its events to handlers.
#include "platform/com/ComPtr.h"
#include "platform/ui/host/AmbientProperties.h"
#include "platform/ui/host/ControlInterfaces.h"

#include <functional>
#include <string_view>
#include <vector>

namespace plat {

class CTopLevelSite final : public IControlSite {
public:
    using EventHandler = std::function<void(CEventInfo& event)>;

    CTopLevelSite() = default;
    ~CTopLevelSite();
    CTopLevelSite(const CTopLevelSite&) = delete;
    CTopLevelSite& operator=(const CTopLevelSite&) = delete;

    SAmbientProperties& Ambient() { return m_ambient; }

    // The window stays hidden until Show. With `bag` the control loads
    // from it, else it starts new. E_UNEXPECTED while a control is held.
    HRESULT Create(std::u16string_view progId, int widthTwips, int heightTwips, IPropertyBag* bag = nullptr);
    void Show();
    void Hide();
    // Closes the control (Terminate runs), destroys the window and releases it.
    void Destroy();

    HWND Window() const { return m_window; }
    IHostedControl* Control() const { return m_control.Get(); }
    // The control's IDispatch; null when it has none.
    CComPtr<IDispatch> Object() const;
    const std::vector<DISPID>& ChangedMembers() const { return m_changed; }
    // Empties the record, which keeps its room for the notices to come (a
    // site that lives long would otherwise hold every notice of its life).
    void ForgetChangedMembers() { m_changed.clear(); }
    void OnAnyEvent(EventHandler handler) { m_handlers.push_back(std::move(handler)); }

    HRESULT GetAmbient(DISPID id, VARIANT* value) override { return m_ambient.Answer(id, value); }
    void OnPropertyChanged(DISPID id) override { m_changed.push_back(id); }
    void OnEvent(CEventInfo& event) override;
    IDispatch* Extender() override { return nullptr; }
    IDispatch* ContainerObject() override { return nullptr; }

private:
    static LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    SAmbientProperties m_ambient;
    HWND m_window = nullptr;
    CComPtr<IHostedControl> m_control;
    std::vector<DISPID> m_changed;
    std::vector<EventHandler> m_handlers;
};

} // namespace plat
