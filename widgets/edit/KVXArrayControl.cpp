/*
 * Registers the array control's class and builds its dispatch table once, on first request. Both
 * members are read-only and share one helper, so each answers an empty object reference.
 */
#include "widgets/edit/KVXArrayControl.h"

#include "widgets/edit/WidgetClass.h"

namespace {

constexpr CLSID kClsid = plat::MakeGuid("74194C14-6202-40DF-B00E-DB454FDB7915");
constexpr IID kFaceIid = plat::MakeGuid("B2821031-30FA-4F26-9B0B-206223DDED98");

// Builds a property-get member with the given name and id whose result is always a null IDispatch,
// whatever the instance.
plat::SDispMember NoObject(const char16_t* name, DISPID id)
{
    return {.name = name,
            .dispid = id,
            .kind = plat::EDispKind::PropertyGet,
            .resultType = VT_DISPATCH,
            .invoke = plat::Thunk<CKVXArray>([](CKVXArray&, plat::CDispArgs&, VARIANT* result) {
                plat::CVariant(static_cast<IDispatch*>(nullptr)).Detach(result);
                return S_OK;
            })};
}

} // namespace

const plat::CDispatchTable& CKVXArray::DispatchTable()
{
    static const plat::CDispatchTable table(kFaceIid, u"KVXArray", {NoObject(u"FlexGrid", 1), NoObject(u"TextBox", 2)});
    return table;
}

plat::SClassEntry CKVXArray::ClassEntry()
{
    return WidgetClassEntry<CKVXArray>(kClsid, u"Fieldwidgets array control");
}
