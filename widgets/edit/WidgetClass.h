#pragma once
// What the library's control classes share: the class entry each one joins
// the library's class list with, the create function of the controls that
// make their children at once, the thunk of a dispatch member whose body
// may raise the library's errors (they become the call's failure with its
// error information), and the raising of a key event whose key the
// handlers may change.
//
//   static const plat::CDispatchTable table(kIid, kClassName,
//       {{.name = u"Caption", …, .invoke = WidgetMember<CKVXMenuItem>(kClassName,
//             [](CKVXMenuItem& self, plat::CDispArgs& args, VARIANT* result) { … })}});
#include "platform/com/AutomationError.h"
#include "platform/com/ClassEntry.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/DispatchTable.h"
#include "platform/ui/host/EventInfo.h"
#include "widgets/edit/FieldwidgetsLib.h"

#include <string>
#include <string_view>

// "Fieldwidgets.<class>" with its versioned ProgID, in the library's type library.
template <typename Control>
plat::SClassEntry WidgetClassEntry(const CLSID& clsid, const char16_t* description)
{
    plat::SClassEntry entry;
    entry.clsid = clsid;
    entry.progId = Control::kProgId;
    entry.versionedProgId = std::u16string(Control::kProgId) + u".1";
    entry.description = description;
    entry.typeLib = fieldwidgets::LIBID_Fieldwidgets;
    entry.create = &plat::CreateInstanceOf<Control>;
    return entry;
}

// The class name (the ProgID after the library's name), the source of its errors.
template <typename Control>
constexpr std::u16string_view WidgetClassName()
{
    const std::u16string_view progId(Control::kProgId);
    return progId.substr(progId.find(u'.') + 1);
}

// The create function of a control whose window and children exist from
// its creation on, before any property is set.
template <typename Control>
HRESULT CreateWithWindow(REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    return plat::AutomationEntryPoint(WidgetClassName<Control>(), [&] {
        plat::CComPtr<Control> control = plat::CreateComObject<Control>();
        if (!control)
            return E_OUTOFMEMORY;
        control->MakeUnplacedWindow();
        return control->QueryInterface(iid, object);
    });
}

// Raises the key event `name` with the key (and the shift state when
// given); a handler's change of the key comes back, so that 0 swallows it.
template <typename Control>
void RaiseKeyEvent(Control& control, const char16_t* name, DISPID id, const char16_t* keyName, SHORT& key,
                   const SHORT* shift)
{
    const plat::CComPtr<IDispatch> keepAlive(control.AsDispatch());
    plat::CEventInfo event(name, id);
    event.Add(keyName, plat::CVariant(key));
    if (shift)
        event.Add(u"Shift", plat::CVariant(*shift));
    control.RaiseEvent(event);
    plat::CVariant changed = event.Parameter(0);
    if (SUCCEEDED(changed.ChangeType(VT_I2)))
        key = changed.iVal;
}

// `body(self, args, result)` run as an automation entry point of the class.
template <typename Control, typename Body>
plat::DispThunk WidgetMember(const char16_t* className, Body body)
{
    return plat::Thunk<Control>([className, body](Control& self, plat::CDispArgs& args, VARIANT* result) {
        return plat::AutomationEntryPoint(className, [&] { return body(self, args, result); });
    });
}
