/*
 * Implements a compare page that hosts a ctrlGrid above a bar of two buttons and acts as the
 * frame's IDtmActiveXControl. Init takes the DTM and either fills the grid from the two data sets
 * of a diagnosis session or, without a session, only asks whether to compare with the device; the
 * compare button later runs CompareWithDevice, which keeps copies of the current values as old
 * values and then fetches each value from the device. The grid's firstToSecond and SecondToFirst
 * events come back to CopyRow, which copies one row either between data sets or between an old
 * value and the data set, depending on m_deviceCompare. Rows are tied to m_parameterNames by
 * position: row n's name is in slot n + 1, between an empty slot 0 and an empty trailing slot, and
 * in a device compare its old value is m_oldValues[n]. PrepareToRelease notifies the DTM and its
 * container and drops every reference.
 */
#include "panels/pages/ComparePage.h"

#include "core/com/InformationInterfaces.h"
#include "core/com/ProcessingModelInterfaces.h"
#include "core/processing/DeviceInformation.h"
#include "host/documents/StdResources.h"
#include "host/documents/WrapperRead.h"
#include "host/dtm/FDT12BusinessObject.h"
#include "panels/host/ChildControls.h"
#include "panels/pages/CompareGrid.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/VariantBool.h"
#include "platform/ui/ScreenUnits.h"
#include "platform/ui/host/CommandButton.h"
#include "platform/ui/host/EventInfo.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/PictureBox.h"
#include "platform/ui/host/Screen.h"

#include <algorithm>
#include <string>

using hostpanels::CCompareSide;
using hostpanels::EComparedItems;

namespace {

constexpr CLSID kCompareClsid = plat::MakeGuid("B2E4716D-3C58-4A9F-8E07-5D19C3A4F862");
constexpr IID kCompareIid = plat::MakeGuid("E61A9F30-72BD-4C15-A948-0F3D8B52C7E1");

// Button positions in twips inside the bar: the self-compare button spans 60 to 1060, and the save
// button starts 5 twips later at 1065.
constexpr double kButtonTop = 60;
constexpr double kButtonWidth = 1000;
constexpr double kButtonHeight = 360;
constexpr double kSelfCompareLeft = 60;
constexpr double kSaveLeft = 1065;
constexpr char16_t kSelfCompareTip[] = u"Compare with device data";
constexpr char16_t kSaveTip[] = u"Download all changes to device";
// The invoke id and path that DownloadChanges hands to DownloadRequest.
constexpr char16_t kDownloadInvokeId[] = u"WriteChanges";
constexpr char16_t kDownloadPath[] = u"FDT";

// Through the core's write path; whether the data set took the value.
bool WriteOfflineValue(IDDContext* context, ICDDDefinition* definition, ICDDCommonVariant* value)
{
    const plat::CComPtr<IDDProcessingModel> model = WrapperRead(context, &IDDContext::get_ProcessingModel);
    // answer starts as an error, so only an explicit success counts as the value being taken.
    i_enumDDBuiltinResponses answer = i_BI_ERROR;
    wrapper_read::Check(model->WriteVariableValue(i_ddmaTOffline, definition, value, &answer));
    return answer == i_BI_SUCCESS;
}

} // namespace

const plat::CDispatchTable& ctrlCompare::DispatchTable()
{
    // The page has no members of its own for code; it is driven through IDtmActiveXControl and its
    // buttons.
    static const plat::CDispatchTable table(kCompareIid, u"_ctrlCompare", {});
    return table;
}

const plat::SClassEntry& ctrlCompare::ClassEntry()
{
    static const plat::SClassEntry entry{
        .clsid = kCompareClsid,
        .progId = kProgId,
        .versionedProgId = std::u16string(kProgId) + u".1",
        .description = u"ctrlCompare Control",
        .create = &plat::CreateInstanceOf<ctrlCompare>,
    };
    return entry;
}

void* ctrlCompare::FindInterface(REFIID iid)
{
    // IDtmActiveXControl is answered here; every other interface goes to CControl.
    if (iid == IDtmActiveXControl::kIid)
        return static_cast<IDtmActiveXControl*>(this);
    return CControl::FindInterface(iid);
}

// --- Set-up and layout.

void ctrlCompare::OnWindowCreated()
{
    AddControls();
    // Lays the children out for the actual client size at once instead of leaving their design
    // sizes.
    OnResize();
}

void ctrlCompare::AddControls()
{
    // The picture box kind is registered before AddShown uses it.
    plat::CPictureBox::RegisterKind();
    plat::CControlCollection& controls = Controls();
    // The grid pane and the button bar start at the grid's design size, with the bar directly
    // below the pane; OnResize later replaces these sizes.
    plat::CExtender* gridPane = controls.AddShown(plat::CPictureBox::kKind, kGridPane, 0, 0, ctrlGrid::kDesignWidth,
                                                  ctrlGrid::kDesignHeight);
    plat::CExtender* bar = controls.AddShown(plat::CPictureBox::kKind, kButtonBar, 0, ctrlGrid::kDesignHeight,
                                             ctrlGrid::kDesignWidth, kButtonBarHeight);
    plat::CExtender* grid = nullptr;
    // The grid lives inside the grid pane. A failed Add throws before grid is used.
    plat::ThrowIfFailed(controls.Add(ctrlGrid::kProgId, kGrid, hostpanels::AsContainer(gridPane), &grid));
    grid->SetVisible(true);
    grid->OnAnyEvent([this](plat::CExtender&, plat::CEventInfo& event) {
        // Events without parameters carry no row and are ignored; the copy events carry the row as
        // parameter 0.
        if (event.Count() == 0)
            return;
        if (event.Name() == u"firstToSecond")
            CopyRow(event.Parameter(0).iVal, true);
        else if (event.Name() == u"SecondToFirst")
            CopyRow(event.Parameter(0).iVal, false);
    });
    IUnknown* inBar = hostpanels::AsContainer(bar);
    // Both buttons go into the bar, and each button's name decides which action its click runs.
    AddButton(kSelfCompareButton, kSelfCompareLeft, kSelfComparePicture, kSelfCompareTip, inBar);
    AddButton(kSaveButton, kSaveLeft, kSavePicture, kSaveTip, inBar);
}

void ctrlCompare::AddButton(const char16_t* name, double left, WORD picture, const char16_t* toolTip, IUnknown* bar)
{
    plat::CExtender* site =
        Controls().AddShown(plat::CCommandButton::kKind, name, left, kButtonTop, kButtonWidth, kButtonHeight, bar);
    // Without a site, the button gets neither a tip nor a click handler.
    if (!site)
        return;
    site->SetToolTipText(toolTip);
    if (auto* button = plat::ControlOf<plat::CCommandButton>(site)) {
        button->SetStyle(plat::CCommandButton::vbButtonGraphical);
        // A missing resource picture leaves the graphical button without an image.
        if (const plat::CComPtr<IPictureDisp> image = hostpanels::ResourcePicture(picture))
            button->SetPicture(image.Get());
    }
    // The action is chosen once from the name, so each click only compares the event name.
    const bool selfCompare = std::u16string_view(name) == kSelfCompareButton;
    site->OnAnyEvent([this, selfCompare](plat::CExtender&, plat::CEventInfo& event) {
        if (event.Name() != u"Click")
            return;
        if (selfCompare)
            CompareWithDevice();
        else
            DownloadChanges();
    });
}

void ctrlCompare::OnResize()
{
    plat::CExtender* gridPane = Controls().Item(kGridPane);
    plat::CExtender* bar = Controls().Item(kButtonBar);
    plat::CExtender* grid = Controls().Item(kGrid);
    // Before AddControls has run, or if a child is missing, the resize does nothing.
    if (!gridPane || !bar || !grid)
        return;
    const RECT client = ClientArea();
    const double width = plat::PixelsToTwips(client.right);
    const double height = plat::PixelsToTwips(client.bottom);
    // The bar keeps its height at the bottom, and the grid pane gets the rest, never below 0.
    const double gridHeight = std::max(0.0, height - bar->Height());
    gridPane->Move(0, 0, width, gridHeight);
    bar->Move(0, gridHeight, width, bar->Height());
    grid->Move(0, 0, width, gridHeight);
}

ctrlGrid& ctrlCompare::Grid()
{
    // Error 91 is raised when the grid child is not a ctrlGrid.
    auto* grid = plat::ControlOf<ctrlGrid>(&hostpanels::Child(Controls(), kGrid));
    if (!grid)
        hostpanels::FailControl(91, u"Object variable or With block variable not set");
    return *grid;
}

// --- IDtmActiveXControl.

HRESULT ctrlCompare::Init(BSTR invokeId, BSTR, IDtm* dtm, VARIANT_BOOL* result)
{
    // result is set to False before any work, so a failure or early return reports False.
    if (!result)
        return E_POINTER;
    *result = VARIANT_FALSE;
    return plat::AutomationEntryPoint(hostpanels::kControlSource, [&] {
        // The invoke id is kept for OnApplicationClosed in PrepareToRelease.
        m_invokeId = plat::BstrView(invokeId);
        m_dtm = dtm;
        // Captions for the two-data-set compare are set first; CompareWithDevice replaces them
        // later.
        Grid().SetFormatString(kTwoSetsCaptions);
        const plat::CComPtr<_clsFDT12BusinessObject> businessObject = m_dtm.As<_clsFDT12BusinessObject>();
        plat::CComPtr<IDispatch> component;
        // The session is the diagnosis component of the DTM's business object; any failure along
        // the way leaves it null.
        if (businessObject && SUCCEEDED(businessObject->get_DiagnosisComponent(component.Out())))
            m_session = component.As<_clsDiagnosis>();
        // Without a session, the answer to the question becomes the result; the device compare
        // itself only starts from the button.
        if (!m_session) {
            *result = AskForDeviceCompare() ? VARIANT_TRUE : VARIANT_FALSE;
            return;
        }
        // Both data sets need an upload menu and a component model; otherwise the page reports
        // that the compare was not initiated and returns False.
        if (!HasCompleteSession()) {
            ReportError(DtmContext().Get(), kNotInitiated);
            return;
        }
        // Automation errors inside the fill are caught there, so the result becomes True once this
        // is reached.
        FillFromTwoDataSets();
        *result = VARIANT_TRUE;
    });
}

HRESULT ctrlCompare::PrepareToRelease(VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    // The DTM is asked to release the compare if it supports that; its answer is not used.
    if (const plat::CComPtr<IDtmDiagnosis> diagnosis = m_dtm.As<IDtmDiagnosis>()) {
        VARIANT_BOOL released = VARIANT_FALSE;
        diagnosis->ReleaseCompare(&released);
    }
    // The parent container is told, with the stored invoke id, that the application closed. A
    // missing container or event interface skips this step.
    if (const plat::CComPtr<IFdtModelProvider> model = m_dtm.As<IFdtModelProvider>()) {
        plat::CComPtr<IFdtContainer> container;
        model->get_ParentContainer(container.Out());
        if (const plat::CComPtr<IDtmEvents> events = container.As<IDtmEvents>())
            events->OnApplicationClosed(plat::CBstr(m_invokeId).Get());
    }
    // References are dropped after the notifications that still needed m_dtm; the result is True
    // in every case.
    ReleaseReferences();
    *result = VARIANT_TRUE;
    return S_OK;
}

// The frame releases the DTM after the page: the page holds nothing of it beyond this point.
void ctrlCompare::ReleaseReferences()
{
    // The held copies go first and the DTM last.
    m_oldValues.clear();
    m_uploadMenu.Reset();
    m_ownContext.Reset();
    m_session.Reset();
    m_dtm.Reset();
}

// --- Init's steps.

plat::CComPtr<IDDContext> ctrlCompare::DtmContext() const
{
    plat::CComPtr<IDDContext> context;
    // A DTM without IContextProvider yields a null context.
    if (const plat::CComPtr<IContextProvider> provider = m_dtm.As<IContextProvider>())
        provider->get_ContextObject(context.Out());
    return context;
}

// Nobody to ask (no context, no GUI) counts as a No.
bool ctrlCompare::AskForDeviceCompare()
{
    const plat::CComPtr<IDDContext> context = DtmContext();
    plat::CComPtr<IDDGUI> gui;
    if (!context || FAILED(context->get_DDDTMGUI(gui.Out())) || !gui)
        return false;
    // Starts as Abort, so a failing call, or any answer but success, counts as No.
    i_enumDDBuiltinResponses answer = i_BI_ABORT;
    if (FAILED(gui->ShowUserMessage(i_ddmIQuestion, plat::CBstr(kQuestionTitle).Get(), plat::CBstr(kQuestion).Get(),
                                    nullptr, plat::CBstr(u"").Get(), 0, &answer)) ||
        answer != i_BI_SUCCESS)
        return false;
    // The mouse pointer is set back to the default only on a Yes.
    plat::CScreen::SetMousePointer(plat::vbDefault);
    return true;
}

bool ctrlCompare::HasCompleteSession() const
{
    // Index 0 is the page's own data set and 1 the compared one.
    for (const LONG index : {0, 1}) {
        plat::CComPtr<ICDDMenu> menu;
        plat::CComPtr<IDDContext> model;
        if (FAILED(m_session->get_UploadMenu(index, menu.Out())) || !menu ||
            FAILED(m_session->get_ComponentModel(index, model.Out())) || !model)
            return false;
    }
    return true;
}

void ctrlCompare::ReportError(IDDContext* context, std::u16string_view text) const
{
    plat::CComPtr<IDDError> errors;
    // Without a context or an error handler, the message is not shown.
    if (!context || FAILED(context->get_ErrorHandler(errors.Out())) || !errors)
        return;
    i_enumHandlerResult handled{};
    // How the handler dealt with the message is not used.
    errors->EvaluationError(plat::CBstr(text).Get(), &handled);
}

void ctrlCompare::ResetParameterNames()
{
    // Two empty slots: slot 0, which no row uses, and the trailing slot that the next name fills.
    m_parameterNames.assign(2, std::u16string());
}

// The name lands in the slot before the trailing empty one.
void ctrlCompare::AppendParameterName(std::u16string name)
{
    // E.g. {"", ""} becomes {"", "A", ""} and then {"", "A", "B", ""}, so row 0's name is in slot
    // 1.
    m_parameterNames.back() = std::move(name);
    m_parameterNames.emplace_back();
}

bool ctrlCompare::IsListed(std::u16string_view name) const
{
    // Searches from slot 1 up to and including the trailing empty slot, so an empty name always
    // counts as listed.
    return std::find(m_parameterNames.begin() + 1, m_parameterNames.end(), name) != m_parameterNames.end();
}

std::optional<CCompareSide> ctrlCompare::SessionSide(LONG index) const
{
    plat::CComPtr<IDDContext> model;
    plat::CComPtr<ICDDMenu> menu;
    // If either read fails there is no side, which callers treat as nothing to compare.
    if (!m_session || FAILED(m_session->get_ComponentModel(index, model.Out())) ||
        FAILED(m_session->get_UploadMenu(index, menu.Out())))
        return std::nullopt;
    return CCompareSide(model.Get(), menu.Get());
}

// An error ends the fill; the rows added so far stay.
void ctrlCompare::FillFromTwoDataSets()
{
    // The names are rebuilt in step with the rows this fill adds.
    ResetParameterNames();
    const std::optional<CCompareSide> own = SessionSide(0);
    const std::optional<CCompareSide> compared = SessionSide(1);
    if (!own || !compared)
        return;
    ctrlGrid& grid = Grid();
    try {
        // First comes each compared item of the own data set, paired with its counterpart when the
        // other set has one.
        for (const plat::CComPtr<ICDDMenuItem>& item : own->ComparedItems(EComparedItems::WithDeviceStatus)) {
            const plat::CComPtr<ICDDVariable> first = own->LookUpVariable(item.Get());
            std::u16string name = CCompareSide::NameOf(first.Get());
            plat::CComPtr<ICDDVariable> second;
            try {
                // A lookup error in the compared set leaves second null, so the row shows only the
                // first value.
                second = compared->LookUpVariable(item.Get());
            } catch (const plat::EAutomationError&) {
            }
            // Name and row are appended together, so the row's number matches its slot.
            AppendParameterName(std::move(name));
            grid.AddItem(first.Get(), second.Get());
        }
        // Then come the items that only the compared set has; items whose lookup fails or whose
        // name is already listed are skipped.
        for (const plat::CComPtr<ICDDMenuItem>& item : compared->ComparedItems(EComparedItems::WithDeviceStatus)) {
            plat::CComPtr<ICDDVariable> second;
            try {
                second = compared->LookUpVariable(item.Get());
            } catch (const plat::EAutomationError&) {
                continue;
            }
            std::u16string name = CCompareSide::NameOf(second.Get());
            if (IsListed(name))
                continue;
            AppendParameterName(std::move(name));
            // With a null first value, the row shows only the compared value.
            grid.AddItem(nullptr, second.Get());
        }
    } catch (const plat::EAutomationError&) {
    }
}

// --- The device compare.

void ctrlCompare::CompareWithDevice()
{
    ctrlGrid& grid = Grid();
    // The grid, the names and the old values are emptied before any check, so a failed start
    // leaves an empty grid.
    grid.Clear();
    ResetParameterNames();
    while (!m_oldValues.empty())
        m_oldValues.pop_back();
    // Set before the checks, so from here on copies go through CopyWithDevice even if the compare
    // stops early.
    m_deviceCompare = true;
    m_ownContext = DtmContext();
    m_uploadMenu.Reset();
    plat::CComPtr<IDDInformation> information;
    if (!m_ownContext || FAILED(m_ownContext->get_Information(information.Out())) || !information)
        return;
    plat::CComPtr<IDDCommunication> communication;
    VARIANT_BOOL online = VARIANT_FALSE;
    // Without communication, or while offline, the page reports not connected and stops.
    if (FAILED(m_ownContext->get_Communication(communication.Out())) || !communication
        || FAILED(communication->IsOnline(&online)) || !plat::IsTrue(online)) {
        ReportError(m_ownContext.Get(), kNotConnected);
        return;
    }
    if (!TakeOwnUploadMenu(information.Get()))
        return;
    try {
        // Device captions replace the two-set captions. An automation error while reading is
        // reported through the context's error handler.
        grid.SetFormatString(kDeviceCaptions);
        ReadDeviceValues();
    } catch (const plat::EAutomationError& error) {
        ReportError(m_ownContext.Get(), error.Description());
    }
}

// The menu that the device library names as its upload menu; false when there is none.
bool ctrlCompare::TakeOwnUploadMenu(IDDInformation* information)
{
    try {
        // The text of the upload entry before its bracket names the definition whose menu is taken
        // from the offline data set.
        const plat::CBstr entry = WrapperRead(information, &IDDInformation::get_StandardMenuEntry, i_kvxsMUpload);
        const plat::CComPtr<IDDStatus> store = WrapperRead(m_ownContext.Get(), &IDDContext::get_Status, i_ddmaTOffline);
        const plat::CComPtr<ICDDDefinition> definition = WrapperRead(
            store.Get(), &IDDStatus::get_Definition, plat::CBstr(modStdResources_TextBeforeBracket(entry.View())).Get());
        const plat::CComPtr<IDDProcessingModel> model =
            WrapperRead(m_ownContext.Get(), &IDDContext::get_ProcessingModel);
        m_uploadMenu = WrapperRead(model.Get(), &IDDProcessingModel::get_Menu, i_ddmaTOffline, definition.Get());
    } catch (const plat::EAutomationError&) {
        m_uploadMenu.Reset();
    }
    return static_cast<bool>(m_uploadMenu);
}

// First the rows of the old values, then each read again from the device
// beside its old value; the values the device did not give are named at
// the end, their rows keep an empty second field.
void ctrlCompare::ReadDeviceValues()
{
    ctrlGrid& grid = Grid();
    const CCompareSide own(m_ownContext.Get(), m_uploadMenu.Get());
    const std::vector<plat::CComPtr<ICDDMenuItem>> items = own.ComparedItems(EComparedItems::WithDeviceStatus);
    // First pass: each item's current value is copied and kept as its old value, and its row shows
    // that value with an empty second field.
    for (const plat::CComPtr<ICDDMenuItem>& item : items) {
        const plat::CComPtr<ICDDVariable> variable = own.LookUpVariable(item.Get());
        std::u16string name = CCompareSide::NameOf(variable.Get());
        const plat::CComPtr<ICDDObject> copy = WrapperRead(variable.Get(), &ICDDObject::GetCopy);
        plat::CComPtr<ICDDVariable> oldValue = WrapperRead(copy.Get(), &ICDDObject::get_CastToVariable);
        AppendParameterName(std::move(name));
        // m_oldValues grows with the names, so row n's old value is m_oldValues[n].
        m_oldValues.push_back(oldValue);
        grid.AddItem(oldValue.Get(), nullptr);
    }
    const plat::CComPtr<IDDStatus> store = WrapperRead(m_ownContext.Get(), &IDDContext::get_Status, i_ddmaTOffline);
    const plat::CComPtr<IDDProcessingModel> model = WrapperRead(m_ownContext.Get(), &IDDContext::get_ProcessingModel);
    std::u16string unread;
    // Second pass over the same items, this time fetching each value from the device.
    for (const plat::CComPtr<ICDDMenuItem>& item : items) {
        const plat::CComPtr<ICDDVariable> variable = own.LookUpVariable(item.Get());
        const std::u16string name = CCompareSide::NameOf(variable.Get());
        // The names of the rows: slot 0 and the trailing slot are empty.
        const auto last = m_parameterNames.end() - 1;
        // With a duplicate name the first slot is taken; slot 1 gives row 0.
        const auto slot = std::find(m_parameterNames.begin() + 1, last, name);
        if (slot == last)
            continue;
        const std::size_t row = static_cast<std::size_t>(slot - m_parameterNames.begin()) - 1;
        const plat::CComPtr<ICDDDefinition> definition = WrapperRead(variable.Get(), &ICDDVariable::get_Definition);
        if (!TakeDeviceValue(definition.Get())) {
            // E.g. two failures give "A, B" after kDeviceReadFailed.
            unread += (unread.empty() ? u"" : u", ") + name;
            continue;
        }
        // Once the device value is in the data set, its availability and to-be-written flags in
        // the offline store are cleared before it is read back.
        wrapper_read::Check(store->SetVariableAvailable(definition.Get(), VARIANT_FALSE));
        wrapper_read::Check(store->SetVariableToBeWritten(definition.Get(), VARIANT_FALSE));
        const plat::CComPtr<ICDDVariable> device =
            WrapperRead(model.Get(), &IDDProcessingModel::ReadVariable, i_ddmaTOffline, definition.Get());
        // The row keeps its old value in the first field and shows the data set's new value in the
        // second.
        grid.SetItem(m_oldValues[row].Get(), device.Get(), static_cast<SHORT>(row));
    }
    // All failed names go out together in one message at the end.
    if (!unread.empty())
        ReportError(m_ownContext.Get(), kDeviceReadFailed + unread);
}

// The processing model's offline read never goes to the device: the value
// is read through the online store and taken into the data set as an
// upload takes it. A value the device did not give leaves the data set as
// it is; false then.
bool ctrlCompare::TakeDeviceValue(ICDDDefinition* definition)
{
    const plat::CComPtr<IDDStatus> online = WrapperRead(m_ownContext.Get(), &IDDContext::get_Status, i_ddmaTOnline);
    wrapper_read::Check(online->SetVariableAvailable(definition, VARIANT_FALSE));
    const plat::CComPtr<IDDProcessingModel> model = WrapperRead(m_ownContext.Get(), &IDDContext::get_ProcessingModel);
    const plat::CComPtr<ICDDVariable> device =
        WrapperRead(model.Get(), &IDDProcessingModel::ReadVariable, i_ddmaTOnline, definition);
    // Any error code other than success stops before the data set is touched.
    if (WrapperRead(device.Get(), &ICDDVariable::get_ErrorCode) != i_BI_SUCCESS)
        return false;
    const plat::CComPtr<IDDStatus> offline = WrapperRead(m_ownContext.Get(), &IDDContext::get_Status, i_ddmaTOffline);
    VARIANT_BOOL written = VARIANT_FALSE;
    // Whether WriteObject wrote is not checked; only its HRESULT goes to wrapper_read::Check.
    wrapper_read::Check(offline->WriteObject(device.Get(), &written));
    return true;
}

// --- Copies.

void ctrlCompare::CopyRow(SHORT row, bool toSecond)
{
    // Any automation error ends the copy silently and leaves the row unsynchronized.
    try {
        // Rows whose values already match need no copy.
        if (Grid().Equal(row))
            return;
        // The mode set by the last compare start chooses the copy path.
        if (m_deviceCompare)
            CopyWithDevice(row, toSecond);
        else
            CopyBetweenDataSets(row, toSecond);
    } catch (const plat::EAutomationError&) {
    }
}

void ctrlCompare::CopyWithDevice(SHORT row, bool toSecond)
{
    const std::size_t slot = static_cast<std::size_t>(row) + 1;
    // The row must have both a name slot and an old value: row 0 uses slot 1 and m_oldValues[0],
    // while negative rows or rows past the lists are ignored.
    if (row < 0 || slot >= m_parameterNames.size() || slot > m_oldValues.size())
        return;
    const CCompareSide own(m_ownContext.Get(), m_uploadMenu.Get());
    // The data set's variable is found again by the row's name.
    const plat::CComPtr<ICDDVariable> current = own.FindVariableByName(m_parameterNames[slot]);
    ICDDVariable* oldValue = m_oldValues[slot - 1].Get();
    const plat::CComPtr<ICDDDefinition> definition = WrapperRead(current.Get(), &ICDDVariable::get_Definition);
    // Toward the second field, the old value is written into the data set; a refused write leaves
    // the row unsynchronized.
    if (toSecond) {
        const plat::CComPtr<ICDDCommonVariant> value = WrapperRead(oldValue, &ICDDVariable::get_Value);
        if (!WriteOfflineValue(m_ownContext.Get(), definition.Get(), value.Get()))
            return;
    } else {
        // Toward the first field, the held old value takes the data set's current value.
        const plat::CComPtr<ICDDCommonVariant> deviceValue = WrapperRead(current.Get(), &ICDDVariable::get_Value);
        const plat::CComPtr<ICDDCommonVariant> reference = WrapperRead(oldValue, &ICDDVariable::get_Value);
        wrapper_read::Check(
            reference->put_ValueAsVariant(WrapperRead(deviceValue.Get(), &ICDDCommonVariant::get_ValueAsVariant)));
    }
    // Syncronize updates the grid row in the copy's direction.
    Grid().Syncronize(row, toSecond);
}

void ctrlCompare::CopyBetweenDataSets(SHORT row, bool toSecond)
{
    const std::size_t slot = static_cast<std::size_t>(row) + 1;
    const std::optional<CCompareSide> own = SessionSide(0);
    const std::optional<CCompareSide> compared = SessionSide(1);
    // Both sides and a name slot are needed; otherwise nothing happens.
    if (row < 0 || slot >= m_parameterNames.size() || !own || !compared)
        return;
    const plat::CComPtr<ICDDVariable> first = own->FindVariableByName(m_parameterNames[slot]);
    const plat::CComPtr<ICDDVariable> second = compared->FindVariableByName(m_parameterNames[slot]);
    // toSecond copies first into second, and otherwise the reverse; the write goes through the
    // target side's context.
    const CCompareSide& targetSide = toSecond ? *compared : *own;
    ICDDVariable* target = toSecond ? second.Get() : first.Get();
    ICDDVariable* source = toSecond ? first.Get() : second.Get();
    // A target that is not handled for writing is left alone.
    if (WrapperRead(target, &ICDDVariable::get_Handling, i_ddvhTWrite) == VARIANT_FALSE)
        return;
    const plat::CComPtr<ICDDDefinition> definition = WrapperRead(target, &ICDDVariable::get_Definition);
    const plat::CComPtr<ICDDCommonVariant> value = WrapperRead(source, &ICDDVariable::get_Value);
    if (!WriteOfflineValue(targetSide.Context(), definition.Get(), value.Get()))
        return;
    Grid().Syncronize(row, toSecond);
}

// --- Save.

// The changed marks go only when the DTM took the download: a refused one
// leaves them, since nothing was written.
void ctrlCompare::DownloadChanges()
{
    const plat::CComPtr<IDtmOnlineParameter> online = m_dtm.As<IDtmOnlineParameter>();
    // A DTM without IDtmOnlineParameter cannot take a download, so nothing happens.
    if (!online)
        return;
    VARIANT_BOOL queued = VARIANT_FALSE;
    // A failed request, or one that was not queued, returns before any mark is cleared.
    if (FAILED(online->DownloadRequest(plat::CBstr(kDownloadInvokeId).Get(), plat::CBstr(kDownloadPath).Get(), &queued))
        || !plat::IsTrue(queued))
        return;
    Grid().RemoveChangedFlag();
}
