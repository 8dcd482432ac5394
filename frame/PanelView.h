#pragma once
// CPanelView: the user interface of one DTM function as a frame opens it.
// It asks the DTM which control serves the function (GetActiveXProgId),
// creates that control on a top-level window of 1015 x 635 pixels, calls
// its Init with the function call and lets the thread's loop run what the
// start posted; it clicks a command item of the panel by its caption as
// the user does; it draws the window into a PNG on request, and asks the
// control PrepareToRelease before the window goes. Text is measured as it
// is drawn (pango) for as long as the view lives. The control's change
// notices are forgotten after each pass of the loop's work: the frame
// shows no property browser that would read them, and a panel kept open
// with its cyclic refresh would otherwise gather them without end.
#include "platform/com/ComPtr.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/host/TopLevelSite.h"
#include "platform/ui/render/PangoTextMetrics.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

struct IDtm;
struct IDtmActiveXControl;

class CPanelView {
public:
    static constexpr int kWidthPixels = 1015;
    static constexpr int kHeightPixels = 635;

    CPanelView();
    ~CPanelView();
    CPanelView(const CPanelView&) = delete;
    CPanelView& operator=(const CPanelView&) = delete;

    // The ProgID of the control; throws std::runtime_error when the DTM
    // names none or the control cannot be made on the window. Init's answer
    // is the result; its failure throws.
    bool Open(IDtm& dtm, std::u16string_view functionCall, std::u16string_view invokeId);
    const std::u16string& ProgId() const { return m_progId; }
    // Runs the thread's main loop for `ms` on the process clock, as the
    // frame's message loop would while the user looks at the panel: the
    // panel's timers tick and its work runs.
    void KeepOpen(std::uint32_t ms);
    // The texts of the panel's visible windows in reading order (top to
    // bottom, left to right): the values its rows show among them.
    std::vector<std::u16string> ShownTexts() const;
    // The captions of the panel's visible command items (the folders,
    // methods and dialogs its page offers), in reading order.
    std::vector<std::u16string> Commands() const;
    // Clicks the visible command item of that caption as the user does (the
    // left button pressed and released over its middle) and runs the work
    // the click posted; false when the panel shows none.
    bool Click(std::u16string_view caption);
    // Throws std::runtime_error when the file cannot be written.
    void Render(const std::filesystem::path& png) const;
    // The control's answer; false when it fails.
    bool PrepareToRelease();
    // Closes the control and its window.
    void Close();

    HWND Window() const { return m_site.Window(); }
    IHostedControl* Control() const { return m_site.Control(); }
    // The members the control reported changed since the last pass of work
    // ended; empty after each call that runs the loop's work.
    const std::vector<DISPID>& UnhandledChanges() const { return m_site.ChangedMembers(); }

private:
    // The work the loop holds, until a pass runs nothing, and then the
    // change notices forgotten.
    void RunPostedWork();

    plat::CPangoTextMetrics m_metrics;
    plat::CScopedTextMetrics m_metricsScope{m_metrics};
    plat::CTopLevelSite m_site;
    plat::CComPtr<IDtmActiveXControl> m_control;
    std::u16string m_progId;
};
