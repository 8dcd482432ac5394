#pragma once
// CButtonDisplayCtrl ("X27Gui.ButtonDisplayCtrl"): shows one device item,
// typically a method, as a row of its host's dialog: a label and a ">>"
// button. A press, by mouse or by Enter, either hands the item to the host
// (parameter type 4: WM_COMMAND ID_DISPLAY_BUTTON_COMMAND with the variable
// name) or runs it through the entered menu object with the control as
// the operation's status sink. The control observes the item's validity
// only to repaint; the status icon window of the base stays hidden, but the
// bitmap of each status code is loaded once and kept.
#include "display/base/EnterAsTab.h"
#include "display/base/LinkLabel.h"
#include "display/base/ModelItem.h"
#include "display/base/StatusSinkCtrlObject.h"
#include "display/controls/PresslensLib.h"
#include "platform/com/ClassEntry.h"
#include "platform/joinery/SDKObserverCallback.h"

#include <map>
#include <string>

namespace presslens {

// The dialog of the control: 188 x 13 dialog units with the label (201),
// the button (202) and the hidden status icon (204).
plat::CDialogTemplate ButtonDisplayTemplate();

// The status sink of the operations it runs keeps their status in the base;
// this control does not react to it.
class CButtonDisplayCtrl final
    : public display::CStatusSinkCtrlObject<CButtonDisplayCtrl, IButtonDisplayCtrl, display::CBaseDisplayCtrl,
                                            ISDKObserverCallback> {
public:
    enum EItemId : int {
        kLabelId = 201,
        kButtonId = 202,
        kStatusIconId = 204,
    };
    static constexpr WORD kLinkCursorId = 203;
    // The parameter type whose item the host handles itself.
    static constexpr LONG kHostHandledType = 4;
    static constexpr UINT ID_DISPLAY_BUTTON_COMMAND = 1225;
    // The status code shown after the menu object is left.
    static constexpr LONG kIdleCode = 4;
    static constexpr LONG kValidityKind = 5;
    // How long Enter shows the button pressed.
    static constexpr UINT kPressedDisplayMs = 100;
    static constexpr UINT_PTR kReleaseTimerId = 4100;

    CButtonDisplayCtrl();
    ~CButtonDisplayCtrl() override;

    static plat::SClassEntry ClassEntry();

    // IBaseDisplayCtrl (with the members IButtonDisplayCtrl shares)
    HRESULT Initialize(BSTR name, BSTR text2, BSTR text3, LONG mode, BSTR text4, BSTR text5, IUnknown* model,
                       IUnknown* manager, IUnknown* processing, LONG status) override;
    HRESULT GetLayoutWidths(LONG* labelWidth, LONG* controlWidth, LONG* unitWidth, LONG* height) override;
    HRESULT SetLayout(LONG labelWidth, LONG controlWidth, LONG unitWidth) override;
    HRESULT SetLabel(BSTR label) override;
    HRESULT SetValue(BSTR value) override;
    HRESULT SetStatus(VARIANT status) override;
    HRESULT Disconnect() override;
    HRESULT EnableObservers(LONG status) override;
    HRESULT SetObjectText(IUnknown* object, BSTR text, LONG index) override;
    HRESULT OnLanguageIDChange(IUnknown* presentation) override;
    HRESULT SetHandling(VARIANT handling) override;
    HRESULT EnableSizeNotification(LONG enable) override;

    // ISDKObserverCallback: the validity only repaints.
    HRESULT Update(LONG callbackId, VARIANT value) override;

    // Runs the item, or hands it to the host (see the class comment).
    void Press();
    // What a test or a container reads back.
    bool IsInitialised() const { return m_initialised; }
    HWND GetButtonWindow() const { return m_buttonWindow; }
    display::CModelItem& GetValueItem() { return m_valueItem; }
    display::CLinkLabel& GetLabelLink() { return m_labelLink; }
    // The bitmap resource shown for a status code (0 counts as 4).
    static WORD StatusBitmapId(LONG code);
    // The resource ids of the bitmaps loaded so far, by status code.
    const std::map<LONG, WORD>& LoadedStatusBitmaps() const { return m_statusBitmapIds; }
    LONG GetLastStatusCode() const { return m_lastStatusCode; }

protected:
    void OnInitDialog() override;
    bool OnDialogMessage(UINT message, WPARAM wParam, LPARAM lParam, LONG_PTR& result) override;

private:
    void ApplyHandling();
    void SetLabelTip(std::u16string tip);
    void EnableHelpLink(IUnknown* presentation, ISDKManager* manager);
    void ShowStatusCode(LONG code);
    void EnterMenuObject();
    void ExitMenuObject();
    void Click();
    void PressByEnter();
    void ReleaseButton();
    // The size check; true when the row needs other widths than it has.
    bool CheckSize();
    void CheckSizeAndNotify();
    void Repaint();
    RECT ClientRectOf(HWND window) const { return ClientRectIn(hWnd(), window); }

    display::CLinkLabel m_labelLink;
    display::CEnterAsTab m_buttonKeys;
    HWND m_buttonWindow = nullptr;
    display::CModelItem m_valueItem;
    LONG m_buttonWidth = 0;
    LONG m_buttonHeight = 0;
    bool m_layoutNotify = false;
    bool m_showBlockLabel = false;

    bool m_initialised = false;
    bool m_dialogReady = false;
    std::map<LONG, HBITMAP> m_statusBitmaps;
    std::map<LONG, WORD> m_statusBitmapIds;
    LONG m_lastStatusCode = 0;
};

} // namespace presslens
