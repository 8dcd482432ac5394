#pragma once
// CDisplayItem: connects one attribute of a device variable (value, status,
// unit, ranges … one SDK observer kind) to a control's observer callback,
// in two rows: row 0 observes the offline data set, row 1 the online
// device. Only one row is enabled at a time; the SDK manager then calls the
// callback's Update with the attach mode of the row as callback id. The
// item never sees the values itself.
//
// Results: 0 when the call did its work, 1 when there was nothing to do
// (no manager, callback, observer or handle), E_FAIL when a connect step
// failed. A row index other than 0 means row 1 (a header passes its status
// 2, "online", as the index).
#include "platform/com/ComPtr.h"
#include "platform/joinery/SDKManager.h"

#include <array>
#include <string>
#include <string_view>

namespace display {

class CDisplayItemBase {
public:
    virtual ~CDisplayItemBase() = default;

protected:
    CDisplayItemBase() = default;
    CDisplayItemBase(const CDisplayItemBase&) = default;
    CDisplayItemBase& operator=(const CDisplayItemBase&) = default;
};

class CDisplayItem : public CDisplayItemBase {
public:
    // An item of one SDKObserverAttribute kind; also fills the module's
    // locale settings where they are still empty.
    explicit CDisplayItem(LONG kind);
    ~CDisplayItem() override;
    CDisplayItem(const CDisplayItem&) = delete;
    CDisplayItem& operator=(const CDisplayItem&) = delete;

    virtual LONG EnableRow(LONG index);
    // Enables this row alone; nothing when it is enabled already. Result 0.
    virtual LONG SelectRow(LONG index);
    // Detaches and releases both rows, then the manager and the callback;
    // the enabled marks are cleared, so that a row connected again is
    // enabled again by SelectRow. Result 0.
    virtual LONG DisconnectObservers();

    // The mode the row attaches with; the SDK manager hands it back as the
    // callback id of every update. Returns the index.
    LONG SetAttachMode(LONG index, LONG mode);
    // The manager and the callback are kept from the first call that gives
    // them. Gets the variable's identity in the row's store, its object
    // observer and the attribute observer of the item's kind, and attaches
    // the callback (disabled); a handle the row attached before is detached
    // first. 1 while manager or callback is missing; E_FAIL, with the row
    // emptied, when a step fails.
    HRESULT ConnectObserver(std::u16string_view variableName, ISDKManager* manager, ISDKObserverCallback* callback,
                            LONG index);
    // As ConnectObserver, for a callback object that observes through its
    // ISDKObserverCallback; E_NOINTERFACE for a null object or one without
    // that face.
    HRESULT ConnectCallbackObject(std::u16string_view variableName, ISDKManager* manager, IUnknown* callback,
                                  LONG index);
    // As ConnectObserver, for an object given by its id (a menu object)
    // instead of a variable name: the row keeps the first id it is given.
    // 1 while manager, callback or id is missing, or when a call throws;
    // a failing manager or observer call is the result.
    HRESULT ConnectObjectObserver(ISDKDDObjectID* objectId, ISDKManager* manager, ISDKObserverCallback* callback,
                                  LONG index);
    LONG DisableRow(LONG index);
    // Result 0.
    LONG DisableAllRows();

    // Not counted.
    ISDKManager* GetSDKManager() const { return m_manager.Get(); }
    LONG GetKind() const { return m_kind; }
    // A control whose first kind is refused connects again with another.
    void SetKind(LONG kind) { m_kind = kind; }
    bool IsRowEnabled(LONG index) const { return Row(index).enabled; }

    const std::u16string& GetVariableName() const { return m_variableName; }
    const std::u16string& GetName2() const { return m_name2; }
    const std::u16string& GetName3() const { return m_name3; }
    void SetVariableName(std::u16string name) { m_variableName = std::move(name); }
    void SetName2(std::u16string name) { m_name2 = std::move(name); }
    void SetName3(std::u16string name) { m_name3 = std::move(name); }

    // Appends, after an empty line where the text has some, "Variable: "
    // and the variable's name (also an empty one).
    void AppendVariableInfo(std::u16string& text) const;

protected:
    static std::size_t RowOf(LONG index) { return index == 0 ? 0 : 1; }
    // The variable's identity in the row's store; null while not connected.
    ISDKDDObjectID* GetObjectID(LONG index) const { return Row(index).objectId.Get(); }

private:
    struct SRow {
        LONG attachMode = 0;
        LONG handle = 0;
        plat::CComPtr<ISDKDDObjectID> objectId;
        plat::CComPtr<ISDKObjectObserver> objectObserver;
        plat::CComPtr<ISDKObserver> attributeObserver;
        bool enabled = false;
    };

    SRow& Row(LONG index) { return m_rows[RowOf(index)]; }
    const SRow& Row(LONG index) const { return m_rows[RowOf(index)]; }
    // Detaches the row's handle and releases its attribute observer.
    static void DetachRow(SRow& row);
    static HRESULT FailRow(SRow& row);

    plat::CComPtr<ISDKObserverCallback> m_callback;
    LONG m_kind;
    plat::CComPtr<ISDKManager> m_manager;
    std::array<SRow, 2> m_rows;
    std::u16string m_variableName;
    std::u16string m_name2;
    std::u16string m_name3;
};

} // namespace display
