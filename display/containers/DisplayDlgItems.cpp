// The display dialog's hosted controls coming and going: validity, the
// menu's visibility, handling, write protection and the DTM's write lock.
#include "display/containers/DisplayDlgControl.h"

#include "platform/com/AutomationError.h"
#include "platform/ui/Windowing.h"

using popuplens::CDisplayControl;

namespace {

// Source name that each entry point in this file hands to plat::AutomationEntryPoint along with
// its work.
constexpr std::u16string_view kSource = u"X27Gui.DisplayDlgControl";

// Parameter types the extended menu items never hide.
bool IsNeverMenuHidden(LONG parameterType)
{
    return parameterType == 4 || parameterType == 5 || parameterType == 7;
}

} // namespace

HRESULT CDisplayDlgControl::SetValidity(BSTR variableId, VARIANT validity)
{
    return plat::AutomationEntryPoint(kSource, [&] {
        plat::CVariant valid;
        // A validity that is no truth value changes nothing.
        if (FAILED(valid.ChangeType(VT_BOOL, &validity)))
            return S_OK;
        const std::u16string name(plat::BstrView(variableId));
        // Validity drives the valid flag (byMenu false), while ShowItem's menu visibility drives
        // visibleByMenu, so each of the two can hide a control on its own.
        if (valid.boolVal != VARIANT_FALSE)
            ShowByName(name, false);
        else
            HideByName(name, false);
        return S_OK;
    });
}

void CDisplayDlgControl::ShowItem(const std::u16string& name, bool visible)
{
    if (visible)
        ShowByName(name, true);
    else
        HideByName(name, true);
}

void CDisplayDlgControl::ShowByName(const std::u16string& name, bool byMenu)
{
    // Only a hidden record of the name can come back; a shown or unknown name is left alone.
    const auto hidden = m_hiddenByName.find(name);
    if (hidden == m_hiddenByName.end())
        return;
    // The map's reference goes with erase, so this copy keeps the record alive through Revive and
    // any call that re-enters there.
    const CRecord record = hidden->second;
    (byMenu ? record->visibleByMenu : record->valid) = true;
    // A record returns only when both flags are set: if it was hidden by validity and by the menu,
    // a true validity alone leaves it hidden.
    if (!record->valid || !record->visibleByMenu)
        return;
    m_hiddenByName.erase(hidden);
    // The record goes back into the slot HideByName emptied, so it keeps its place among the
    // controls; a slot out of range leaves it out of m_controls.
    if (record->slot >= 0 && static_cast<std::size_t>(record->slot) < m_controls.size())
        m_controls[static_cast<std::size_t>(record->slot)] = record;
    Revive(record, GetStatus(), record->slot);
    UpdateLayout();
}

// One record per name can be hidden: while a record of the name is hidden,
// another shown one of that name stays (the name would lose its record).
void CDisplayDlgControl::HideByName(const std::u16string& name, bool byMenu)
{
    const auto hidden = m_hiddenByName.find(name);
    // Already hidden: only the flag changes, and a menu change needs no new layout because nothing
    // was shown.
    if (hidden != m_hiddenByName.end()) {
        (byMenu ? hidden->second->visibleByMenu : hidden->second->valid) = false;
        if (!byMenu)
            UpdateLayout();
        return;
    }
    // Only the first shown record of the name is hidden; byMenu passes over the parameter types
    // the menu never hides.
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        const CRecord record = m_controls[i];
        if (!record || record->Name() != name || (byMenu && IsNeverMenuHidden(record->ParameterType())))
            continue;
        // The host window goes but the record stays, parked in the map; its slot becomes null so
        // later slots keep their indices.
        record->DisconnectWithDestroy();
        (byMenu ? record->visibleByMenu : record->valid) = false;
        m_hiddenByName.emplace(name, record);
        m_controls[i] = nullptr;
        UpdateLayout();
        return;
    }
    // No record of the name was found: a validity change still lays the dialog out.
    if (!byMenu)
        UpdateLayout();
}

HRESULT CDisplayDlgControl::Revive(const CRecord& record, LONG status, int slot)
{
    // The rectangle is kept before the host window is re-created and put back after binding, so
    // the control reappears where the layout placed it.
    const RECT kept = record->rect;
    const HWND focus = GetFocus();
    // A focused child is remembered only while no focus window is set.
    if (focus && IsChild(hWnd(), focus) && !m_focusWindow)
        m_focusWindow = focus;
    // The revival stops at the first failing step and returns its result; no later step runs.
    if (const HRESULT created = record->CreateHostWindow(); FAILED(created))
        return created;
    PlaceInZOrder(record, slot);
    if (const HRESULT typed = record->SetType(); FAILED(typed))
        return typed;
    if (const HRESULT commands = record->SetCmdWindow(m_cmdWindow); FAILED(commands))
        return commands;
    if (const HRESULT handled = record->SetHandling(); FAILED(handled))
        return handled;
    record->KeepHandling();
    if (const HRESULT extra = record->SetExtraValues(); FAILED(extra))
        return extra;
    if (IBaseDisplayCtrl* control = record->Control()) {
        // A control that throws while taking its container is still bound and shown.
        try {
            control->SetDisplayDlg(Self());
        } catch (...) {
        }
    }
    if (const HRESULT bound = record->Bind(BindContext()); FAILED(bound))
        return bound;
    record->SetDisplayStyle(m_displayStyle);
    record->SetConfirmation(m_confirmation);
    record->MoveHostWindow(kept);
    record->rect = kept;
    record->Activate(1);
    // Observers start last, under the current status, once the control is bound.
    return record->EnableObservers(status);
}

// A revived control goes back behind the nearest earlier shown control, so
// that tabbing through the dialog keeps its order.
void CDisplayDlgControl::PlaceInZOrder(const CRecord& record, int slot) const
{
    const HWND window = record->HostWindow();
    // Nothing moves without a host window, for a negative slot, or for the last slot.
    if (!window || slot < 0 || static_cast<std::size_t>(slot) + 1 >= m_controls.size())
        return;
    HWND after = HWND_TOP;
    // Example: reviving slot 3 with slot 2 empty and slot 1 shown puts it right after slot 1's
    // window; with no shown earlier control it goes to the top.
    for (int earlier = slot - 1; earlier >= 0; --earlier) {
        const CRecord& previous = m_controls[static_cast<std::size_t>(earlier)];
        if (previous && previous->HostWindow()) {
            after = previous->HostWindow();
            break;
        }
    }
    SetWindowPos(window, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

HRESULT CDisplayDlgControl::SetHandling(BSTR variableId, VARIANT handling)
{
    return plat::AutomationEntryPoint(kSource, [&] {
        // The handling is the value's 32 bits as they are, whatever its type.
        SetItemProperty(std::u16string(plat::BstrView(variableId)), handling.lVal, 0);
        return S_OK;
    });
}

void CDisplayDlgControl::SetItemProperty(const std::u16string& name, LONG value, int which)
{
    // Stores the value and tells whether the control must be re-created: any change of handling or
    // write lock counts, but for the menu flags only a change of bit 0 does (2 to 3 counts, 1 to 3
    // does not).
    const auto store = [value, which](CDisplayControl& record) {
        bool changed = false;
        switch (which) {
        case 0:
            changed = static_cast<ULONG>(value) != record.Handling();
            record.SetHandlingValue(static_cast<ULONG>(value));
            break;
        case 1:
            changed = (record.menuFlags & 1) != (value & 1);
            record.menuFlags = value;
            break;
        default:
            changed = record.writeLocked != value;
            record.writeLocked = value;
            break;
        }
        return changed;
    };
    // A hidden record just takes the value; it is revived with it when shown again.
    if (const auto hidden = m_hiddenByName.find(name); hidden != m_hiddenByName.end()) {
        const CRecord record = hidden->second;
        store(*record);
        record->Reset();
        return;
    }
    for (std::size_t i = 0; i < m_controls.size(); ++i) {
        const CRecord record = m_controls[i];
        if (!record || record->Name() != name)
            continue;
        // A shown record is re-created only when the value matters, and only the first one of the
        // name is touched.
        if (store(*record)) {
            record->Reset();
            Revive(record, GetStatus(), record->slot);
            UpdateLayout();
        }
        return;
    }
}

HRESULT CDisplayDlgControl::SetDTMWriteHandling(LONG bWritable)
{
    const bool locked = bWritable == 0;
    // bWritable 0 means locked; an unchanged lock returns before any work.
    if (locked == m_writeLocked)
        return S_OK;
    m_writeLocked = locked;
    return plat::AutomationEntryPoint(kSource, [&] {
        const LONG value = locked ? 1 : 0;
        // Names are gathered first because SetItemProperty re-creates controls and can re-enter,
        // which would change m_controls and the map during the walk.
        std::vector<std::u16string> names;
        for (const auto& [name, record] : m_hiddenByName)
            names.push_back(name);
        for (const CRecord& record : m_controls)
            if (record)
                names.push_back(record->Name());
        for (const std::u16string& name : names)
            SetItemProperty(name, value, 2);
        return S_OK;
    });
}
