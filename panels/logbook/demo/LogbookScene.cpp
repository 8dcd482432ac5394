#include "panels/logbook/demo/LogbookScene.h"

#include "panels/logbook/Logbook.h"
#include "platform/com/ClassTable.h"
#include "platform/ui/Painting.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/demo/DemoScenes.h"
#include "platform/ui/host/AxHostWindow.h"
#include "platform/ui/host/Label.h"
#include "platform/ui/host/ListViewFace.h"

#include <array>
#include <cstdint>

namespace journalpanel::demo {

namespace {

constexpr const char16_t* kLogbookSceneClass = u"DemoLogbook";
constexpr int kLogbookSceneHostId = 1;

// The rows a read of the sample logbook shows (devices/demo: the
// parameter change at 2:05, the sensor fault gone at 1:59, the power up).
constexpr std::array<std::array<const char16_t*, 5>, 3> kRows{{
    {u"1", u"2:05", u"ON", u"12", u"Parameter changed"},
    {u"2", u"1:59", u"OFF", u"7", u"Sensor fault"},
    {u"3", u"0:00", u"ON", u"1", u"Power up"},
}};

void RegisterLogbookSceneClasses()
{
    static const bool registered = [] {
        WNDCLASSEXW sceneClass;
        sceneClass.lpfnWndProc = &DefWindowProcW;
        sceneClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
        sceneClass.lpszClassName = kLogbookSceneClass;
        RegisterClassExW(&sceneClass);
        return AtlAxWinInit() != FALSE;
    }();
    (void)registered;
}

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
    if (!list)
        return;
    for (const auto& row : kRows) {
        const int at = list->Rows().Count();
        list->Rows().Insert(at, u"", row[0]);
        for (int column = 1; column < static_cast<int>(row.size()); ++column)
            list->Rows().SetText(at, column, row[static_cast<std::size_t>(column)]);
    }
}

const plat::demo::CDemoSceneRegistration g_logbook({"logbook",
                                                    "the logbook page with the three entries of the sample "
                                                    "device's logbook",
                                                    &BuildLogbookScene});

} // namespace

HWND BuildLogbookScene()
{
    RegisterLogbookSceneClasses();
    HWND scene = CreateWindowExW(0, kLogbookSceneClass, u"Logbook", WS_POPUP | WS_VISIBLE, 0, 0, kLogbookSceneWidth,
                                 kLogbookSceneHeight, nullptr, nullptr, nullptr, nullptr);
    // Registered only while the host makes the page, so that the scene leaves no class behind.
    const DWORD cookie = plat::CClassTable::RegisterInProcess(ctrlLogbook::ClassEntry());
    CreateWindowExW(0, plat::CAxHostWindow::kClassName, ctrlLogbook::kProgId, WS_CHILD | WS_VISIBLE, 0, 0,
                    kLogbookSceneWidth, kLogbookSceneHeight, scene,
                    reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(kLogbookSceneHostId)), nullptr, nullptr);
    plat::CClassTable::RevokeInProcess(cookie);
    if (ctrlLogbook* page = LogbookScenePage(scene))
        FillLogbookScene(*page);
    return scene;
}

ctrlLogbook* LogbookScenePage(HWND scene)
{
    plat::CComPtr<IUnknown> control;
    if (FAILED(AtlAxGetControl(GetDlgItem(scene, kLogbookSceneHostId), control.Out())))
        return nullptr;
    plat::CComPtr<IHostedControl> hosted;
    control.QueryInterface(hosted);
    return dynamic_cast<ctrlLogbook*>(hosted.Get());
}

} // namespace journalpanel::demo
