#pragma once
// What the library's control classes share: the class entry each one joins
// the library's class list with, and the thunk of a dispatch member whose
// body may raise the library's errors (they become the call's failure with
// its error information).
//
//   static const plat::CDispatchTable table(kIid, kClassName,
//       {{.name = u"Caption", …, .invoke = WidgetMember<CKVXMenuItem>(kClassName,
//             [](CKVXMenuItem& self, plat::CDispArgs& args, VARIANT* result) { … })}});
#include "platform/com/AutomationError.h"
#include "platform/com/ClassEntry.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/DispatchTable.h"
#include "widgets/edit/FieldwidgetsLib.h"

#include <string>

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

// `body(self, args, result)` run as an automation entry point of the class.
template <typename Control, typename Body>
plat::DispThunk WidgetMember(const char16_t* className, Body body)
{
    return plat::Thunk<Control>([className, body](Control& self, plat::CDispArgs& args, VARIANT* result) {
        return plat::AutomationEntryPoint(className, [&] { return body(self, args, result); });
    });
}
