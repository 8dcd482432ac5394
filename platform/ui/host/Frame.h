#pragma once
// The frame, kind "VB.Frame": a container for other controls (place them
// with Controls.Add into it) drawn as an etched box with its Caption in
// the top edge.
#include "platform/ui/host/UserControl.h"

#include <string>

namespace plat {

class CFrame final : public CUserControl<CFrame> {
public:
    CFrame() { EnableMouseEvents(); }

    static constexpr char16_t kKind[] = u"VB.Frame";

    static const CDispatchTable& DispatchTable();

    std::u16string Caption() const { return m_caption; }
    void SetCaption(std::u16string caption);

protected:
    void OnPaint() override;

private:
    std::u16string m_caption;
};

} // namespace plat
