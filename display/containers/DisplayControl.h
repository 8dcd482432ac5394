#pragma once
// CDisplayControl: the record of one control the display dialog hosts for a
// row of its display: the row's values, the "AtlAxWin" window that hosts
// the control, the control's IBaseDisplayCtrl, its place, and two display
// items whose callback objects tell the dialog the item's validity and,
// for an item of access 3, its handling.
//
// Every call into the control goes through one of the record's guarded
// calls: a record of parameter type 6 (a layout mark) or without a control
// answers by the rules of each call, and an error raised by the control
// becomes E_FAIL. The dialog owns its records; a hidden record has no
// window and no control, while its display items stay connected.
#include "display/base/DisplayItem.h"
#include "display/base/QRStatus.h"
#include "platform/com/Variant.h"
#include "platform/joinery/SDKDDObjectID.h"
#include "platform/joinery/SDKDDProcessing.h"
#include "platform/outside/guimodel/GuiModel.h"
#include "platform/outside/lensroot/BaseDisplayCtrl.h"
#include "platform/outside/lensroot/BaseDisplayDlg.h"

#include <array>
#include <string>
#include <string_view>

namespace popuplens {

// The values of a display row that its record keeps.
struct SControlRow {
    std::u16string name;
    std::u16string initText1;
    std::u16string initText2;
    LONG initNumber = 0;
    std::u16string initText3;
    std::u16string initText4;
    LONG parameterType = 0;
    LONG variableTypeCode = 0;
    LONG controlType = 0;
    LONG access = 1;
};

// What the dialog hands a record to bind it.
struct SBindContext {
    IGuiModel* model = nullptr;
    ISDKManager* manager = nullptr;
    ISDKDDProcessing* processing = nullptr;
    IBaseDisplayDlg* dialog = nullptr;
    ISDKDDObjectID* menuObject = nullptr;
    LONG status = 0;
    std::u16string_view moduleId;
    std::u16string_view menuId;
};

using CExtraValues = std::array<plat::CVariant, 7>;

class CDisplayControl final : public display::QRStatus {
public:
    static constexpr LONG kLayoutMark = 6;
    static constexpr LONG kObservedHandlingAccess = 3;
    static constexpr ULONG kWriteBit = 2;

    CDisplayControl(HWND parent, SControlRow row, std::u16string progId, bool writeLocked);
    ~CDisplayControl() override;
    CDisplayControl(const CDisplayControl&) = delete;
    CDisplayControl& operator=(const CDisplayControl&) = delete;

    // The host window of `progId` over `rect`: S_OK without a class name
    // (no window) and with a control; S_FALSE when no window is made; the
    // window is destroyed again when it hosts nothing or nothing with
    // IBaseDisplayCtrl.
    HRESULT CreateHostWindow();
    // Binds the control to its variable and connects the validity item (and
    // the handling item for access 3) to callbacks made by name.
    HRESULT Bind(const SBindContext& context);
    // Lets the control go (its window destroyed) and sends the handling
    // again, which without a control only fails.
    void Reset();
    void SetHandlingValue(ULONG handling) { m_handling = plat::CVariant(handling); }
    // Moves the host window, repainting it.
    void MoveHostWindow(const RECT& place) const;
    // Disconnects the control, destroys its window and disconnects both
    // display items from their callbacks; the record is then done.
    void Delete();

    // The guarded calls.
    HRESULT GetType(LONG& parameterType, LONG& variableTypeCode, LONG& controlType) const;
    HRESULT SetType() const;
    HRESULT SetCmdWindow(HWND window) const;
    HRESULT SetHandling() const;
    void KeepHandling() const;
    HRESULT SetConfirmation(bool confirm) const;
    HRESULT SetDisplayStyle(LONG style) const;
    // Copies the values into `extraValues` first; the control gets the copies.
    HRESULT SetExtraValues(const CExtraValues& values);
    HRESULT SetExtraValues() const;
    HRESULT SetConnectionStatus(BSTR busId, LONG status) const;
    HRESULT SetFunctionId(LONG functionId) const;
    HRESULT GetLayoutWidths(LONG& label, LONG& value, LONG& unit, LONG& height) const;
    // Sends the widths while activated, then reads the types back.
    HRESULT SetLayout(LONG label, LONG value, LONG unit);
    HRESULT DisconnectWithDestroy();
    HRESULT OnLanguageIDChange(IUnknown* model) const;
    HRESULT EnableObservers(LONG status);
    HRESULT Activate(LONG value);
    HRESULT LockGUI() const;
    HRESULT UnlockGUI() const;

    // The handling the control is sent: the write bit cleared while the
    // menu write-protects the item, the DTM locks writing, or the item
    // cannot be written at all.
    ULONG EffectiveHandling() const;

    const std::u16string& Name() const { return m_row.name; }
    LONG ParameterType() const { return m_row.parameterType; }
    LONG VariableTypeCode() const { return m_row.variableTypeCode; }
    LONG ControlType() const { return m_row.controlType; }
    LONG Access() const { return m_row.access; }
    const std::u16string& ProgId() const { return m_progId; }
    HWND HostWindow() const { return m_hostWindow; }
    IBaseDisplayCtrl* Control() const { return m_control.Get(); }
    bool IsActivated() const { return m_activated; }
    const CExtraValues& ExtraValues() const { return m_extraValues; }
    ULONG Handling() const { return m_handling.vt == VT_UI4 ? m_handling.ulVal : 0; }
    display::CDisplayItem& ValidityItem() { return m_validityItem; }
    display::CDisplayItem& HandlingItem() { return m_handlingItem; }
    bool HasValidityCallback() const { return static_cast<bool>(m_validityCallback); }
    bool HasHandlingCallback() const { return static_cast<bool>(m_handlingCallback); }

    int slot = -1;
    bool visibleByMenu = true;
    bool valid = true;
    LONG menuFlags = 0;
    LONG writeLocked = 0;
    RECT rect{};

private:
    template <typename Call>
    HRESULT Guarded(Call&& call) const;
    HRESULT ConnectValidity(const SBindContext& context);
    HRESULT ConnectHandling(const SBindContext& context);
    void DestroyHostWindow();

    SControlRow m_row;
    std::u16string m_progId;
    HWND m_parent = nullptr;
    HWND m_hostWindow = nullptr;
    plat::CComPtr<IBaseDisplayCtrl> m_control;
    plat::CVariant m_handling;
    CExtraValues m_extraValues;
    bool m_activated = false;
    display::CDisplayItem m_validityItem;
    plat::CComPtr<ISDKObserverCallback> m_validityCallback;
    display::CDisplayItem m_handlingItem;
    plat::CComPtr<ISDKObserverCallback> m_handlingCallback;
};

} // namespace popuplens
