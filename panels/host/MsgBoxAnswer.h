#pragma once
// The container's answer to its in-place message box: the box's ButtonClick
// is recorded as a built-in response, the first button (OK) as success,
// every other code (Cancel, Escape, the close icon) as abort. Nothing of
// the container shows that box today, so the answer is only kept.
#include "core/model/DDBuiltinResponses.h"
#include "pages/stdparam/MsgBoxInterfaces.h"
#include "platform/com/ComPtr.h"

#include <optional>

namespace hostpanels {

class CMsgBoxAnswer {
public:
    CMsgBoxAnswer() = default;
    CMsgBoxAnswer(const CMsgBoxAnswer&) = delete;
    CMsgBoxAnswer& operator=(const CMsgBoxAnswer&) = delete;
    // The box may outlive its host: the sink is detached and unadvised.
    ~CMsgBoxAnswer();

    // The response a button code of the box stands for.
    static i_enumDDBuiltinResponses ResponseOf(LONG buttonCode);

    // Listens to the box's ButtonClick; a box without the event face is raised.
    void Connect(IUnknown& box);
    void Disconnect();
    void ButtonClick(LONG buttonCode) { m_response = ResponseOf(buttonCode); }
    // Empty until the box was answered.
    std::optional<i_enumDDBuiltinResponses> Response() const { return m_response; }

private:
    plat::CComPtr<IclsMsgBoxEvents> m_events;
    plat::CComPtr<IDispatch> m_sink;
    LONG m_cookie = 0;
    std::optional<i_enumDDBuiltinResponses> m_response;
};

} // namespace hostpanels
