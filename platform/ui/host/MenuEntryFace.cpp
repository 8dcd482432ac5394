/*
 * Builds, once per process, the dispatch table behind a menu entry object. Caption, Enabled,
 * Visible and Checked read a fresh copy of the entry and write through the menu array's setters;
 * Index and Name are read-only. Each call goes back to the array through the object's index, so no
 * value is cached, and an entry loaded again at the same index is seen by the same object.
 */
#include "platform/ui/host/MenuEntryFace.h"

#include <string>

namespace plat {

namespace {

// The interface id under which the table's members are published.
constexpr IID kMenuEntryIid = MakeGuid("78B383A1-876B-4262-9793-DD86966BD934");

// A property of the live entry: `get(entry)` answers its value, `put(menu, index, value)` sets it.
template <typename Get, typename Put>
void AddEntryProperty(std::vector<SDispMember>& members, const char16_t* name, DISPID id, VARTYPE type, Get get,
                      Put put)
{
    // The getter reads the entry before calling get, so an unloaded entry fails with 340 from
    // Read, and get only sees a loaded entry.
    members.push_back({.name = name,
                       .dispid = id,
                       .kind = EDispKind::PropertyGet,
                       .resultType = type,
                       .invoke = Thunk<CMenuEntryFace>([get](CMenuEntryFace& self, CDispArgs&, VARIANT* result) {
                           SMenuEntry entry;
                           if (const HRESULT hr = self.Entry(&entry); FAILED(hr))
                               return hr;
                           get(entry).Detach(result);
                           return S_OK;
                       })});
    members.push_back({.name = name,
                       .dispid = id,
                       .kind = EDispKind::PropertyPut,
                       .params = {{u"value", type}},
                       .invoke = Thunk<CMenuEntryFace>([put](CMenuEntryFace& self, CDispArgs& args, VARIANT*) {
                           // The setter hands the raw argument to put, which goes through the
                           // array's setter and so also fails with 340 for an unloaded index.
                           return put(self.Menu(), self.Index(), args[0]);
                       })});
}

template <HRESULT (CMenuArray::*Set)(int, bool)>
HRESULT PutFlag(CMenuArray& menu, int index, const VARIANT& value)
{
    // Any non-zero VARIANT_BOOL counts as true, so both -1 and 1 set the flag.
    return (menu.*Set)(index, value.boolVal != VARIANT_FALSE);
}

} // namespace

const CDispatchTable& CMenuEntryFace::DispatchTable()
{
    static const CDispatchTable table = [] {
        std::vector<SDispMember> members;
        AddEntryProperty(
            members, u"Caption", 0, VT_BSTR,
            [](const SMenuEntry& entry) { return CVariant(std::u16string_view(entry.caption)); },
            [](CMenuArray& menu, int index, const VARIANT& value) {
                // A null BSTR stands for the empty string and sets an empty caption.
                return menu.SetCaption(index, value.bstrVal ? std::u16string(value.bstrVal) : std::u16string());
            });
        AddEntryProperty(
            members, u"Enabled", 1, VT_BOOL, [](const SMenuEntry& entry) { return CVariant(entry.enabled); },
            &PutFlag<&CMenuArray::SetEnabled>);
        AddEntryProperty(
            members, u"Visible", 2, VT_BOOL, [](const SMenuEntry& entry) { return CVariant(entry.visible); },
            &PutFlag<&CMenuArray::SetVisible>);
        AddEntryProperty(
            members, u"Checked", 3, VT_BOOL, [](const SMenuEntry& entry) { return CVariant(entry.checked); },
            &PutFlag<&CMenuArray::SetChecked>);
        members.push_back({.name = u"Index",
                           .dispid = 4,
                           .kind = EDispKind::PropertyGet,
                           .resultType = VT_I2,
                           .invoke = Thunk<CMenuEntryFace>([](CMenuEntryFace& self, CDispArgs&, VARIANT* result) {
                               // The entry is read only so that the call fails with 340 once the
                               // entry is unloaded; the value is the object's own index, narrowed
                               // to SHORT to match VT_I2.
                               SMenuEntry entry;
                               if (const HRESULT hr = self.Entry(&entry); FAILED(hr))
                                   return hr;
                               CVariant(static_cast<SHORT>(self.Index())).Detach(result);
                               return S_OK;
                           })});
        members.push_back({.name = u"Name",
                           .dispid = 5,
                           .kind = EDispKind::PropertyGet,
                           .resultType = VT_BSTR,
                           .invoke = Thunk<CMenuEntryFace>([](CMenuEntryFace& self, CDispArgs&, VARIANT* result) {
                               // Name reads only the array, so it still answers after the entry is
                               // unloaded.
                               CVariant(std::u16string_view(self.Menu().Name())).Detach(result);
                               return S_OK;
                           })});
        // Dispids run from 0 to 5 in the order the members are added; each read-write property
        // shares one dispid between its get and its put.
        return CDispatchTable(kMenuEntryIid, u"Menu", std::move(members));
    }();
    return table;
}

} // namespace plat
