#pragma once
// CRecordingContext: a context as the standard page's edit session sees it. Its
// ProcessingModel logs every session call ("EnterMenuObject 1 MENU 2":
// the access mode, the container's definition name, the item object's
// name where there is one, the position; "ExitEditDisplay 0 EDIT keep 0";
// "RecalcMenuObjects 1 MENU")
// and then passes it on to the model of `inner` when there is one, else
// answers True. A hook may run inside a call, as the real model calls the
// page back while it works (a page rebuilt by an Execute). Members the
// session does not use answer E_NOTIMPL.
#include "core/com/ObjectShells.h"
#include "platform/com/ComObject.h"

#include <functional>
#include <string>
#include <vector>

class CRecordingContext final : public plat::CComObject<plat::CPlainRefCount, dtm::CInterfaceShell<IDDContext>,
                                                        dtm::CInterfaceShell<IDDProcessingModel>> {
public:
    explicit CRecordingContext(plat::CComPtr<IDDContext> inner = {});

    const std::vector<std::string>& Calls() const { return m_calls; }
    void Clear() { m_calls.clear(); }
    // Runs inside the next call whose log line starts with `prefix`.
    void OnCall(std::string prefix, std::function<void()> hook);

    HRESULT GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override { return E_NOTIMPL; }

    HRESULT get_ProcessingModel(IDDProcessingModel** result) override;
    // What a page reads of its context, passed on to `inner` unlogged (E_NOTIMPL without one).
    HRESULT get_Status(i_enumDDAccessType mode, IDDStatus** result) override;
    HRESULT get_Communication(IDDCommunication** result) override;
    HRESULT get_DDDTMGUI(IDDGUI** result) override;
    HRESULT get_TypesFactory(IKVXPBTypesFactory** result) override;
    HRESULT get_LanguageIdentifier(BSTR* result) override;
    HRESULT get_Menu(i_enumDDAccessType access, ICDDDefinition* definition, ICDDMenu** result) override;
    HRESULT StartMenu(i_enumDDAccessType access, ICDDDefinition* definition, ICDDMenu** result) override;
    // Logged ("RecalcMenuObjects 1 MENU") and passed on.
    HRESULT RecalcMenuObjects(i_enumDDAccessType access, ICDDMenu* menu, ICDDMenu** result) override;

    HRESULT EnterMenuObject(i_enumDDAccessType access, ICDDMenu* menu, LONG index, VARIANT_BOOL* result) override;
    HRESULT ExecuteMenuObject(i_enumDDAccessType access, ICDDMenu* menu, ICDDObject* itemObject, LONG index,
                              VARIANT_BOOL* result) override;
    HRESULT ExitMenuObject(i_enumDDAccessType access, ICDDMenu* menu, LONG index, VARIANT_BOOL* result) override;
    HRESULT ExitMenu(i_enumDDAccessType access, ICDDDefinition* definition, VARIANT_BOOL* result) override;
    HRESULT EnterRecordObject(i_enumDDAccessType access, ICDDRecord* record, LONG index, VARIANT_BOOL* result) override;
    HRESULT ExecuteRecordObject(i_enumDDAccessType access, ICDDRecord* record, ICDDObject* itemObject, LONG index,
                                VARIANT_BOOL* result) override;
    HRESULT ExitRecordObject(i_enumDDAccessType access, ICDDRecord* record, LONG index, VARIANT_BOOL* result) override;
    HRESULT EnterEditDisplayObject(i_enumDDAccessType access, ICDDEditDisplay* editDisplay, LONG index,
                                   VARIANT_BOOL* result) override;
    HRESULT ExecuteEditDisplayObject(i_enumDDAccessType access, ICDDEditDisplay* editDisplay, ICDDObject* itemObject,
                                     LONG index, VARIANT_BOOL* result) override;
    HRESULT ExitEditDisplayObject(i_enumDDAccessType access, ICDDEditDisplay* editDisplay, LONG index,
                                  VARIANT_BOOL* result) override;
    HRESULT ExitEditDisplay(i_enumDDAccessType access, ICDDDefinition* definition, VARIANT_BOOL keepChanges,
                            VARIANT_BOOL* result) override;
    HRESULT EnterWriteAsOneObject(i_enumDDAccessType access, ICDDWriteAsOne* writeAsOne, LONG index,
                                  VARIANT_BOOL* result) override;
    HRESULT ExecuteWriteAsOneObject(i_enumDDAccessType access, ICDDWriteAsOne* writeAsOne, ICDDObject* itemObject,
                                    LONG index, VARIANT_BOOL* result) override;
    HRESULT ExitWriteAsOneObject(i_enumDDAccessType access, ICDDWriteAsOne* writeAsOne, LONG index,
                                 VARIANT_BOOL* result) override;
    HRESULT ExitWriteAsOne(i_enumDDAccessType access, ICDDDefinition* definition, VARIANT_BOOL* result) override;

private:
    // Logs the call, runs a hook waiting for it, then passes it on.
    template <typename Forward>
    HRESULT Record(std::string line, VARIANT_BOOL* result, Forward forward);

    plat::CComPtr<IDDContext> m_inner;
    plat::CComPtr<IDDProcessingModel> m_model;
    std::vector<std::string> m_calls;
    std::vector<std::pair<std::string, std::function<void()>>> m_hooks;
};
