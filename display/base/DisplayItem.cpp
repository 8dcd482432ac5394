/*
 * Ties each of an item's two rows to an SDK attribute observer and switches which row's attached
 * handle is enabled. The three connect methods share the manager and callback kept in the item and
 * walk one chain: object id, object observer, then an attribute observer of the item's kind that
 * attaches the callback under the row's attach mode. DetachRow and FailRow undo parts of that
 * chain; EnableRow, DisableRow and SelectRow toggle the attached handle, and DisconnectObservers
 * empties both rows.
 */
#include "display/base/DisplayItem.h"

#include "display/base/LocaleSettings.h"
#include "display/base/WideText.h"

namespace display {

CDisplayItem::CDisplayItem(LONG kind) : m_kind(kind)
{
    InitLocaleSettings();
}

CDisplayItem::~CDisplayItem() = default;

LONG CDisplayItem::SetAttachMode(LONG index, LONG mode)
{
    // Only the next Attach uses this mode; a row already attached keeps the mode it attached with
    // until it connects again.
    Row(index).attachMode = mode;
    return index;
}

HRESULT CDisplayItem::ConnectObserver(std::u16string_view variableName, ISDKManager* manager,
                                      ISDKObserverCallback* callback, LONG index)
{
    if (!m_manager && manager)
        m_manager = manager;
    if (!m_callback && callback)
        m_callback = callback;
    // 1 is not a FAILED code, so a caller testing FAILED sees no error while manager or callback
    // is still missing.
    if (!m_manager || !m_callback)
        return 1;
    SRow& row = Row(index);
    // An identity found earlier is reused; only a row without one asks the manager.
    if (!row.objectId) {
        // Index 0 asks for the offline store (TRUE); any other index, such as a header's 2, asks
        // for the online one.
        const BOOL offline = RowOf(index) == 0 ? TRUE : FALSE;
        if (FAILED(m_manager->GetObjectID(offline, plat::CBstr(variableName).Get(), row.objectId.Out()))
            || !row.objectId)
            return FailRow(row);
    }
    if (FAILED(m_manager->GetObjectObserver(row.objectId.Get(), row.objectObserver.Out())) || !row.objectObserver)
        return FailRow(row);
    // Detaching before CreateObserver leaves no earlier handle attached, and clears the enabled
    // mark so SelectRow enables the new handle.
    DetachRow(row);
    if (FAILED(row.objectObserver->CreateObserver(m_kind, row.attributeObserver.Out())) || !row.attributeObserver)
        return FailRow(row);
    // The handle Attach writes is what EnableRow and DisableRow test; one left at 0 makes them
    // answer 1.
    row.attributeObserver->Attach(row.attachMode, m_callback.Get(), &row.handle);
    return 0;
}

HRESULT CDisplayItem::ConnectCallbackObject(std::u16string_view variableName, ISDKManager* manager,
                                            IUnknown* callback, LONG index)
{
    plat::CComPtr<ISDKObserverCallback> sink;
    // Nothing is kept here, so a refused object leaves the item's manager and callback as they
    // were.
    if (!callback || FAILED(callback->QueryInterface(ISDKObserverCallback::kIid, sink.OutVoid())))
        return E_NOINTERFACE;
    return ConnectObserver(variableName, manager, sink.Get(), index);
}

HRESULT CDisplayItem::ConnectObjectObserver(ISDKDDObjectID* objectId, ISDKManager* manager,
                                            ISDKObserverCallback* callback, LONG index)
{
    if (!m_manager && manager)
        m_manager = manager;
    if (!m_callback && callback)
        m_callback = callback;
    if (!m_manager || !m_callback)
        return 1;
    try {
        SRow& row = Row(index);
        // Unlike ConnectObserver, a failing step below leaves the id, the object observer or both
        // in the row.
        if (!row.objectId && objectId)
            row.objectId = objectId;
        if (!row.objectId)
            return 1;
        row.objectObserver.Reset();
        if (const HRESULT result = m_manager->GetObjectObserver(row.objectId.Get(), row.objectObserver.Out());
            FAILED(result))
            return result;
        if (!row.objectObserver)
            return 1;
        DetachRow(row);
        if (const HRESULT result = row.objectObserver->CreateObserver(m_kind, row.attributeObserver.Out());
            FAILED(result))
            return result;
        if (!row.attributeObserver)
            return 1;
        // Attach's own result is the answer here, where ConnectObserver answers 0.
        return row.attributeObserver->Attach(row.attachMode, m_callback.Get(), &row.handle);
    } catch (...) {
        return 1;
    }
}

void CDisplayItem::DetachRow(SRow& row)
{
    if (row.attributeObserver)
        row.attributeObserver->Detach(row.handle);
    row.attributeObserver.Reset();
    row.handle = 0;
    // A detached row counts as disabled, so EnableRow can enable its next handle.
    row.enabled = false;
}

HRESULT CDisplayItem::FailRow(SRow& row)
{
    DetachRow(row);
    // With the id released too, the next ConnectObserver looks the variable up again.
    row.objectObserver.Reset();
    row.objectId.Reset();
    return E_FAIL;
}

LONG CDisplayItem::EnableRow(LONG index)
{
    SRow& row = Row(index);
    // Calling twice enables once: the second call finds the mark set and answers 1.
    if (!row.attributeObserver || row.handle == 0 || row.enabled)
        return 1;
    row.attributeObserver->Enable(row.handle);
    row.enabled = true;
    return 0;
}

LONG CDisplayItem::DisableRow(LONG index)
{
    SRow& row = Row(index);
    if (!row.attributeObserver || row.handle == 0 || !row.enabled)
        return 1;
    row.attributeObserver->Disable(row.handle);
    row.enabled = false;
    return 0;
}

LONG CDisplayItem::DisableAllRows()
{
    // A row that is not enabled answers 1 here, which is ignored.
    DisableRow(0);
    DisableRow(1);
    return 0;
}

LONG CDisplayItem::SelectRow(LONG index)
{
    // Example: with row 1 enabled, SelectRow(2) reaches row 1 and does nothing; SelectRow(0)
    // disables both rows, then enables row 0.
    if (!Row(index).enabled) {
        DisableAllRows();
        EnableRow(index);
    }
    return 0;
}

LONG CDisplayItem::DisconnectObservers()
{
    for (SRow& row : m_rows) {
        DetachRow(row);
        row.objectObserver.Reset();
        row.objectId.Reset();
        // After a disconnect the attach mode must be set again before connecting.
        row.attachMode = 0;
    }
    m_manager.Reset();
    m_callback.Reset();
    return 0;
}

void CDisplayItem::AppendVariableInfo(std::u16string& text) const
{
    StartParagraph(text);
    text += u"Variable: ";
    text += m_variableName;
}

} // namespace display
