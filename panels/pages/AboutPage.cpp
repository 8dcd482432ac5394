/*
 * Builds and runs the About page of a DTM function as an ActiveX-style user control.
 * OnWindowCreated lays out a white band, four pictures, labels, six locked text boxes and two
 * lines from the twip tables below, and the page keeps its design size from then on. Init reads
 * the function id from the call document, asks the DTM to accept the function, and only then holds
 * the DTM and calls Fill. Fill finds each control by name and sets it from a fresh
 * clsDTMInformation, so it works only after the controls exist. PrepareToRelease reads the core's
 * active modal function id to decide whether to warn or to release.
 */
#include "panels/pages/AboutPage.h"

#include "core/com/HostInterfaces.h"
#include "core/com/InformationInterfaces.h"
#include "core/com/ProcessingModelInterfaces.h"
#include "core/com/ResourceProvider.h"
#include "core/text/StringConstants.h"
#include "host/documents/StringUtil.h"
#include "host/documents/WrapperRead.h"
#include "hostkit/HostkitLib.h"
#include "panels/host/ChildControls.h"
#include "panels/host/ContainerSettings.h"
#include "panels/pages/DTMInformation.h"
#include "panels/pages/TextLanguage.h"
#include "platform/base/CodePage.h"
#include "platform/base/FilePath.h"
#include "platform/com/AutomationError.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/ComErrors.h"
#include "platform/fdt/DtmEvents.h"
#include "platform/ui/ModuleResources.h"
#include "platform/ui/ScreenUnits.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/Extender.h"
#include "platform/ui/host/Image.h"
#include "platform/ui/host/Label.h"
#include "platform/ui/host/LineControl.h"
#include "platform/ui/host/Shape.h"
#include "platform/ui/host/TextBox.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <tuple>
#include <utility>

using hostpanels::kControlSource;

namespace {

// Interface id that the page's dispatch table is published under.
constexpr IID kDefaultIid = plat::MakeGuid("A61E6EC5-D26D-4EBF-A2E8-3FAC8356D0C7");
// Name of the core definition whose offline value holds the id of the modal function that runs.
constexpr char16_t kActiveModalFunctionIdName[] = u"__KVX__ACTIVEMODALFUNCTIONID";
// Replaced in the standard modal-function text by that function's label.
constexpr char16_t kTitlePlaceholder[] = u"%TITLE%";
constexpr char16_t kWarningTitle[] = u"Warning";
// Passed as the delay argument of ShowUserMessage.
constexpr LONG kMessageWithoutDelay = -1;
constexpr char16_t kFunctionIdAttribute[] = u"func:functionId";
constexpr OLE_COLOR kWhite = 0x00FFFFFF;

// Values handed to CLabel::SetAlignment; kRightAligned also helps WidenLabelsToTheirText pick out
// the heads.
constexpr LONG kLeftAligned = 0;
constexpr LONG kRightAligned = 1;
constexpr LONG kCentred = 2;

// Design places in twips: left, top, width, height.
struct SPlace {
    // Values are in twips, the page's scale; the container converts them.
    double left, top, width, height;
};

struct SFont {
    const char16_t* face;
    float points;
    bool bold;
};
// Zero points makes ApplyFont leave a label's font untouched. A null face keeps the label's
// current face. The heads are recognised by exactly this font.
constexpr SFont kPageFont{nullptr, 0, false};
constexpr SFont kTitleFont{u"Arial", 9.75f, true};
constexpr SFont kHeadFont{nullptr, 8.25f, true};
constexpr SFont kEngineFont{u"Arial", 12.0f, true};
constexpr SFont kEngineVersionHeadFont{u"Arial", 9.75f, false};
constexpr SFont kEngineVersionFont{u"Arial", 9.75f, true};

struct SLabel {
    const char16_t* name;
    SPlace place;
    LONG alignment;
    SFont font;
    // The text the page is designed with; the headed labels and lblGenerated
    // get theirs in the page language at every fill.
    const char16_t* caption;
};

// The left edge of the heads beside the device's icons.
constexpr double kHeadsLeft = 720;

// Labels are created in this order. The six right-aligned entries with kPageFont are the heads
// that widen leftwards; Label2 is right-aligned too, but its Arial face excludes it.
constexpr std::array<SLabel, 13> kLabels{{
    {ctrlAbout::kTitleLabel, {240, 240, 1575, 255}, kLeftAligned, kTitleFont, u"FDT 1.2 DTM"},
    {ctrlAbout::kDeviceLabel, {720, 870, 1575, 255}, kRightAligned, kPageFont, u"Device:"},
    {ctrlAbout::kDescriptionLabel, {2400, 1230, 3855, 255}, kLeftAligned, kPageFont, u""},
    {ctrlAbout::kManufacturerLabel, {720, 1590, 1575, 255}, kRightAligned, kPageFont, u"Manufacturer:"},
    {ctrlAbout::kVersionLabel, {720, 1950, 1575, 255}, kRightAligned, kPageFont, u"Version:"},
    {ctrlAbout::kDDVersionLabel, {120, 2310, 2175, 255}, kRightAligned, kPageFont, u"Device Description Version:"},
    {ctrlAbout::kInstallPathLabel, {120, 2880, 2655, 255}, kLeftAligned, kHeadFont, u"Install Path:"},
    {ctrlAbout::kStandardCodeLabel, {120, 3270, 2175, 255}, kRightAligned, kPageFont, u"StandardCode:"},
    {ctrlAbout::kDevCodeLabel, {120, 3630, 2175, 255}, kRightAligned, kPageFont, u"Device Code:"},
    {ctrlAbout::kGeneratedLabel, {1200, 4230, 4455, 255}, kCentred, kPageFont,
     u"This DTM was automatically generated with"},
    {ctrlAbout::kEngineLabel, {1200, 4560, 4335, 255}, kCentred, kEngineFont, u"PROFIBUS DTM engine"},
    {ctrlAbout::kEngineVersionHead, {1200, 4920, 1575, 255}, kRightAligned, kEngineVersionHeadFont, u"Version:"},
    // Label3's text is this library's version (below).
    {ctrlAbout::kEngineVersionLabel, {2880, 4920, 2295, 255}, kLeftAligned, kEngineVersionFont, u""},
}};

// The fields, top to bottom: their tab order.
struct SField {
    const char16_t* name;
    SPlace place;
};
// Tab indexes follow this order: txtDevice gets 1 and txtDevCode gets 6.
constexpr std::array<SField, 6> kFields{{
    {ctrlAbout::kDeviceText, {2400, 840, 4215, 285}},
    {ctrlAbout::kManufacturerText, {2400, 1560, 4215, 285}},
    {ctrlAbout::kVersionText, {2400, 1920, 4215, 285}},
    {ctrlAbout::kDDVersionText, {2400, 2280, 4215, 285}},
    {ctrlAbout::kStandardCodeText, {2400, 3240, 4215, 285}},
    {ctrlAbout::kDevCodeText, {2400, 3600, 4215, 285}},
}};

// The headed labels: a standard text and ":".
struct SHeadedLabel {
    const char16_t* name;
    std::int32_t text;
};
// Each number is an id of the core's standard strings, cast to enumStringConstants in PageText.
constexpr std::array<SHeadedLabel, 7> kHeadedLabels{{
    {ctrlAbout::kDeviceLabel, 21504},
    {ctrlAbout::kManufacturerLabel, 21505},
    {ctrlAbout::kVersionLabel, 21506},
    {ctrlAbout::kDDVersionLabel, 21507},
    {ctrlAbout::kInstallPathLabel, 21508},
    {ctrlAbout::kStandardCodeLabel, 21509},
    {ctrlAbout::kDevCodeLabel, 21510},
}};
constexpr std::int32_t kGeneratedText = 21511;

constexpr SPlace kHeaderBandPlace{120, 120, 6495, 495};
constexpr SPlace kDeviceIconPlace{120, 720, 480, 480};
constexpr SPlace kManufacturerIconPlace{120, 1440, 480, 480};
constexpr SPlace kLeftPicturePlace{120, 4200, 960, 960};
constexpr SPlace kRightPicturePlace{5640, 4200, 960, 960};
// Both horizontal lines span from 120 to 6600 twips; only their tops differ.
constexpr double kLineLeft = 120;
constexpr double kLineRight = 6600;
constexpr double kUpperLineTop = 2760;
constexpr double kLowerLineTop = 4080;

plat::CExtender* AddAt(plat::CControlCollection& controls, const char16_t* kind, std::u16string_view name,
                       const SPlace& place)
{
    return controls.AddShown(kind, name, place.left, place.top, place.width, place.height);
}

void ApplyFont(plat::CLabel& label, const SFont& font)
{
    // A zero size keeps the label's whole font, weight included.
    if (!font.points)
        return;
    plat::CFontSpec spec = label.Font();
    if (font.face)
        spec.face = font.face;
    spec.pointSize = font.points;
    // 700 and 400 are the usual bold and normal font weights.
    spec.weight = font.bold ? 700 : 400;
    label.SetFont(spec);
}

// An icon resource of this module as a picture; null when the module lacks it.
plat::CComPtr<IPictureDisp> ResourceIcon(WORD id)
{
    const std::span<const std::uint8_t> bytes =
        plat::CModuleResources::Instance().Find(plat::ThisModuleInstance(), plat::EResourceType::Icon, id);
    plat::CComPtr<IPictureDisp> picture;
    // A missing resource gives an empty span and leaves the picture null.
    if (!bytes.empty())
        plat::PictureFromFileBytes(bytes, picture.Out());
    return picture;
}

std::int32_t DesignPixels(std::int32_t twips)
{
    // Rounds to the nearest pixel. At 96 dots per inch (15 twips per pixel), the design width 6765
    // becomes 451.
    return static_cast<std::int32_t>(std::lround(plat::TwipsToPixels(twips)));
}

[[noreturn]] void RaiseNoContext()
{
    // Thrown by RunInit and DtmContext when the DTM does not offer IContextProvider.
    throw plat::EAutomationError(E_NOINTERFACE, kControlSource, u"The DTM offers no device context.");
}

} // namespace

const plat::CDispatchTable& ctrlAbout::DispatchTable()
{
    // A function-local static, built once at the first call and shared by all instances.
    static const plat::CDispatchTable table(kDefaultIid, u"_ctrlAbout", {});
    return table;
}

const plat::SClassEntry& ctrlAbout::ClassEntry()
{
    static const plat::SClassEntry entry{
        .clsid = plat::MakeGuid("AB3898F8-8C42-49A4-BFE9-C6F2D0120472"),
        .progId = kProgId,
        .versionedProgId = u"Hostpanels.ctrlAbout.1",
        .description = u"ctrlAbout Control",
        .create = &plat::CreateInstanceOf<ctrlAbout>,
    };
    return entry;
}

std::u16string ctrlAbout::ReadFunctionIdText(std::u16string_view functionCall)
{
    // Apostrophes become double quotes so single- and double-quoted attributes read alike. For
    // example, func:functionId='42' yields "42".
    std::u16string text(functionCall);
    for (char16_t& c : text)
        if (c == u'\'')
            c = u'"';
    STRING_UTIL_NextToken(text, kFunctionIdAttribute);
    STRING_UTIL_NextToken(text, u"=");
    STRING_UTIL_NextToken(text, u"\"");
    return STRING_UTIL_NextToken(text, u"\"");
}

std::optional<std::int32_t> ctrlAbout::ReadFunctionId(std::u16string_view functionCall)
{
    const std::u16string text = ReadFunctionIdText(functionCall);
    if (text.empty())
        return std::nullopt;
    // LOCALE_INVARIANT makes the parse independent of the user's locale. Non-numeric text, or a
    // value outside 32 bits, fails the conversion and gives no id.
    plat::CVariant source(std::u16string_view{text});
    plat::CVariant number;
    if (FAILED(VariantChangeTypeEx(&number, &source, LOCALE_INVARIANT, 0, VT_I4)))
        return std::nullopt;
    return number.lVal;
}

// The core's own text provider, made here rather than looked up by name:
// the page's texts must not depend on what the frame registered.
ctrlAbout::ctrlAbout() : m_resources(plat::CreateComObject<ResourceProvider>().Get()) {}

ctrlAbout::~ctrlAbout() = default;

void* ctrlAbout::FindInterface(REFIID iid)
{
    // These three interfaces are added by this class; every other id falls through to the base
    // control.
    if (iid == IDDGUI::kIid)
        return static_cast<IDDGUI*>(this);
    if (iid == IGuiContainer::kIid)
        return static_cast<IGuiContainer*>(this);
    if (iid == IDtmActiveXControl::kIid)
        return static_cast<IDtmActiveXControl*>(this);
    return CControl::FindInterface(iid);
}

// ---- the controls ----------------------------------------------------------

void ctrlAbout::OnWindowCreated()
{
    // The controls must exist before their tab order is set; the size is fixed last, after they
    // are placed.
    AddControls();
    SetTabOrder();
    KeepDesignSize();
}

void ctrlAbout::OnResize()
{
    KeepDesignSize();
}

// The container may place the page at any size: the page puts its own back.
void ctrlAbout::KeepDesignSize()
{
    // Design twips become pixels and are compared with the outer window size. The early return
    // ends the loop this would otherwise start, because a resize calls OnResize, which calls this
    // again.
    const std::int32_t width = DesignPixels(m_width);
    const std::int32_t height = DesignPixels(m_height);
    RECT outer{};
    GetWindowRect(hWnd(), &outer);
    if (outer.right - outer.left == width && outer.bottom - outer.top == height)
        return;
    // Inside a container, the size is set through the extender in the container's scale units. If
    // setting the width fails, the height is left as it is.
    if (auto* extender = dynamic_cast<plat::CExtender*>(Extender()); extender && extender->PlacedIn()) {
        plat::CScaleFace& scale = extender->PlacedIn()->ContainerScale();
        if (SUCCEEDED(extender->SetWidth(scale.WidthFromPixels(width))))
            extender->SetHeight(scale.HeightFromPixels(height));
        return;
    }
    // Without a placed extender the window is sized directly, keeping its position and z-order.
    SetWindowPos(hWnd(), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void ctrlAbout::AddControls()
{
    plat::CExtender* band = AddAt(Controls(), plat::CShape::kKind, kHeaderBand, kHeaderBandPlace);
    if (auto* shape = plat::ControlOf<plat::CShape>(band)) {
        shape->SetFillStyle(plat::CShape::vbFSSolid);
        shape->SetFillColor(kWhite);
    }
    AddPictures();
    AddLabels();
    AddFields();
    // Each line is created with zero size and then given its two ends, a horizontal stroke at
    // `top`.
    for (const auto& [name, top] : {std::pair{kUpperLine, kUpperLineTop}, std::pair{kLowerLine, kLowerLineTop}}) {
        plat::CExtender* line = Controls().AddShown(plat::CLineControl::kKind, name, 0, 0, 0, 0);
        if (auto* control = plat::ControlOf<plat::CLineControl>(line))
            control->SetEnds(kLineLeft, top, kLineRight, top);
    }
}

void ctrlAbout::AddPictures()
{
    // The two icons come from this module's icon resources and the two pictures from
    // hostpanels::ResourcePicture; a null picture is still passed to SetPicture.
    const std::array<std::tuple<const char16_t*, SPlace, plat::CComPtr<IPictureDisp>>, 4> pictures{{
        {kDeviceIcon, kDeviceIconPlace, ResourceIcon(kDefaultDeviceIcon)},
        {kManufacturerIcon, kManufacturerIconPlace, ResourceIcon(kDefaultManufacturerIcon)},
        {kLeftPicture, kLeftPicturePlace, hostpanels::ResourcePicture(kLeftPictureBitmap)},
        {kRightPicture, kRightPicturePlace, hostpanels::ResourcePicture(kRightPictureBitmap)},
    }};
    for (const auto& [name, place, picture] : pictures) {
        auto* image = plat::ControlOf<plat::CImage>(AddAt(Controls(), plat::CImage::kKind, name, place));
        if (!image)
            continue;
        // An icon file of another size keeps the design place.
        image->SetStretch(true);
        image->SetPicture(picture.Get());
    }
}

void ctrlAbout::AddLabels()
{
    for (const SLabel& entry : kLabels) {
        auto* label = plat::ControlOf<plat::CLabel>(AddAt(Controls(), plat::CLabel::kKind, entry.name, entry.place));
        if (!label)
            continue;
        // BackStyle 0 lets the white band and the page show through the label.
        label->SetBackStyle(0);
        label->SetAlignment(entry.alignment);
        ApplyFont(*label, entry.font);
        label->SetCaption(entry.caption);
    }
    // Label3 gets this library's version once, at creation; Fill never changes it.
    SetCaption(kEngineVersionLabel, clsDTMInformation::OwnVersion());
    // Runs now for the design captions, and again after SetHeadedLabels replaces them.
    WidenLabelsToTheirText();
}

// Labels grow to their text, so that they read whole: a right-aligned head
// to the left, as far as the page's edge; the device's description, which
// stands under the device's field, to that field's right edge and then to
// the left, as far as the heads' column.
void ctrlAbout::WidenLabelsToTheirText()
{
    const SPlace& deviceField = kFields.front().place;
    for (const SLabel& entry : kLabels) {
        // Heads get left limit 0 and their design right edge as right limit, so they can only grow
        // leftwards. The description, at 2400 to 6255, may grow right to 6615 (the device field's
        // right edge) and then left to 720.
        const bool head = entry.alignment == kRightAligned && !entry.font.face && entry.font.points == 0;
        if (head)
            WidenToText(entry.name, entry.place.left, entry.place.left + entry.place.width, 0,
                        entry.place.left + entry.place.width);
        else if (std::u16string_view(entry.name) == kDescriptionLabel)
            WidenToText(entry.name, entry.place.left, entry.place.left + entry.place.width, kHeadsLeft,
                        deviceField.left + deviceField.width);
    }
}

void ctrlAbout::WidenToText(const char16_t* name, double left, double right, double leftLimit, double rightLimit)
{
    plat::CExtender* label = Controls().Item(name);
    const auto* control = plat::ControlOf<plat::CLabel>(label);
    if (!control)
        return;
    // Rounded up so the text never falls short by a fraction of a twip.
    const double needed = std::ceil(Scale().TextWidth(plat::CLabel::ShownCaption(control->Caption())));
    // A head at 720 to 2295 needing 2000 keeps its right edge 2295 and moves left to 295. Needing
    // 3000, it stops at 0 and the text stays longer than the label. The description needing 4500
    // gets right 6615 and left 2115. Needing 1000, it keeps its design 2400 to 6255.
    const double newRight = std::max(right, std::min(rightLimit, left + needed));
    // std::clamp needs leftLimit <= left, which holds for both callers (0 and 720 against lefts of
    // 120 and up). Widening starts from the design edges in kLabels, not the current ones, so
    // repeated fills never accumulate growth.
    const double newLeft = std::clamp(newRight - needed, leftLimit, left);
    // Only the horizontal extent changes; top and height stay as they are.
    label->Move(newLeft, label->Top(), newRight - newLeft, label->Height());
}

void ctrlAbout::AddFields()
{
    // Locked boxes can be selected and copied, but not edited.
    for (const SField& entry : kFields)
        if (auto* field = plat::ControlOf<plat::CTextBox>(AddAt(Controls(), plat::CTextBox::kKind, entry.name,
                                                                entry.place)))
            field->SetLocked(true);
}

void ctrlAbout::SetTabOrder()
{
    // Indexes start at 1; a missing field is skipped without using up an index.
    int index = 1;
    for (const SField& entry : kFields)
        if (plat::CExtender* field = Controls().Item(entry.name))
            field->SetTabIndex(index++);
}

void ctrlAbout::SetCaption(std::u16string_view label, std::u16string caption)
{
    // The three setters do nothing when no control has that name or it is of another kind.
    if (auto* control = plat::ControlOf<plat::CLabel>(Controls().Item(label)))
        control->SetCaption(std::move(caption));
}

void ctrlAbout::SetText(std::u16string_view field, std::u16string text)
{
    if (auto* control = plat::ControlOf<plat::CTextBox>(Controls().Item(field)))
        control->SetText(std::move(text));
}

void ctrlAbout::SetPicture(std::u16string_view image, IPictureDisp* picture)
{
    if (auto* control = plat::ControlOf<plat::CImage>(Controls().Item(image)))
        control->SetPicture(picture);
}

// ---- IDtmActiveXControl ----------------------------------------------------

HRESULT ctrlAbout::Init(BSTR invokeId, BSTR functionCall, IDtm* dtm, VARIANT_BOOL* result)
{
    // The result is False before any work, so a throw or refusal inside the entry point leaves
    // False.
    if (!result)
        return E_POINTER;
    *result = VARIANT_FALSE;
    return plat::AutomationEntryPoint(kControlSource, [&] {
        if (RunInit(std::u16string(plat::BstrView(invokeId)), plat::BstrView(functionCall), dtm))
            *result = VARIANT_TRUE;
    });
}

// The DTM is held only once it accepted the function: a page it refused
// must not release the function for the page that holds it.
bool ctrlAbout::RunInit(std::u16string invokeId, std::u16string_view functionCall, IDtm* dtm)
{
    // A null DTM or an unreadable function id refuses without keeping anything.
    if (!dtm)
        return false;
    const std::optional<std::int32_t> functionId = ReadFunctionId(functionCall);
    if (!functionId)
        return false;
    // The id and invoke id are kept before the DTM is asked, so FunctionId() reports them even for
    // a refused page.
    m_functionId = *functionId;
    m_invokeId = std::move(invokeId);
    const plat::CComPtr<IContextProvider> provider = plat::CComPtr<IDtm>(dtm).As<IContextProvider>();
    if (!provider)
        RaiseNoContext();
    const plat::CComPtr<IDDContext> context = WrapperRead(provider.Get(), &IContextProvider::get_ContextObject);
    // The page language comes from the core's context; PageText filters standard texts by it.
    m_language = WrapperRead(context.Get(), &IDDContext::get_LanguageIdentifier).Text();
    // The DTM is asked for kAboutFunctionId, not for the id read from the document. A DTM without
    // IActiveXCallBack is not asked, and the page counts as accepted.
    if (const plat::CComPtr<IActiveXCallBack> callBack = plat::CComPtr<IDtm>(dtm).As<IActiveXCallBack>()) {
        LONG aboutFunction = kAboutFunctionId;
        VARIANT_BOOL accepted = VARIANT_FALSE;
        plat::ThrowIfFailed(callBack->ActiveXControlInit(&aboutFunction, &accepted));
        if (accepted == VARIANT_FALSE)
            return false;
    }
    // Set only after acceptance, because Fill and the release path both depend on m_dtm.
    m_dtm = dtm;
    if (const plat::CComPtr<IGUIContCallBack> callBack = m_dtm.As<IGUIContCallBack>())
        plat::ThrowIfFailed(callBack->OnActiveXControlInit(plat::CBstr(m_invokeId).Get()));
    Fill();
    return true;
}

HRESULT ctrlAbout::PrepareToRelease(VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    *result = VARIANT_FALSE;
    return plat::AutomationEntryPoint(kControlSource, [&] {
        if (RunPrepareToRelease())
            *result = VARIANT_TRUE;
    });
}

bool ctrlAbout::RunPrepareToRelease()
{
    // An unbound page answers True at once and notifies no one.
    if (!m_dtm)
        return true;
    if (const plat::CComPtr<IContextProvider> provider = m_dtm.As<IContextProvider>()) {
        const plat::CComPtr<IDDContext> context = WrapperRead(provider.Get(), &IContextProvider::get_ContextObject);
        // A missing context, or no modal function, gives 0. The page's own function id does not
        // block its release.
        const std::int32_t modal = context ? ActiveModalFunctionId(*context) : 0;
        if (modal != 0 && modal != m_functionId) {
            WarnOfModalFunction(*context, modal);
            return false;
        }
    }
    // ReleaseFromDtm reads the parent container through IFdtModelProvider, so it runs only when
    // the DTM offers it.
    if (m_dtm.As<IFdtModelProvider>())
        ReleaseFromDtm();
    return true;
}

std::int32_t ctrlAbout::ActiveModalFunctionId(IDDContext& context)
{
    // The modal id is read in offline mode; a DTM without that definition gives 0.
    const plat::CComPtr<IDDStatus> status = WrapperRead(&context, &IDDContext::get_Status, i_ddmaTOffline);
    const plat::CComPtr<ICDDDefinition> definition =
        WrapperRead(status.Get(), &IDDStatus::get_Definition, plat::CBstr(kActiveModalFunctionIdName).Get());
    if (!definition)
        return 0;
    const plat::CComPtr<IDDProcessingModel> model = WrapperRead(&context, &IDDContext::get_ProcessingModel);
    plat::CComPtr<ICDDVariable> variable;
    // A failed lookup or a null variable gives 0; a value that cannot become a 32-bit number
    // throws below.
    if (FAILED(model->get_Variable(i_ddmaTOffline, definition.Get(), variable.Out())) || !variable)
        return 0;
    const plat::CComPtr<ICDDCommonVariant> value = WrapperRead(variable.Get(), &ICDDVariable::get_Value);
    const plat::CVariant stored = WrapperRead(value.Get(), &ICDDCommonVariant::get_ValueAsVariant);
    plat::CVariant number;
    plat::ThrowIfFailed(VariantChangeType(&number, &stored, 0, VT_I4));
    return number.lVal;
}

void ctrlAbout::WarnOfModalFunction(IDDContext& context, std::int32_t functionId)
{
    const plat::CComPtr<IDDInformation> information = WrapperRead(&context, &IDDContext::get_Information);
    const plat::CBstr folder = WrapperRead(information.Get(), &IDDInformation::get_DataPath);
    // The modal function's label comes from the DTM's data folder; when none is found, an empty
    // label is translated and used.
    const std::u16string label =
        hostpanels::TranslatedText(hostpanels::FileUtil_GetModalGuiLabel(folder.View(), functionId).value_or(u""));
    // Every "%TITLE%" in the standard text becomes the label.
    const std::u16string text = STRING_UTIL_ReplaceAll(hostpanels::StdText(idModalFunction), kTitlePlaceholder, label);
    const plat::CComPtr<IDDGUI> messages = WrapperRead(&context, &IDDContext::get_DDDTMGUI);
    i_enumDDBuiltinResponses answer = i_BI_SUCCESS;
    // The user's answer is not used; the warning only informs.
    plat::ThrowIfFailed(messages->ShowUserMessage(i_ddmIExclamation, plat::CBstr(kWarningTitle).Get(),
                                                  plat::CBstr(text).Get(), nullptr, plat::CBstr(u"").Get(),
                                                  kMessageWithoutDelay, &answer));
}

void ctrlAbout::ReleaseFromDtm()
{
    // Converted once and used by both notifications below.
    const plat::CBstr invokeId(m_invokeId);
    if (const plat::CComPtr<IActiveXCallBack> callBack = m_dtm.As<IActiveXCallBack>()) {
        LONG aboutFunction = kAboutFunctionId;
        VARIANT_BOOL released = VARIANT_FALSE;
        // The DTM's `released` answer is not checked.
        plat::ThrowIfFailed(callBack->ActiveXControlRelease(&aboutFunction, &released));
    }
    // The page closes whatever the DTM makes of it.
    if (const plat::CComPtr<IGUIContCallBack> callBack = m_dtm.As<IGUIContCallBack>())
        callBack->OnActiveXControlTerminate(invokeId.Get());
    plat::CComPtr<IFdtContainer> container;
    plat::ThrowIfFailed(m_dtm.As<IFdtModelProvider>()->get_ParentContainer(container.Out()));
    // Without a parent container, or one without IDtmEvents, no closing event is sent.
    if (const plat::CComPtr<IDtmEvents> events = container ? container.As<IDtmEvents>() : nullptr)
        plat::ThrowIfFailed(events->OnApplicationClosed(invokeId.Get()));
    // Cleared last, so a throw from an earlier step leaves the DTM held.
    m_dtm = nullptr;
}

plat::CComPtr<IDDContext> ctrlAbout::DtmContext()
{
    const plat::CComPtr<IContextProvider> provider = m_dtm.As<IContextProvider>();
    if (!provider)
        RaiseNoContext();
    return WrapperRead(provider.Get(), &IContextProvider::get_ContextObject);
}

// ---- filling ---------------------------------------------------------------

void ctrlAbout::Fill()
{
    // An unbound page is not filled: a language set before Init is only stored.
    if (!m_dtm)
        return;
    const plat::CComPtr<IDDContext> context = DtmContext();
    clsDTMInformation information;
    // Made afresh at every fill, so each refresh reads current facts.
    information.Init(context.Get());
    information.ReadDTMInformation();
    // A null icon leaves the picture already shown.
    if (information.DeviceIcon())
        SetPicture(kDeviceIcon, information.DeviceIcon());
    // Icon files are tried after the information's icons, so a file that loads replaces them.
    LoadIcons(WrapperRead(information.info(), &IDDInformation::get_ServerName).View());
    SetText(kDeviceText, information.DeviceName());
    // The description is shown in this library's text language, not the page's.
    SetCaption(kDescriptionLabel, hostpanels::TranslatedText(information.DeviceDescription()));
    if (information.ManufacturerIcon())
        SetPicture(kManufacturerIcon, information.ManufacturerIcon());
    SetText(kManufacturerText, information.ManufacturerName());
    SetText(kVersionText, information.FullVersion());
    SetText(kDDVersionText, information.DDVersion());
    SetText(kStandardCodeText, information.StandardCodePath());
    SetText(kDevCodeText, information.DevCodePath());
    SetHeadedLabels();
}

// A file that does not load leaves the picture shown before.
void ctrlAbout::LoadIcons(std::u16string_view serverName)
{
    // A server name without a dot tries no files.
    if (serverName.find(u'.') == std::u16string_view::npos)
        return;
    const std::string folder = plat::Utf16ToUtf8(clsDTMInformation::CutServerName(serverName));
    for (const auto& [image, file] : {std::pair{kDeviceIcon, kDeviceIconFile},
                                      std::pair{kManufacturerIcon, kManufacturerIconFile}}) {
        const std::u16string path = plat::Utf8ToUtf16(plat::JoinPath(folder, plat::Utf16ToUtf8(file)));
        plat::CComPtr<IPictureDisp> picture;
        if (SUCCEEDED(plat::LoadPicture(path, picture.Out())) && picture)
            SetPicture(image, picture.Get());
    }
}

void ctrlAbout::SetHeadedLabels()
{
    // Each head gets the page-language text followed by ":". The labels are widened again because
    // the new texts may be longer than the design ones.
    for (const SHeadedLabel& entry : kHeadedLabels)
        SetCaption(entry.name, PageText(entry.text) + u":");
    SetCaption(kGeneratedLabel, PageText(kGeneratedText));
    WidenLabelsToTheirText();
}

std::u16string ctrlAbout::PageText(std::int32_t id)
{
    plat::CBstr text;
    // Both calls throw on failure, so one missing text fails the whole fill.
    plat::ThrowIfFailed(m_resources->LoadStdString(static_cast<enumStringConstants>(id), text.Out()));
    plat::CBstr filtered;
    // Reduces the standard text to the page language held in m_language.
    plat::ThrowIfFailed(m_resources->FilterLanguageText(text.Get(), plat::CBstr(m_language).Get(), filtered.Out()));
    return filtered.Text();
}

// ---- IDDGUI and IGuiContainer ---------------------------------------------

HRESULT ctrlAbout::ShowUserMessage(i_enumDDMessageIcons, BSTR, BSTR, ICDDVariable*, BSTR, LONG,
                                   i_enumDDBuiltinResponses* result)
{
    // Always answers success without showing anything.
    if (!result)
        return E_POINTER;
    *result = i_BI_SUCCESS;
    return S_OK;
}

HRESULT ctrlAbout::put_LanguageIdentifier(BSTR value)
{
    return plat::AutomationEntryPoint(kControlSource, [&] {
        // The same language triggers no refill.
        if (plat::BstrView(value) == m_language)
            return;
        m_language = plat::BstrView(value);
        Fill();
    });
}

HRESULT ctrlAbout::RefreshView(VARIANT_BOOL* result)
{
    if (!result)
        return E_POINTER;
    *result = VARIANT_FALSE;
    // The result stays False even after a successful fill.
    return plat::AutomationEntryPoint(kControlSource, [&] { Fill(); });
}

HRESULT ctrlAbout::get_BottomBarStyle(i_enumBottomBarStyle* style)
{
    if (!style)
        return E_POINTER;
    *style = i_bbsNone;
    return S_OK;
}
