#pragma once
// KVXBitList ("Fieldwidgets.KVXBitList"): the value control of a bit-field
// parameter row, private to the library: the list "lstBits" with a check
// box per entry, filling the control at every resize. List (read-only) is
// the list. When the list takes the focus while it has entries and none is
// current, the first becomes current. The row hears the list directly.
#include "platform/com/ClassEntry.h"
#include "platform/ui/host/CheckListBox.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/UserControl.h"

class CKVXBitList final : public plat::CUserControl<CKVXBitList> {
public:
    static constexpr char16_t kProgId[] = u"Fieldwidgets.KVXBitList";

    CKVXBitList();

    static const plat::CDispatchTable& DispatchTable();
    static plat::SClassEntry ClassEntry();

    // The list's site; null before the window exists.
    plat::CExtender* List() const { return m_lstBits; }
    plat::CCheckListBox* ListBox() const;

protected:
    void OnWindowCreated() override;
    void OnResize() override;

private:
    plat::CExtender* m_lstBits = nullptr;
};
