/*
 * Builds the demo scene "logbook" without any device. A scene window is made first, and the page's
 * class is registered in process just long enough for the control host to create the page inside
 * it. The page's labels and list are then filled with fixed texts, the same texts a read of the
 * sample logbook leaves. The registration object at namespace scope puts BuildLogbookScene into
 * the demo scenes under the name "logbook". LogbookScenePage finds the page again through the host
 * id the build used.
 */
#include "panels/logbook/demo/LogbookScene.h"

#include "panels/logbook/ListViewUtil.h"
#include "panels/logbook/Logbook.h"
#include "platform/com/ClassTable.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/demo/SceneWindow.h"
#include "platform/ui/host/Label.h"
#include "platform/ui/host/ListViewFace.h"
#include "platform/ui/host/demo/SceneControlHost.h"

#include <array>

namespace journalpanel::demo {

namespace {

using plat::demo::CSceneControlHost;
using plat::demo::CSceneWindow;

// The window class name given to CSceneWindow::Create for the scene window.
constexpr const char16_t* kLogbookSceneClass = u"DemoLogbook";
// The id the page is added under. BuildLogbookScene and LogbookScenePage must use the same id, or
// the page is not found.
constexpr int kLogbookSceneHostId = 1;

// The rows a read of the sample logbook shows (devices/demo: the
// parameter change at 2:05, the sensor fault gone at 1:59, the power up).
constexpr std::array<std::array<const char16_t*, 5>, 3> kRows{{
    {u"1", u"2:05", u"ON", u"12", u"Parameter changed"},
    {u"2", u"1:59", u"OFF", u"7", u"Sensor fault"},
    {u"3", u"0:00", u"ON", u"1", u"Power up"},
}};

// Sets a label's caption by the control's name. A name the page lacks, or a control that is no
// label, leaves the page unchanged.
void SetCaption(ctrlLogbook& page, const char16_t* label, const char16_t* caption)
{
    if (plat::CExtender* child = page.Controls().Item(label))
        if (auto* control = dynamic_cast<plat::CLabel*>(child->Control()))
            control->SetCaption(caption);
}

void FillLogbookScene(ctrlLogbook& page)
{
    SetCaption(page, ctrlLogbook::kLogbookLabel, u"Logbook:   PA Pressure Demo");
    SetCaption(page, ctrlLogbook::kTurnNumberValue, u"2");
    SetCaption(page, ctrlLogbook::kEntriesLabel, u"3 Entries, latest entries on top");
    plat::CExtender* child = page.Controls().Item(ctrlLogbook::kEventList);
    auto* list = child ? dynamic_cast<plat::CListViewFace*>(child->Control()) : nullptr;
    // Without a list there are no rows, but the captions above are set either way.
    if (!list)
        return;
    for (const auto& row : kRows) {
        // Each row goes in at the current count, so it is appended and kRows keeps its order: 1,
        // 2, 3. Insert gives column 0 its text, and SetText fills columns 1 to 4.
        const int at = list->Rows().Count();
        list->Rows().Insert(at, u"", row[0]);
        for (int column = 1; column < static_cast<int>(row.size()); ++column)
            list->Rows().SetText(at, column, row[static_cast<std::size_t>(column)]);
    }
    // As a read leaves the list.
    ListView_Util_FitLastColumn(list->ListWindow());
}

const plat::demo::CDemoSceneRegistration g_logbook({"logbook",
                                                    "the logbook page with the three entries of the sample "
                                                    "device's logbook",
                                                    &BuildLogbookScene});

} // namespace

HWND BuildLogbookScene()
{
    HWND scene = CSceneWindow::Create(kLogbookSceneClass, u"Logbook", kLogbookSceneWidth, kLogbookSceneHeight);
    // Registered only while the host makes the page, so that the scene leaves no class behind.
    const DWORD cookie = plat::CClassTable::RegisterInProcess(ctrlLogbook::ClassEntry());
    CSceneControlHost::Add(scene, ctrlLogbook::kProgId, RECT{0, 0, kLogbookSceneWidth, kLogbookSceneHeight},
                           kLogbookSceneHostId);
    // The class is revoked once Add has made the page, whether or not the host succeeded.
    plat::CClassTable::RevokeInProcess(cookie);
    // A null page, meaning the host made nothing, leaves an empty scene window that is still
    // returned.
    if (ctrlLogbook* page = LogbookScenePage(scene))
        FillLogbookScene(*page);
    return scene;
}

ctrlLogbook* LogbookScenePage(HWND scene)
{
    return CSceneControlHost::Control<ctrlLogbook>(scene, kLogbookSceneHostId);
}

} // namespace journalpanel::demo
