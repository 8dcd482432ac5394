#pragma once
// A form: a top-level window with a fixed-dialog border and a caption,
// started in the middle of the screen, whose client area is a picture box
// that holds the form's Controls and gives it its scale and drawing face.
// Write a form as a class and make it with New, which runs Initialize;
// Terminate runs when the last reference goes.
//
//   class CAboutForm : public plat::CForm {
//   protected:
//       void OnLoad() override { Controls().Add(u"VB.Label", u"lblTitle", nullptr, nullptr); }
//   };
//   auto about = plat::CForm::New<CAboutForm>(u"About", 4800, 3600);
//   about->Show(plat::vbModal);
//
// Events in their order: Initialize, Load (first use of the loaded form),
// Activate (shown, or another form went), Deactivate (another form became
// active), QueryUnload (may cancel; tells why), Unload (may cancel),
// Terminate. Keys: with KeyPreview the form's KeyDown, KeyPress and KeyUp
// come before the control's (a KeyCode or KeyAscii set to 0 swallows the
// key); Enter clicks the button that has the focus, else the Default
// button, and Escape the Cancel button, unless the control with the focus
// wants the key itself (a multi-line text box, a dropped-down list); the
// key then reaches neither the form's events nor the control. A modal Show pumps the thread's loop (other calls to the
// thread are served meanwhile) until the form is unloaded or hidden; the
// installed modal driver scripts it, and without one the form is closed at
// once as by its close box.
#include "platform/ui/host/AmbientProperties.h"
#include "platform/ui/host/ControlInterfaces.h"
#include "platform/ui/host/FormMenuBar.h"
#include "platform/ui/host/MenuArray.h"
#include "platform/ui/host/PictureBox.h"

#include <memory>
#include <optional>
#include <string>

namespace plat {

constexpr int vbModeless = 0;
constexpr int vbModal = 1;

// Why a form is being unloaded (QueryUnload's UnloadMode).
constexpr int vbFormControlMenu = 0;
constexpr int vbFormCode = 1;
constexpr int vbAppWindows = 2;

class CCommandButton;

class CForm : public IControlSite, public ITopLevelKeys, public std::enable_shared_from_this<CForm> {
public:
    static constexpr char16_t kClassName[] = u"ThunderForm";

    // Makes the form (client area in twips) and runs its Initialize.
    template <typename T, typename... Args>
    static std::shared_ptr<T> New(Args&&... args)
    {
        std::shared_ptr<T> form(new T(std::forward<Args>(args)...), &CForm::Terminate);
        static_cast<CForm*>(form.get())->OnInitialize();
        return form;
    }

    CForm(const CForm&) = delete;
    CForm& operator=(const CForm&) = delete;

    // Creates the hidden window and runs Load; nothing when loaded already.
    HRESULT Load();
    // Loads and shows the form and makes it the active one. Modal: returns
    // once the form is unloaded or hidden, the other forms disabled
    // meanwhile; 400 for a form already shown modeless or modal.
    HRESULT Show(int modal = vbModeless);
    void Hide();
    // QueryUnload then Unload (reason vbFormCode); false when one cancelled.
    bool Unload() { return UnloadFor(vbFormCode); }

    bool IsLoaded() const { return m_window != nullptr; }
    bool IsVisible() const;
    bool IsModal() const { return m_modal; }
    HWND hWnd() const { return m_window; }

    // The form's controls and face; they load the form first.
    CControlCollection& Controls() { return Face().Controls(); }
    CPictureBox& Face();

    // The window's outer height in twips, caption and frame included; the
    // client area (the face) follows a change. They load the form first.
    double Height();
    void SetHeight(double height);

    const std::u16string& Caption() const { return m_caption; }
    void SetCaption(std::u16string caption);
    OLE_COLOR BackColor() const { return m_ambient.backColor; }
    void SetBackColor(OLE_COLOR color);
    bool KeyPreview() const { return m_keyPreview; }
    void SetKeyPreview(bool preview) { m_keyPreview = preview; }

    // Pops the menu's visible entries up at `x`, `y` in the form's scale, or
    // at the cursor, and raises Click(Index) for the entry chosen (the modal
    // driver's choice: none without one). Answers where it popped up, in
    // screen pixels.
    POINT PopupMenu(CMenuArray& menu, std::optional<double> x = std::nullopt, std::optional<double> y = std::nullopt);

    // A menu of the form's menu bar (no parent) or under `parent`; see CFormMenuBar.
    CMenuArray& AddMenu(std::u16string name, std::u16string caption, CMenuArray* parent = nullptr)
    {
        return m_menuBar.Add(std::move(name), std::move(caption), parent);
    }
    CFormMenuBar& MenuBar() { return m_menuBar; }

    // The form that is active on this thread; null when none is shown.
    static CForm* ActiveForm();
    // The loaded forms of this thread.
    static std::size_t LoadedCount();

    // IControlSite, for the picture box of the client area.
    HRESULT GetAmbient(DISPID id, VARIANT* value) override { return m_ambient.Answer(id, value); }
    void OnPropertyChanged(DISPID) override { }
    void OnEvent(CEventInfo&) override { }
    IDispatch* Extender() override { return nullptr; }
    IDispatch* ContainerObject() override { return nullptr; }

    // ITopLevelKeys: the keys of the windows in the form.
    bool PreviewKey(HWND target, UINT message, WPARAM& key) override;

protected:
    CForm(std::u16string caption, int widthTwips, int heightTwips);
    virtual ~CForm();

    virtual void OnInitialize() { }
    virtual void OnLoad() { }
    virtual void OnActivate() { }
    virtual void OnDeactivate() { }
    // Set `cancel` to keep the form; `reason` is vbFormControlMenu, vbFormCode or vbAppWindows.
    virtual void OnQueryUnload(int& /*cancel*/, int /*reason*/) { }
    virtual void OnUnload(int& /*cancel*/) { }
    virtual void OnTerminate() { }
    // The form's keys (all of them with KeyPreview, else those sent to the form itself).
    virtual void OnKeyDown(SHORT& /*keyCode*/, SHORT /*shift*/) { }
    virtual void OnKeyPress(SHORT& /*keyAscii*/) { }
    virtual void OnKeyUp(SHORT& /*keyCode*/, SHORT /*shift*/) { }

private:
    static LRESULT WindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    static void Terminate(CForm* form);
    bool UnloadFor(int reason);
    // Ends the loaded form: controls closed, window destroyed.
    void Discard();
    // Lets go of the window and what lives in it (the window itself is going).
    void ForgetWindow();
    HRESULT CreateFormWindow();
    void Activate();
    void ActivateAnother();
    void RunModal();
    void CloseAsUser();
    // Enter or Escape for a command button: it is clicked on the key going
    // down; true when the key (down, character or up) is the button's.
    bool PressesCommandButton(HWND target, UINT message, WPARAM key);
    CCommandButton* ButtonForEnter(HWND target) const;
    // The first visible, enabled command button that is Default (or Cancel).
    CCommandButton* FlaggedButton(bool (CCommandButton::*flag)() const) const;
    // The form's key event for the message; false when the handler swallowed the key.
    bool RaiseKeyEvent(UINT message, WPARAM& key);

    std::u16string m_caption;
    int m_widthTwips;
    int m_heightTwips;
    SAmbientProperties m_ambient;
    HWND m_window = nullptr;
    CComPtr<IHostedControl> m_faceControl;
    CPictureBox* m_face = nullptr;
    bool m_modal = false;
    bool m_unloading = false;
    bool m_keyPreview = false;
    CFormMenuBar m_menuBar;
};

} // namespace plat
