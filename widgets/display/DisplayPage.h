#pragma once
// clsDisplayPage: one page of a page stack (KVXDisplayStack). It holds the
// page's child control (the panel as the stack hosts it) and the page's
// number, and hands the panel's events to the stack: events 1 to 19 and
// the keys raised again with the page's number first (a key changed by the
// stack's handler goes back to the panel), a click, the close and the
// maximise/restore icons turned into the stack's page handling. An error
// while forwarding one event is dropped: the panel goes on.
#include "platform/com/DispatchTable.h"
#include "platform/ui/host/Extender.h"
#include "widgets/display/KVXDisplayStackInterfaces.h"

#include <memory>

class CKVXDisplay;
class CKVXDisplayStack;

class clsDisplayPage final : public plat::CDispatchObject<clsDisplayPage, plat::CPlainRefCount, _clsDisplayPage> {
public:
    static const plat::CDispatchTable& DispatchTable();

    plat::CExtender& Display() const { return *m_display; }
    // The panel itself; 91 once its control has gone.
    CKVXDisplay& Panel() const;
    LONG PageIndex() const { return m_pageIndex; }
    // The stack lets it go: its panel's events no longer reach it.
    void Detach() { m_alive.reset(); }

    // _clsDisplayPage. Attach takes a child control of a page stack; 13 for anything else.
    HRESULT get_Control(IDispatch** control) override;
    HRESULT Attach(IDispatch* Display, LONG PageIndex) override;

private:
    void OnPanelEvent(plat::CEventInfo& event);
    void Forward(CKVXDisplayStack& stack, plat::CEventInfo& event);

    plat::CComPtr<plat::CExtender> m_display;
    LONG m_pageIndex = 0;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
