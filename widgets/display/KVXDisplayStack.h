#pragma once
// KVXDisplayStack ("Fieldwidgets.KVXDisplayStack"): a stack of display
// panels shown as cascaded pages. Each page is a KVXDisplay child control
// named by the page, with its record (clsDisplayPage) in the page list
// under that name (case ignored); pages come only on top and go only from
// the top, so a page keeps its number. A new page lies over the one below
// shifted by the indents per level (or at 0, 0 when that one is
// maximised); only the top page is active. A modal page is drawn as a
// dialog with a minimum size and disables every page below it until it
// closes. All pages share the stack's image list KVXImageList1, made with
// the stack, and take the stack's font and colours as their ambient ones.
//
// The panels' events reach the stack's user with the page's number first
// (the page records forward them); the stack adds PageLayout,
// PageActivate, PageDeactivate and PageClose, whose cancel flag it reads
// back. ActivatePage(k) closes the pages above k from the top; a page may
// refuse, and a refusal by the first stops everything. A negative k counts
// as 0: every page is offered to close.
//
// Saved: LeftIndent, TopIndent, HideDisabledControls and Enabled; pages,
// ExtraData, Font and BackColor are not, so a loaded stack starts empty.
#include "platform/com/ClassEntry.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/UserControl.h"
#include "widgets/display/ItemList.h"
#include "widgets/display/KVXDisplayStackInterfaces.h"

#include <optional>
#include <string>

class CKVXDisplay;
class clsDisplayPage;

class CKVXDisplayStack final : public plat::CUserControl<CKVXDisplayStack, _KVXDisplayStack> {
public:
    static constexpr char16_t kProgId[] = u"Fieldwidgets.KVXDisplayStack";
    static constexpr char16_t kImageListName[] = u"KVXImageList1";
    // A modal page's minimum size, in its panel's menu-item heights.
    static constexpr LONG kModalMinWidthItems = 10;
    static constexpr LONG kModalMinHeightItems = 7;

    CKVXDisplayStack();
    ~CKVXDisplayStack() override;

    static const plat::CDispatchTable& DispatchTable();
    static plat::SClassEntry ClassEntry();

    DTM_DECLARE_OVERRIDES(KVXDISPLAYSTACK_MEMBERS)

    // --- The pages, for the library and the tests.
    LONG Count() const { return m_pages.Count(); }
    // The page record and its panel, by number from 1 to Count.
    clsDisplayPage& Page(LONG pageIndex) const;
    CKVXDisplay& PanelAt(LONG pageIndex) const;
    // The shared image list.
    plat::CExtender& Images() const;

    // --- The page handling, also what the page records start.
    // AddPage: the new page's child control; null when the panel could not be made.
    plat::CComPtr<plat::CExtender> OpenPage(std::u16string name, std::u16string_view title, bool modal);
    void Activate(LONG pageIndex);
    // Places page i; with `maximized`, maximised or not and the panel told so,
    // else as the panel now is.
    void PlacePage(LONG pageIndex, std::optional<bool> maximized = std::nullopt);
    void EnablePages(bool enabled);
    void MaximizePages(LONG pageIndex);
    void RestorePages(LONG pageIndex);
    void ClosePagesFrom(LONG pageIndex);
    // A panel event raised again as the stack's, with the page's number
    // first; with `giveBack` (the keys) the handler's values go back into
    // the panel's event.
    void RaisePageEvent(LONG pageIndex, plat::CEventInfo& panelEvent, bool giveBack);

    // Where a page lies in a client area `width` × `height`: x, y, width, height.
    struct SPlace {
        LONG x = 0;
        LONG y = 0;
        LONG width = 0;
        LONG height = 0;
        bool operator==(const SPlace&) const = default;
    };
    // Page `level` (from 1) cascaded by the indents, or at 0, 0 when
    // maximised; a modal page keeps a margin on both sides and at least
    // the minimum size, pushed left or up (or from 0) where the area is
    // too small for it.
    static SPlace PagePlace(LONG level, bool maximized, bool modal, LONG leftIndent, LONG topIndent,
                            LONG menuItemHeight, LONG width, LONG height);

protected:
    void OnWindowCreated() override;
    HRESULT OnReadProperties(const plat::CPropertyBagFace& bag) override;
    HRESULT OnWriteProperties(const plat::CPropertyBagFace& bag) override;
    void OnResize() override;
    void OnShow() override;
    void OnTerminate() override;
    bool OnWindowMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) override;

private:
    void SetUpPanel(CKVXDisplay& panel, std::u16string_view title, bool modal);
    void CoverPageBelow();
    void ActivateTopPage();
    // Raises PageClose; true when the handler cancelled.
    bool RaisePageClose(LONG pageIndex);
    void RaisePageEvent(fieldwidgets::EKVXDisplayStackEvent id, const char16_t* name, LONG pageIndex);
    // Takes the top page away: its control (the panel goes), then its record.
    void RemoveTopPage();
    void PlaceAllPages();
    void SetStackEnabled(bool enabled);
    bool IsEnabled() const;
    bool IsModal(LONG pageIndex) const;
    bool IsMaximized(LONG pageIndex) const;
    void BeepUnderModalPage() const;
    void Fire(plat::CEventInfo& event);

    CItemList m_pages;
    plat::CComPtr<plat::CExtender> m_images;
    plat::CVariant m_extraData;
    LONG m_leftIndent = 10;
    LONG m_topIndent = 20;
    bool m_hideDisabledControls = true;
};
