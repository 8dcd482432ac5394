#pragma once
// The DTM's channel objects for the frame and the host's panels: a
// VariantCollection store narrowed to IFdtChannel objects. The frame sees it
// through the FDT face ReadOnlyChannelCollection, whose dispatch part answers
// by the FDT library's member list; the host through IChannelCollection.
#include "hostkit/VariantCollection.h"

namespace hostkit {

namespace detail {

// The IDispatch members of a second dual interface I of class T, answered
// from I's own member list: a late-bound client of I sees I's dispatch ids
// and type information, not those of the class's default interface.
template <typename T, typename I>
class CSecondDispatch : public I {
public:
    HRESULT GetTypeInfoCount(UINT* count) override { return plat::CDispatchTable::GetTypeInfoCount(count); }
    HRESULT GetTypeInfo(UINT index, LCID, ITypeInfo** typeInfo) override
    {
        return Table().GetTypeInfo(index, typeInfo);
    }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override
    {
        return Table().GetIDsOfNames(names, count, ids);
    }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                   UINT* argError) override
    {
        return Table().Invoke(static_cast<T*>(this), id, flags, params, result, exception, argError);
    }

protected:
    ~CSecondDispatch() = default;

private:
    static const plat::CDispatchTable& Table() { return joinery::DispatchTableOf<T, I>(); }
};

} // namespace detail

class CChannelCollection final
    : public plat::CDispatchObject<CChannelCollection, plat::CAtomicRefCount, IChannelCollection>,
      public detail::CSecondDispatch<CChannelCollection, ReadOnlyChannelCollection> {
    using CObject = plat::CDispatchObject<CChannelCollection, plat::CAtomicRefCount, IChannelCollection>;

public:
    static const plat::CDispatchTable& DispatchTable();
    // The class's create function: a new collection with its store.
    static HRESULT CreateInstance(REFIID iid, void** object);

    CChannelCollection();

    // Both faces' IUnknown is the object's one.
    HRESULT QueryInterface(REFIID iid, void** object) override { return CObject::QueryInterface(iid, object); }
    ULONG AddRef() override { return CObject::AddRef(); }
    ULONG Release() override { return CObject::Release(); }

    // A value that holds no channel gives a null channel with S_OK.
    HRESULT get_Item(const VARIANT* key, IFdtChannel** result) override;
    HRESULT putref_Item(const VARIANT* key, IFdtChannel* channel) override;
    HRESULT get_Count(LONG* result) override;
    HRESULT get_NewEnum(IUnknown** result) override;
    HRESULT Add(IFdtChannel* channel, joinery::COptionalVariant key) override;
    HRESULT Remove(const VARIANT* key) override;
    HRESULT RemoveAll() override;
    HRESULT Exists(const VARIANT* key, VARIANT_BOOL* result) override;

private:
    void* FindInterface(REFIID iid) override;
    void FinalRelease() override;

    plat::CComPtr<CVariantCollection> m_store;
};

} // namespace hostkit
