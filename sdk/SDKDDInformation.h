#pragma once
// CSDKDDInformation: read-only facts of a device instance's description and
// of its DTM for extension modules and display controls, without the
// core's own interfaces. The SDK manager makes one when it activates, binds
// it (get_SetContext) and hands out its second face. Not registered: only
// the manager makes it (CreateSDKDDInformation).
//
// Both faces answer from one dispatch table (the second face extends the
// first; the first is the identity). The facts come from the context's
// information object; where the context gives none, a getter leaves its
// output as it is and succeeds. The DTM's description and system tag come
// through the manager, which asks its DTM.
//
// The context and the manager are back references (the context owns the
// manager, the manager this object). The information object is asked of
// the context on each call rather than kept: it holds a count on its
// context, so keeping it here would make the context keep itself alive
// through the manager it owns.
#include "core/com/ContextInterfaces.h"
#include "platform/com/DispatchTable.h"
#include "platform/com/RefCount.h"
#include "platform/joinery/SDKDDInformation.h"

class CSDKManager;

class CSDKDDInformation final
    : public plat::CDispatchObject<CSDKDDInformation, plat::CPlainRefCount, ISDKDDInformation2> {
public:
    static const plat::CDispatchTable& DispatchTable();

    // Keeps the context and the manager, neither counted.
    HRESULT get_SetContext(IDDContext* context, CSDKManager* manager);
    // Forgets both: the manager calls it at its end, so that a module that
    // still holds this object reaches neither any more.
    void Unbind();

    // ISDKDDInformation
    HRESULT get_LanguageIdentifier(BSTR* language) override;
    HRESULT get_ManufacturerID(LONG* id) override;
    HRESULT get_DeviceID(LONG* id) override;
    HRESULT get_DeviceVersion(LONG* version) override;
    HRESULT get_DDLVersion(BSTR* version) override;
    HRESULT get_CompilationTime(BSTR* time) override;
    HRESULT get_DataPath(BSTR* path) override;
    // ISDKDDInformation2: the manager's answers, S_OK (output untouched
    // without a DTM; the description only while the context gives an
    // information object).
    HRESULT get_DtmDescription(BSTR* description) override;
    HRESULT get_SystemTag(BSTR* tag) override;

private:
    plat::CComPtr<IDDInformation> Information() const;
    // The information object's answer to `read`; S_OK without one.
    template <typename T>
    HRESULT FromInformation(T* result, HRESULT (IDDInformation::*read)(T*)) const;

    IDDContext* m_context = nullptr;
    CSDKManager* m_manager = nullptr;
};

// A new, unbound object with its one reference; null when memory runs out.
plat::CComPtr<CSDKDDInformation> CreateSDKDDInformation();
