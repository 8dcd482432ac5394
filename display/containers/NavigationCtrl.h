#pragma once
// CNavigationCtrl, "X27Gui.NavigationCtrl": the control an outside GUI host
// puts on its window to move through an extension's menus. A composite
// control (dialog 103: the tab strip 201 along the bottom, and an unused
// list 204) with one module per tab, each a tree list of menus and
// variables in three columns (label, value, unit). The host builds and
// updates the trees itself and hears of the user's navigation through the
// messages of ROUTELENSLib's MESSAGES in its command window; the control
// asks the host's GUI model only for settings (by module id) and the
// column heads. Unknown module numbers and item handles change nothing, and
// no failure inside a tree list leaves a method.
#include "display/containers/ModuleTabCtrl.h"
#include "display/containers/RoutelensLib.h"
#include "platform/com/ClassEntry.h"
#include "platform/com/ComPtr.h"
#include "platform/joinery/SDKManager.h"
#include "platform/outside/guimodel/GuiModel.h"
#include "platform/ui/host/CompositeControl.h"

#include <functional>
#include <string>
#include <vector>

namespace display {

class CNavigationCtrl final : public plat::CCompositeControl<CNavigationCtrl, INavigationCtrl> {
public:
    static constexpr int kTemplateId = 103;
    static constexpr int kTabStripId = 201;
    static constexpr int kUnusedListId = 204;
    // The server module's bitmap for design tools' toolboxes.
    static constexpr int kToolboxBitmap = 101;
    // Private messages of the host's dialogs, answered with 1.
    static constexpr UINT kDisplayFocusChange = 1229;
    static constexpr UINT kHostQuery = 1237;
    // Longer integer settings are not taken.
    static constexpr std::size_t kMaxSettingLength = 11;

    CNavigationCtrl();
    ~CNavigationCtrl() override;

    static const plat::CDispatchTable& DispatchTable();
    static plat::SClassEntry ClassEntry();
    static plat::CDialogTemplate NavigationTemplate();

    const CModuleTabCtrl& TabStrip() const { return m_tabs; }

    // INavigationCtrl
    HRESULT UpdateMenu(LONG nModuleID, LONG nItemHandle, VARIANT vari) override;
    HRESULT UpdateVariable(LONG nModuleID, LONG nItemHandle, BSTR strValue) override;
    HRESULT AddModule(BSTR strIconPath, BSTR strLabel, LONG nImageListID, BSTR strLanguage, BSTR strModuleId,
                      LONG* pnModuleID) override;
    HRESULT LoadStdImageList(LONG hResource, LONG nResID, LONG crMask) override;
    HRESULT LoadUserImageList(LONG hResource, LONG nResID, LONG crMask, LONG* pnImageListID) override;
    HRESULT LoadUserImageListFromFile(BSTR strBmpPath, LONG crMask, LONG* pnImageListID) override;
    HRESULT SetActiveModule(LONG nModuleID) override;
    HRESULT GetActiveModule(LONG* pnModuleID) override;
    HRESULT AddRootMenu(LONG nModuleID, BSTR strID, BSTR strLabel, LONG nIconID, LONG nType,
                        LONG* pnItemHandle) override;
    HRESULT InsertTreeItem(LONG nModuleID, LONG nParentItem, BSTR strID, BSTR strLabel, LONG nIconID, LONG nType,
                           LONG* pnItemHandle) override;
    HRESULT UpdateVariableUnit(LONG nModuleID, LONG nItemHandle, BSTR strUnit) override;
    HRESULT SetCmdHandlerWnd(LONG hwndCmdHandler) override;
    HRESULT SelectTreeItem(LONG nModuleID, LONG nTreeItem, LONG forward) override;
    HRESULT Disconnect() override { return S_OK; }
    HRESULT SetStatus(SHORT) override { return S_OK; }
    HRESULT GetControlWindow(LONG* controlWnd) override;
    HRESULT QVSetFocus() override;
    HRESULT OnLanguageIDChangeTreeItem(LONG nModuleID, LONG nTreeItem, BSTR strLabel) override;
    HRESULT UpdateValidity(LONG nModuleID, LONG nItemHandle, LONG varValidity) override;
    HRESULT ExpandRoot(LONG nModuleID) override;
    HRESULT OnLanguageIDChangeModuleItem(LONG nModuleID, BSTR strLabel, BSTR strLang) override;
    HRESULT SetConditionalLabels(LONG nModuleID, LONG nTreeItem, VARIANT varCondLabels) override;
    HRESULT UpdateLabelRef(LONG nModuleID, LONG nTreeItem, VARIANT varLabelRef) override;
    HRESULT GetLastMenu(VARIANT* varMenu) override;
    HRESULT UpdateLabel(LONG nModuleID, LONG nTreeItem, BSTR bstrLabel) override;
    HRESULT Initialize(IUnknown* punkModel, IUnknown* punkManager) override;
    HRESULT UpdateDisplayValidity(LONG nModuleID, LONG nItemHandle, LONG varDisplayValidity) override;
    HRESULT UpdateIcon(LONG nModuleID, LONG nTreeItem, LONG iIcon) override;
    HRESULT UpdateMenuVisibilty(LONG nModuleID, LONG nTreeItem, LONG bMenuVisible) override;
    HRESULT ExpandTreePath(BSTR sTreePath) override;

protected:
    void OnInitDialog() override;
    bool OnDialogMessage(UINT message, WPARAM wParam, LPARAM lParam, LONG_PTR& result) override;

private:
    // Runs `change` on the module's tree list, when there is one; a failure inside stays inside.
    HRESULT OnTree(LONG module, const std::function<void(CTreeListCtrl&)>& change);
    HRESULT InsertItem(LONG module, LONG parent, BSTR id, BSTR label, LONG iconCode, LONG type, LONG* handle);
    HRESULT ReadSetting(const std::u16string& moduleId, const char16_t* key, std::u16string& value);
    HRESULT ReadIntegerSetting(const std::u16string& moduleId, const char16_t* key, LONG& value);
    std::u16string ModelText(const char16_t* key, HRESULT* result = nullptr);
    bool CreateModuleList(int number, CTreeListCtrl& list);
    void AddColumns(CTreeListCtrl& list, const std::u16string& moduleId, HRESULT& result);
    void AddTab(int number, BSTR iconPath, BSTR label);
    void SetTabFont();
    HRESULT AddImageList(HBITMAP bitmap, COLORREF mask, LONG* id);

    plat::CComPtr<IGuiModel> m_model;
    plat::CComPtr<ISDKManager> m_manager;
    HWND m_commandWindow = nullptr;
    plat::CVariant m_lastMenu;
    std::vector<HIMAGELIST> m_imageLists;
    CModuleTabCtrl m_tabs;
    HFONT m_tabFont = nullptr;
    bool m_menuItemsShown = true;
    bool m_initialised = false;
};

} // namespace display
