/*
 * Creates and removes the hidden panel controls behind collection entries, picking a free name
 * when none is given.
 */
#include "widgets/display/PanelCollection.h"

#include "platform/ui/host/Extender.h"
#include "widgets/display/KVXDisplay.h"

plat::CComPtr<plat::CExtender> AddEntryControl(CKVXDisplay& panel, const CItemList& entries, BSTR name,
                                               const char16_t* prefix, const char16_t* kind, IUnknown* container,
                                               std::u16string& key)
{
    key = TextOf(name);
    if (key.empty())
        key = entries.FreeName(prefix);
    plat::CExtender* control = nullptr;
    plat::ThrowIfFailed(panel.Controls().Add(kind, key, container, &control));
    // Held before it is hidden, so the caller receives the control already wrapped.
    plat::CComPtr<plat::CExtender> held(control);
    // Kept hidden on creation; the tests check that a new button stays invisible.
    control->SetVisible(false);
    return held;
}

void RemoveEntryControl(CKVXDisplay& panel, std::u16string key)
{
    plat::ThrowIfFailed(panel.Controls().Remove(key));
}
