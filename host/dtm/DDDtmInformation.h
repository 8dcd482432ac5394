#pragma once
// clsDDDtmInformation ("Hostlink.IDDDtmInformation"): the host library's
// creatable class whose default face is _IDDDtmInformation, the face
// through which the business object hands the frame's system tag to the
// host communication object. The communication object keeps the tag it is
// given; this class is there for clients that create the face by name, and
// its SystemTag ignores the value.
#include "platform/com/ClassEntry.h"
#include "platform/joinery/InterfaceDeclaration.h"
#include "platform/joinery/InterfaceDispatch.h"

// One write-only text property.
#define IDDDtmInformation_MEMBERS(X) X(PUT, SystemTag, 1, (BSTR value))

DTM_DECLARE_INTERFACE(_IDDDtmInformation, IDispatch, "6F9850AD-C091-4166-B291-25EA6DF8F9B2",
                      IDDDtmInformation_MEMBERS)
DTM_DECLARE_DISPATCH(_IDDDtmInformation, IDispatch, IDDDtmInformation_MEMBERS)

class clsDDDtmInformation final
    : public plat::CDispatchObject<clsDDDtmInformation, plat::CPlainRefCount, _IDDDtmInformation> {
public:
    static constexpr CLSID kClsid = plat::MakeGuid("D0155B46-1B1C-4292-9C8D-5A2C75D3EB54");
    static constexpr char16_t kProgId[] = u"Hostlink.IDDDtmInformation";

    // Its entry in the Hostlink server module.
    static plat::SClassEntry ClassEntry();
    static const plat::CDispatchTable& DispatchTable();

    HRESULT put_SystemTag(BSTR) override { return S_OK; }
};
