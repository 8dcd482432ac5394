#pragma once
// The picture box, the built-in container kind "VB.PictureBox" of
// Controls.Add: a user control that paints its back colour (the ambient
// one unless set), holds other controls in its own scale and draws with the
// scale face.
#include "platform/ui/host/UserControl.h"

namespace plat {

class CPictureBox final : public CUserControl<CPictureBox> {
public:
    CPictureBox() { EnableMouseEvents(true); }

    static constexpr char16_t kKind[] = u"VB.PictureBox";

    static const CDispatchTable& DispatchTable();
    // Makes the kind creatable by name (once per process).
    static void RegisterKind();

protected:
    HRESULT OnReadProperties(const CPropertyBagFace& bag) override;
    HRESULT OnWriteProperties(const CPropertyBagFace& bag) override;
};

} // namespace plat
