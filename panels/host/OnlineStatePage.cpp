/*
 * Takes the box, the browser and the picture from the control collection by name, colours the box,
 * gives the picture its bitmap, and wires the box's Resize and the browser's DocumentComplete.
 * Load walks Candidates and navigates to the first file that exists. DocumentComplete then
 * subclasses the browser windows below the box and shows the browser. Unload releases the windows
 * so that a later Load searches again.
 */
#include "panels/host/OnlineStatePage.h"

#include "host/documents/FileUtil.h"
#include "panels/host/ChildControls.h"
#include "platform/base/CaseFold.h"
#include "platform/base/Clock.h"
#include "platform/base/CodePage.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/Image.h"
#include "platform/ui/host/PictureBox.h"
#include "platform/ui/webview/WebView.h"

namespace {

constexpr char16_t kBoxName[] = u"picOnlineState";
constexpr char16_t kBrowserName[] = u"wbOnlineState";
constexpr char16_t kImageName[] = u"imgOnline";
constexpr char16_t kFileName[] = u"OnlineStatus";
// The high bit marks an OLE_COLOR as a system colour index, here the application-workspace colour.
constexpr OLE_COLOR kApplicationWorkspace = 0x80000000u | COLOR_APPWORKSPACE;
// What the browser is given after a navigation before the lookup goes on.
constexpr std::uint32_t kNavigationPauseMs = 10;

std::u16string PageFile(std::u16string_view folder, std::u16string_view language)
{
    // Folder D with "de" gives D/OnlineStatus_de.html; an empty language gives
    // D/OnlineStatus.html.
    std::u16string name(kFileName);
    if (!language.empty())
        name += u"_" + std::u16string(language);
    return plat::Utf8ToUtf16(FileSystemPath(folder, name + u".html"));
}

plat::CWebView* Browser(plat::CExtender& browser)
{
    // Null when the control is not a CWebView; each caller checks for that.
    return plat::ControlOf<plat::CWebView>(&browser);
}

} // namespace

COnlineStatePage::COnlineStatePage(plat::CControlCollection& controls)
    : m_box(hostpanels::Child(controls, kBoxName)),
      m_browser(hostpanels::Child(controls, kBrowserName)),
      m_image(hostpanels::Child(controls, kImageName))
{
    // Each cast is checked, so a control of another kind keeps its own colour or picture.
    if (auto* box = plat::ControlOf<plat::CPictureBox>(&m_box))
        box->SetBackColor(kApplicationWorkspace);
    if (auto* image = plat::ControlOf<plat::CImage>(&m_image))
        image->SetPicture(hostpanels::ResourcePicture(kPictureResource).Get());
    m_box.OnAnyEvent([this](plat::CExtender&, plat::CEventInfo& event) {
        if (event.Name() == u"Resize")
            OnBoxResize();
    });
    m_browser.OnAnyEvent([this](plat::CExtender&, plat::CEventInfo& event) {
        if (event.Name() == u"DocumentComplete")
            OnDocumentComplete();
    });
    // Lays out the children once before the first Resize arrives.
    OnBoxResize();
}

std::vector<std::u16string> COnlineStatePage::Candidates(std::u16string_view dataFolder,
                                                         std::u16string_view hostFolder,
                                                         std::u16string_view language)
{
    std::vector<std::u16string> files;
    const auto add = [&](std::u16string_view folder, std::u16string_view suffix) {
        // An empty folder adds nothing. With language "", the plain file is added twice per folder
        // and is simply tried again.
        if (!folder.empty())
            files.push_back(PageFile(folder, suffix));
    };
    // With D, H and "de" the order is D/_de, D/plain, H/_de, H/plain, then D/_EN and H/_EN.
    add(dataFolder, language);
    add(dataFolder, {});
    add(hostFolder, language);
    add(hostFolder, {});
    if (!plat::EqualNoCase(language, u"EN")) {
        add(dataFolder, u"EN");
        add(hostFolder, u"EN");
    }
    return files;
}

void COnlineStatePage::Load(std::u16string_view dataFolder, std::u16string_view hostFolder,
                            std::u16string_view language)
{
    if (m_pageLoaded)
        return;
    if (plat::CWebView* browser = Browser(m_browser)) {
        // Set before any navigation, so every candidate page loads without an address bar and in
        // silent mode.
        browser->SetAddressBar(false);
        browser->SetSilent(true);
    }
    bool shown = false;
    for (const std::u16string& file : Candidates(dataFolder, hostFolder, language))
        if ((shown = TryShowOnlineStateFile(file)))
            break;
    if (!shown) {
        m_browser.SetVisible(false);
        m_image.SetVisible(true);
    }
    // Set even when only the picture is shown, so later calls do nothing until Unload.
    m_pageLoaded = true;
}

bool COnlineStatePage::TryShowOnlineStateFile(const std::u16string& path)
{
    plat::CWebView* browser = Browser(m_browser);
    // A missing browser, a missing file or a failed Navigate moves on to the next candidate.
    if (!browser || !FileUtil_FileExists(path) || FAILED(browser->Navigate(path)))
        return false;
    // The picture is hidden now, but the browser is shown only once OnDocumentComplete has
    // subclassed it.
    m_image.SetVisible(false);
    plat::CClock::Sleep(kNavigationPauseMs);
    return true;
}

void COnlineStatePage::Unload()
{
    if (!m_pageLoaded)
        return;
    // The result is ignored; DetachBrowser returns false when nothing was attached.
    m_subclass.DetachBrowser();
    m_pageLoaded = false;
}

void COnlineStatePage::OnDocumentComplete()
{
    // If the subclass fails, the browser's visibility is left as it was and BrowserShown stays
    // unchanged.
    if (!m_subclass.AttachBrowser(m_box.hWnd(), true))
        return;
    m_browserShown = true;
    m_image.SetVisible(false);
    m_browser.SetVisible(true);
}

void COnlineStatePage::OnBoxResize()
{
    RECT inner{};
    GetClientRect(m_box.hWnd(), &inner);
    // The browser always fills the whole box.
    m_browser.Move(0, 0, m_box.Width(), m_box.Height());
    const double left = (inner.right - m_image.Width()) / 2;
    // The picture is centred vertically only when the box is taller than it; a box 300 high and a
    // picture 200 high give a top of 50, while a box 150 high gives 0.
    const double top = inner.bottom > m_image.Height() ? (inner.bottom - m_image.Height()) / 2 : 0;
    m_image.Move(left, top, m_image.Width(), m_image.Height());
}
