#pragma once
// The DTM's channel objects for the frame and the host's panels: a
// VariantCollection store narrowed to IFdtChannel objects. The frame sees it
// through the FDT face ReadOnlyChannelCollection, whose dispatch part answers
// by the FDT library's member list; the host through IChannelCollection.
#include "hostkit/VariantCollection.h"
#include "platform/joinery/SecondDispatch.h"

namespace hostkit {

class CChannelCollection final
    : public plat::CDispatchObject<CChannelCollection, plat::CAtomicRefCount, IChannelCollection>,
      public joinery::CSecondDispatch<CChannelCollection, ReadOnlyChannelCollection> {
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
