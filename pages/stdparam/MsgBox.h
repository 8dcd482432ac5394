#pragma once
// clsMsgBox ("Plotwidgets.clsMsgBox"): a user message shown inside a
// window instead of a dialog of its own. CreateMsgBox adds a display panel
// ("Fieldwidgets.KVXDisplay", control name "YYYUserMessageYYY") to the
// host's child-control collection, with the message's icon and prompt, an
// optional input row for one device variable, and the buttons OK (code 1)
// and "Cancel Method" (code 2); the answer comes as the event ButtonClick
// with the code (Enter answers as OK, Escape and the close icon as 2).
// The box stays until the host calls RemoveMsgBox, usually from its
// ButtonClick handler. DisableControls and EnableControls are services
// for the host: CreateMsgBox calls neither.
//
// The panel, its items and buttons are the widget library's objects, made
// by class name and called by member name (LateBound.h); the panel's
// events arrive through its site in the host. An answer writes the input
// row's edited value back into the input variable first, in the device's
// form (the row's converted copy), for every button.
#include "pages/stdparam/MsgBoxInterfaces.h"
#include "platform/com/ClassEntry.h"
#include "platform/com/DispatchTable.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plat {
class CEventInfo;
class EAutomationError;
} // namespace plat

class clsMsgBox final : public plat::CDispatchObject<clsMsgBox, plat::CPlainRefCount, _clsMsgBox, IclsMsgBoxEvents> {
public:
    static constexpr char16_t kProgId[] = u"Plotwidgets.clsMsgBox";
    static constexpr char16_t kBoxName[] = u"YYYUserMessageYYY";
    static constexpr char16_t kPromptName[] = u"kvxMsg";
    // Width in the container's units to which the prompt is wrapped for its height.
    static constexpr float kPromptWrapWidth = 249.0f;

    static const plat::CDispatchTable& DispatchTable();
    static const plat::SClassEntry& ClassEntry();

    clsMsgBox();
    ~clsMsgBox() override;

    // _clsMsgBox
    HRESULT get_OkButton(IDispatch** button) override;
    HRESULT putref_OkButton(IDispatch* button) override;
    HRESULT DisableControls(IDispatch** ControlsCollection) override;
    HRESULT EnableControls(IDispatch** ControlsCollection) override;
    HRESULT CreateMsgBox(IDispatch* ControlsCollection, i_enumDDMessageIcons Icon, BSTR Title, BSTR sPrompt,
                         BSTR* HelpString, LONG DelayTime, ICDDVariable** InputVar, VARIANT_BOOL Inplace) override;
    HRESULT oldCreateMsgBox(IDispatch*, BSTR, BSTR, joinery::COptionalVariant, joinery::COptionalVariant) override
    {
        return S_OK;
    }
    HRESULT RemoveMsgBox(IDispatch** ControlsCollection) override;
    HRESULT SizeToParent() override;
    HRESULT SetPosition() override;
    HRESULT IsActive(VARIANT_BOOL* active) override;
    HRESULT get_Handle(LONG* handle) override;

    // IclsMsgBoxEvents
    HRESULT Advise(IDispatch* sink, LONG* cookie) override;
    HRESULT Unadvise(LONG cookie) override;

    // The held display (its site in the host); null when none is shown.
    IDispatch* Display() const { return m_display.Get(); }
    std::int32_t ButtonCode() const { return m_buttonCode; }

    // The picture of the widgets' image list that shows a message icon.
    static std::int32_t IconPicture(std::int32_t icon);

private:
    struct SMessage {
        std::int32_t icon = 0;
        std::u16string title;
        std::u16string prompt;
        std::u16string help;
        std::int32_t delay = 0;
        bool inplace = false;
    };

    void Build(IDispatch& controls, SMessage& message);
    void RemoveBox(IDispatch* controls);
    void HoldDisplay(plat::CComPtr<IDispatch> display);
    void AddPrompt(IDispatch& items, const SMessage& message);
    void AddInputRow(IDispatch& items);
    void AddButtons(bool delayed);
    void SetPromptHeight(const SMessage& message);
    void FocusAnswer();
    enum class EPlacement { Centred, Filling };
    void Place(EPlacement placement);

    void OnDisplayEvent(plat::CEventInfo& event);
    void AnswerButton(std::int32_t buttonIndex);
    void AnswerClose();
    void ShowItemHelp(std::int32_t itemIndex);
    void ClearErrorColour(std::int32_t itemIndex);
    void WriteBackInput();
    void RaiseButtonClick(std::int32_t code);
    plat::CComPtr<IDispatch> ButtonAt(std::int32_t index);
    plat::CComPtr<IDispatch> InputRow();
    static void ShowErrorMessage(const plat::EAutomationError& error);

    plat::CComPtr<IDispatch> m_okButton;
    plat::CComPtr<IDispatch> m_display;
    plat::CComPtr<ICDDVariable> m_inputVar;
    plat::CComPtr<IDispatch> m_controls;
    bool m_hasHelp = false;
    std::int32_t m_buttonCode = 0;
    std::optional<std::vector<std::u16string>> m_disabledControls;
    std::map<LONG, plat::CComPtr<IDispatch>> m_sinks;
    LONG m_nextCookie = 1;
    // The held display's events reach this object while both live.
    std::shared_ptr<clsMsgBox*> m_self;
};

namespace stdparam {

// The text wrapped into lines of at most `maxWidth` as `textWidth`
// measures them, the lines joined by CR LF; paragraphs are the text's own
// CR LF lines, trimmed, and empty ones vanish. A width of 0 or less keeps
// the text.
std::u16string WrapText(std::u16string_view text, float maxWidth,
                        const std::function<double(std::u16string_view)>& textWidth);

} // namespace stdparam
