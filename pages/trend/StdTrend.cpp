/*
 * Runs the trend page: a control that plots up to six variables as curves on a chart child.
 * Initialize stores the language, context and online state. SetStartMenu checks that the named
 * menu exists offline, stores its name and calls FirstFill. FirstFill also runs on RefreshView and
 * on showing, fills the slots once from the recalculated online menu, and gives each slot its
 * scale. After that, ShowObject adds a point to every slot with the shown definition.
 * CollectRefreshData either adds the definitions of expired slots to the host's refresh set or,
 * offline, marks one gap per shown curve. m_slots, m_chart, m_online and m_filled are shared
 * across these calls.
 */
#include "pages/trend/StdTrend.h"

#include "core/automation/Wrapper.h"
#include "host/documents/WrapperRead.h"
#include "host/jobs/GuiContainer.h"
#include "pages/PlotwidgetsClasses.h"
#include "pages/TextLanguage.h"
#include "pages/trend/TrendSupport.h"
#include "platform/base/WallClock.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ErrorInfo.h"
#include "platform/outside/curvora/Curvora.h"
#include "platform/ui/ModuleResources.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/CheckBox.h"
#include "platform/ui/host/CommandButton.h"
#include "platform/ui/host/EventInfo.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/PictureBox.h"
#include "platform/ui/host/RuntimeErrors.h"
#include "platform/ui/ole/OlePicture.h"

#include <map>
#include <utility>

namespace {

using plotwidgets::RaiseRuntimeError;
using plotwidgets::TrendCaption;
using plotwidgets::UnitPart;

constexpr CLSID kStdTrendClsid = plat::MakeGuid("4C1E7B52-9A3D-4F60-8B27-6D0E5A9C3F14");
constexpr IID kStdTrendIid = plat::MakeGuid("4C1E7B53-9A3D-4F60-8B27-6D0E5A9C3F14");
// The dispatch id of the single method, IsNaN, in DispatchTable.
constexpr DISPID kIsNaNDispid = 1;

// The icons of the buttons, from resource 2301 in the order of the controls.
constexpr SStdTrendControl kPageControls[] = {
    {u"cmdConfig", false, 2109, 2301},     {u"cmdAssignment", false, 2110, 2302},
    {u"cmdYScOpti", false, 2111, 2303},    {u"cmdVOptimize", false, 2101, 2304},
    {u"cmdVHOptimize", false, 2103, 2305}, {u"cmdHOptimize", false, 2102, 2306},
    {u"chkLoop", true, 2104, 2307},        {u"cmdZoomP5", false, 2105, 2308},
    {u"cmdZoomP2", false, 2106, 2309},     {u"cmdZoomM2", false, 2107, 2310},
    {u"cmdZoomM5", false, 2108, 2311},
};

// The chart's Windows primary language ids of the page languages; English (9) for any other code.
constexpr LONG kEnglishLanguage = 9;
// std::less<> allows lookup without building a key, and codes match case-sensitively. "es" and
// "sp" both give 10, "fr" gives 12, and a code such as "en" is not in the map, so it stays at
// English.
const std::map<std::u16string, LONG, std::less<>> kChartLanguages = {
    {u"de", 7}, {u"fr", 12}, {u"it", 16}, {u"es", 10}, {u"sp", 10}, {u"kn", 4}, {u"jp", 17},
};

// Any nonzero value counts as true, not only VARIANT_TRUE.
bool Is(VARIANT_BOOL value)
{
    return value != VARIANT_FALSE;
}

// A failed call of the core as the call's error: its own code, and its own
// error text when it left one on the thread.
void Check(HRESULT code)
{
    // SUCCEEDED also lets S_FALSE and other success codes through without throwing.
    if (SUCCEEDED(code))
        return;
    plat::SErrorDetails details;
    plat::TakeErrorDetails(details);
    throw plat::EAutomationError(code, details.source, details.description);
}

plat::CComPtr<ICDDVariable> AsVariable(ICDDObject* object)
{
    // A null object gives null without a read.
    return object ? WrapperRead(object, &ICDDObject::get_CastToVariable) : nullptr;
}

bool SameDefinition(ICDDDefinition* definition, ICDDDefinition* other)
{
    // The core compares the two definitions; any nonzero answer means they are the same.
    return Is(WrapperRead(definition, &ICDDDefinition::CompareToCDDDefinition, other));
}

bool IsVariableDefinition(ICDDDefinition* definition)
{
    return WrapperRead(definition, &ICDDDefinition::get_Kind) == i_ddoKVariableDef;
}

plat::CComPtr<IDDStatus> StatusOf(IDDContext& context, i_enumDDAccessType access)
{
    return WrapperRead(&context, &IDDContext::get_Status, access);
}

plat::CComPtr<IDDProcessingModel> ModelOf(IDDContext& context)
{
    return WrapperRead(&context, &IDDContext::get_ProcessingModel);
}

// The definition of `name` in the store of `access`; the store's own error for a name it does not know.
plat::CComPtr<ICDDDefinition> DefinitionNamed(IDDContext& context, i_enumDDAccessType access,
                                              std::u16string_view name)
{
    const plat::CComPtr<IDDStatus> status = StatusOf(context, access);
    const plat::CBstr text(name);
    plat::CComPtr<ICDDDefinition> definition;
    Check(status->get_Definition(text.Get(), definition.Out()));
    return definition;
}

plat::CComPtr<IPictureDisp> ButtonPicture(WORD resource)
{
    // A 16 × 16 icon from this module's resources. A missing resource gives no picture, and the
    // button then shows none.
    HANDLE icon = LoadImageW(plat::ThisModuleInstance(), MAKEINTRESOURCEW(resource), IMAGE_ICON, 16, 16,
                             LR_DEFAULTCOLOR);
    if (!icon)
        return nullptr;
    PICTDESC description;
    description.picType = PICTYPE_ICON;
    description.icon.hicon = static_cast<HICON>(icon);
    plat::CComPtr<IPictureDisp> picture;
    // fOwn TRUE makes the picture own the icon handle, so releasing the picture destroys the icon.
    if (FAILED(OleCreatePictureIndirect(&description, IPictureDisp::kIid, TRUE, picture.OutVoid())))
        return nullptr;
    return picture;
}

HRESULT Answer(VARIANT_BOOL* result, bool value)
{
    // A null out pointer gives E_POINTER and writes nothing.
    if (!result)
        return E_POINTER;
    *result = value ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

template <typename Body>
HRESULT EntryPoint(Body&& body)
{
    // Accepts bodies that return nothing and bodies that return an HRESULT (RefreshView,
    // get_Title).
    return plat::AutomationEntryPoint(plotwidgets::kPlotwidgetsSource, std::forward<Body>(body));
}

} // namespace

ctrlStdTrend::ctrlStdTrend() = default;

ctrlStdTrend::~ctrlStdTrend() = default;

const plat::CDispatchTable& ctrlStdTrend::DispatchTable()
{
    // The table is built once and then shared.
    static const plat::CDispatchTable table(
        kStdTrendIid, u"_ctrlStdTrend",
        {{.name = u"IsNaN",
          .dispid = kIsNaNDispid,
          .kind = plat::EDispKind::Method,
          .params = {{u"value", VT_R8}},
          .resultType = VT_BOOL,
          .invoke = plat::Thunk<ctrlStdTrend>([](ctrlStdTrend&, plat::CDispArgs& args, VARIANT* result) {
              // Reads the double directly from the first argument, which is declared VT_R8 above,
              // and answers with the bool from plotwidgets::IsNaN.
              plat::CVariant(plotwidgets::IsNaN(args[0].dblVal)).Detach(result);
              return S_OK;
          })}});
    return table;
}

plat::SClassEntry ctrlStdTrend::ClassEntry()
{
    return PageClassEntry(kStdTrendClsid, kProgId, u"Trend page", &plat::CreateInstanceOf<ctrlStdTrend>);
}

std::span<const SStdTrendControl> ctrlStdTrend::PageControls()
{
    return kPageControls;
}

void* ctrlStdTrend::FindInterface(REFIID iid)
{
    // The page's three host interfaces are answered here; every other id goes to CControl.
    if (iid == IDDGUI::kIid)
        return static_cast<IDDGUI*>(this);
    if (iid == IGUICtrl::kIid)
        return static_cast<IGUICtrl*>(this);
    if (iid == IDDPrint::kIid)
        return static_cast<IDDPrint*>(this);
    return CControl::FindInterface(iid);
}

// --- The page's children and their places.

void ctrlStdTrend::OnWindowCreated()
{
    // Layout places controls that must already exist, so the children are added first.
    AddChildren();
    Layout();
}

void ctrlStdTrend::AddChildren()
{
    plat::CExtender* chart = nullptr;
    if (SUCCEEDED(Controls().Add(plat::curvora::kTrendProgId, kChartName, nullptr, &chart)) && chart) {
        // If the chart cannot be added, m_chart keeps its default driver.
        m_chart = plotwidgets::CTrendChartDriver(plat::CComPtr<IDispatch>(chart->Object()));
        chart->SetVisible(true);
    }
    plat::CExtender* printPicture = nullptr;
    Controls().Add(plat::CPictureBox::kKind, kPrintPictureName, nullptr, &printPicture);
    for (const SStdTrendControl& control : kPageControls) {
        plat::CExtender* added = nullptr;
        const std::u16string_view kind = control.checkBox ? plat::CCheckBox::kKind : plat::CCommandButton::kKind;
        if (FAILED(Controls().Add(kind, control.name, nullptr, &added)) || !added)
            continue;
        // Each control starts kButtonSize square; Layout later uses these sizes to place its
        // neighbours.
        added->Move(0, 0, kButtonSize, kButtonSize);
        // The check box fails this cast, so chkLoop gets neither the graphical style nor its icon.
        if (auto* button = dynamic_cast<plat::CCommandButton*>(added->Control())) {
            button->SetStyle(plat::CCommandButton::vbButtonGraphical);
            button->SetPicture(ButtonPicture(control.picture).Get());
        }
        added->SetVisible(true);
        // The handler keeps its own copy of the name and sends Clicks to ClickControl under
        // plat::TryStep.
        added->OnAnyEvent([this, name = std::u16string(control.name)](plat::CExtender&, plat::CEventInfo& event) {
            if (event.Name() == u"Click")
                plat::TryStep([&] { ClickControl(name); });
        });
    }
}

void ctrlStdTrend::OnResize()
{
    Layout();
}

// The buttons hug the left and lower edges (the zoom buttons around the
// middle of the lower edge); the chart takes the rest, and hides when no
// room is left for it.
void ctrlStdTrend::Layout()
{
    // cmdVHOptimize is the corner reference: its height fixes the bottom row and its width fixes
    // the chart's offset. Without it nothing is moved.
    plat::CExtender* corner = Controls().Item(u"cmdVHOptimize");
    if (!corner)
        return;
    const double width = Scale().ScaleWidth();
    const double height = Scale().ScaleHeight();
    const auto place = [this](std::u16string_view name, double left, double top) {
        if (plat::CExtender* control = Controls().Item(name))
            control->Move(left, top, control->Width(), control->Height());
    };
    const auto item = [this](std::u16string_view name) -> plat::CExtender& { return *Controls().Item(name); };

    place(u"cmdConfig", 0, 0);
    place(u"cmdAssignment", 0, item(u"cmdConfig").Height());
    // With a 6000 × 4000 scale and 330-square buttons, the corner sits at top 3670, cmdVOptimize
    // at 3340 and cmdYScOpti at 3010. cmdHOptimize is at left 330 on the bottom row.
    place(u"cmdVHOptimize", 0, height - corner->Height());
    const double bottom = corner->Top();
    place(u"cmdVOptimize", 0, bottom - item(u"cmdVOptimize").Height());
    place(u"cmdYScOpti", 0, item(u"cmdVOptimize").Top() - item(u"cmdYScOpti").Height());
    place(u"cmdHOptimize", corner->Width(), bottom);
    // Continuing the example, chkLoop sits at (6000 − 330) / 2 = 2835. cmdZoomM2 is at 2505,
    // cmdZoomM5 at 2175 and cmdZoomP2 at 3165. cmdZoomP5 is at 3165 + its own width, 3495.
    place(u"chkLoop", (width - corner->Width()) / 2, bottom);
    plat::CExtender& loop = item(u"chkLoop");
    place(u"cmdZoomM2", loop.Left() - item(u"cmdZoomM2").Width(), bottom);
    place(u"cmdZoomM5", item(u"cmdZoomM2").Left() - item(u"cmdZoomM5").Width(), bottom);
    place(u"cmdZoomP2", loop.Left() + loop.Width(), bottom);
    place(u"cmdZoomP5", item(u"cmdZoomP2").Left() + item(u"cmdZoomP5").Width(), bottom);

    plat::CExtender* chart = Controls().Item(kChartName);
    if (!chart)
        return;
    const double button = corner->Width();
    // For example, a width of 330 with 330-wide buttons leaves 0 and hides the chart. Otherwise,
    // in the example, it fills (330, 0) with size 5670 × 3670.
    if (width - button <= 0 || height - button <= 0) {
        chart->SetVisible(false);
        return;
    }
    chart->SetVisible(true);
    chart->Move(button, 0, width - button, height - button);
}

void ctrlStdTrend::OnShow()
{
    // Showing the page runs the same first fill as RefreshView, and the answer is discarded.
    VARIANT_BOOL ignored = VARIANT_FALSE;
    RefreshView(&ignored);
}

void ctrlStdTrend::OnTerminate()
{
    // Releases every COM reference the page holds, so no slot or context outlives the page.
    EmptySlots();
    for (auto& applied : m_appliedSlots)
        applied.Reset();
    m_context.Reset();
}

void ctrlStdTrend::EmptySlots()
{
    for (auto& slot : m_slots)
        slot.Reset();
}

// --- Services of the page.

plat::CComPtr<IGuiContainer> ctrlStdTrend::GuiContainer() const
{
    plat::CComPtr<IGuiContainer> container;
    IDispatch* parent = Parent();
    // Fails with the type-mismatch run-time error when there is no parent or it lacks
    // IGuiContainer. FirstFill, SetStartMenu and get_Title call this only for that check.
    if (!parent || FAILED(parent->QueryInterface(IGuiContainer::kIid, container.OutVoid())) || !container)
        RaiseRuntimeError(kVbTypeMismatch);
    return container;
}

double ctrlStdTrend::PointTime()
{
    // Local wall-clock time, converted by the chart to whole seconds.
    const plat::SWallTime now = plat::CWallClock::NowLocal();
    const auto& at = now.fields;
    return m_chart.MakeTime(at.year, at.month, at.day, at.hour, at.minute, at.second);
}

void ctrlStdTrend::AppendPoint(LONG curve, ICDDVariable& variable)
{
    // An unavailable variable adds no point.
    if (!Is(WrapperRead(&variable, &ICDDVariable::get_Available)))
        return;
    const double value = plotwidgets::ScaledValue(variable);
    // A NaN value is plotted as 0 with the kInvalidPoint marker, which the chart shows as a gap.
    if (plotwidgets::IsNaN(value)) {
        m_chart.SetCurveValue(curve, 0);
        m_chart.SetCurveInvalid(curve, kInvalidPoint);
    } else {
        m_chart.SetCurveValue(curve, value);
    }
    m_chart.SetCurveTime(curve, PointTime());
}

bool ctrlStdTrend::PrivateDialogEnabled()
{
    // Enabled unless the offline store defines kPrivateDialogVariable with a long value of 0. It
    // is also enabled with no context or no such definition.
    if (!m_context)
        return true;
    const plat::CComPtr<IDDStatus> offline = StatusOf(*m_context, i_ddmaTOffline);
    const plat::CBstr name(kPrivateDialogVariable);
    plat::CComPtr<ICDDDefinition> definition;
    if (FAILED(offline->get_Definition(name.Get(), definition.Out())) || !definition)
        return true;
    const plat::CComPtr<ICDDVariable> variable =
        WrapperRead(ModelOf(*m_context).Get(), &IDDProcessingModel::get_Variable, i_ddmaTOffline, definition.Get());
    const plat::CComPtr<ICDDCommonVariant> value = WrapperRead(variable.Get(), &ICDDVariable::get_Value);
    return WrapperRead(value.Get(), &ICDDCommonVariant::get_Long) != 0;
}

// A new caption starts the curve anew on a fresh scale.
void ctrlStdTrend::ResetScale(LONG curve, const std::u16string& caption)
{
    // Scale numbers are curve + 1, because scale 0 means no scale. For example, curve 0 uses scale
    // 1.
    const LONG scale = curve + 1;
    m_chart.SetYScText(scale, caption);
    m_chart.SetYScRangeMin(scale, -kRangeLimit);
    m_chart.SetYScRangeMax(scale, kRangeLimit);
    m_chart.SetYScActualRangeMin(scale, 0);
    m_chart.SetYScActualRangeMax(scale, kShownMax);
}

void ctrlStdTrend::SetPageLanguage(std::u16string code)
{
    // The lookup happens before the code is moved into SetTextLanguage.
    const auto chartLanguage = kChartLanguages.find(code);
    plotwidgets::SetTextLanguage(std::move(code));
    // English is set first, then replaced for a known code, so an unknown code leaves the chart in
    // English.
    m_chart.SetUserLanguage(kEnglishLanguage);
    if (chartLanguage != kChartLanguages.end())
        m_chart.SetUserLanguage(chartLanguage->second);
}

// --- The first fill.

bool ctrlStdTrend::FirstFill()
{
    // Without a start menu there is nothing to fill, and this answers true. After the first fill
    // it answers false.
    if (m_startMenuName.empty())
        return true;
    if (m_filled)
        return false;
    // Set before any read, so a throw further down still counts as filled and later calls return
    // false.
    m_filled = true;
    GuiContainer();
    m_privateDialogs = PrivateDialogEnabled();
    for (const std::u16string_view name : {u"cmdAssignment", u"cmdConfig"})
        if (plat::CExtender* button = Controls().Item(name))
            button->SetEnabled(m_privateDialogs);
    m_chart.SetUserDialogEnabled(m_privateDialogs);
    for (LONG curve = 0; curve < kSlotCount; ++curve) {
        // Slots and curves are cleared even when there is no context to fill from.
        m_slots[curve].Reset();
        m_chart.ClearCurve(curve);
    }
    if (!m_context)
        return true;
    // The definition is looked up in the online store, and its menu is recalculated before
    // filling.
    const plat::CComPtr<ICDDDefinition> definition = DefinitionNamed(*m_context, i_ddmaTOnline, m_startMenuName);
    const plat::CComPtr<IDDProcessingModel> model = ModelOf(*m_context);
    const plat::CComPtr<ICDDMenu> menu =
        WrapperRead(model.Get(), &IDDProcessingModel::get_Menu, i_ddmaTOnline, definition.Get());
    const plat::CComPtr<ICDDMenu> recalculated =
        WrapperRead(model.Get(), &IDDProcessingModel::RecalcMenuObjects, i_ddmaTOnline, menu.Get());
    FillFromMenu(*recalculated);
    return true;
}

// The first six variable items take the slots in menu order; the other kinds take none.
void ctrlStdTrend::FillFromMenu(ICDDMenu& menu)
{
    const plat::CComPtr<ICDDMenuItemList> items = WrapperRead(&menu, &ICDDMenu::get_MenuItems);
    const LONG count = WrapperRead(items.Get(), &ICDDMenuItemList::get_Count);
    LONG curve = 0;
    // Stops at six curves or at the end of the list, whichever comes first.
    for (LONG index = 0; index < count && curve < kSlotCount; ++index) {
        const plat::CComPtr<ICDDMenuItem> item = WrapperRead(items.Get(), &ICDDMenuItemList::get_Item, index);
        if (!IsVariableDefinition(WrapperRead(item.Get(), &ICDDMenuItem::get_Definition).Get()))
            continue;
        const plat::CComPtr<ICDDVariable> variable = AsVariable(WrapperRead(item.Get(), &ICDDMenuItem::get_Object).Get());
        // A variable item without a variable object raises the object-not-set run-time error.
        if (!variable)
            RaiseRuntimeError(plat::kVbObjectNotSet);
        // Only valid variables get a scale. A scale of 0 also makes MarkShownCurvesInvalid skip
        // the curve.
        m_chart.SetCurveScale(curve, Is(WrapperRead(variable.Get(), &ICDDVariable::get_Validity)) ? curve + 1 : 0);
        const std::u16string description(WrapperRead(item.Get(), &ICDDMenuItem::get_Description).View());
        std::u16string caption;
        // A description becomes the translated curve text plus the unit part. Without one, the
        // definition's untranslated name is the curve text and TrendCaption gives the scale
        // caption.
        if (!description.empty()) {
            const std::u16string text = plotwidgets::TranslatedText(description);
            m_chart.SetCurveText(curve, text);
            caption = text + UnitPart(*variable);
        } else {
            const plat::CComPtr<ICDDDefinition> definition = WrapperRead(variable.Get(), &ICDDVariable::get_Definition);
            m_chart.SetCurveText(curve, WrapperRead(definition.Get(), &ICDDDefinition::get_Name).View());
            caption = TrendCaption(*variable);
        }
        ResetScale(curve, caption);
        AppendPoint(curve, *variable);
        // The slot keeps a copy of the variable. Its availability later tells CollectExpired when
        // the variable must be read again.
        m_slots[curve] = plotwidgets::VariableCopy(*variable);
        ++curve;
    }
    // Curves past the last variable item get no scale and an empty slot.
    for (; curve < kSlotCount; ++curve) {
        m_chart.SetCurveScale(curve, 0);
        m_slots[curve].Reset();
    }
}

// --- Points from read values.

void ctrlStdTrend::ShowVariable(i_enumDDAccessType access, ICDDObject* object)
{
    // Nothing is plotted while updates are locked or the device is offline, and objects read from
    // the offline store are ignored.
    if (m_lockUpdate || !m_online || !object)
        return;
    const plat::CComPtr<ICDDDefinition> shown = WrapperRead(object, &ICDDObject::get_Definition);
    if (!IsVariableDefinition(shown.Get()) || access == i_ddmaTOffline)
        return;
    // Every slot with the shown definition gets the point, so two curves of the same variable both
    // move.
    for (LONG curve = 0; curve < kSlotCount; ++curve) {
        ICDDVariable* slot = m_slots[curve].Get();
        if (!slot || !SameDefinition(WrapperRead(slot, &ICDDVariable::get_Definition).Get(), shown.Get()))
            continue;
        const plat::CComPtr<ICDDVariable> variable = AsVariable(object);
        if (!variable)
            RaiseRuntimeError(plat::kVbObjectNotSet);
        const std::u16string caption = TrendCaption(*variable);
        // A changed caption, for example a new unit, clears the curve's old points and resets its
        // scale before the new point.
        if (m_chart.YScText(curve + 1) != caption) {
            m_chart.ClearCurve(curve);
            ResetScale(curve, caption);
        }
        AppendPoint(curve, *variable);
        m_slots[curve] = plotwidgets::VariableCopy(*variable);
    }
}

// --- The refresh set.

// A slot's copy stands for the value read last: once its cache has expired
// (valid, no longer available) the variable is read again, with its unit variable.
void ctrlStdTrend::CollectExpired(ICDDDefinitionSet& definitions)
{
    for (const auto& slot : m_slots) {
        // Only slots that are valid but no longer available are collected. Empty, invalid or still
        // fresh slots add nothing.
        if (!slot || !Is(WrapperRead(slot.Get(), &ICDDVariable::get_Validity))
            || Is(WrapperRead(slot.Get(), &ICDDVariable::get_Available)))
            continue;
        const plat::CComPtr<ICDDDefinition> definition = WrapperRead(slot.Get(), &ICDDVariable::get_Definition);
        Check(definitions.Insert(definition.Get()));
        const plat::CComPtr<ICDDDefinition> unit = WrapperRead(slot.Get(), &ICDDVariable::get_UnitVariable);
        // The unit variable is inserted only when not yet in the set, for example when two slots
        // share one unit variable.
        if (unit && !Is(WrapperRead(&definitions, &ICDDDefinitionSet::IsInSet, unit.Get())))
            Check(definitions.Insert(unit.Get()));
    }
}

// Offline, each shown curve gets one gap point, not one per cycle.
void ctrlStdTrend::MarkShownCurvesInvalid()
{
    for (LONG curve = 0; curve < kSlotCount; ++curve) {
        // Curves without a scale, and curves already at kInvalidPoint, are skipped.
        if (m_chart.CurveScale(curve) == 0 || m_chart.CurveInvalid(curve) == kInvalidPoint)
            continue;
        m_chart.SetCurveInvalid(curve, kInvalidPoint);
        m_chart.SetCurveTime(curve, PointTime());
    }
}

// --- IDDGUI

HRESULT ctrlStdTrend::Initialize(IDDContext* context)
{
    return EntryPoint([&] {
        // The language is set first, so a failure while reading it leaves the context unset.
        SetPageLanguage(std::u16string(WrapperRead(context, &IDDContext::get_LanguageIdentifier).View()));
        m_context = context;
        const plat::CComPtr<IDDCommunication> communication = WrapperRead(context, &IDDContext::get_Communication);
        m_online = Is(WrapperRead(communication.Get(), &IDDCommunication::IsOnline));
    });
}

HRESULT ctrlStdTrend::QueryDisconnect(VARIANT_BOOL* result)
{
    // Always agrees to disconnect.
    return Answer(result, true);
}

HRESULT ctrlStdTrend::Disconnect(VARIANT_BOOL* result)
{
    // After this, FirstFill only clears the curves.
    m_context.Reset();
    return Answer(result, true);
}

HRESULT ctrlStdTrend::ShowObject(i_enumDDAccessType access, ICDDObject* object)
{
    return EntryPoint([&] { ShowVariable(access, object); });
}

HRESULT ctrlStdTrend::LockGUI()
{
    // Before the window exists, locking and unlocking do nothing.
    if (hWnd())
        EnableWindow(hWnd(), FALSE);
    return S_OK;
}

HRESULT ctrlStdTrend::UnlockGUI()
{
    if (hWnd())
        EnableWindow(hWnd(), TRUE);
    return S_OK;
}

HRESULT ctrlStdTrend::ShowUserMessage(i_enumDDMessageIcons, BSTR, BSTR, ICDDVariable*, BSTR, LONG,
                                      i_enumDDBuiltinResponses* result)
{
    // The response is set to 0 before the not-implemented error.
    if (result)
        *result = static_cast<i_enumDDBuiltinResponses>(0);
    return plat::RaiseError(E_NOTIMPL, plotwidgets::kPlotwidgetsSource, {});
}

HRESULT ctrlStdTrend::NotifyConnectionStatusChange(VARIANT_BOOL deviceOnline)
{
    // ShowVariable and CollectRefreshData read this flag.
    m_online = Is(deviceOnline);
    return S_OK;
}

HRESULT ctrlStdTrend::put_LanguageIdentifier(BSTR value)
{
    return EntryPoint([&] { SetPageLanguage(std::u16string(plat::BstrView(value))); });
}

HRESULT ctrlStdTrend::put_LockUpdate(VARIANT_BOOL value)
{
    // Only ShowVariable checks this lock.
    m_lockUpdate = Is(value);
    return S_OK;
}

HRESULT ctrlStdTrend::get_LockUpdate(VARIANT_BOOL* result)
{
    return Answer(result, m_lockUpdate);
}

HRESULT ctrlStdTrend::RefreshView(VARIANT_BOOL* result)
{
    // True when there is no start menu or the fill ran now; false after the first fill.
    return EntryPoint([&] { return Answer(result, FirstFill()); });
}

// --- IGUICtrl

HRESULT ctrlStdTrend::SetStartMenu(i_enumDDAccessType, BSTR menuName)
{
    return EntryPoint([&] {
        GuiContainer();
        // Runs the container check first, then requires a context.
        if (!m_context)
            RaiseRuntimeError(plat::kVbObjectNotSet);
        const std::u16string name(plat::BstrView(menuName));
        const plat::CComPtr<ICDDDefinition> definition = DefinitionNamed(*m_context, i_ddmaTOffline, name);
        plat::CComPtr<ICDDObject> object;
        // The menu must exist in the offline store, and its stored object must carry the same
        // definition. Otherwise the error names the definition, for example "DD-Object Main not
        // found".
        Check(StatusOf(*m_context, i_ddmaTOffline)->ReadObject(definition.Get(), object.Out()));
        const auto stored = object ? TryWrapperRead(object.Get(), &ICDDObject::get_Definition) : std::nullopt;
        if (!stored || !*stored || !SameDefinition(stored->Get(), definition.Get())) {
            const plat::CBstr defined = WrapperRead(definition.Get(), &ICDDDefinition::get_Name);
            throw plat::EAutomationError(E_NOTIMPL, kErrorSource, u"DD-Object " + std::u16string(defined.View()) +
                                                                      u" not found");
        }
        // The same name again does nothing more. A new name is stored and passed on to FirstFill.
        if (name == m_startMenuName)
            return;
        m_startMenuName = name;
        FirstFill();
    });
}

HRESULT ctrlStdTrend::get_Title(BSTR* result)
{
    return EntryPoint([&] {
        if (!result)
            return E_POINTER;
        GuiContainer();
        // The fallback is the quoted start-menu name, for example "Main" becomes "\"Main\"". It is
        // used when there is no context or the menu cannot be read.
        std::u16string title = u"\"" + m_startMenuName + u"\"";
        plat::TryStep([&] {
            if (!m_context)
                return;
            // The definition comes from the offline store, but the menu is read online.
            const plat::CComPtr<ICDDDefinition> definition =
                DefinitionNamed(*m_context, i_ddmaTOffline, m_startMenuName);
            const plat::CComPtr<ICDDMenu> menu = WrapperRead(ModelOf(*m_context).Get(), &IDDProcessingModel::get_Menu,
                                                             i_ddmaTOnline, definition.Get());
            title = plotwidgets::TranslatedText(WrapperRead(menu.Get(), &ICDDMenu::get_Label).View());
        });
        *result = plat::AllocBstr(title);
        return S_OK;
    });
}

HRESULT ctrlStdTrend::put_Title(BSTR)
{
    // The title can only be read.
    return plat::RaiseError(E_NOTIMPL, plotwidgets::kPlotwidgetsSource, {});
}

HRESULT ctrlStdTrend::CollectRefreshData(ICDDDefinitionSet* definitions)
{
    return EntryPoint([&] {
        // Offline, the set is left as is (it may even be null) and each shown curve gets one gap
        // point.
        if (!m_online) {
            MarkShownCurvesInvalid();
            return;
        }
        // Online, a null set raises the object-not-set run-time error.
        if (!definitions)
            RaiseRuntimeError(plat::kVbObjectNotSet);
        CollectExpired(*definitions);
    });
}

HRESULT ctrlStdTrend::get_ActionType(enumGuiActions* result)
{
    if (!result)
        return E_POINTER;
    *result = m_actionType;
    return S_OK;
}

HRESULT ctrlStdTrend::put_ActionType(enumGuiActions value)
{
    m_actionType = value;
    return S_OK;
}

HRESULT ctrlStdTrend::get_IsOnline(VARIANT_BOOL* result)
{
    // Reports the flag kept by Initialize and NotifyConnectionStatusChange.
    return Answer(result, m_online);
}
