/*
 * Builds the "dialog" scene. SceneTemplate describes the dialog and its nine controls, and
 * CreateDialogIndirectParamW makes a modeless dialog from it. FillEntries and SetChoices then give
 * the controls their rows and states, which can only happen after creation because they look the
 * controls up by id. Focus is cleared last, so the scene is shown at rest.
 */
#include "platform/ui/demo/DialogScene.h"

#include "platform/ui/DialogTemplate.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/demo/DemoScenes.h"

namespace plat::demo {

namespace {

constexpr DWORD kVisible = WS_CHILD | WS_VISIBLE;

// Adds WS_CHILD and WS_VISIBLE to every control's own style, so each caller gives only the style
// that sets its control apart.
SDialogItem Item(const char16_t* className, int id, const char16_t* text, DWORD style, RECT place,
                 DWORD exStyle = 0)
{
    return SDialogItem{className, id, text, kVisible | style, exStyle, place};
}

CDialogTemplate SceneTemplate()
{
    CDialogTemplate dialog;
    dialog.style = WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_MODALFRAME;
    dialog.place = RECT{0, 0, kDialogSceneUnitsWide, kDialogSceneUnitsHigh};
    dialog.caption = u"Settings";
    // WS_GROUP on Online starts the radio group and WS_GROUP on the combo box ends it, so the auto
    // radio buttons Online and Offline act as one group.
    dialog.Add(Item(u"BUTTON", kDialogSceneCheck, u"&Logging", WS_TABSTOP | BS_AUTOCHECKBOX, {7, 7, 90, 17}))
        .Add(Item(u"BUTTON", -1, u"Mode", BS_GROUPBOX, {7, 22, 90, 62}))
        .Add(Item(u"BUTTON", kDialogSceneOnline, u"&Online", WS_GROUP | WS_TABSTOP | BS_AUTORADIOBUTTON,
                  {12, 32, 85, 42}))
        .Add(Item(u"BUTTON", kDialogSceneOffline, u"O&ffline", WS_TABSTOP | BS_AUTORADIOBUTTON, {12, 45, 85, 55}))
        .Add(Item(u"COMBOBOX", kDialogSceneCombo, u"", WS_GROUP | WS_TABSTOP | CBS_DROPDOWNLIST, {100, 7, 190, 70}))
        .Add(Item(u"LISTBOX", kDialogSceneList, u"", WS_TABSTOP | LBS_NOTIFY, {100, 25, 170, 100},
                  WS_EX_CLIENTEDGE))
        .Add(Item(u"SCROLLBAR", kDialogSceneScrollBar, u"", SBS_VERT, {176, 25, 186, 100}))
        .Add(Item(u"BUTTON", kDialogSceneCancel, u"Cancel", WS_TABSTOP | BS_PUSHBUTTON, {85, 110, 135, 124}))
        .Add(Item(u"BUTTON", kDialogSceneOk, u"OK", WS_TABSTOP | BS_DEFPUSHBUTTON, {140, 110, 190, 124}));
    return dialog;
}

void FillEntries(HWND dialog)
{
    HWND combo = GetDlgItem(dialog, kDialogSceneCombo);
    // No CBS_SORT is set, so rows keep the order in which they are added.
    for (const char16_t* entry : {u"9.6 kbit/s", u"19.2 kbit/s", u"93.75 kbit/s", u"187.5 kbit/s"})
        SendMessageW(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
    // Index 1 is counted from 0 and selects "19.2 kbit/s".
    SendMessageW(combo, CB_SETCURSEL, 1, 0);

    HWND list = GetDlgItem(dialog, kDialogSceneList);
    for (const char16_t* entry : {u"Slave 3", u"Slave 4", u"Slave 5", u"Slave 6", u"Slave 7", u"Slave 8"})
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry));
    // With kDialogSceneSelectedRow 2, "Slave 5" is selected.
    SendMessageW(list, LB_SETCURSEL, kDialogSceneSelectedRow, 0);
}

void SetChoices(HWND dialog)
{
    CheckDlgButton(dialog, kDialogSceneCheck, BST_CHECKED);
    // Only Online is checked; Offline begins unchecked, so the group shows one choice.
    CheckDlgButton(dialog, kDialogSceneOnline, BST_CHECKED);
    SCROLLINFO info;
    // Only the fields named in fMask are read, so the unset fields of info are ignored.
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    info.nMax = kDialogSceneScrollMax;
    // With a page of 20 and a maximum of 100, the thumb can reach at most 100 − 20 + 1 = 81, and
    // position 40 lies within that.
    info.nPage = kDialogScenePage;
    info.nPos = kDialogScenePosition;
    SetScrollInfo(GetDlgItem(dialog, kDialogSceneScrollBar), SB_CTL, &info, TRUE);
}

const CDemoSceneRegistration g_dialog({"dialog",
                                       "a template dialog with default button, check box, radio group, drop-down "
                                       "list, list box and scroll bar",
                                       &BuildDialogScene});

} // namespace

HWND BuildDialogScene()
{
    const CDialogTemplate dialogTemplate = SceneTemplate();
    // Created with no parent, no module instance and no dialog procedure.
    HWND dialog = CreateDialogIndirectParamW(nullptr, &dialogTemplate, nullptr, nullptr, 0);
    // If creation fails, no scene is made and the caller gets null.
    if (!dialog)
        return nullptr;
    FillEntries(dialog);
    SetChoices(dialog);
    // The picture shows the dialog at rest, without a focused control.
    SetFocus(nullptr);
    return dialog;
}

} // namespace plat::demo
