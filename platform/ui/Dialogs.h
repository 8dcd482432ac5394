#pragma once
// Dialogs made from a template in code (DialogTemplate.h), as Win32 code
// makes them. The dialog window's procedure is DefDlgProcW: it calls the
// dialog procedure first and does the default work for what that leaves
// (answers 0 to): the background in the brush WM_CTLCOLORDLG answers, the
// default button (DM_GETDEFID, DM_SETDEFID), the template font (WM_GETFONT),
// the focus back on the control that last had it, and WM_CLOSE as an
// IDCANCEL command. Where it differs from Windows on purpose: a message the
// dialog procedure handles answers what the procedure returned (there is no
// DWLP_MSGRESULT), and WM_CLOSE sends the IDCANCEL command instead of
// posting it.
#include "platform/ui/WindowTypes.h"

namespace plat {
class CDialogTemplate;
} // namespace plat

using DLGPROC = LONG_PTR (*)(HWND, UINT, WPARAM, LPARAM);

// The window class of dialogs.
inline constexpr const char16_t* kDialogClassName = u"#32770";

// Makes the dialog and its controls (WS_VISIBLE of the dialog is kept back
// until then), gives every control the template font, sends WM_INITDIALOG
// (wParam: the first tab stop; lParam: `initParam`) and, when the
// procedure answers non-zero, focuses that tab stop. Null when the template
// names an unknown class (the dialog is destroyed again).
HWND CreateDialogIndirectParamW(HINSTANCE instance, const plat::CDialogTemplate* dialogTemplate, HWND parent,
                                DLGPROC dialogProc, LPARAM initParam);
LRESULT DefDlgProcW(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
// Dialog units to pixels: x = MulDiv(x, 6, 4), y = MulDiv(y, 13, 8).
BOOL MapDialogRect(HWND dialog, RECT* rect);

BOOL SetDlgItemTextW(HWND dialog, int id, LPCWSTR text);
UINT GetDlgItemTextW(HWND dialog, int id, LPWSTR buffer, int size);
BOOL CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
