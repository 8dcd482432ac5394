#pragma once
// CEnumDisplayCtrl ("X27Gui.EnumDisplayCtrl"): shows one enumerated device
// variable as a row of its host's dialog: a label, the value as a drop-down
// list, a list box, radio buttons, check boxes or a read-only static, the
// unit and a status icon. The presentation follows the control type given
// to SetType and whether the variable may be written.
//
// The observed value selects its entry; a value that matches none shows
// no selection and the invalid mark. The user's pick begins an edit (the
// status icon's editing mark and, when Enter confirms, a hint below the
// icon); a commit writes the picked value through the entered menu object
// with the control as the write's status sink, and the sink's outcome
// shows the written or the old value. While an edit is pending the
// observer's values are ignored; they are asked for again when it ends.
#include "display/base/DDItem.h"
#include "display/base/EnterAsTab.h"
#include "display/base/LinkLabel.h"
#include "display/base/StatusSinkCtrlObject.h"
#include "display/base/ValueItem.h"
#include "display/controls/DtmRadioCtrl.h"
#include "display/controls/EnumIconState.h"
#include "display/controls/PicklensLib.h"
#include "display/controls/ValuelensLib.h"
#include "platform/com/ClassEntry.h"
#include "platform/joinery/SDKObserverCallback.h"
#include "platform/outside/lensroot/BaseAttributes.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace picklens {

// The dialog of the control: 226 x 48 dialog units with the label (201),
// the unit (202), the drop-down list (203), the status icon (204), the list
// box (205), the read-only static (207) and two items the code never uses.
plat::CDialogTemplate EnumDisplayTemplate();

class CEnumDisplayCtrl final
    : public display::CStatusSinkCtrlObject<CEnumDisplayCtrl, IEnumDisplayCtrl, display::CBaseDisplayCtrl,
                                            IBaseAttributes, ISDKObserverCallback> {
public:
    enum EItemId : int {
        kLabelId = 201,
        kUnitId = 202,
        kComboId = 203,
        kStatusIconId = 204,
        kListId = 205,
        kSpareStaticId = 206,
        kReadOnlyId = 207,
        kRadioTemplateId = 209,
    };
    // Control types with a presentation of their own; others show a
    // drop-down list (editable) or a static (read-only).
    static constexpr LONG kListType = 4;
    static constexpr LONG kRadioType = 6;
    static constexpr LONG kCheckBoxType = 10;
    // Observer kinds of the attribute items.
    static constexpr LONG kUnitKind = 15;
    static constexpr LONG kStatusKind = 30;
    static constexpr LONG kStatusFallbackKind = 4;
    static constexpr LONG kEnumKind = 8;
    static constexpr LONG kExtEnumKind = 9;
    static constexpr LONG kLabelRefKind = 11;
    // The item attributes of plain and extended enumerations.
    static constexpr LONG kEnumerationAttribute = 1;
    static constexpr LONG kExtEnumerationAttribute = 2;
    // The link labels show the system hand cursor; no resource is needed.
    static constexpr WORD kLinkCursorId = 204;
    // The control types whose drop-down list searches its entries by letter.
    static constexpr LONG kLetterSearchTypes[] = {1, 5};
    // The message to the host's command window when the drop-down list
    // takes the focus.
    static constexpr UINT kComboFocusNotification = 1570;
    // The icon code of a write that cannot start, and the status code after
    // which a matching value restores the icon.
    static constexpr LONG kWriteRefusedCode = 1;
    static constexpr LONG kRestoredStatusCode = 3;

    CEnumDisplayCtrl();
    ~CEnumDisplayCtrl() override;

    static plat::SClassEntry ClassEntry();

    // IBaseDisplayCtrl (with the members IEnumDisplayCtrl shares); a handling
    // change keeps the windows' styles: Initialize chose the presentation.
    HRESULT Initialize(BSTR name, BSTR text2, BSTR text3, LONG mode, BSTR text4, BSTR text5, IUnknown* model,
                       IUnknown* manager, IUnknown* processing, LONG status) override;
    HRESULT GetLayoutWidths(LONG* labelWidth, LONG* controlWidth, LONG* unitWidth, LONG* height) override
    {
        return AnswerWidths(NeededSizes(), labelWidth, controlWidth, unitWidth, height);
    }
    HRESULT SetLayout(LONG labelWidth, LONG controlWidth, LONG unitWidth) override;
    HRESULT SetLabel(BSTR label) override;
    HRESULT SetValue(BSTR value) override;
    HRESULT SetStatus(VARIANT status) override;
    HRESULT SetType(LONG parameterType, LONG variableType, LONG controlType) override;
    HRESULT Disconnect() override;
    HRESULT SetUnit(BSTR unit) override;
    HRESULT EnableObservers(LONG status) override;
    HRESULT SetObjectText(IUnknown* object, BSTR text, LONG index) override;
    HRESULT OnLanguageIDChange(IUnknown* presentation) override;
    // The entries' texts are the enumeration's: a format is accepted and not used.
    HRESULT SetFormat(BSTR) override { return S_OK; }
    HRESULT SetLabelRef(BSTR labelRef) override;
    HRESULT KeepHandling() override;
    HRESULT SetConfirmation(VARIANT_BOOL confirm) override;
    HRESULT GetExtraState(LONG* state) override;
    HRESULT EnableSizeNotification(LONG enable) override;

    // IBaseAttributes
    HRESULT SetEnumeration(VARIANT enumeration) override;
    HRESULT SetExtEnumeration(VARIANT enumeration) override;

    // ISDKObserverCallback: the observed value of the variable.
    HRESULT Update(LONG callbackId, VARIANT value) override;

    // ISDKAsyncStatus: a result restores the status icon.
    HRESULT putResult(VARIANT result) override;

    // Asks the status icon for a code (see CEnumIconState).
    void RequestIconCode(LONG code);
    // The edit cycle: the user's pick begins an edit, Enter commits and
    // ends it, Escape and losing the focus cancel it.
    void BeginEdit();
    void EndEdit();
    void CommitEdit();
    void CancelEdit();
    // Shows a value as if the observer delivered it, also while an edit is
    // pending.
    void ShowValue(LONG value);
    // What a test or a container reads back.
    bool IsInitialised() const { return m_initialised; }
    bool IsCommitOnEnter() const { return m_commitOnEnter; }
    bool IsHandlingFromHost() const { return m_handlingFromHost; }
    const CEnumIconState& GetIconState() const { return m_iconState; }
    CEnumIconState& GetIconState() { return m_iconState; }
    display::CValueItem& GetValueItem() { return m_valueItem; }
    display::CLinkLabel& GetLabelLink() { return m_labelLink; }
    display::CLinkLabel& GetUnitLink() { return m_unitLink; }
    LONG GetCaptionButtonWidth() const { return m_captionButtonWidth; }
    HWND GetValueWindow() const { return m_valueWindow; }
    const std::vector<std::unique_ptr<CDtmRadioCtrl>>& GetButtons() const { return m_buttons; }
    const display::CDisplayItem& GetStatusItem() const { return m_statusItem; }
    const std::u16string& GetHintText() const { return m_hintText; }
    LONG GetMaxTextWidth() const { return m_maxTextWidth; }
    LONG GetCurrentValue() const { return m_currentValue; }
    LONG GetPendingValue() const { return m_pendingValue; }
    bool IsEditPending() const { return m_editPending; }
    bool IsWriteInProgress() const { return m_writeInProgress; }
    bool IsDropDownOpen() const { return m_dropDownOpen; }
    LONG GetComboSelection() const { return m_comboSelection; }
    const std::u16string& GetUnitText() const { return m_unitText; }
    const VARIANT& GetSavedEnumeration() const { return m_savedEnumeration; }
    // True when the mode and the handling allow writing.
    bool IsWritable() const;

protected:
    void OnInitDialog() override;
    // An outcome of the write ends it.
    void OnAsyncOutcome(display::EAsyncOutcome outcome) override;
    bool OnDialogMessage(UINT message, WPARAM wParam, LPARAM lParam, LONG_PTR& result) override;

private:
    struct SBinding;
    HRESULT Bind(const SBinding& binding);
    bool IsButtonGroup() const;
    // Chooses and resets the window that presents the value.
    void PreparePresentation();
    void HideCombo();
    void UseListMessages();
    void UseComboMessages();
    void TakeValueRect();
    void AddEntries(const SBinding& binding);
    void ResetPresentation();
    void RebuildEntries();
    void ShowCurrentValue();
    void ReceiveValue(const VARIANT& value);
    void PresentValue(LONG value);
    // Selects the first entry holding the value; false when none does.
    bool SelectValue(LONG value);
    bool IsListPresentation() const;
    bool IsComboPresentation() const;
    // The value the presentation shows picked; none when its text matches
    // no entry.
    std::optional<LONG> PickedValue() const;
    std::optional<LONG> ValueOfText(std::u16string_view text) const;
    void FinishWrite(bool succeeded);
    void AskForValuesAgain();
    void ShowHint();
    void HideHint();
    void MoveHint();
    RECT IconScreenRect() const;
    // Focus, menu object and keyboard.
    void EnterMenuObject();
    void ExitMenuObject();
    void LeaveRow(HWND gaining);
    void ValueWindowFocused();
    void ValueWindowLeft();
    bool IsInsideControl(HWND window) const;
    bool IsGroupButton(HWND window) const;
    void OnAnyCommand(WORD code, HWND sender);
    bool OnComboCommand(WORD code);
    bool OnListCommand(WORD code);
    bool OnNotify(LPARAM lParam, LONG_PTR& result);
    bool OnChar(WPARAM character, LONG_PTR& result);
    bool SearchesLetters() const;
    void SearchLetter(WPARAM letter);
    void MoveInGroup(bool forward);
    void ApplyLanguage(IUnknown* presentation);
    void ResetTexts();
    void AddTranslatedEntries();
    void SendToValueWindow(UINT message);
    // Sends one of the fill messages to the value window; none without one.
    LRESULT SendFill(LONG message, WPARAM wParam, LPARAM lParam);
    std::unique_ptr<CDtmRadioCtrl> MakeButton(std::u16string text, const RECT& place, const RECT& staticPlace,
                                              bool first);
    void SetLabelTip(std::u16string tip);
    void ConnectCallbacks(const SBinding& binding);
    template <typename Callback, typename Register>
    void ConnectCallback(std::u16string_view progId, plat::CComPtr<Callback>& callback, display::CDisplayItem& item,
                         const SBinding& binding, LONG row, Register registration);
    void UnregisterCallbacks();
    IUnknown* Self() { return static_cast<IEnumDisplayCtrl*>(this); }
    // The size check; true when the row needs other widths than it has.
    bool CheckSize();
    void CheckSizeAndNotify();
    void NotifyContainer();
    void PlaceButtons(const RECT& value);
    LONG MeasureEntry(std::u16string_view text) const;
    void Repaint();
    RECT ClientRectOf(HWND window) const { return ClientRectIn(hWnd(), window); }

    display::CLinkLabel m_unitLink;
    display::CLinkLabel m_labelLink;
    display::CEnterAsTab m_comboKeys;
    display::CEnterAsTab m_listKeys;
    display::CValueItem m_valueItem;
    display::CDisplayItem m_unitItem{kUnitKind};
    plat::CComPtr<IStaticUnitCallback> m_unitCallback;
    display::CDisplayItem m_statusItem{kStatusKind};
    plat::CComPtr<IStaticStatusCallback> m_statusCallback;
    display::CDisplayItem m_enumItem{kEnumKind};
    plat::CComPtr<IStaticStatusCallback> m_enumCallback;
    display::CDisplayItem m_extEnumItem{kExtEnumKind};
    plat::CComPtr<IStaticStatusCallback> m_extEnumCallback;
    display::CDisplayItem m_labelRefItem{kLabelRefKind};
    plat::CComPtr<IStaticStatusCallback> m_labelRefCallback;
    display::CLabelRefList m_labelRefList;
    std::u16string m_unitText;
    std::u16string m_lastLabelRefKey;
    plat::CVariant m_savedEnumeration;
    LONG m_maxTextWidth = 0;
    LONG m_setCurSelMessage = -1;
    LONG m_addStringMessage = -1;
    LONG m_setItemDataMessage = -1;
    std::vector<std::unique_ptr<CDtmRadioCtrl>> m_buttons;
    LONG m_currentValue = -1;
    bool m_valueShown = false;
    LONG m_pendingValue = 0;
    LONG m_lastReceivedValue = 0;
    bool m_forceRefresh = true;
    bool m_valueReceived = false;
    bool m_showingOwnValue = false;
    bool m_dropDownOpen = false;
    LONG m_comboSelection = -1;
    bool m_writeInProgress = false;
    LONG m_rowHeight = 0;
    LONG m_enumerationAttribute = 0;
    std::u16string m_hintText;
    bool m_showBlockLabel = false;
    bool m_editPending = false;
    LONG m_captionButtonWidth = 0;
    CEnumIconState m_iconState;
    bool m_commitOnEnter = true;
    bool m_handlingFromHost = false;
    bool m_layoutNotify = false;
    HWND m_valueWindow = nullptr;
    RECT m_valueRect{};
    bool m_observersEnabled = false;
    bool m_initialised = false;
    bool m_dialogReady = false;
};

} // namespace picklens
