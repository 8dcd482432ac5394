#pragma once
// "Test.X", a user control for tests of the hosting layer. It journals its
// life-cycle events (shared by every instance, so a test reads them after
// the control has gone), counts its live instances, has the properties
// Caption (text, default ""), Value (32-bit, default 0) and BackColor (the
// ambient one unless set), a method Bump that raises Changed(ByRef Value)
// and takes back what a handler made of Value, and an edit box as
// constituent window. With key preview it swallows Delete (KeyDown) and
// "x" (KeyPress) before the edit box sees them; every KeyDown it sees goes
// into a journal of its own as "<Caption> KeyDown <code>".
#include "platform/ui/host/UserControl.h"

#include <string>
#include <vector>

namespace plat::testing {

class CTestX final : public CUserControl<CTestX> {
public:
    static constexpr char16_t kProgId[] = u"Test.X";
    static constexpr DISPID kCaption = 1;
    static constexpr DISPID kValue = 2;
    static constexpr DISPID kBump = 3;
    static constexpr DISPID kChangedEvent = 1;
    static constexpr DISPID kBackColor = -501;

    CTestX();
    ~CTestX() override;

    static const CDispatchTable& DispatchTable();
    // Registers "Test.X" in-process; returns the cookie for RevokeInProcess.
    static DWORD Register();
    static std::vector<std::u16string>& Journal();
    static std::vector<std::u16string>& KeyJournal();
    static int LiveInstances();

    const std::u16string& Caption() const { return m_caption; }
    void SetCaption(std::u16string caption);
    LONG Value() const { return m_value; }
    void SetValue(LONG value);
    void Bump();
    HWND Edit() const { return m_edit; }

protected:
    void OnInitialize() override { Journal().push_back(u"Initialize"); }
    void OnInitProperties() override { Journal().push_back(u"InitProperties"); }
    HRESULT OnReadProperties(const CPropertyBagFace& bag) override;
    HRESULT OnWriteProperties(const CPropertyBagFace& bag) override;
    void OnWindowCreated() override;
    void OnResize() override { Journal().push_back(u"Resize"); }
    void OnShow() override { Journal().push_back(u"Show"); }
    void OnPaint() override;
    void OnHide() override { Journal().push_back(u"Hide"); }
    void OnTerminate() override { Journal().push_back(u"Terminate"); }
    void OnEnterFocus() override { Journal().push_back(u"EnterFocus"); }
    void OnExitFocus() override { Journal().push_back(u"ExitFocus"); }
    void OnKeyDown(SHORT& keyCode, SHORT shift) override;
    void OnKeyPress(SHORT& keyAscii) override;

private:
    std::u16string m_caption;
    LONG m_value = 0;
    HWND m_edit = nullptr;
};

} // namespace plat::testing
