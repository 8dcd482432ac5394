/*
 * Keeps channel objects in a CVariantCollection, each wrapped as an IDispatch variant. Item writes
 * and Add wrap the channel, and get_Item unwraps the stored value and asks it for IFdtChannel.
 * Count, enumeration, removal and existence checks pass straight to the store. CreateInstance
 * refuses an object whose store was not created, and FinalRelease empties the store before
 * dropping it. FindInterface answers ReadOnlyChannelCollection itself before the base lookup.
 */
#include "hostkit/ChannelCollection.h"

namespace hostkit {

const plat::CDispatchTable& CChannelCollection::DispatchTable()
{
    return joinery::DispatchTableOf<CChannelCollection, IChannelCollection>();
}

// Clears the out pointer first, so every failure leaves it null. It gives E_OUTOFMEMORY when
// either the object or its store could not be made.
HRESULT CChannelCollection::CreateInstance(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    plat::CComPtr<CChannelCollection> collection = plat::CreateComObject<CChannelCollection>();
    if (!collection || !collection->m_store)
        return E_OUTOFMEMORY;
    return collection->QueryInterface(iid, object);
}

CChannelCollection::CChannelCollection() : m_store(plat::CreateComObject<CVariantCollection>()) { }

void* CChannelCollection::FindInterface(REFIID iid)
{
    if (iid == ReadOnlyChannelCollection::kIid)
        return static_cast<ReadOnlyChannelCollection*>(this);
    return CObject::FindInterface(iid);
}

// A null store, left by a failed construction, is skipped. Otherwise the store is emptied, which
// lets go of the held channels, and then its pointer is reset.
void CChannelCollection::FinalRelease()
{
    if (!m_store)
        return;
    m_store->RemoveAll();
    m_store.Reset();
}

HRESULT CChannelCollection::get_Item(const VARIANT* key, IFdtChannel** result)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    plat::CVariant value;
    const HRESULT hr = m_store->get_Item(key, &value);
    if (FAILED(hr))
        return hr;
    // A stored value may be VT_DISPATCH or VT_UNKNOWN; any other type gives no object. The
    // QueryInterface result is not checked, so *result stays null when the object has no
    // IFdtChannel.
    IUnknown* object = value.vt == VT_DISPATCH ? value.pdispVal : value.vt == VT_UNKNOWN ? value.punkVal : nullptr;
    if (object)
        object->QueryInterface(IFdtChannel::kIid, reinterpret_cast<void**>(result));
    return S_OK;
}

HRESULT CChannelCollection::putref_Item(const VARIANT* key, IFdtChannel* channel)
{
    if (!channel)
        return E_POINTER;
    // The channel is stored as VT_DISPATCH, one of the two types get_Item unwraps.
    const plat::CVariant value(static_cast<IDispatch*>(channel));
    return m_store->putref_Item(key, &value);
}

HRESULT CChannelCollection::get_Count(LONG* result)
{
    return m_store->get_Count(result);
}

HRESULT CChannelCollection::get_NewEnum(IUnknown** result)
{
    return m_store->get_NewEnum(result);
}

HRESULT CChannelCollection::Add(IFdtChannel* channel, joinery::COptionalVariant key)
{
    // A null channel is refused with E_POINTER before the store is touched. An omitted key is
    // passed on to the store as given.
    if (!channel)
        return E_POINTER;
    const plat::CVariant value(static_cast<IDispatch*>(channel));
    return m_store->Add(&value, key);
}

HRESULT CChannelCollection::Remove(const VARIANT* key)
{
    return m_store->Remove(key);
}

HRESULT CChannelCollection::RemoveAll()
{
    return m_store->RemoveAll();
}

HRESULT CChannelCollection::Exists(const VARIANT* key, VARIANT_BOOL* result)
{
    return m_store->Exists(key, result);
}

} // namespace hostkit
