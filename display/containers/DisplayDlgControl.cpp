/*
 * Builds and drives a composite dialog that hosts one CDisplayControl for each row of a display
 * read from the GUI model. Initialize takes the arguments on the first pass and reads settings and
 * menu entries; BuildControls then reads each item row, derives its types from GetItemInformation
 * and ApplyTypeTable, asks a type converter for a ProgID, and creates and binds a record.
 * FinishPass lays the records out and selects their observer rows. Shown records live in
 * m_controls in slot order and, except layout marks, in m_shownByName; FindRecord also searches
 * m_hiddenByName. Later automation calls reach every record through ForEachControl, and Disconnect
 * takes everything down again.
 */
#include "display/containers/DisplayDlgControl.h"

#include "display/base/VariantTable.h"
#include "display/base/WideText.h"
#include "display/containers/EntryMatch.h"
#include "display/controls/ValuelensLib.h"
#include "platform/com/AutomationError.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ClassTable.h"
#include "platform/joinery/SDKObserverAttribute.h"
#include "platform/outside/lensroot/TypeConverter.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/commctrl/CommonControls.h"

#include <cstdint>
#include <optional>
#include <utility>

using popuplens::CDisplayControl;

namespace {

constexpr std::u16string_view kSource = u"X27Gui.DisplayDlgControl";
constexpr std::u16string_view kTypeConverterProgId = u"X27Gui.QVTypeConverter";
constexpr std::u16string_view kConfirmationKey = u"DisplayConfirmation";
constexpr std::u16string_view kMaxValueUnitWidthKey = u"DisplayMaxValueUnitWidth";
// A width setting longer than nine digits is ignored; nine decimal digits always fit a LONG.
constexpr std::size_t kMaxWidthDigits = 9;
// Each item row must have 15 elements; ReadRow rejects the whole row when any of them is missing
// or cannot be converted.
constexpr ULONG kRowElements = 15;
// Columns 8 to 14 hold the seven extra values.
constexpr ULONG kFirstExtraValue = 8;

// Window handles travel through the automation interface as LONG; the cast goes through intptr_t
// to change between integer and pointer width.
HWND WindowOf(LONG value)
{
    return reinterpret_cast<HWND>(static_cast<std::intptr_t>(value));
}

LONG NumberOf(HWND window)
{
    return static_cast<LONG>(reinterpret_cast<std::intptr_t>(window));
}

// The interface `I` of `object` into `into`: a null object or one without
// it leaves `into` null; another failure is the result.
template <typename I>
HRESULT TakeInterface(IUnknown* object, plat::CComPtr<I>& into)
{
    into.Reset();
    if (!object)
        return S_OK;
    const HRESULT result = object->QueryInterface(I::kIid, into.OutVoid());
    // E_NOINTERFACE counts as success so a missing optional interface does not fail Initialize;
    // the pointer is cleared again before returning.
    if (result == E_NOINTERFACE) {
        into.Reset();
        return S_OK;
    }
    return result;
}

// The control type of a variable's row by its sub kind; sub kind 1 depends
// on the variable's type code (10 for codes 16 to 19). None for a sub kind
// the table does not know.
std::optional<LONG> VariableControlType(LONG subKind, LONG variableTypeCode)
{
    if (subKind == 1)
        return variableTypeCode >= 16 && variableTypeCode <= 19 ? 10 : 1;
    // Example: sub kind 3 gives 6 and sub kind 11 gives 12; sub kinds 7 and 8 are not in the table
    // and give none.
    constexpr std::pair<LONG, LONG> kControlTypes[] = {{2, 2}, {3, 6}, {4, 10}, {5, 4}, {6, 5}, {11, 12}};
    for (const auto& [kind, controlType] : kControlTypes)
        if (kind == subKind)
            return controlType;
    return std::nullopt;
}

// A missing cell becomes DISP_E_BADINDEX. VT_VARIANT takes the element as stored; any other type
// converts it in place and fails with ChangeType's error.
HRESULT ReadElement(const display::CVariantTable& table, ULONG row, ULONG column, VARTYPE type,
                    plat::CVariant& element)
{
    if (!table.Element(row, column, element))
        return DISP_E_BADINDEX;
    return type == VT_VARIANT ? S_OK : element.ChangeType(type);
}

// True for names beginning with two underscores and a digit, such as "__3"; BuildRow makes no
// control for such rows.
bool IsUnresolvedPlaceholder(std::u16string_view name)
{
    return name.size() >= 3 && name[0] == u'_' && name[1] == u'_' && name[2] >= u'0' && name[2] <= u'9';
}

} // namespace

// The values of one row of the display's item array and what the row
// steps make of them.
struct CDisplayDlgControl::SRowValues {
    ULONG row = 0;
    popuplens::SControlRow control;
    // Element 7 of the row, used by ApplyTypeTable to choose the types.
    LONG subKind = 0;
    popuplens::CExtraValues extraValues;
};

// The child dialog template the composite control is created from; WS_EX_CONTROLPARENT lets dialog
// keyboard navigation move into the hosted controls.
plat::CDialogTemplate DisplayDlgTemplate()
{
    plat::CDialogTemplate dialog;
    dialog.style = WS_CHILD | DS_CONTROL | DS_SETFONT;
    dialog.exStyle = WS_EX_CONTROLPARENT;
    dialog.place = RECT{0, 0, 400, 259};
    dialog.fontFace = u"MS Sans Serif";
    dialog.fontPoints = 8;
    return dialog;
}

CDisplayDlgControl::CDisplayDlgControl()
    : CWithSecondFaces(DisplayDlgTemplate()), m_menuItemsItem(joinery::kObserveMenuItemsExt)
{
}

CDisplayDlgControl::~CDisplayDlgControl() = default;

const plat::CDispatchTable& CDisplayDlgControl::DispatchTable()
{
    return joinery::DispatchTableOf<CDisplayDlgControl, IDisplayDlgControl>();
}

plat::SClassEntry CDisplayDlgControl::ClassEntry()
{
    const std::u16string name(popuplens::kDisplayDlgControlProgId);
    return {.clsid = popuplens::CLSID_DisplayDlgControl,
            .progId = name,
            .versionedProgId = name + u".1",
            .description = std::u16string(popuplens::kDisplayDlgControlDescription),
            .typeLib = popuplens::LIBID_POPUPLENSLib,
            .create = &plat::CreateInstanceOf<CDisplayDlgControl>,
            .control = true,
            .toolboxBitmap = kToolboxBitmap,
            .miscStatusContent = u"131473",
            .version = u"1.0"};
}

// Disconnect runs first, releasing records, item records and model interfaces before the base
// class's FinalRelease.
void CDisplayDlgControl::FinalRelease()
{
    Disconnect();
    CCompositeControl::FinalRelease();
}

HRESULT CDisplayDlgControl::InterfaceSupportsErrorInfo(REFIID iid)
{
    return iid == IDisplayDlgControl::kIid ? S_OK : S_FALSE;
}

HRESULT CDisplayDlgControl::NoOperation(LONG)
{
    return S_OK;
}

// Built anew for each record so it carries the current status and menu object; the string views
// point into m_moduleId and m_menuId and are valid only while those members stay unchanged.
popuplens::SBindContext CDisplayDlgControl::BindContext()
{
    return {.model = m_model.Get(),
            .manager = m_sdkManager.Get(),
            .processing = m_ddProcessing.Get(),
            .dialog = Self(),
            .menuObject = MenuObject(),
            .status = GetStatus(),
            .moduleId = m_moduleId,
            .menuId = m_menuId};
}

// Walks by index and takes a shared copy of each record, so a record stays alive during its call;
// null entries are skipped, and the size is read again at each step.
template <typename Call>
void CDisplayDlgControl::ForEachControl(Call&& call)
{
    for (std::size_t i = 0; i < m_controls.size(); ++i)
        if (const CRecord record = m_controls[i])
            call(*record);
}

// ---------------------------------------------------------------- Initialize

HRESULT CDisplayDlgControl::Initialize(BSTR bstrModuleID, BSTR bstrMenuID, BSTR bstrDisplayID,
                                       IUnknown* pUnkModelPtr, IUnknown* pUnkSDKManager,
                                       IUnknown* pUnkSDKDDProcessing, IUnknown* pUnkSDKDDMenuObject, LONG hWndCmd,
                                       LONG hWndProgress, LONG iStatus, LONG enDisplayType)
{
    // The display type is stored on every call, even a nested one. A nested call raises the depth
    // to 2, only sets m_initAgain and returns S_FALSE; the outer loop in RunInitialize then runs
    // another pass.
    m_displayType = enDisplayType;
    if (++m_initDepth != 1) {
        m_initAgain = true;
        --m_initDepth;
        return S_FALSE;
    }
    // SDepth's destructor lowers the depth on every way out of this function.
    struct SDepth {
        int& depth;
        ~SDepth() { --depth; }
    } depth{m_initDepth};
    const SInitArguments arguments{bstrModuleID,        bstrMenuID, bstrDisplayID, pUnkModelPtr, pUnkSDKManager,
                                   pUnkSDKDDProcessing, pUnkSDKDDMenuObject, hWndCmd,      hWndProgress, iStatus};
    return plat::AutomationEntryPoint(kSource, [&] { return RunInitialize(arguments); });
}

HRESULT CDisplayDlgControl::RunInitialize(const SInitArguments& arguments)
{
    HRESULT result = S_FALSE;
    // Loops while a nested Initialize asked for another pass; std::exchange clears the request
    // before the condition is tested. A `continue` jumps to that condition, so missing interfaces
    // end the loop with the current result unless another pass was asked for.
    do {
        if (m_firstInit)
            if (const HRESULT taken = TakeArguments(arguments); FAILED(taken))
                return taken;
        if (!m_model || !m_sdkManager || !m_ddProcessing)
            continue;
        // Settings, menu entries and the menu-item observer are read only while m_firstInit holds;
        // FinishPass clears it.
        if (m_firstInit) {
            ReadSettings();
            ReadDisplayEntries();
            ConnectMenuItems();
        }
        // BuildControls receives the previous result, so a display without an item array returns
        // S_FALSE on a first pass.
        result = FinishPass(BuildControls(result));
    } while (std::exchange(m_initAgain, false));
    return result;
}

// The interfaces are taken in order and the first failure stops the rest; the windows are stored
// only after all succeed. The menu object goes into the slot that MenuIndex picks for the status.
HRESULT CDisplayDlgControl::TakeArguments(const SInitArguments& arguments)
{
    SetStatus(arguments.status);
    m_moduleId = plat::BstrView(arguments.moduleId);
    m_menuId = plat::BstrView(arguments.menuId);
    m_displayId = plat::BstrView(arguments.displayId);
    HRESULT result = TakeInterface(arguments.model, m_model);
    if (SUCCEEDED(result))
        result = TakeInterface(arguments.manager, m_sdkManager);
    if (SUCCEEDED(result))
        result = TakeInterface(arguments.processing, m_ddProcessing);
    if (SUCCEEDED(result))
        result = TakeInterface(arguments.menuObject, m_menuObject[MenuIndex(arguments.status)]);
    if (FAILED(result))
        return result;
    m_cmdWindow = WindowOf(arguments.cmdWindow);
    m_progressWindow = WindowOf(arguments.progressWindow);
    return S_OK;
}

// Confirmation is on for any value except "Disabled" and unchanged when the setting is missing.
// For the width, an unparsable value gives 0, which is raised to kMinValueUnitWidth; an empty or
// ten-digit value leaves the current width.
void CDisplayDlgControl::ReadSettings()
{
    const plat::CBstr module(m_moduleId);
    plat::CBstr confirmation;
    if (m_model->GetSetting(module.Get(), plat::CBstr(kConfirmationKey).Get(), confirmation.Out()) == S_OK)
        m_confirmation = confirmation.View() != u"Disabled";
    plat::CBstr width;
    if (m_model->GetSetting(module.Get(), plat::CBstr(kMaxValueUnitWidthKey).Get(), width.Out()) == S_OK
        && !width.View().empty() && width.View().size() <= kMaxWidthDigits) {
        const LONG number = display::ReadDecimalInteger(width.View()).value_or(0);
        m_maxValueUnitWidth = number < kMinValueUnitWidth ? kMinValueUnitWidth : number;
    }
}

// Only menu entries whose kind equals kDisplayEntryKind become display entries; a failing
// GetMenuEntry counts as kind 0 and skips the row. isThisDisplay compares column 1 with this
// display's id; isPlaceholder and number come from ParseNumberPrefix on the name.
void CDisplayDlgControl::ReadDisplayEntries()
{
    const plat::CBstr module(m_moduleId);
    const plat::CBstr menu(m_menuId);
    plat::CVariant entries;
    if (FAILED(m_model->GetMenu(module.Get(), menu.Get(), &entries)) || !display::CVariantTable::IsTable(entries))
        return;
    const display::CVariantTable table(entries);
    for (ULONG i = 0; i < table.RowCount(); ++i) {
        plat::CVariant name;
        if (FAILED(ReadElement(table, i, 0, VT_BSTR, name)))
            continue;
        plat::CBstr text;
        plat::CBstr text2;
        LONG value1 = 0;
        LONG value2 = 0xFFFF;
        LONG kind = 0;
        if (FAILED(m_model->GetMenuEntry(module.Get(), menu.Get(), name.bstrVal, text.Out(), &value1, &value2,
                                         text2.Out(), &kind)))
            kind = 0;
        if (kind != kDisplayEntryKind)
            continue;
        auto entry = std::make_unique<popuplens::CDisplayEntry>();
        entry->name = plat::BstrView(name.bstrVal);
        plat::CVariant displayId;
        entry->isThisDisplay = SUCCEEDED(ReadElement(table, i, 1, VT_BSTR, displayId))
                               && plat::BstrView(displayId.bstrVal) == m_displayId;
        entry->isPlaceholder = popuplens::ParseNumberPrefix(entry->name, entry->number);
        m_displayEntries.push_back(std::move(entry));
    }
}

// Runs once per callback: a held callback returns at once. If the callback cannot be created, the
// dialog goes on without menu-item observation and without an error.
void CDisplayDlgControl::ConnectMenuItems()
{
    if (m_menuItemsCallback)
        return;
    plat::CComPtr<ISDKObserverCallback> callback;
    if (FAILED(plat::CreateInstanceByName(valuelens::kStaticStatusCallbackProgId, ISDKObserverCallback::kIid,
                                          callback.OutVoid()))
        || !callback)
        return;
    m_menuItemsCallback = callback;
    if (const auto registration = plat::QueryOptional<IStaticStatusCallback>(callback.Get()))
        registration->SetMenuItemsExtWindow(Self());
    m_menuItemsItem.ConnectObjectObserver(MenuObject(), m_sdkManager.Get(), callback.Get(), GetStatus());
}

// A converter is created for each pass and released again in FinishPass. An item value that is not
// a variant array returns the incoming result and keeps the existing records; otherwise every
// record is destroyed and rebuilt. Only the last row's result is returned, so a failure in an
// earlier row is replaced by later ones.
HRESULT CDisplayDlgControl::BuildControls(HRESULT result)
{
    m_converter.Reset();
    const HRESULT created =
        plat::CreateInstanceByName(kTypeConverterProgId, ITypeConverter::kIid, m_converter.OutVoid());
    if (FAILED(created) || !m_converter)
        return FAILED(created) ? created : E_FAIL;
    plat::CBstr text;
    plat::CVariant items;
    LONG flag = 0;
    const HRESULT queried = m_model->GetDisplay(plat::CBstr(m_moduleId).Get(), plat::CBstr(m_displayId).Get(),
                                                text.Out(), &items, &flag);
    if (FAILED(queried))
        return queried;
    m_menuFlagsFromModel = flag != 0;
    if (items.vt != (VT_ARRAY | VT_VARIANT))
        return result;

    DestroyAllControls();
    const display::CVariantTable table(items);
    const ULONG rows = table.RowCount();
    // PBM_SETRANGE takes the maximum in the high word of lParam, so the range is 0 to rows; each
    // row steps by 1, and the final PBM_SETPOS lands on rows.
    SendProgress(PBM_SETRANGE, 0, static_cast<LPARAM>(rows) << 16);
    SendProgress(PBM_SETSTEP, 1, 0);
    for (ULONG row = 0; row < rows; ++row) {
        result = BuildRow(table, row);
        SendProgress(PBM_STEPIT, 0, 0);
    }
    // Entries are linked only on the first pass, when the item records were just collected.
    if (m_firstInit && m_hasPlaceholders)
        LinkDisplayEntries();
    SendProgress(PBM_SETPOS, rows, 0);
    return result;
}

void CDisplayDlgControl::SendProgress(UINT message, WPARAM wParam, LPARAM lParam) const
{
    if (m_progressWindow)
        SendMessageW(m_progressWindow, message, wParam, lParam);
}

// Any element that fails to read or convert fails the row before `values` is touched. Columns 0 to
// 7 become the name, four texts, a number, the parameter type and the sub kind; columns 8 to 14
// are moved into the extra values unconverted.
HRESULT CDisplayDlgControl::ReadRow(const display::CVariantTable& table, ULONG row, SRowValues& values) const
{
    static constexpr VARTYPE kTypes[kRowElements] = {VT_BSTR, VT_BSTR, VT_BSTR, VT_I4, VT_BSTR,
                                                     VT_BSTR, VT_I4,   VT_I4,   VT_VARIANT, VT_VARIANT,
                                                     VT_VARIANT, VT_VARIANT, VT_VARIANT, VT_VARIANT, VT_VARIANT};
    std::array<plat::CVariant, kRowElements> elements;
    for (ULONG column = 0; column < kRowElements; ++column)
        if (const HRESULT read = ReadElement(table, row, column, kTypes[column], elements[column]); FAILED(read))
            return read;
    values.row = row;
    popuplens::SControlRow& control = values.control;
    control.name = plat::BstrView(elements[0].bstrVal);
    control.initText1 = plat::BstrView(elements[1].bstrVal);
    control.initText2 = plat::BstrView(elements[2].bstrVal);
    control.initNumber = elements[3].lVal;
    control.initText3 = plat::BstrView(elements[4].bstrVal);
    control.initText4 = plat::BstrView(elements[5].bstrVal);
    control.parameterType = elements[6].lVal;
    values.subKind = elements[7].lVal;
    for (std::size_t i = 0; i < values.extraValues.size(); ++i)
        values.extraValues[i] = std::move(elements[kFirstExtraValue + i]);
    return S_OK;
}

HRESULT CDisplayDlgControl::BuildRow(const display::CVariantTable& table, ULONG row)
{
    SRowValues values;
    if (const HRESULT read = ReadRow(table, row, values); FAILED(read))
        return read;
    popuplens::SControlRow& control = values.control;
    // These three are cleared before the model fills them; only parameter types 2 and 3 ask the
    // model.
    control.variableTypeCode = 0;
    control.access = 1;
    control.controlType = 0;
    HRESULT result = S_OK;
    if (control.parameterType == 2 || control.parameterType == 3)
        result = m_model->GetItemInformation(plat::CBstr(control.name).Get(), control.parameterType,
                                             &control.variableTypeCode, &control.access);
    // On later passes a placeholder item record replaces the name and type code read from the row.
    if (control.parameterType == 2)
        TakeItemRecord(values);
    // The type table runs even after a model failure, but its result only replaces a successful
    // one: GetItemInformation failing with E_FAIL keeps E_FAIL, while success followed by an
    // unknown sub kind gives S_FALSE.
    if (const HRESULT typed = ApplyTypeTable(values); SUCCEEDED(result))
        result = typed;

    // Parameter types 4 to 7 may repeat a name; any other row is skipped when a shown record
    // already has its name, returning the row's result.
    const bool oneControlPerName = control.parameterType < 4 || control.parameterType > 7;
    if (oneControlPerName && m_shownByName.contains(control.name))
        return result;
    // Only FAILED stops here, so a row whose result is S_FALSE still gets a control.
    if (IsUnresolvedPlaceholder(control.name) || FAILED(result))
        return result;
    plat::CBstr progId;
    const HRESULT converted = m_converter->GetControlProgID(control.variableTypeCode, control.access, progId.Out());
    if (FAILED(converted))
        return converted;
    const HRESULT made = CreateControl(values, progId.Text());
    return FAILED(made) ? made : result;
}

// The first pass adds a record for each type-2 row, with its position in m_itemRecords. Later
// passes search from the newest record for the same row index; only a placeholder record overrides
// the row's values, and a row without a record keeps its own.
void CDisplayDlgControl::TakeItemRecord(SRowValues& values)
{
    popuplens::SControlRow& control = values.control;
    if (m_firstInit) {
        auto record = std::make_unique<popuplens::CItemRecord>();
        record->variableTypeCode = control.variableTypeCode;
        record->name = control.name;
        record->row = static_cast<LONG>(values.row);
        record->recordIndex = static_cast<int>(m_itemRecords.size());
        record->isPlaceholder = popuplens::ParseNumberPrefix(record->name, record->number);
        m_hasPlaceholders = m_hasPlaceholders || record->isPlaceholder;
        m_itemRecords.push_back(std::move(record));
        return;
    }
    for (auto record = m_itemRecords.rbegin(); record != m_itemRecords.rend(); ++record) {
        if ((*record)->row != static_cast<LONG>(values.row))
            continue;
        if ((*record)->isPlaceholder) {
            control.variableTypeCode = (*record)->variableTypeCode;
            control.name = (*record)->name;
        }
        return;
    }
}

// S_FALSE for a sub kind the table does not know.
HRESULT CDisplayDlgControl::ApplyTypeTable(SRowValues& values) const
{
    popuplens::SControlRow& control = values.control;
    const auto set = [&control](LONG code, LONG access, LONG controlType) {
        control.variableTypeCode = code;
        control.access = access;
        control.controlType = controlType;
    };
    // Example: type 2 with sub kind 1 and type code 17 gets control type 10; type 3 with sub kind
    // 7 gets code 28 and control type 3 and keeps the access the model set. Any other type 3 sub
    // kind, an unknown type 2 sub kind, and type 6 with a sub kind other than 8 or 9 return
    // S_FALSE.
    switch (control.parameterType) {
    case 2: {
        const std::optional<LONG> controlType = VariableControlType(values.subKind, control.variableTypeCode);
        control.controlType = controlType.value_or(0);
        return controlType ? S_OK : S_FALSE;
    }
    case 3:
        if (values.subKind != 7) {
            control.controlType = 0;
            return S_FALSE;
        }
        control.variableTypeCode = 28;
        control.controlType = 3;
        return S_OK;
    case 4:
        set(30, 1, 15);
        return S_OK;
    case 5:
        set(29, 1, 0);
        return S_OK;
    case 6:
        if (values.subKind == 8) {
            set(31, 1, 9);
            return S_OK;
        }
        if (values.subKind == 9) {
            set(32, 1, 8);
            return S_OK;
        }
        set(0, 1, 0);
        return S_FALSE;
    // Access 0 here makes EffectiveHandling clear the write bit for these records.
    case 7:
        set(26, 0, 14);
        return S_OK;
    default:
        set(0, 1, 0);
        return S_OK;
    }
}

// The record is configured step by step; any failure deletes it through DeleteControl and returns
// that error, and only a fully bound record enters m_controls, m_controlRects and m_shownByName.
HRESULT CDisplayDlgControl::CreateControl(SRowValues& values, std::u16string progId)
{
    // Read before values.control is moved into the record.
    const LONG parameterType = values.control.parameterType;
    const auto record = std::make_shared<CDisplayControl>(hWnd(), std::move(values.control), std::move(progId),
                                                          m_writeLocked);
    const auto fail = [this, &record](HRESULT result) {
        DeleteControl(record);
        return result;
    };
    const HRESULT created = record->CreateHostWindow();
    // A control, when one was obtained, learns its dialog before the creation result is checked;
    // an exception from SetDisplayDlg is ignored.
    if (IBaseDisplayCtrl* control = record->Control()) {
        try {
            control->SetDisplayDlg(Self());
        } catch (...) {
        }
    }
    if (FAILED(created))
        return fail(created);
    if (const HRESULT typed = record->SetType(); FAILED(typed))
        return fail(typed);
    if (const HRESULT commands = record->SetCmdWindow(m_cmdWindow); FAILED(commands))
        return fail(commands);
    // Must be set before SetHandling, which reads it through EffectiveHandling.
    record->writeLocked = m_writeLocked ? 1 : 0;
    if (const HRESULT handled = record->SetHandling(); FAILED(handled))
        return fail(handled);
    record->KeepHandling();
    // Only parameter types 4 and 7 carry extra values; type 4 also gets the stored bus status and
    // function id.
    if (parameterType == 4 || parameterType == 7)
        if (const HRESULT extra = record->SetExtraValues(values.extraValues); FAILED(extra))
            return fail(extra);
    if (parameterType == 4) {
        if (const HRESULT status = record->SetConnectionStatus(m_busId.Get(), m_connectionStatus); FAILED(status))
            return fail(status);
        if (const HRESULT function = record->SetFunctionId(m_functionId); FAILED(function))
            return fail(function);
    }
    if (const HRESULT bound = record->Bind(BindContext()); FAILED(bound))
        return fail(bound);
    // The results of these three calls are not checked.
    record->SetDisplayStyle(m_displayStyle);
    record->SetConfirmation(m_confirmation);
    record->EnableObservers(GetStatus());
    if (parameterType != CDisplayControl::kLayoutMark)
        m_shownByName.emplace(record->Name(), record.get());
    // slot equals the record's index in m_controls and in m_controlRects, which grow together.
    record->slot = static_cast<int>(m_controls.size());
    m_controls.push_back(record);
    m_controlRects.push_back(RECT{});
    // A record made while the dialog is active is activated at once, so SetLayout reaches its
    // control.
    if (m_active)
        record->Activate(1);
    return S_OK;
}

// For each entry of this display, the first item record with the same name gives its index;
// entries of other displays, or without a match, keep their itemRecordIndex.
void CDisplayDlgControl::LinkDisplayEntries()
{
    for (const auto& entry : m_displayEntries) {
        if (!entry->isThisDisplay)
            continue;
        for (const auto& record : m_itemRecords)
            if (record->name == entry->name) {
                entry->itemRecordIndex = record->recordIndex;
                break;
            }
    }
}

// Layout runs only on success, and on later passes the menu-item rows are disabled before being
// selected again. m_firstInit is cleared even on failure, so later passes skip TakeArguments and
// the reads; the converter is released whatever the result.
HRESULT CDisplayDlgControl::FinishPass(HRESULT result)
{
    if (SUCCEEDED(result)) {
        result = LayoutControls();
        if (SUCCEEDED(result) && !m_firstInit)
            m_menuItemsItem.DisableAllRows();
    }
    m_firstInit = false;
    if (SUCCEEDED(result)) {
        SelectObserverRows();
        result = UpdateLayout();
    }
    m_converter.Reset();
    return result;
}

// Shared copies are collected first; each record then selects its item rows by its own status, and
// the dialog's menu-item row follows by the dialog's status.
void CDisplayDlgControl::SelectObserverRows()
{
    std::vector<CRecord> shown;
    for (const auto& [name, control] : m_shownByName)
        if (const CRecord record = FindRecord(control))
            shown.push_back(record);
    for (const CRecord& record : shown) {
        record->ValidityItem().SelectRow(record->GetStatus());
        record->HandlingItem().SelectRow(record->GetStatus());
    }
    m_menuItemsItem.SelectRow(GetStatus());
}

// A linear search by address through the shown records, then the hidden ones; null when neither
// holds it.
CDisplayDlgControl::CRecord CDisplayDlgControl::FindRecord(const CDisplayControl* control) const
{
    for (const CRecord& record : m_controls)
        if (record.get() == control)
            return record;
    for (const auto& [name, record] : m_hiddenByName)
        if (record.get() == control)
            return record;
    return nullptr;
}

// ---------------------------------------------------------------- Disconnect

HRESULT CDisplayDlgControl::Disconnect()
{
    // Menu-item observers are detached before the callback is told a null window; records go
    // before item records, and the model interfaces are dropped last.
    return plat::AutomationEntryPoint(kSource, [&] {
        m_menuItemsItem.DisableAllRows();
        m_menuItemsItem.DisconnectObservers();
        if (const auto callback = std::exchange(m_menuItemsCallback, nullptr))
            if (const auto registration = plat::QueryOptional<IStaticStatusCallback>(callback.Get()))
                registration->SetMenuItemsExtWindow(nullptr);
        m_navigateCallback.Reset();
        DestroyAllControls();
        DeleteItemRecords();
        m_model.Reset();
        m_sdkManager.Reset();
        m_ddProcessing.Reset();
        for (auto& menuObject : m_menuObject)
            menuObject.Reset();
        return S_OK;
    });
}

void CDisplayDlgControl::DeleteControl(const CRecord& record)
{
    if (record)
        record->Delete();
}

// The containers are emptied before any record is deleted, so code reached from a Delete finds no
// records; the local copies keep each record alive until its Delete returns.
void CDisplayDlgControl::DestroyAllControls()
{
    std::vector<CRecord> controls = std::exchange(m_controls, {});
    std::map<std::u16string, CRecord> hidden = std::exchange(m_hiddenByName, {});
    m_shownByName.clear();
    m_controlRects.clear();
    for (const CRecord& record : controls)
        DeleteControl(record);
    for (const auto& [name, record] : hidden)
        DeleteControl(record);
}

// Item records are removed newest first, each after its type observer is disconnected.
void CDisplayDlgControl::DeleteItemRecords()
{
    while (!m_itemRecords.empty()) {
        DisconnectTypeObserver(*m_itemRecords.back());
        m_itemRecords.pop_back();
    }
    while (!m_displayEntries.empty())
        m_displayEntries.pop_back();
}

// ---------------------------------------------------------------- IDisplayDlgControl

HRESULT CDisplayDlgControl::GetControlWindow(LONG* hWndControl)
{
    if (!hWndControl)
        return E_POINTER;
    *hWndControl = IsWindow(hWnd()) ? NumberOf(hWnd()) : 0;
    return S_OK;
}

HRESULT CDisplayDlgControl::Display()
{
    return S_OK;
}

HRESULT CDisplayDlgControl::OnLanguageIDChange(IUnknown* pIModelPtr)
{
    ForEachControl([pIModelPtr](CDisplayControl& record) { record.OnLanguageIDChange(pIModelPtr); });
    return S_OK;
}

HRESULT CDisplayDlgControl::SetDisplayStyle(LONG iDisplayStyle)
{
    // Every record gets the style, but the layout is redone only when the style changed.
    const bool changed = iDisplayStyle != m_displayStyle;
    m_displayStyle = iDisplayStyle;
    ForEachControl([iDisplayStyle](CDisplayControl& record) { record.SetDisplayStyle(iDisplayStyle); });
    if (changed) {
        LayoutControls();
        UpdateLayout();
    }
    return S_OK;
}

HRESULT CDisplayDlgControl::OnConnectionStatusChange(BSTR BusID, LONG iStatus)
{
    // The status is kept for records made later, which CreateControl sends it to for type 4; of
    // the existing records only those of kButtonControlType get it now.
    m_busId = plat::CBstr(plat::BstrView(BusID));
    m_connectionStatus = iStatus;
    ForEachControl([this](CDisplayControl& record) {
        if (record.ControlType() == kButtonControlType)
            record.SetConnectionStatus(m_busId.Get(), m_connectionStatus);
    });
    return S_OK;
}

HRESULT CDisplayDlgControl::SetFunctionID(LONG iFunctionID)
{
    // Only stored; records created afterwards receive it in CreateControl.
    m_functionId = iFunctionID;
    return S_OK;
}

HRESULT CDisplayDlgControl::LockGUI()
{
    // Only records of kButtonControlType are locked; UnlockGUI uses the same test.
    ForEachControl([](CDisplayControl& record) {
        if (record.ControlType() == kButtonControlType)
            record.LockGUI();
    });
    return S_OK;
}

HRESULT CDisplayDlgControl::UnlockGUI()
{
    ForEachControl([](CDisplayControl& record) {
        if (record.ControlType() == kButtonControlType)
            record.UnlockGUI();
    });
    return S_OK;
}

HRESULT CDisplayDlgControl::SetGenericDtmGuiPtr(IUnknown* pUnkGenericDtmGui)
{
    // A null pointer, or one without ISTDGUIModuleNavigateCB, leaves the current callback in
    // place.
    if (!pUnkGenericDtmGui)
        return S_OK;
    return plat::AutomationEntryPoint(kSource, [&] {
        plat::CComPtr<ISTDGUIModuleNavigateCB> callback;
        if (SUCCEEDED(pUnkGenericDtmGui->QueryInterface(ISTDGUIModuleNavigateCB::kIid, callback.OutVoid())))
            m_navigateCallback = callback;
        return S_OK;
    });
}

HRESULT CDisplayDlgControl::DisplayActivation(LONG bActive)
{
    // When activating, the records go first, then the flag, then the layout, so SetLayout reaches
    // activated controls; when deactivating, the flag is cleared before the records.
    if (bActive != 0) {
        ForEachControl([bActive](CDisplayControl& record) { record.Activate(bActive); });
        m_active = true;
        LayoutControls();
        UpdateLayout();
    } else {
        m_active = false;
        ForEachControl([](CDisplayControl& record) { record.Activate(0); });
    }
    return S_OK;
}

// ---------------------------------------------------------------- ISTDGUIModuleNavigateCB

HRESULT CDisplayDlgControl::Notify()
{
    return S_OK;
}

HRESULT CDisplayDlgControl::Navigate(LONG value)
{
    // A copy of the pointer keeps the callback alive during the call; without one nothing happens
    // and S_OK is returned.
    if (const auto callback = m_navigateCallback)
        callback->Navigate(value);
    return S_OK;
}

// ---------------------------------------------------------------- IBaseDisplayDlg

HRESULT CDisplayDlgControl::SetAvailable(VARIANT)
{
    return E_NOTIMPL;
}

HRESULT CDisplayDlgControl::SetFocusWindow(HWND window)
{
    // A live window is only remembered. A null or dead window ends the tracking: if the remembered
    // window still exists and is visible, the command window gets kFocusChangeMessage with the
    // current focus as wParam and the remembered window as lParam, and the remembered window is
    // cleared either way.
    if (window && IsWindow(window)) {
        m_focusWindow = window;
        return S_OK;
    }
    if (m_focusWindow && IsWindow(m_focusWindow) && IsWindowVisible(m_focusWindow) && m_cmdWindow)
        SendMessageW(m_cmdWindow, kFocusChangeMessage, reinterpret_cast<WPARAM>(GetFocus()),
                     reinterpret_cast<LPARAM>(m_focusWindow));
    m_focusWindow = nullptr;
    return S_OK;
}

bool CDisplayDlgControl::OnDialogMessage(UINT message, WPARAM wParam, LPARAM lParam, LONG_PTR& result)
{
    // Context menus and left-button releases are handled here, a release moving focus to the
    // dialog; every other message goes to the layout handler.
    switch (message) {
    case WM_CONTEXTMENU:
        result = 0;
        return true;
    case WM_LBUTTONUP:
        SetFocus(hWnd());
        result = 0;
        return true;
    default:
        return OnLayoutMessage(message, wParam, lParam, result);
    }
}
