#pragma once
// Type information of one interface, read from its member table: names,
// ids, documentation and late-bound calls on an object of that interface.
#include "platform/com/DispatchTable.h"

namespace plat {

class CTypeInfo final : public CComObject<CAtomicRefCount, ITypeInfo> {
public:
    explicit CTypeInfo(const CDispatchTable& table) : m_table(table) {}

    HRESULT GetTypeAttr(TYPEATTR** attributes) override;
    void ReleaseTypeAttr(TYPEATTR* attributes) override;
    HRESULT GetNames(MEMBERID id, BSTR* names, UINT maxNames, UINT* count) override;
    HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, MEMBERID* ids) override;
    // `instance` is the object's IDispatch.
    HRESULT Invoke(void* instance, MEMBERID id, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* exception, UINT* argError) override;
    HRESULT GetDocumentation(MEMBERID id, BSTR* name, BSTR* docString, DWORD* helpContext,
                             BSTR* helpFile) override;

private:
    const CDispatchTable& m_table;
};

} // namespace plat
