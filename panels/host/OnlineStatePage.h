#pragma once
// COnlineStatePage: the container's online-state box "picOnlineState",
// shown over the pages while the device must be online and is not. It
// shows the first "OnlineStatus" HTML file found for the panel's language
// in the device's data folder or the host's template folder in the web
// view "wbOnlineState", with the browser's context menu and command keys
// switched off once the document is complete; without such a file, the
// built-in picture "imgOnline" centred on the application-workspace colour.
#include "panels/host/IESubclass.h"
#include "platform/ui/host/ControlCollection.h"

#include <string>
#include <string_view>
#include <vector>

class COnlineStatePage {
public:
    static constexpr double kPictureWidth = 320;
    static constexpr double kPictureHeight = 200;
    // The picture's bitmap resource in the panel module.
    static constexpr WORD kPictureResource = 241;

    // Takes the box and its two children from `controls` (each must be
    // there), gives the box its colour and the image its picture, and
    // follows the box's Resize and the browser's DocumentComplete.
    explicit COnlineStatePage(plat::CControlCollection& controls);

    // The files tried, in order: for each of the two folders the language's
    // file and the plain one, then (unless the language is "EN" in any
    // case) the English files. A folder that is "" gives none.
    static std::vector<std::u16string> Candidates(std::u16string_view dataFolder, std::u16string_view hostFolder,
                                                  std::u16string_view language);

    // Once until the next Unload: navigates the browser to the first
    // candidate that exists, or shows the picture when none does.
    void Load(std::u16string_view dataFolder, std::u16string_view hostFolder, std::u16string_view language);
    // Lets go of the browser's windows; the next Load looks again.
    void Unload();
    bool PageLoaded() const { return m_pageLoaded; }
    // Set once a completed document's windows were subclassed; never reset.
    bool BrowserShown() const { return m_browserShown; }

    void OnDocumentComplete();
    void OnBoxResize();

private:
    bool TryShowOnlineStateFile(const std::u16string& path);

    plat::CExtender& m_box;
    plat::CExtender& m_browser;
    plat::CExtender& m_image;
    clsIESubclass m_subclass;
    bool m_pageLoaded = false;
    bool m_browserShown = false;
};
