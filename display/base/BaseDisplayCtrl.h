#pragma once
// CBaseDisplayCtrl: the plain part every parameter display control carries
// inside its COM object (it is none itself): the three type codes its host
// gives it, the row layout from Lensroot's limits and gaps, the handling
// and access modes, the "ShowVariableName" option, texts and settings of
// the GUI model, window texts that show "&" literally, one font shared by
// all controls of a deliverable, the status icon beside the value, and the
// two hover tips: over the label (block and variable) and over the status
// icon (the device's error of the observed status); and the one hint a
// control shows while it waits for the user.
//
// The display base library is linked into each display deliverable, so
// the shared font and its count are per deliverable. Everything runs on the
// controls' user-interface thread; the module-wide data has no lock.
#include "display/base/DateTimeValue.h"
#include "display/base/HintWindow.h"
#include "display/base/QRToolTipCtrl.h"
#include "display/base/StateIcon.h"
#include "display/base/TrackToolTip.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassEntry.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Variant.h"
#include "platform/outside/guimodel/GuiModel.h"
#include "platform/outside/lensroot/BaseDisplayDlg.h"
#include "platform/ui/WindowTypes.h"

#include <string>
#include <string_view>

namespace display {

class CDDItem;
class CDisplayItem;
class CLinkLabel;
class CModelItem;

// Handling modes, from the variable's handling bits (bit 0 read, bit 1 write).
enum EHandlingMode : LONG {
    kHandlingNotWritable = 0,
    kHandlingReadWrite = 1,
    kHandlingWriteOnly = 2,
};

// The access mode in which the host shows an item read-only.
inline constexpr LONG kAccessReadOnly = 1;

// Label, value and unit widths of a row; the height where one is needed.
struct SRowSizes {
    LONG label = 0;
    LONG value = 0;
    LONG unit = 0;
    LONG height = 0;
};

// The limits of a value by its data type (InitTypeLimits); all 0 but the
// date-time limits, which span what a 64-bit time value can hold.
struct STypeLimits {
    double floatMin = 0.0;
    double floatMax = 0.0;
    LONG signedMin = 0;
    LONG signedMax = 0;
    ULONG unsignedMin = 0;
    ULONG unsignedMax = 0;
    CDateTimeValue dateTimeMin;
    CDateTimeValue dateTimeMax;
};

// How a status reported to a control's status sink classifies the
// operation it reports on.
enum EAsyncOutcome : LONG {
    kAsyncRunning = 0,
    kAsyncFailed = 1,
    kAsyncSucceeded = 2,
};

// What a row's label shows for an empty label: nothing, or a single blank
// (the label a control shows when it is bound).
enum class EEmptyLabel {
    kNothing,
    kBlank,
};

struct SRowLayout {
    LONG controlX = 0;
    LONG unitX = 0;
    LONG totalWidth = 0;
};

class CBaseDisplayCtrl : public QRToolTipCtrl {
public:
    static constexpr std::string_view kOptionKey = "SOFTWARE\\Kavex\\EDD";
    static constexpr std::string_view kShowVariableNameValue = "ShowVariableName";
    static constexpr std::u16string_view kSwitchOffDeviceHelpKey = u"SwitchOffDeviceHelp";
    // The presentation's setting that adds the block to the label's tip,
    // and the text of a setting that is on.
    static constexpr std::u16string_view kShowBlockLabelKey = u"ShowFFBlockLabel";
    static constexpr std::u16string_view kEnabledSetting = u"Enabled";
    static constexpr UINT kLabelTipId = 4000;
    static constexpr UINT kStatusTipId = 4001;
    static constexpr std::u16string_view kStateErrorTextKey = u"toolInfoStateErrorText";
    static constexpr std::u16string_view kStateErrorCodeKey = u"toolInfoStateErrorCode";
    static constexpr UINT kFocusNotification = 1239;

    CBaseDisplayCtrl();
    ~CBaseDisplayCtrl() override;
    CBaseDisplayCtrl(const CBaseDisplayCtrl&) = delete;
    CBaseDisplayCtrl& operator=(const CBaseDisplayCtrl&) = delete;

    // The registry entry of a class of a display deliverable: both ProgIDs,
    // the description under the product's other prefix ("X27Gui.Name" is
    // "X27DTM.Name Class") and the deliverable's type library.
    static plat::SClassEntry LibraryClassEntry(REFCLSID clsid, std::u16string_view progId, REFGUID typeLib,
                                               plat::CreateInstanceFn create);
    // The same for a display control, with the keys of an ActiveX control
    // (toolbox bitmap 101, the MiscStatus every row control shares).
    static plat::SClassEntry DisplayClassEntry(REFCLSID clsid, std::u16string_view progId, REFGUID typeLib,
                                               plat::CreateInstanceFn create);
    // The answer of InterfaceSupportsErrorInfo: error information comes
    // with the control's own interface only.
    static HRESULT SupportsErrorInfoFor(REFIID asked, REFIID own) { return asked == own ? S_OK : S_FALSE; }

    // The answers of the type and size members of the control's face;
    // null pointers are skipped.
    HRESULT AnswerTypes(LONG* parameterType, LONG* variableType, LONG* controlType) const;
    HRESULT TakeTypes(LONG parameterType, LONG variableType, LONG controlType);
    static HRESULT AnswerSize(SIZE size, LONG* dx, LONG* dy);
    // The answers of the layout members: the row laid out for the widths
    // (see CalcLayout), and the widths and height of `sizes`.
    static HRESULT AnswerLayout(LONG labelWidth, LONG controlWidth, LONG unitWidth, LONG* controlX, LONG* unitX,
                                LONG* totalWidth);
    static HRESULT AnswerWidths(const SRowSizes& sizes, LONG* labelWidth, LONG* controlWidth, LONG* unitWidth,
                                LONG* height);

    void SetParType(LONG code) { m_parType = code; }
    LONG GetParType() const { return m_parType; }
    void SetVarType(LONG code) { m_varType = code; }
    LONG GetVarType() const { return m_varType; }
    void SetControlType(LONG code) { m_controlType = code; }
    LONG GetControlType() const { return m_controlType; }

    // Label, gap, value (at most ciMaxControlLength wide), gap, status icon,
    // gap, unit. Result 0.
    static LONG CalcLayout(LONG labelWidth, LONG controlWidth, LONG unitWidth, SRowLayout& layout);
    // Lensroot's row limits. Result 1.
    static LONG GetMinimumSizes(SRowSizes& minimum);

    // The handling mode of an observed handling attribute; a value that is
    // no number gives mode 0.
    void SetHandling(const VARIANT& handling);
    LONG GetHandlingMode() const { return m_handlingMode; }
    // 0 (not editable) in the read-only access mode, else the handling mode.
    LONG IsEditable() const;
    // The mode and the two texts a writing control's Initialize receives.
    void SetAccessMode(LONG mode, std::u16string text1, std::u16string text2);
    LONG GetAccessMode() const { return m_accessMode; }
    const std::u16string& GetAccessText1() const { return m_accessText1; }
    const std::u16string& GetAccessText2() const { return m_accessText2; }

    // The "ShowVariableName" option of the machine's registry, read once per
    // object: true when the value is there and not 0.
    bool IsShowVariableName();
    // The model's setting `key` of `section`; empty without a model or when
    // the model answers another success code than S_OK. A failing model
    // call throws plat::EAutomationError.
    std::u16string GetModelSetting(std::u16string_view section, std::u16string_view key) const;
    // True when the model's setting "SwitchOffDeviceHelp" of `section` reads
    // "TRUE" exactly (and the call answers S_OK); read anew on every call.
    bool IsDeviceHelpSwitchedOff(std::u16string_view section) const;
    // Sets the window's text with every "&" doubled, so that none turns the
    // next character into an access key. Nothing for a null window.
    static void SetWindowTextLiteral(HWND window, std::u16string_view text);
    // The window's place in the client area of `dialog`; empty for a null
    // window.
    static RECT ClientRectIn(HWND dialog, HWND window);

    // The deliverable's one icon-title font, created on first use and counted
    // once per object; null when it cannot be created. The object's count
    // is given back on destruction, after its windows are gone.
    HFONT GetSharedFont(HWND window);
    void ReleaseSharedFont();

    // The model's text for a key (text by key), and its label (label by
    // key); empty without a model.
    std::u16string GetModelText(std::u16string_view key) const;
    std::u16string GetModelLabel(std::u16string_view key) const;

    // The GUI model the control is initialised with (its IGuiModel; none
    // for a null object or one without it).
    void SetGuiModel(IUnknown* model);
    IGuiModel* GetGuiModel() const { return m_model.Get(); }
    // The display container that hosts the control (its IBaseDisplayDlg).
    void SetContainer(IUnknown* container);
    IBaseDisplayDlg* GetContainer() const { return m_container.Get(); }
    void SetCommandWindow(HWND window) { m_commandWindow = window; }
    HWND GetCommandWindow() const { return m_commandWindow; }
    // Tells the container (its SetFocusWindow, for a window) and the
    // command window (kFocusNotification, lParam the window) that a window
    // of the control took the focus.
    void NotifyFocus(HWND window);

    // The widths the host gives, and those the control computed for itself.
    SRowSizes& GivenWidths() { return m_givenWidths; }
    SRowSizes& NeededSizes() { return m_neededSizes; }
    // Keeps the sizes the row needs now; true when the widths the host gave
    // or the height needed before do not fit them, so that the container
    // must lay the rows out again.
    bool TakeNeededSizes(const SRowSizes& needed);

    // Sets the limits of a floating or integer data type; other data types
    // keep the limits they had.
    void InitTypeLimits(LONG dataType);
    const STypeLimits& GetTypeLimits() const { return m_typeLimits; }

    // Shows `text` as the control's one hint below (x, y) on the screen, for
    // `window`; show false destroys the hint (see CHintWindow).
    void ShowHintWindow(bool show, HWND window, LONG x, LONG y, std::u16string_view text);
    CHintWindow& GetHintWindow() { return m_hint; }

    CStateIcon& GetStateIcon() { return m_stateIcon; }
    CTrackToolTip& GetLabelTip() { return m_labelTip; }
    CTrackToolTip& GetStatusTip() { return m_statusTip; }
    // Makes the dialog's item `iconId` the status icon, whose width every
    // row leaves for it (Lensroot's icon width); the icon's window.
    HWND AttachStatusIcon(HWND dialog, int iconId);
    // Creates the hover tips over the dialog's label item and over the icon.
    void CreateTips(HWND dialog, int labelId, HWND icon);
    // The text of a row's label: the label, and ": " where a value follows
    // it; an empty label gives what `empty` says.
    static std::u16string RowLabel(std::u16string_view label, EEmptyLabel empty, bool valueFollows = true);
    // The label a bound control shows: the item's second text as a row's
    // label, a blank for an empty one.
    static void ShowItemLabel(CLinkLabel& link, const CDDItem& item);
    // The label tip: `tip`, the block of the item's variable where
    // `withBlock`, and the variable itself under the "ShowVariableName"
    // option.
    void SetItemLabelTip(const CDisplayItem& item, bool withBlock, std::u16string tip);

    // Passes a mouse or timer message of the control to the tip it
    // concerns: a timer message by its id, any other to the tip whose tool
    // window lies under the cursor (the label's first). 0, `handled` FALSE.
    LRESULT RelayEvent(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);

    // The status code of an observed status. A VT_I4 is the code itself; a
    // one-dimensional VARIANT array of status code, error code and error
    // text (from its lower bound on) also sets the status tip: the model's
    // "toolInfoStateErrorText", the error text in the item's language
    // (English without an item), a line break, "toolInfoStateErrorCode"
    // and the code; empty for error code 0. Anything else, or an element
    // that cannot be read as its number, answers 1 and leaves the tip.
    LONG SetStateInfo(const CModelItem* item, const VARIANT& status);

    // A reference "<block>.<index>.<rest>" (the block not empty, the index
    // decimal digits or empty for 0, fitting 32 bits) gives its parts.
    static bool ParseBlockReference(std::u16string_view reference, std::u16string& block, LONG& index,
                                    std::u16string& rest);
    // Appends, after an empty line where the text has some, "Block: " and
    // the model's label of the reference's block ("_._LABEL_.<block>.<index>.")
    // with the index counted from 1, or the key itself without a label.
    // 1 when appended, 0 for a reference of another form.
    LONG AppendBlockInfo(std::u16string_view reference, std::u16string& text) const;

    // The storage behind a writing control's status sink: the control's
    // sink members forward here and add their own reactions. What the
    // manager puts as argument, text and value is only kept and handed
    // back. Getters answer E_POINTER for a null pointer and hand out copies.
    HRESULT PutAsyncValue(const VARIANT& value);
    HRESULT GetAsyncValue(VARIANT* value) const;
    HRESULT GetAsyncStatus(LONG* status) const;
    HRESULT PutAsyncText(BSTR text);
    HRESULT GetAsyncText(BSTR* text) const;
    HRESULT PutAsyncData(const VARIANT& data);
    HRESULT GetAsyncData(VARIANT* data) const;
    // The result as a boolean; a result that does not convert counts by the
    // low 16 bits of its data.
    HRESULT PutAsyncResult(const VARIANT& result);
    HRESULT GetAsyncResult(VARIANT* result) const;
    // Keeps the status and classifies it. Status 1 starts an operation and
    // clears the result, so that a result of an earlier operation cannot
    // decide the new one; 3, 4 and -1 fail; 5 and 6 finish, succeeding only
    // with a true result; every other status leaves the operation running.
    EAsyncOutcome SetAsyncStatus(LONG status);

private:
    std::u16string LookUpText(HRESULT (IGuiModel::*lookup)(BSTR, BSTR*), std::u16string_view key) const;
    CTrackToolTip* TipUnderCursor();

    CStateIcon m_stateIcon;
    HWND m_commandWindow = nullptr;
    plat::CComPtr<IGuiModel> m_model;
    LONG m_parType = 0;
    LONG m_varType = 0;
    LONG m_controlType = 0;
    bool m_optionRead = false;
    bool m_optionValue = false;
    LONG m_handlingMode = kHandlingReadWrite;
    LONG m_accessMode = 0;
    std::u16string m_accessText1;
    std::u16string m_accessText2;
    plat::CComPtr<IBaseDisplayDlg> m_container;
    SRowSizes m_givenWidths;
    SRowSizes m_neededSizes;
    CTrackToolTip m_labelTip{kLabelTipId};
    CTrackToolTip m_statusTip{kStatusTipId};
    CHintWindow m_hint;
    bool m_holdsSharedFont = false;
    STypeLimits m_typeLimits;
    plat::CVariant m_asyncValue;
    LONG m_asyncStatus = 0;
    plat::CBstr m_asyncText;
    plat::CVariant m_asyncData;
    VARIANT_BOOL m_asyncResult = VARIANT_FALSE;
};

} // namespace display
