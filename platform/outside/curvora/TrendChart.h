#pragma once
// The chart control "CURVORALib.Trend": a user control over the chart's
// data (TrendData.h) that paints itself, draws into any device context on
// request (DrawTo: window, memory and metafile device contexts alike), saves
// and restores its view settings and shows its own settings dialog. Every
// change redraws the control unless updates are locked (LockUpdate True);
// unlocking redraws it.
//
// The class is served by the server module Curvora; scenes and tests of
// this process may register it in-process instead (RegisterInProcess).
// Not final: the recording double in testsupport/platform records the
// dispatch calls of a chart of this class.
#include "platform/com/ClassEntry.h"
#include "platform/outside/curvora/Curvora.h"
#include "platform/outside/curvora/TrendData.h"
#include "platform/ui/host/UserControl.h"

namespace plat::curvora {

class CTrendChart : public CUserControl<CTrendChart> {
public:
    static const CDispatchTable& DispatchTable();
    // The class as its server module declares it.
    static SClassEntry ClassEntry();
    // Makes "CURVORALib.Trend" creatable in this process; the cookie for CClassTable::RevokeInProcess.
    static DWORD RegisterInProcess();

    CTrendData& Data() { return m_data; }
    const CTrendData& Data() const { return m_data; }
    // Redraws the control, or leaves it to the unlocking while updates are locked.
    void Changed();

    bool LockUpdate() const { return m_locked; }
    void SetLockUpdate(bool locked);
    bool UserDialogEnabled() const { return m_userDialogEnabled; }
    void SetUserDialogEnabled(bool enabled) { m_userDialogEnabled = enabled; }
    LONG UserLanguage() const { return m_userLanguage; }
    void SetUserLanguage(LONG language) { m_userLanguage = language; }

    // The automation date of the fields (milliseconds included); E_INVALIDARG for fields that name no date.
    static HRESULT MakeTime(const SHORT (&fields)[7], DATE& time);
    // Draws the chart into `width` × `height` pixels at (left, top) of the
    // device context and nowhere else; `style` and `parts` as in Curvora.h.
    // E_INVALIDARG for a handle that is no device context or a rectangle
    // beyond 32-bit coordinates; nothing is drawn for an empty rectangle.
    HRESULT DrawTo(HDC hdc, LONG left, LONG top, LONG width, LONG height, LONG style, LONG parts) const;
    // The settings dialog, modal, while user dialogs are enabled (else
    // nothing happens); one at a time. OK applies the settings and redraws.
    HRESULT ShowSettingsDialog();

protected:
    void OnResize() override { Changed(); }
    void OnPaint() override;

private:
    CTrendData m_data;
    bool m_locked = false;
    bool m_userDialogEnabled = true;
    LONG m_userLanguage = 9;
    bool m_dialogOpen = false;
};

} // namespace plat::curvora
