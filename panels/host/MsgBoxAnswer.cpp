#include "panels/host/MsgBoxAnswer.h"

#include "platform/com/AutomationError.h"
#include "platform/com/ComObject.h"
#include "platform/com/Variant.h"

#include <functional>
#include <utility>

namespace hostpanels {

namespace {

constexpr LONG kOkCode = 1;

using AnswerFn = std::function<void(LONG)>;

// The box's event sink; detached when its owner goes, as the box may keep it.
class CButtonClickSink final : public plat::CComObject<plat::CPlainRefCount, IDispatch> {
public:
    explicit CButtonClickSink(AnswerFn answer) : m_answer(std::move(answer)) { }
    void Detach() { m_answer = nullptr; }

    HRESULT GetTypeInfoCount(UINT* count) override
    {
        *count = 0;
        return S_OK;
    }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override
    {
        if (id != plotwidgets::kMsgBoxButtonClickEvent || !params || params->cArgs != 1)
            return DISP_E_MEMBERNOTFOUND;
        plat::CVariant code(params->rgvarg[0]);
        if (FAILED(code.ChangeType(VT_I4)))
            return DISP_E_TYPEMISMATCH;
        if (const AnswerFn answer = m_answer)
            answer(code.lVal);
        return S_OK;
    }

private:
    AnswerFn m_answer;
};

} // namespace

CMsgBoxAnswer::~CMsgBoxAnswer()
{
    Disconnect();
}

i_enumDDBuiltinResponses CMsgBoxAnswer::ResponseOf(LONG buttonCode)
{
    return buttonCode == kOkCode ? i_BI_SUCCESS : i_BI_ABORT;
}

void CMsgBoxAnswer::Connect(IUnknown& box)
{
    Disconnect();
    plat::CComPtr<IclsMsgBoxEvents> events;
    plat::ThrowIfFailed(box.QueryInterface(IclsMsgBoxEvents::kIid, events.OutVoid()));
    const plat::CComPtr<CButtonClickSink> sink =
        plat::CreateComObject<CButtonClickSink>([this](LONG code) { ButtonClick(code); });
    plat::ThrowIfFailed(events->Advise(sink.Get(), &m_cookie));
    m_events = std::move(events);
    m_sink = sink.Get();
}

void CMsgBoxAnswer::Disconnect()
{
    if (m_events)
        m_events->Unadvise(m_cookie);
    if (auto* sink = dynamic_cast<CButtonClickSink*>(m_sink.Get()))
        sink->Detach();
    m_events.Reset();
    m_sink.Reset();
}

} // namespace hostpanels
