#pragma once
// CSDKObserver: the common base of the attribute observers, which watch one
// attribute (value, unit, status, ranges …) of one description object for
// any number of client sinks. The object observer makes at most one per
// kind, connects it to itself (ConnectParent, which attaches this object's
// ISDKObserverCallback face there under the kind) and feeds it every fresh
// copy of the object through Update. The base keeps the client sinks, tells
// the parent when the first sink is enabled and when the last one is
// disabled, pushes the last payload to a sink enabled later, and runs the
// dispatch; each kind supplies its hooks:
//   - Serves: the object kinds whose updates it accepts (others: E_FAIL);
//   - BuildPayload: the payload from the object, or nothing to dispatch;
//   - IsNews: the change test (by default: not sent yet, or the payload
//     differs from the stored one by VariantsEqual); a kind that keeps
//     state of its own besides the payload stores it there;
//   - PushForm: the stored payload as a newly enabled sink receives it
//     (by default unchanged), or nothing.
//
// Sinks may attach, enable, disable or detach from inside their Update: a
// detach then only marks the record, the walk re-finds its place by handle
// after every call, and marked records go when the walk is over, also when
// a hook or a sink throws (the failure then goes on to the object
// observer, which catches it per attribute observer).
//
// Lifetime: the parent's kind table, the parent's sink record and the last
// client hold the three references of a connected observer. When a release
// finds exactly three, the observer detaches from its parent and lets it
// go, so the parent's two references are given back and the client's
// release ends it.
#include "core/automation/WrapperInterfaces.h"
#include "platform/com/RefCount.h"
#include "platform/joinery/Joinery.h"

#include <cstddef>
#include <map>

// The change test's equality of two payloads: the same type and, for
// VT_EMPTY and VT_NULL always; VT_BOOL, VT_I2, VT_UI1, VT_I4 and VT_ERROR
// the same bits; VT_DISPATCH and VT_UNKNOWN the same pointer; VT_R4 and
// VT_R8 numerically, two values of which one is a NaN counting as equal;
// VT_BSTR the same bytes. Values of any other type are never equal, so a
// kind whose payload is an array or a 64-bit number dispatches every time
// unless its change test says otherwise.
bool VariantsEqual(const VARIANT& left, const VARIANT& right);

// The last handle the attribute observers handed out; the next Attach
// hands out the following one. For tests of the counter's wrap-around.
void SetLastAttributeObserverHandle(LONG handle);

class CSDKObserver
    : public plat::CDispatchObject<CSDKObserver, plat::CPlainRefCount, ISDKObserver, ISDKAttributeObserver,
                                   ISDKObserverCallback> {
    using CObject = plat::CDispatchObject<CSDKObserver, plat::CPlainRefCount, ISDKObserver, ISDKAttributeObserver,
                                          ISDKObserverCallback>;

public:
    static const plat::CDispatchTable& DispatchTable();

    ULONG Release() override;

    // ---- ISDKObserver ----
    HRESULT Attach(LONG callbackId, ISDKObserverCallback* sink, LONG* handle) override;
    HRESULT Enable(LONG handle) override;
    HRESULT Disable(LONG handle) override;
    HRESULT Detach(LONG handle) override;

    // ---- ISDKAttributeObserver ----
    HRESULT ConnectParent(LONG attributeKind, ISDKObserver* parent) override;
    HRESULT Reserved8() override { return E_NOTIMPL; }

    // ---- ISDKObserverCallback: the parent hands over a fresh object ----
    HRESULT Update(LONG callbackId, VARIANT object) override;

    // ---- state, for tests ----
    std::size_t AttachedCount() const { return m_attachedCount; }
    std::size_t EnabledCount() const { return m_enabledCount; }
    bool Sent() const { return m_sent; }
    bool IsDispatching() const { return m_dispatching; }
    LONG ParentHandle() const { return m_parentHandle; }
    bool HasParent() const { return static_cast<bool>(m_parent); }
    const plat::CVariant& StoredPayload() const { return m_stored; }

protected:
    CSDKObserver() = default;
    ~CSDKObserver() override;

    virtual bool Serves(i_enumDDObjectKind kind) const = 0;
    // False: this update dispatches nothing and changes nothing.
    virtual bool BuildPayload(ICDDObject& object, plat::CVariant& payload) = 0;
    virtual bool IsNews(const VARIANT& payload);
    // False: nothing is pushed.
    virtual bool PushForm(plat::CVariant& form) const;
    // PushForm of an observer that pushes nothing before its first payload.
    bool PushStoredIfAny(plat::CVariant& form) const;

private:
    struct SSinkRecord {
        LONG callbackId = 0;
        plat::CComPtr<ISDKObserverCallback> sink;
        bool enabled = false;
        bool removalPending = false;
    };

    void Dispatch(const VARIANT& payload);
    void CallEnabledSinks(const VARIANT& payload);
    void RemovePendingRecords();
    void DisconnectFromParent();

    std::map<LONG, SSinkRecord> m_sinks;
    plat::CComPtr<ISDKObserver> m_parent;
    LONG m_parentHandle = -1;
    std::size_t m_attachedCount = 0;
    std::size_t m_enabledCount = 0;
    plat::CVariant m_stored;
    bool m_sent = false;
    bool m_dispatching = false;
    bool m_removalsPending = false;
    bool m_releaseGuard = false;
};
