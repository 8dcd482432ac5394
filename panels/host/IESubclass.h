#pragma once
// clsIESubclass: switches off the web view's own context menu (and, asked
// for, its command keys) by subclassing its inner windows: the right-button
// messages of every browser-server window (the page's and one per frame)
// and WM_COMMAND of their document views go to this object, which drops
// them.
#include "panels/host/Subclass.h"

#include <vector>

class clsIESubclass final : public ISubclass {
public:
    clsIESubclass() = default;
    ~clsIESubclass();
    clsIESubclass(const clsIESubclass&) = delete;
    clsIESubclass& operator=(const clsIESubclass&) = delete;

    // Attaches to the browser windows below `lhWndParent` (detaching first
    // when attached); `NoHotKey` also drops the views' WM_COMMAND. Every
    // step runs; true when none failed.
    bool AttachBrowser(HWND lhWndParent, bool NoHotKey);
    // Detaches what AttachBrowser attached; false when nothing was attached
    // or a step failed.
    bool DetachBrowser();
    bool Attached() const { return m_attached; }

    // ISubclass: every message registered for is dropped.
    LRESULT WindowProc(HWND hwnd, UINT iMsg, WPARAM wParam, LPARAM lParam) override;

private:
    void AddFrame(HWND embedding);

    // The browser-server windows and their document views, index by index.
    std::vector<HWND> m_servers;
    std::vector<HWND> m_views;
    bool m_attached = false;
    bool m_noHotKey = false;
};
