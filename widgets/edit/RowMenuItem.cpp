/*
 * Builds the automation table of a context-menu entry object and finds that entry again through a
 * weak reference to its menu. The table is built once, on first use, and every entry object shares
 * it. Caption, Enabled, Visible and Checked each get a getter and a setter through AddProperty,
 * and Index gets only a getter. Getters read through Entry and setters through Menu with the
 * stored index, so both raise error 340 once the menu has expired or has no entry at that index.
 */
#include "widgets/edit/RowMenuItem.h"

#include "platform/com/AutomationError.h"
#include "widgets/edit/KVXErrors.h"

namespace {

constexpr char16_t kSource[] = u"KVXEdit";
constexpr IID kFaceIid = plat::MakeGuid("0B7F5319-E070-46CD-A5DC-140A8E32F064");
constexpr std::int32_t kElementDoesNotExist = 340;

// A property of the entry: `get` answers its value, `set` changes it through the menu.
template <typename Get, typename Set>
void AddProperty(std::vector<plat::SDispMember>& members, const char16_t* name, DISPID id, VARTYPE type, Get get, Set set)
{
    // The getter and the setter share the name and the DISPID and differ only in kind. The getter
    // builds its result from the current entry and detaches it into the caller's VARIANT.
    members.push_back({.name = name,
                       .dispid = id,
                       .kind = plat::EDispKind::PropertyGet,
                       .resultType = type,
                       .invoke = plat::Thunk<CRowMenuItem>([get](CRowMenuItem& self, plat::CDispArgs&, VARIANT* result) {
                           return plat::AutomationEntryPoint(kSource, [&] {
                               plat::CVariant(get(self.Entry())).Detach(result);
                           });
                       })});
    members.push_back({.name = name,
                       .dispid = id,
                       .kind = plat::EDispKind::PropertyPut,
                       .params = {{u"value", type}},
                       .invoke = plat::Thunk<CRowMenuItem>([set](CRowMenuItem& self, plat::CDispArgs& args, VARIANT*) {
                           return plat::AutomationEntryPoint(kSource, [&] {
                               // Entry is called here so that a vanished entry raises 340 before
                               // the menu's setter is reached.
                               self.Entry();
                               // The menu's setter answers an HRESULT, and a failing one is thrown
                               // inside the entry point.
                               plat::ThrowIfFailed(set(self.Menu(), self.Index(), args[0]));
                           });
                       })});
}

} // namespace

const plat::CDispatchTable& CRowMenuItem::DispatchTable()
{
    // The initialising lambda of the static runs once, and every later call returns the same
    // table.
    static const plat::CDispatchTable table = [] {
        std::vector<plat::SDispMember> members;
        AddProperty(
            members, u"Caption", 0, VT_BSTR, [](const plat::SMenuEntry& entry) { return std::u16string_view(entry.caption); },
            [](plat::CMenuArray& menu, int index, VARIANT& value) {
                // The caption is copied out of the BSTR into a string that the menu takes.
                return menu.SetCaption(index, std::u16string(plat::BstrView(value.bstrVal)));
            });
        AddProperty(
            members, u"Enabled", 1, VT_BOOL, [](const plat::SMenuEntry& entry) { return entry.enabled; },
            [](plat::CMenuArray& menu, int index, VARIANT& value) { return menu.SetEnabled(index, value.boolVal != VARIANT_FALSE); });
        AddProperty(
            members, u"Visible", 2, VT_BOOL, [](const plat::SMenuEntry& entry) { return entry.visible; },
            [](plat::CMenuArray& menu, int index, VARIANT& value) { return menu.SetVisible(index, value.boolVal != VARIANT_FALSE); });
        AddProperty(
            members, u"Checked", 3, VT_BOOL, [](const plat::SMenuEntry& entry) { return entry.checked; },
            [](plat::CMenuArray& menu, int index, VARIANT& value) { return menu.SetChecked(index, value.boolVal != VARIANT_FALSE); });
        // Index is read-only and never calls Menu or Entry, so it still answers the stored index
        // after the entry has gone. The int is narrowed to a 16-bit integer to fit VT_I2.
        members.push_back({.name = u"Index",
                           .dispid = 4,
                           .kind = plat::EDispKind::PropertyGet,
                           .resultType = VT_I2,
                           .invoke = plat::Thunk<CRowMenuItem>([](CRowMenuItem& self, plat::CDispArgs&, VARIANT* result) {
                               plat::CVariant(static_cast<SHORT>(self.Index())).Detach(result);
                               return S_OK;
                           })});
        return plat::CDispatchTable(kFaceIid, u"KVXEditMenuItem", std::move(members));
    }();
    return table;
}

plat::CMenuArray& CRowMenuItem::Menu() const
{
    const std::shared_ptr<plat::CMenuArray> menu = m_menu.lock();
    // The menu raises 340 with the row's source when it has expired or when Item returns null for
    // the stored index.
    if (!menu || !menu->Item(m_index))
        KVXErrors_RaiseError(kElementDoesNotExist, plat::CVariant(kSource));
    return *menu;
}

plat::SMenuEntry& CRowMenuItem::Entry() const
{
    // Menu has already checked that Item is non-null for this index.
    return *Menu().Item(m_index);
}
