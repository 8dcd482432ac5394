#pragma once
// The frame's audit-trail face of the FDT type library: a DTM opens a
// transaction, adds DTMAuditTrailSchema event documents to it and closes
// it, each call naming the DTM instance by its system tag.
#include "platform/joinery/InterfaceDispatch.h"

struct IFrameAuditTrail : IDispatch {
    static constexpr IID kIid = plat::MakeGuid("036D1479-387B-11D4-86E1-00E0987270B9");
    using Base = IDispatch;

    // True when a transaction is open.
    virtual HRESULT BeginTransaction(BSTR systemTag, VARIANT_BOOL* result) = 0;
    virtual HRESULT AddEvent(BSTR systemTag, BSTR auditTrailEvent) = 0;
    virtual HRESULT EndTransaction(BSTR systemTag, VARIANT_BOOL* result) = 0;

protected:
    ~IFrameAuditTrail() = default;
};

template <>
struct joinery::SDispatchOf<IFrameAuditTrail> {
    static constexpr std::u16string_view kName = u"IFrameAuditTrail";
    static CMemberList<IFrameAuditTrail> Members();
};
