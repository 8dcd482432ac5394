#pragma once
// clsPOConnect: binds a panel to the context of its DTM. The context
// decides, for the panel's thread, whether the panel calls it directly or
// through a GUI marshaler; when it offers none for that thread a marshaler
// ("Devlore.DDGUIMarshaler") is made for it. The panel is registered as a
// GUI sink with the dispatcher (directly) or with the marshaler, and
// Disconnect undoes that registration with the same advise id.
#include "core/com/ContextInterfaces.h"
#include "core/com/GUIInterfaces.h"
#include "platform/com/ComPtr.h"

class clsPOConnect {
public:
    static constexpr char16_t kMarshalerProgId[] = u"Devlore.DDGUIMarshaler";

    clsPOConnect() = default;
    ~clsPOConnect() { Disconnect(); }
    clsPOConnect(const clsPOConnect&) = delete;
    clsPOConnect& operator=(const clsPOConnect&) = delete;

    // Binds `gui` to the context of `dtm` (its IContextProvider face) and calls its Initialize with the
    // context it is to use (empty when the DTM offers none), which is also
    // the result. A failure is raised; what was bound stays until Disconnect.
    plat::CComPtr<IDDContext> GetContext(IUnknown* dtm, IDDGUI* gui);
    // Undoes the registration, every step with its errors ignored.
    void Disconnect();

    IDDContext* BoundContext() const { return m_oBoundContext.Get(); }
    IDDGUIMarshalManage* Marshaler() const { return m_oMarshaler.Get(); }
    LONG AdviseId() const { return m_lAdviseId; }

private:
    void Register(IDDGUI* gui);

    plat::CComPtr<IDDContext> m_oBoundContext;
    plat::CComPtr<IDDGUIMarshalManage> m_oMarshaler;
    LONG m_lAdviseId = 0;
};
