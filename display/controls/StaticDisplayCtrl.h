#pragma once
// CStaticDisplayCtrl ("X27Gui.StaticDisplayCtrl"): shows one device
// variable read-only in one row of its host's dialog: label, value, status
// icon and unit. Initialize binds it to the variable by name: the GUI
// model gives texts, types, settings and help; SDK observers deliver the
// value (on the control's own sink) and the attributes (through callback
// objects of this library, one per attribute, which route to the faces of
// the control). The observers are attached disabled; EnableObservers
// starts the row of the status index, Disconnect detaches everything and
// breaks the reference cycles the callback objects make with the control.
//
// Every value, attribute and text call picks the status icon's image
// through one rule (SetStateImage): an out-of-range value shows image 15
// over most others, offline 6 and 7 show as 5. With size notification on,
// a text that needs more room asks the container to lay the rows out
// again; SetLayout places label, value, icon and unit for the widths it
// gets. An update paints what it changes: a new value its value window, a
// new state image the row; the row again after the container's layout. A
// notice of the ranges the value was judged by judges nothing again.
// In the device header the value window is borderless and the
// header's settings (CStaticHeaderSettings) give colours and fonts.
//
// The control's window is the dialog of StaticDisplayTemplate(); the
// display items are those of the base part (the value) and eleven more,
// one per observed attribute: a table of those (ObservedAttributes) is what
// Initialize connects, EnableObservers starts and Disconnect lets go.
#include "display/base/DisplayCtrlObject.h"
#include "display/base/DisplayItem.h"
#include "display/base/LinkLabel.h"
#include "display/base/RangeDisplayCtrl.h"
#include "display/base/RichEditMeter.h"
#include "display/controls/StaticHeaderSettings.h"
#include "display/controls/ValuelensLib.h"
#include "platform/com/ClassEntry.h"
#include "platform/joinery/SDKObserverCallback.h"
#include "platform/outside/lensroot/BaseAttributes.h"
#include "platform/outside/lensroot/BaseRange.h"

#include <deque>
#include <span>
#include <string>

namespace valuelens {

// The dialog of the control: 226 x 35 dialog units with the label (201),
// the value outside (202) and in the header (206), the status icon (203)
// and the unit (204).
plat::CDialogTemplate StaticDisplayTemplate();

class CStaticDisplayCtrl final
    : public display::CDisplayCtrlObject<CStaticDisplayCtrl, IStaticDisplayCtrl, display::CRangeDisplayCtrl,
                                         IBaseAttributes, IBaseRange, ISDKObserverCallback> {
public:
    enum EItemId : int {
        kLabelId = 201,
        kValueId = 202,
        kStatusIconId = 203,
        kUnitId = 204,
        kHeaderValueId = 206,
    };
    static constexpr WORD kLinkCursorId = 207;
    // The attach modes of the control's own sink, back as callback ids.
    enum ESinkSource : LONG {
        kValueSource = 0,
        kStatusReferenceSource = 1,
        kCommunicationStatusSource = 2,
    };
    static constexpr LONG kStatusKind = 30;
    static constexpr std::u16string_view kCommunicationStatusVariable = u"__KVX__LASTCOMMUNICATIONSTATUS";
    // Parameter types that show a fixed text and observe nothing.
    static constexpr LONG kFixedTextType = 1;
    static constexpr LONG kFixedTextKeptType = 7;
    static constexpr LONG kStateImageControl = 12;
    static constexpr LONG kHandlingImageControl = 13;
    static constexpr LONG kLinkOnlyControl = 14;
    // State images of the status icon this control picks itself.
    static constexpr LONG kOutOfRangeImage = 15;
    static constexpr LONG kRestoreImage = 99;
    // The style that presents the value as the header does.
    static constexpr ULONG kHeaderValueStyle = 0x200;
    // How far the label moves up in the header.
    static constexpr LONG kHeaderLabelLift = 4;

    // The link font of control type 14 (SetExtraValues).
    struct SLinkFontSettings {
        std::u16string faceName;
        COLORREF textColour = 0;
        COLORREF backColour = 0;
        LONG pointSize = 0;
        LONG weight = 0;
        bool italic = false;
        bool underline = false;
    };

    CStaticDisplayCtrl();
    ~CStaticDisplayCtrl() override;

    static plat::SClassEntry ClassEntry();

    // IStaticDisplayCtrl (the members it shares with IBaseDisplayCtrl below)
    HRESULT SetStatePosition(LONG position) override;
    HRESULT ModifyStyleStatic(ULONG add, ULONG remove, ULONG flags) override;
    HRESULT SetInHeader(LONG inHeader, IUnknown* header) override;
    HRESULT SetStatusVarRef(BSTR statusVarRef) override;

    // IBaseDisplayCtrl
    HRESULT Initialize(BSTR name, BSTR text2, BSTR text3, LONG mode, BSTR text4, BSTR text5, IUnknown* model,
                       IUnknown* manager, IUnknown* processing, LONG status) override;
    HRESULT GetLayoutWidths(LONG* labelWidth, LONG* controlWidth, LONG* unitWidth, LONG* height) override;
    HRESULT SetLayout(LONG labelWidth, LONG controlWidth, LONG unitWidth) override;
    HRESULT SetLabel(BSTR label) override;
    HRESULT SetValue(BSTR value) override;
    HRESULT SetStatus(VARIANT status) override;
    HRESULT Disconnect() override;
    HRESULT SetUnit(BSTR unit) override;
    HRESULT EnableObservers(LONG status) override;
    HRESULT SetObjectText(IUnknown* object, BSTR text, LONG index) override;
    HRESULT SetStateIconMode(LONG mode) override;
    HRESULT OnLanguageIDChange(IUnknown* presentation) override;
    HRESULT GetStateIconMode(LONG* mode) override;
    HRESULT SetFormat(BSTR format) override;
    HRESULT SetLabelRef(BSTR labelRef) override;
    HRESULT SetExtraValues(VARIANT faceName, VARIANT textColour, VARIANT backColour, VARIANT pointSize,
                           VARIANT weight, VARIANT italic, VARIANT underline) override;
    HRESULT SetFunctionID(LONG functionId) override;
    HRESULT SetValidity(LONG validity) override;
    HRESULT TransparentUpdate(LONG index, VARIANT value) override;
    HRESULT EnableSizeNotification(LONG enable) override;

    // IBaseAttributes, IBaseRange
    HRESULT SetEnumeration(VARIANT enumeration) override;
    HRESULT SetExtEnumeration(VARIANT enumeration) override;
    HRESULT SetRanges(VARIANT ranges) override;

    // ISDKObserverCallback: the value, the status reference's value and
    // the communication status, told apart by the callback id.
    HRESULT Update(LONG callbackId, VARIANT value) override;

    HRESULT AmbientChanged(DISPID id) override;

    // What a test or a container reads back.
    bool IsInitialised() const { return m_initialised; }
    bool IsDialogReady() const { return m_dialogReady; }
    HWND GetValueWindow() const { return m_valueWindow; }
    // Hidden-value mode: control type 12 or 13 with the state-icon mode off.
    bool IsValueHidden() const;
    // Parameter types 1 and 7: the item's first text, nothing observed.
    bool ShowsFixedText() const;
    // The text the last value formatted to (empty when that failed).
    const std::u16string& GetShownText() const { return m_shownText; }
    LONG GetCurrentStateImage() const { return m_currentStateImage; }
    bool IsOutOfRange() const { return m_outOfRange; }
    const CStaticHeaderSettings& GetHeaderSettings() const { return m_header; }
    const SLinkFontSettings& GetLinkFontSettings() const { return m_linkFontSettings; }
    HFONT GetLinkFont() const { return m_linkFont; }
    // How often the needed sizes were computed.
    LONG GetLayoutCount() const { return m_layoutCount; }
    OLE_COLOR GetBackColor() const { return m_backColor; }
    display::CLinkLabel& GetLabelLink() { return m_labelLink; }
    display::CLinkLabel& GetUnitLink() { return m_unitLink; }
    LONG GetMaxStringLength() const { return m_maxStringLength; }
    const display::CDisplayItem& GetStatusItem() const;

protected:
    void OnInitDialog() override;
    bool OnDialogMessage(UINT message, WPARAM wParam, LPARAM lParam, LONG_PTR& result) override;

private:
    struct SBinding;
    struct SObservedAttribute;
    // What the control keeps of an observed attribute: its display item and
    // the callback object the item reports to (none on the own sink).
    struct SObserver {
        explicit SObserver(const SObservedAttribute& row);
        const SObservedAttribute& attribute;
        display::CDisplayItem item;
        plat::CComPtr<IUnknown> callback;
    };

    // The attributes observed beside the value, in the order Initialize
    // connects them.
    static std::span<const SObservedAttribute> ObservedAttributes();

    HRESULT Bind(const SBinding& binding);
    void SetUpValueWindow();
    void ReadItem(const SBinding& binding);
    void SetUpLabelLink(const SBinding& binding);
    void SetUpLabelTip(const SBinding& binding);
    void ShowLabelText();
    void ConnectValue(const SBinding& binding);
    HRESULT ConnectObservers(const SBinding& binding);
    // Creates the attribute's callback object, registers the control with
    // it and connects the item with it; the result of the creation.
    HRESULT ConnectCallback(SObserver& observer, std::u16string_view observed, BSTR variable, const SBinding& binding);
    void ConnectToOwnSink(SObserver& observer, std::u16string_view observed, const SBinding& binding);
    void ReleaseCallbacks();
    void ReadHeaderSettings(const SBinding& binding);
    void BuildLinkFont();
    void ApplyLinkColours();

    // Values and state images.
    void ShowHiddenValue(const VARIANT& value);
    void ShowValue(const VARIANT& value);
    void ShowReferenceStatus(const VARIANT& value);
    void ShowCommunicationStatus(const VARIANT& value);
    static bool ReadSignedStatus(const VARIANT& value, LONG& status);
    // In the header with "ShowCommunicationStatus" and the state-icon mode on.
    bool ObservesCommunicationStatus() const;
    void ShowLastValueAgain();
    void SetStateImage(LONG image);
    LONG MapStateImage(LONG image) const;
    void SetOutOfRange(bool outOfRange);
    void ShowText(std::u16string_view text);
    std::u16string LabelText(std::u16string_view text) const;
    void SetLabelTip(std::u16string tip);
    void Repaint();

    // Layout.
    void PlaceRow(LONG label, LONG control, LONG unit);
    bool RecalcLayout();
    void RequestLayout();
    void UpdateLayout();
    void MeasureText(std::u16string_view text, LONG& width);
    RECT ClientRectOf(HWND window) const { return ClientRectIn(hWnd(), window); }
    HWND IconWindow() const;
    IUnknown* Self() { return static_cast<IStaticDisplayCtrl*>(this); }

    // One per row of ObservedAttributes(), in its order (a deque: items
    // do not move).
    std::deque<SObserver> m_observers;
    // The control's own sink, held while observers may call it.
    plat::CComPtr<ISDKObserverCallback> m_ownSink;

    display::CLinkLabel m_labelLink;
    display::CLinkLabel m_unitLink;
    // Measures the value on every update that changes it.
    display::CRichEditMeter m_valueMeter;

    CStaticHeaderSettings m_header;
    SLinkFontSettings m_linkFontSettings;
    HFONT m_linkFont = nullptr;

    bool m_initialised = false;
    bool m_dialogReady = false;
    HWND m_valueWindow = nullptr;
    SIZE m_initialValueSize{0, 0};
    LONG m_stateIconMode = 0;
    LONG m_statePosition = 0;
    LONG m_currentStateImage = 0;
    LONG m_maxStringLength = kDefaultMaxTextLength;
    plat::CVariant m_lastValue;
    std::u16string m_shownText;
    std::u16string m_lastFormatOutput;
    bool m_valueReceived = false;
    bool m_outOfRange = false;
    // Whether m_outOfRange was found for the last value with the ranges,
    // format and shown text as they are now: a notice of the same ranges
    // then has nothing to check again.
    bool m_rangeCheckCurrent = false;
    ULONG m_lastHiddenCode = 0;
    bool m_communicationBad = false;
    std::u16string m_lastLabelKey;
    std::u16string m_detailsFormat;
    bool m_hiddenByValidity = false;
    LONG m_headerValueWidth = 0;
    LONG m_previousHeaderValueWidth = 0;
    LONG m_layoutCount = 0;
    std::u16string m_statusReference;
    bool m_hasStatusReference = false;
    std::u16string m_unitText;
    display::CLabelRefList m_itemList;
    LONG m_functionId = 0;
    bool m_sizeNotification = false;
    bool m_inHeader = false;
    bool m_blockInfo = false;
    OLE_COLOR m_backColor = 0;
};

} // namespace valuelens
