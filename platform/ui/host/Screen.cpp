/*
 * Holds the application-wide mouse pointer number in one atomic, maps it to a system cursor, and
 * reports the screen size in twips from the system metrics.
 */
#include "platform/ui/host/Screen.h"

#include "platform/ui/Windowing.h"
#include "platform/ui/host/Form.h"
#include "platform/ui/host/RuntimeErrors.h"

#include <atomic>

namespace plat {

namespace {

constexpr int vbCustom = 99;
constexpr int kLastStandardPointer = 15;

// Shared by all threads; starts as vbDefault.
std::atomic<int> g_mousePointer{vbDefault};

} // namespace

int CScreen::MousePointer()
{
    return g_mousePointer.load();
}

bool CScreen::IsMousePointer(int pointer)
{
    return (pointer >= vbDefault && pointer <= kLastStandardPointer) || pointer == vbCustom;
}

LPCWSTR CScreen::CursorOf(int pointer)
{
    switch (pointer) {
    case vbIbeam:
        return IDC_IBEAM;
    case vbHourglass:
        return IDC_WAIT;
    default:
        return IDC_ARROW;
    }
}

HRESULT CScreen::SetMousePointer(int pointer)
{
    if (!IsMousePointer(pointer))
        return CRuntimeErrors::Raise(kVbInvalidPropertyValue, u"Screen");
    g_mousePointer.store(pointer);
    // The cursor changes at once. Numbers other than I-beam and hourglass show the arrow,
    // vbDefault and 99 included.
    SetCursor(LoadCursorW(nullptr, CursorOf(pointer)));
    return S_OK;
}

int CScreen::Width()
{
    return GetSystemMetrics(SM_CXSCREEN) * kTwipsPerPixel;
}

int CScreen::Height()
{
    return GetSystemMetrics(SM_CYSCREEN) * kTwipsPerPixel;
}

CForm* CScreen::ActiveForm()
{
    return CForm::ActiveForm();
}

} // namespace plat
