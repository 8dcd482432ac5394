/*
 * Forwards each button click reported to this dispatch sink to the callback given at construction,
 * as a 32-bit code, until Detach clears the callback.
 */
#include "panels/pages/MsgBoxClickSink.h"

#include "pages/stdparam/MsgBoxInterfaces.h"
#include "platform/com/Variant.h"

#include <utility>

namespace hostpanels {

CMsgBoxClickSink::CMsgBoxClickSink(AnswerFn answer) : m_answer(std::move(answer)) { }

HRESULT CMsgBoxClickSink::GetTypeInfoCount(UINT* count)
{
    *count = 0;
    return S_OK;
}

HRESULT CMsgBoxClickSink::Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*)
{
    // Any other event, a missing argument list or a count other than one is refused without
    // calling the owner.
    if (id != plotwidgets::kMsgBoxButtonClickEvent || !params || params->cArgs != 1)
        return DISP_E_MEMBERNOTFOUND;
    plat::CVariant code(params->rgvarg[0]);
    if (FAILED(code.ChangeType(VT_I4)))
        return DISP_E_TYPEMISMATCH;
    // A copy: the answer may detach this sink.
    if (const AnswerFn answer = m_answer)
        answer(code.lVal);
    return S_OK;
}

} // namespace hostpanels
