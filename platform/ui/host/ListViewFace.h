#pragma once
// The report list view as a control of Controls.Add, kind
// "MSComctlLib.ListView": a user control whose client area is one
// "SysListView32" window in report view with single selection, always
// shown. Scripts reach its ColumnHeaders and ListItems and its hWnd (the
// list view's own window, for messages).
#include "platform/ui/host/UserControl.h"

namespace plat {

class CListViewFace final : public CUserControl<CListViewFace> {
public:
    static constexpr char16_t kKind[] = u"MSComctlLib.ListView";

    static const CDispatchTable& DispatchTable();
    // Makes the kind creatable by name (once per process).
    static void RegisterKind();

    // The list view's window; null before the control has a window.
    HWND ListWindow() const { return m_list; }

protected:
    void OnWindowCreated() override;
    void OnResize() override;

private:
    HWND m_list = nullptr;
};

} // namespace plat
