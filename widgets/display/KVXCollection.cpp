#include "widgets/display/KVXCollection.h"

#include "platform/ui/host/Extender.h"

namespace {

constexpr IID kClsKVXCollectionIid = plat::MakeGuid("0F6A2D94-3B1E-4C57-9E82-7D4A1C6B5E30");

// A member not built yet.
plat::SDispMember Shell(const char16_t* name, DISPID id, std::vector<plat::SDispParam> params, VARTYPE result)
{
    return {.name = name,
            .dispid = id,
            .params = std::move(params),
            .resultType = result,
            .invoke = [](void*, plat::CDispArgs&, VARIANT*) { return E_NOTIMPL; }};
}

} // namespace

const plat::CDispatchTable& clsKVXCollection::DispatchTable()
{
    static const plat::CDispatchTable table(
        kClsKVXCollectionIid, u"clsKVXCollection",
        {Shell(u"AddAction", 1,
               {{u"CtlName", VT_BSTR}, {u"ActionType", VT_I4}, {u"AtPosition", VT_VARIANT, false, true}}, VT_DISPATCH),
         Shell(u"AddParameter", 2,
               {{u"CtlName", VT_BSTR}, {u"ParamType", VT_I4}, {u"AtPosition", VT_VARIANT, false, true}}, VT_DISPATCH),
         Shell(u"Remove", 3, {{u"aSelector", VT_VARIANT}}, VT_EMPTY), Shell(u"RemoveAll", 4, {}, VT_EMPTY),
         Shell(u"Count", 5, {}, VT_I4), Shell(u"NewEnum", DISPID_NEWENUM, {}, VT_UNKNOWN),
         Shell(u"GetIndexOf", 7, {{u"aSelector", VT_VARIANT}}, VT_I4),
         Shell(u"Item", DISPID_VALUE, {{u"aSelector", VT_VARIANT}}, VT_DISPATCH)});
    return table;
}

plat::CExtender* clsKVXCollection::ItemControl(const plat::CVariant&) const
{
    return nullptr;
}

void clsKVXCollection::RemoveAll() { }
