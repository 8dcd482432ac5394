#pragma once
// CScriptedSDKManager: the SDK manager as the display controls see it, with
// its observers and description processing driven by a test or a demo scene
// instead of a device:
//   - GetObjectID answers an object identity (access 1 offline, 0 online)
//     for each variable added with AddVariable, S_OK and null for any other.
//   - GetObjectObserver shares one object observer per variable and access;
//     each shares one attribute observer per kind. A variable accepts the
//     kinds 1, 3 to 11, 13 to 15, 20 and 21; any other gives E_FAIL. A menu
//     object (AddMenuObject) accepts the menu items' kinds 2 and 12 instead.
//   - Attach hands out handles 1, 2, 3 … across all attribute observers of
//     the manager; a sink starts disabled.
//   - Deliver stands for the observer cycle: the enabled sinks of that
//     attribute get the value in handle order, when it differs from the one
//     delivered last or nothing was delivered since the observer was
//     enabled. Enable hands a sink the last delivered value at once (for
//     Value, ValidEnums and ValidEnums2 only when it is not VT_EMPTY); the
//     last Disable forgets it, so the next Deliver reaches the sinks again.
//   - EnterMenuObject, ExecuteMenuObject and ExitMenuObject are recorded in
//     order; CompleteExecute answers the last Execute's status sink with
//     putResult (VT_I2 -1 or 0) and putStatus(5).
//   - PrivateDialogEnabled answers as scripted (true by default).
// Every other member answers E_NOTIMPL. IDispatch serves ISDKManager; the
// other two faces are called through their slots.
#include "platform/joinery/SDKManager.h"
#include "platform/joinery/SDKManagerUI.h"
#include "platform/joinery/SDKObserverAttribute.h"

#include <map>
#include <set>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace joinery {

// The store a value comes from: the GetObjectID access types.
inline constexpr LONG kOfflineAccess = 1;
inline constexpr LONG kOnlineAccess = 0;

class CScriptedAttributeObserver;
class CScriptedObjectObserver;

struct SProcessingCall {
    // "EnterMenuObject", "ExecuteMenuObject" or "ExitMenuObject".
    std::string member;
    LONG menuAccess = -1;
    LONG menuId = -1;
    LONG itemAccess = -1;
    LONG itemId = -1;
    // Execute only.
    plat::CVariant value;
    plat::CComPtr<ISDKAsyncStatus> status;
};

class CScriptedSDKManager final
    : public plat::CDispatchObject<CScriptedSDKManager, plat::CPlainRefCount, ISDKManager, ISDKManagerUI,
                                   ISDKDDProcessing> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return DispatchTableOf<CScriptedSDKManager, ISDKManager>();
    }

    CScriptedSDKManager();
    ~CScriptedSDKManager() override;

    // A new object identity, as a host hands a menu object to a control.
    static plat::CComPtr<ISDKDDObjectID> MakeObjectID(LONG access, LONG id);

    void AddVariable(std::u16string name, LONG id) { m_variables[std::move(name)] = id; }
    // A menu object of that id, delivered to by its name as a variable is.
    void AddMenuObject(std::u16string name, LONG id)
    {
        m_variables[std::move(name)] = id;
        m_menuObjects.insert(id);
    }
    void Deliver(std::u16string_view variable, LONG access, LONG kind, const VARIANT& value);
    // The sinks attached to, and enabled at, the attribute observer of that
    // variable, access and kind (0 when it was never created).
    std::size_t AttachedSinks(std::u16string_view variable, LONG access, LONG kind) const;
    std::size_t EnabledSinks(std::u16string_view variable, LONG access, LONG kind) const;
    // How often a sink of that attribute observer was enabled, and disabled,
    // while it was not already so.
    std::size_t Enables(std::u16string_view variable, LONG access, LONG kind) const;
    std::size_t Disables(std::u16string_view variable, LONG access, LONG kind) const;

    const std::vector<SProcessingCall>& Calls() const { return m_calls; }
    std::vector<std::string> CallNames() const;
    // False when no Execute was made.
    bool CompleteExecute(bool success);
    void AnswerPrivateDialogEnabled(bool enabled) { m_privateDialogEnabled = enabled; }

    // ISDKManager
    HRESULT CreateCommunicationObject(ISDKCommServer**) override { return E_NOTIMPL; }
    HRESULT GetObjectObserver(ISDKDDObjectID* objectId, ISDKObjectObserver** observer) override;
    HRESULT RequestModule(BSTR, ISDKAsyncStatus*) override { return E_NOTIMPL; }
    HRESULT DestroyModule(BSTR, LONG*) override { return E_NOTIMPL; }
    HRESULT get_DDInformation(ISDKDDInformation2**) override { return E_NOTIMPL; }
    HRESULT get_DDProcessing(ISDKDDProcessing**) override { return E_NOTIMPL; }
    HRESULT GetObjectID(LONG offline, BSTR name, ISDKDDObjectID** objectId) override;
    HRESULT FdtPrint(BSTR, IUnknown*) override { return E_NOTIMPL; }
    HRESULT Print(VARIANT) override { return E_NOTIMPL; }
    HRESULT GetInstanceRelatedPath(BSTR*) override { return E_NOTIMPL; }
    HRESULT GetProjectRelatedPath(BSTR*) override { return E_NOTIMPL; }
    HRESULT LockGUI() override { return E_NOTIMPL; }
    HRESULT UnlockGUI() override { return E_NOTIMPL; }

    // ISDKManagerUI
    HRESULT PrivateDialogEnabled(VARIANT_BOOL* enabled) override;
    HRESULT ErrorMessage(BSTR, BSTR) override { return E_NOTIMPL; }
    HRESULT MessageBox(BSTR, BSTR, LONG, LONG, LONG, LONG*) override { return E_NOTIMPL; }
    HRESULT InputBox(BSTR, BSTR, BSTR, LONG, LONG, BSTR, LONG, LONG, LONG, VARIANT, BSTR*) override
    {
        return E_NOTIMPL;
    }
    HRESULT ProgressBar(LONG, BSTR, SHORT, VARIANT_BOOL) override { return E_NOTIMPL; }

    // ISDKDDProcessing
    HRESULT Reserved7(LONG, LONG, LONG) override { return E_NOTIMPL; }
    HRESULT Reserved8(LONG, LONG, LONG) override { return E_NOTIMPL; }
    HRESULT StartEditDisplay(ISDKDDObjectID*, ISDKAsyncStatus*) override { return E_NOTIMPL; }
    HRESULT EnterEditDisplayObject(ISDKDDObjectID*, ISDKDDObjectID*, ISDKAsyncStatus*) override { return E_NOTIMPL; }
    HRESULT ExecuteEditDisplayObject(ISDKDDObjectID*, ISDKDDObjectID*, VARIANT, ISDKAsyncStatus*) override
    {
        return E_NOTIMPL;
    }
    HRESULT ExitEditDisplayObject(ISDKDDObjectID*, ISDKDDObjectID*, ISDKAsyncStatus*) override { return E_NOTIMPL; }
    HRESULT ExitEditDisplay(ISDKDDObjectID*, ISDKAsyncStatus*) override { return E_NOTIMPL; }
    HRESULT StartMenu(ISDKDDObjectID*, ISDKAsyncStatus*) override { return E_NOTIMPL; }
    HRESULT EnterMenuObject(ISDKDDObjectID* container, ISDKDDObjectID* item, ISDKAsyncStatus* status) override;
    HRESULT ExecuteMenuObject(ISDKDDObjectID* container, ISDKDDObjectID* item, VARIANT value,
                              ISDKAsyncStatus* status) override;
    HRESULT ExitMenuObject(ISDKDDObjectID* container, ISDKDDObjectID* item, ISDKAsyncStatus* status) override;
    HRESULT ExitMenu(ISDKDDObjectID*, ISDKAsyncStatus*) override { return E_NOTIMPL; }
    HRESULT StartWriteAsOne(ISDKDDObjectID*, ISDKAsyncStatus*) override { return E_NOTIMPL; }
    HRESULT EnterWriteAsOneObject(ISDKDDObjectID*, ISDKDDObjectID*, ISDKAsyncStatus*) override { return E_NOTIMPL; }
    HRESULT ExecuteWriteAsOneObject(ISDKDDObjectID*, ISDKDDObjectID*, VARIANT, ISDKAsyncStatus*) override
    {
        return E_NOTIMPL;
    }
    HRESULT ExitWriteAsOneObject(ISDKDDObjectID*, ISDKDDObjectID*, ISDKAsyncStatus*) override { return E_NOTIMPL; }
    HRESULT ExitWriteAsOne(ISDKDDObjectID*, ISDKAsyncStatus*) override { return E_NOTIMPL; }
    HRESULT StartRecord(ISDKDDObjectID*, ISDKAsyncStatus*) override { return E_NOTIMPL; }
    HRESULT EnterRecordObject(ISDKDDObjectID*, ISDKDDObjectID*, ISDKAsyncStatus*) override { return E_NOTIMPL; }
    HRESULT ExecuteRecordObject(ISDKDDObjectID*, ISDKDDObjectID*, VARIANT, ISDKAsyncStatus*) override
    {
        return E_NOTIMPL;
    }
    HRESULT ExitRecordObject(ISDKDDObjectID*, ISDKDDObjectID*, ISDKAsyncStatus*) override { return E_NOTIMPL; }
    HRESULT ExitRecord(ISDKDDObjectID*, ISDKAsyncStatus*) override { return E_NOTIMPL; }

private:
    using CObserverKey = std::pair<LONG, LONG>; // variable id, access

    CScriptedAttributeObserver* FindAttributeObserver(std::u16string_view variable, LONG access, LONG kind) const;
    // A count of that attribute observer; 0 when it was never created.
    std::size_t CountAt(std::u16string_view variable, LONG access, LONG kind,
                        std::size_t (CScriptedAttributeObserver::*count)() const) const;
    void Record(std::string member, ISDKDDObjectID* container, ISDKDDObjectID* item, const VARIANT* value,
                ISDKAsyncStatus* status);

    std::map<std::u16string, LONG, std::less<>> m_variables;
    std::set<LONG> m_menuObjects;
    std::map<CObserverKey, plat::CComPtr<CScriptedObjectObserver>> m_objectObservers;
    // Shared by every attribute observer the manager made, which may
    // outlive it in the hands of their callers.
    std::shared_ptr<LONG> m_lastHandle = std::make_shared<LONG>(0);
    std::vector<SProcessingCall> m_calls;
    bool m_privateDialogEnabled = true;
};

} // namespace joinery
