#pragma once
// clsFDT12PersistData ("Hostlink.clsFDT12PersistData"): a named value that
// outside clients keep in a property bag. Nothing in the host creates one.
// Its persisted form is "NAME" (text), "TYPE" (the variant type code of the
// value as a 32-bit number; 9 for an object) and "DATA" (the value); a
// value of type 9 is read back as the object reference the bag holds.
#include "platform/com/ClassEntry.h"
#include "platform/com/PropertyBag.h"
#include "platform/joinery/InterfaceDeclaration.h"
#include "platform/joinery/SecondDispatch.h"

#include <string>

#define clsFDT12PersistData_MEMBERS(X)                                                                                 \
    X(GET, Name, 1, (BSTR * result))                                                                                   \
    X(PUT, Name, 1, (BSTR value))                                                                                      \
    X(GET, data, 2, (VARIANT * result))                                                                                \
    X(PUT, data, 2, (VARIANT value))

DTM_DECLARE_INTERFACE(_clsFDT12PersistData, IDispatch, "2FC40D37-7810-44F2-BB5F-A8D26445EFC8",
                      clsFDT12PersistData_MEMBERS)
DTM_DECLARE_DISPATCH(_clsFDT12PersistData, IDispatch, clsFDT12PersistData_MEMBERS)

class clsFDT12PersistData final
    : public plat::CDispatchObject<clsFDT12PersistData, plat::CPlainRefCount, _clsFDT12PersistData,
                                   IPersistPropertyBag> {
public:
    static constexpr CLSID kClsid = plat::MakeGuid("769A3C01-CD24-470E-93DB-8346BC2EFCD7");
    static constexpr char16_t kProgId[] = u"Hostlink.clsFDT12PersistData";
    static constexpr VARTYPE kObjectType = VT_DISPATCH;

    // Its entry in the Hostlink server module.
    static plat::SClassEntry ClassEntry();
    static const plat::CDispatchTable& DispatchTable();

    // _clsFDT12PersistData
    HRESULT get_Name(BSTR* result) override;
    HRESULT put_Name(BSTR value) override;
    HRESULT get_data(VARIANT* result) override;
    // An object is kept as a reference; any other value as a copy.
    HRESULT put_data(VARIANT value) override;

    // IPersistPropertyBag
    HRESULT GetClassID(CLSID* clsid) override;
    HRESULT InitNew() override { return S_OK; }
    // Class_ReadProperties; the bag's errors reach the caller.
    HRESULT Load(IPropertyBag* bag, IErrorLog* errorLog) override;
    // Class_WriteProperties; the bag's errors reach the caller.
    HRESULT Save(IPropertyBag* bag, BOOL clearDirty, BOOL saveAllProperties) override;

    HRESULT Class_ReadProperties(IPropertyBag* bag);
    HRESULT Class_WriteProperties(IPropertyBag* bag);

private:
    std::u16string m_Name;
    plat::CVariant m_data;
};
