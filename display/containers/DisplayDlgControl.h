#pragma once
// CDisplayDlgControl ("X27Gui.DisplayDlgControl"): the display dialog an
// outside GUI host (or an SDK module's extension panel) puts on a page to
// show one display of a menu. The GUI model describes the display as rows;
// for each row the dialog asks the type converter for a display control
// class, hosts that control in an "AtlAxWin" window (a CDisplayControl
// record), binds it to its variable, lays the controls out in columns and
// scrolls them.
//
// The dialog is also its controls' container (IBaseDisplayDlg): callback
// objects of Valuelens deliver each item's validity and handling, the
// menu's extended menu items and the observed types of placeholder rows,
// and the dialog hides, shows or re-creates its controls accordingly.
//
// Initialize runs in passes: a call that arrives while one runs (from a
// message handled during a control's creation, or from a callback) only
// asks the running one for another pass. Walks over the records go by index
// and hold the record they work on, as calls re-enter while controls are
// created. The controls and the callbacks hold the dialog's container face:
// a host ends its use with Disconnect, which lets every reference go.
#include "display/base/DisplayItem.h"
#include "display/base/QRStatus.h"
#include "display/base/VariantTable.h"
#include "display/containers/DisplayControl.h"
#include "display/containers/DisplayEntry.h"
#include "display/containers/ItemRecord.h"
#include "display/containers/PopuplensLib.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassEntry.h"
#include "platform/com/ErrorInfo.h"
#include "platform/joinery/SecondFaces.h"
#include "platform/outside/lensroot/STDGUIModuleNavigateCB.h"
#include "platform/outside/lensroot/TypeConverter.h"
#include "platform/ui/host/CompositeControl.h"

#include <array>
#include <climits>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The dialog of the display: 400 x 259 dialog units without items.
plat::CDialogTemplate DisplayDlgTemplate();

class CDisplayDlgControl final
    : public joinery::CWithSecondFaces<
          CDisplayDlgControl, plat::CCompositeControl<CDisplayDlgControl, IDisplayDlgControl, ISupportErrorInfo>,
          IBaseDisplayDlg, ISTDGUIModuleNavigateCB>,
      public display::QRStatus {
public:
    using CRecord = std::shared_ptr<popuplens::CDisplayControl>;

    static constexpr WORD kTemplateId = 103;
    static constexpr int kToolboxBitmap = 101;
    static constexpr UINT kFocusChangeMessage = 1229;
    static constexpr LONG kMinValueUnitWidth = 30;
    static constexpr LONG kDisplayEntryKind = 3;
    static constexpr LONG kButtonControlType = 15;

    CDisplayDlgControl();
    ~CDisplayDlgControl() override;

    static const plat::CDispatchTable& DispatchTable();
    static plat::SClassEntry ClassEntry();

    // IDisplayDlgControl
    HRESULT Initialize(BSTR bstrModuleID, BSTR bstrMenuID, BSTR bstrDisplayID, IUnknown* pUnkModelPtr,
                       IUnknown* pUnkSDKManager, IUnknown* pUnkSDKDDProcessing, IUnknown* pUnkSDKDDMenuObject,
                       LONG hWndCmd, LONG hWndProgress, LONG iStatus, LONG enDisplayType) override;
    HRESULT Disconnect() override;
    HRESULT GetControlWindow(LONG* hWndControl) override;
    HRESULT Display() override;
    HRESULT OnLanguageIDChange(IUnknown* pIModelPtr) override;
    HRESULT SetDisplayStyle(LONG iDisplayStyle) override;
    HRESULT OnConnectionStatusChange(BSTR BusID, LONG iStatus) override;
    HRESULT SetFunctionID(LONG iFunctionID) override;
    HRESULT SetDTMWriteHandling(LONG bWritable) override;
    HRESULT MouseWheel(LONG wParam, LONG lParam) override;
    HRESULT LockGUI() override;
    HRESULT UnlockGUI() override;
    HRESULT SetGenericDtmGuiPtr(IUnknown* pUnkGenericDtmGui) override;
    HRESULT DisplayActivation(LONG bActive) override;

    // IBaseDisplayDlg
    HRESULT SetValidity(BSTR variableId, VARIANT validity) override;
    HRESULT SetAvailable(VARIANT available) override;
    HRESULT SetHandling(BSTR variableId, VARIANT handling) override;
    HRESULT UpdateLayout() override;
    HRESULT SetFocusWindow(HWND window) override;
    HRESULT SetMenuItemsExt(VARIANT items) override;
    HRESULT SetItemType(LONG type, LONG index) override;

    // ISTDGUIModuleNavigateCB
    HRESULT Notify() override;
    HRESULT Navigate(LONG value) override;

    // ISupportErrorInfo
    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override;

    // The dialog's own operations after its faces.
    virtual HRESULT NoOperation(LONG unused);
    virtual HRESULT LayoutControls();
    virtual HRESULT ArrangeControls();

    // The extended menu items' visibility of one shown item (hidden records
    // of parameter types 4, 5 and 7 are passed over).
    void ShowItem(const std::u16string& name, bool visible);
    // 0: handling, 1: menu flags, 2: write lock.
    void SetItemProperty(const std::u16string& name, LONG value, int which);

    // What a test or a host reads back.
    const std::vector<CRecord>& Controls() const { return m_controls; }
    const std::map<std::u16string, CRecord>& HiddenByName() const { return m_hiddenByName; }
    const std::map<std::u16string, popuplens::CDisplayControl*>& ShownByName() const { return m_shownByName; }
    const std::vector<RECT>& ControlRects() const { return m_controlRects; }
    const std::vector<std::unique_ptr<popuplens::CDisplayEntry>>& DisplayEntries() const { return m_displayEntries; }
    const std::vector<std::unique_ptr<popuplens::CItemRecord>>& ItemRecords() const { return m_itemRecords; }
    bool Confirmation() const { return m_confirmation; }
    LONG MaxValueUnitWidth() const { return m_maxValueUnitWidth; }
    bool MenuFlagsFromModel() const { return m_menuFlagsFromModel; }
    bool IsActive() const { return m_active; }
    bool HasPlaceholders() const { return m_hasPlaceholders; }
    LONG GetDisplayType() const { return m_displayType; }
    HWND FocusWindow() const { return m_focusWindow; }
    bool HasMenuItemsCallback() const { return static_cast<bool>(m_menuItemsCallback); }
    bool HasNavigateCallback() const { return static_cast<bool>(m_navigateCallback); }
    display::CDisplayItem& MenuItemsItem() { return m_menuItemsItem; }

protected:
    bool OnDialogMessage(UINT message, WPARAM wParam, LPARAM lParam, LONG_PTR& result) override;
    // A host that destroys the window without Disconnect leaves no cycle behind.
    void OnWindowClosing() override { Disconnect(); }
    void FinalRelease() override;

private:
    struct SInitArguments {
        BSTR moduleId;
        BSTR menuId;
        BSTR displayId;
        IUnknown* model;
        IUnknown* manager;
        IUnknown* processing;
        IUnknown* menuObject;
        LONG cmdWindow;
        LONG progressWindow;
        LONG status;
    };
    struct SRowValues;

    IBaseDisplayDlg* Self() { return static_cast<IBaseDisplayDlg*>(this); }
    static std::size_t MenuIndex(LONG status) { return status == 0 ? 0 : 1; }
    ISDKDDObjectID* MenuObject() const { return m_menuObject[MenuIndex(GetStatus())].Get(); }
    popuplens::SBindContext BindContext();

    HRESULT RunInitialize(const SInitArguments& arguments);
    HRESULT TakeArguments(const SInitArguments& arguments);
    void ReadSettings();
    void ReadDisplayEntries();
    void ConnectMenuItems();
    HRESULT BuildControls(HRESULT result);
    HRESULT BuildRow(const display::CVariantTable& table, ULONG row);
    HRESULT ReadRow(const display::CVariantTable& table, ULONG row, SRowValues& values) const;
    void TakeItemRecord(SRowValues& values);
    HRESULT ApplyTypeTable(SRowValues& values) const;
    HRESULT CreateControl(SRowValues& values, std::u16string progId);
    void LinkDisplayEntries();
    HRESULT FinishPass(HRESULT result);
    void SelectObserverRows();
    void SendProgress(UINT message, WPARAM wParam, LPARAM lParam) const;

    HRESULT Revive(const CRecord& record, LONG status, int slot);
    void PlaceInZOrder(const CRecord& record, int slot) const;
    CRecord FindRecord(const popuplens::CDisplayControl* control) const;
    void DeleteControl(const CRecord& record);
    void DestroyAllControls();
    void DeleteItemRecords();

    template <typename Call>
    void ForEachControl(Call&& call);
    // Validity (byMenu false) or the menu's visibility of the records of a name.
    void HideByName(const std::u16string& name, bool byMenu);
    void ShowByName(const std::u16string& name, bool byMenu);

    // The extended menu items.
    void ApplyMenuVisibility(const VARIANT& items);
    void ReplacePlaceholders(const VARIANT& items);
    // Placeholders and their type observers.
    void ConnectTypeObserver(popuplens::CItemRecord& record, const std::u16string& name);
    void DisconnectTypeObserver(popuplens::CItemRecord& record);

    // Layout and scrolling.
    bool OnLayoutMessage(UINT message, WPARAM wParam, LPARAM lParam, LONG_PTR& result);
    bool UpdateScrollBars();
    void SetScrollRanges(const RECT& client);
    void OnSize();
    void OnHScroll(WORD code, WORD thumb);
    void OnVScroll(WORD code, WORD thumb);
    LONG_PTR OnChar(WPARAM code);

    std::u16string m_moduleId;
    std::u16string m_menuId;
    std::u16string m_displayId;
    plat::CComPtr<IGuiModel> m_model;
    plat::CComPtr<ISDKManager> m_sdkManager;
    plat::CComPtr<ISDKDDProcessing> m_ddProcessing;
    std::array<plat::CComPtr<ISDKDDObjectID>, 2> m_menuObject;
    HWND m_cmdWindow = nullptr;
    HWND m_progressWindow = nullptr;
    LONG m_displayType = popuplens::DISPLAY_CUSTOM;
    bool m_firstInit = true;
    int m_initDepth = 0;
    bool m_initAgain = false;
    bool m_confirmation = true;
    LONG m_maxValueUnitWidth = INT_MAX;
    bool m_menuFlagsFromModel = false;
    LONG m_displayStyle = 0;
    LONG m_functionId = 0;
    bool m_writeLocked = false;
    plat::CBstr m_busId;
    LONG m_connectionStatus = 2;
    bool m_active = false;
    HWND m_focusWindow = nullptr;
    plat::CComPtr<ISTDGUIModuleNavigateCB> m_navigateCallback;
    display::CDisplayItem m_menuItemsItem;
    plat::CComPtr<ISDKObserverCallback> m_menuItemsCallback;
    std::vector<CRecord> m_controls;
    std::map<std::u16string, popuplens::CDisplayControl*> m_shownByName;
    std::map<std::u16string, CRecord> m_hiddenByName;
    std::vector<RECT> m_controlRects;
    std::vector<std::unique_ptr<popuplens::CDisplayEntry>> m_displayEntries;
    std::vector<std::unique_ptr<popuplens::CItemRecord>> m_itemRecords;
    bool m_hasPlaceholders = false;
    // The converter of the running pass.
    plat::CComPtr<ITypeConverter> m_converter;

    LONG m_contentWidth = 0;
    LONG m_contentHeight = 0;
    bool m_hScrollShown = false;
    bool m_vScrollShown = false;
    LONG m_hPos = 0;
    LONG m_hMin = 0;
    LONG m_hMax = 0;
    LONG m_vPos = 0;
    LONG m_vMin = 0;
    LONG m_vMax = 0;
    LONG m_laidOutStyle = -1;
};
