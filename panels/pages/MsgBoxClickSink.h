#pragma once
// CMsgBoxClickSink: an event sink for the in-place message box's ButtonClick
// that hands the button code to its owner. The box may keep the sink longer
// than the owner lives, so the owner detaches it when it goes.
#include "platform/com/ComObject.h"
#include "platform/com/Dispatch.h"

#include <functional>

namespace hostpanels {

class CMsgBoxClickSink final : public plat::CComObject<plat::CPlainRefCount, IDispatch> {
public:
    using AnswerFn = std::function<void(LONG)>;

    explicit CMsgBoxClickSink(AnswerFn answer);
    // Later clicks reach nobody.
    void Detach() { m_answer = nullptr; }

    HRESULT GetTypeInfoCount(UINT* count) override;
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD, DISPPARAMS* params, VARIANT*, EXCEPINFO*, UINT*) override;

private:
    AnswerFn m_answer;
};

} // namespace hostpanels
