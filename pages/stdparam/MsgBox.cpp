/*
 * clsMsgBox, a scriptable class that shows a message box inside a page: a KVXDisplay panel added
 * to the caller's control collection, holding a prompt row, an optional input row bound to an
 * input variable, and OK and Cancel buttons. CreateMsgBox stores its arguments and Build creates
 * and lays out the panel; HoldDisplay hooks the panel's events to OnDisplayEvent, which turns
 * clicks, keys and close into answers and raises ButtonClick on every advised sink.
 * DisableControls and EnableControls form a pair around the box's lifetime through the list of
 * disabled names, and RemoveBox also re-enables. m_display being set is what IsActive, Place and
 * the event handlers test. WrapText sizes the prompt.
 */
#include "pages/stdparam/MsgBox.h"

#include "core/text/StringConstants.h"
#include "host/documents/WrapperRead.h"
#include "pages/PlotwidgetsError.h"
#include "pages/TextLanguage.h"
#include "pages/stdparam/FillParamRow.h"
#include "pages/stdparam/LateBound.h"
#include "pages/stdparam/PageBuilders.h"
#include "pages/stdparam/RowWriteBack.h"
#include "pages/stdparam/ToolsModule.h"
#include "platform/base/CodePage.h"
#include "platform/com/AutomationError.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassFactory.h"
#include "platform/com/VbConvert.h"
#include "platform/ui/Windowing.h"
#include "platform/ui/host/EventInfo.h"
#include "platform/ui/host/Extender.h"
#include "widgets/edit/FieldwidgetsLib.h"

#include <algorithm>
#include <cmath>

using plat::CVariant;
using stdparam::CallForObject;
using stdparam::CallMethod;
using stdparam::GetLong;
using stdparam::GetObject;
using stdparam::GetProperty;
using stdparam::GetText;
using stdparam::PutProperty;

namespace {

constexpr char16_t kDisplayClass[] = u"Fieldwidgets.KVXDisplay";
constexpr char16_t kCrLf[] = u"\r\n";
// Stored as the buttons' Tags and passed to the sinks as the answer.
constexpr LONG kOkCode = 1;
constexpr LONG kCancelCode = 2;
constexpr SHORT kEnterKey = 13;
constexpr SHORT kEscapeKey = 27;
constexpr SHORT kF1Key = 112;
constexpr LONG kCentred = 2;
// Passed to DisplayToolTip when item help is shown.
constexpr float kHelpLines = 3.0f;
constexpr INT kHelpFontSize = 8;
constexpr char16_t kHelpFontName[] = u"Arial";

CVariant Long(std::int32_t value)
{
    return CVariant(static_cast<INT>(value));
}

std::int32_t AsLong(CVariant value)
{
    // A value that does not convert raises its HRESULT; these helpers never return a default.
    plat::ThrowIfFailed(value.ChangeType(VT_I4));
    return value.lVal;
}

double AsDouble(CVariant value)
{
    plat::ThrowIfFailed(value.ChangeType(VT_R8));
    return value.dblVal;
}

bool AsBool(CVariant value)
{
    plat::ThrowIfFailed(value.ChangeType(VT_BOOL));
    return value.boolVal != VARIANT_FALSE;
}

std::u16string_view TrimBlanks(std::u16string_view text)
{
    // Only spaces are trimmed, not tabs; "  ab  " gives "ab" and a text of spaces gives an empty
    // view.
    const std::size_t first = text.find_first_not_of(u' ');
    if (first == std::u16string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(u' ') - first + 1);
}

std::u16string_view TrimLeadingBlanks(std::u16string_view text)
{
    const std::size_t first = text.find_first_not_of(u' ');
    return first == std::u16string_view::npos ? std::u16string_view{} : text.substr(first);
}

// The input row is named by this definition name, and InputRow finds it again by the same name.
std::u16string DefinitionNameOf(ICDDVariable& variable)
{
    plat::CComPtr<ICDDObject> object;
    wrapper_read::Check(variable.QueryInterface(ICDDObject::kIid, object.OutVoid()));
    const plat::CComPtr<ICDDDefinition> definition = WrapperRead(object.Get(), &ICDDObject::get_Definition);
    return std::u16string(WrapperRead(definition.Get(), &ICDDDefinition::get_Name).View());
}

// The client area of the box's container in its own units.
struct SClientArea {
    float width;
    float height;
    float lineHeight;
};

SClientArea ClientAreaOf(IDispatch& container)
{
    return {static_cast<float>(AsDouble(GetProperty(container, u"ScaleWidth"))),
            static_cast<float>(AsDouble(GetProperty(container, u"ScaleHeight"))),
            static_cast<float>(AsDouble(CallMethod(container, u"TextHeight", {CVariant(u"|")})))};
}

} // namespace

// ---------------------------------------------------------------------------
// Wrapping

std::u16string stdparam::WrapText(std::u16string_view text, float maxWidth,
                                  const std::function<double(std::u16string_view)>& textWidth)
{
    // A width of zero or less disables wrapping, so the text comes back unchanged.
    if (maxWidth <= 0)
        return std::u16string(text);
    std::u16string wrapped;
    while (!text.empty()) {
        const std::size_t end = text.find(kCrLf);
        // Each CRLF-separated line is trimmed on its own; blank lines produce no output.
        std::u16string_view line = TrimBlanks(text.substr(0, end));
        text = end == std::u16string_view::npos ? std::u16string_view{} : text.substr(end + 2);
        while (!line.empty()) {
            float width = static_cast<float>(textWidth(line));
            std::size_t n = line.size();
            if (width > maxWidth) {
                while (maxWidth < width) {
                    // Shrinks the piece in proportion to its overflow and measures again: width
                    // 250 against 100 with 50 characters tries floor(100/250*50) = 20 characters,
                    // and repeats while the piece is still too wide.
                    n = static_cast<std::size_t>(std::floor(maxWidth / width * static_cast<float>(n)));
                    width = static_cast<float>(textWidth(line.substr(0, n)));
                }
                n = std::max<std::size_t>(n, 1);
                // The last blank at or before the character after the cut.
                const std::size_t blank = line.substr(0, n + 1).rfind(u' ');
                if (blank != std::u16string_view::npos && blank > 0)
                    n = blank;
            }
            wrapped += kCrLf;
            wrapped += line.substr(0, n);
            // The rest of the line loses its leading blanks, so the blank at the break is dropped.
            line = TrimLeadingBlanks(line.substr(std::min(n, line.size())));
        }
    }
    // Each piece was prefixed with CRLF; dropping the first one leaves pieces joined by CRLF, and
    // empty input yields an empty string.
    return wrapped.size() >= 2 ? wrapped.substr(2) : std::u16string();
}

// ---------------------------------------------------------------------------
// The class

const plat::CDispatchTable& clsMsgBox::DispatchTable()
{
    return joinery::DispatchTableOf<clsMsgBox, _clsMsgBox>();
}

const plat::SClassEntry& clsMsgBox::ClassEntry()
{
    static const plat::SClassEntry entry{
        .clsid = plotwidgets::CLSID_clsMsgBox,
        .progId = kProgId,
        .versionedProgId = u"Plotwidgets.clsMsgBox.1",
        .description = u"clsMsgBox Class",
        .create = &plat::CreateInstanceOf<clsMsgBox>,
    };
    return entry;
}

// m_self is a shared handle to this object; event callbacks hold only a weak reference to it.
clsMsgBox::clsMsgBox() : m_self(std::make_shared<clsMsgBox*>(this)) { }

clsMsgBox::~clsMsgBox()
{
    // Resetting the handle makes any callback still registered on the panel find nothing after
    // destruction.
    m_self.reset();
}

std::int32_t clsMsgBox::IconPicture(std::int32_t icon)
{
    // Critical and exclamation must match exactly; input, or any value with the question bit set,
    // maps to the question image, and everything else to information.
    if (icon == i_ddmICritical)
        return kvxImageCritical;
    if (icon == i_ddmIExclamation)
        return kvxImageExclamation;
    if (icon == i_ddmIInput || (icon & i_ddmIQuestion) != 0)
        return kvxImageQuestion;
    return kvxImageInformation;
}

HRESULT clsMsgBox::get_OkButton(IDispatch** button)
{
    return m_okButton.CopyTo(button);
}

HRESULT clsMsgBox::putref_OkButton(IDispatch* button)
{
    m_okButton = button;
    return S_OK;
}

HRESULT clsMsgBox::DisableControls(IDispatch** ControlsCollection)
{
    return plotwidgets::EntryPoint([&] {
        // Starts a fresh list; only names added here are re-enabled later.
        m_disabledControls.emplace();
        // A null collection raises error 91 after the list has been emptied.
        IDispatch& controls = stdparam::Required(plat::CComPtr<IDispatch>(ControlsCollection ? *ControlsCollection : nullptr));
        const std::int32_t count = GetLong(controls, u"Count");
        for (std::int32_t index = 0; index < count; ++index) {
            // Each control runs under TryStep, so one failing control is skipped without ending
            // the loop.
            plat::TryStep([&] {
                const plat::CComPtr<IDispatch> control = GetObject(controls, u"Item", {Long(index)});
                // Controls without a tab stop, hidden ones, the box itself (matched by object or
                // name) and already-disabled ones are left alone, so EnableControls re-enables
                // only what this call disabled.
                if (!AsBool(GetProperty(*control, u"TabStop")) || !AsBool(GetProperty(*control, u"Visible")))
                    return;
                if (control.Get() == m_display.Get() || GetText(*control, u"Name") == kBoxName)
                    return;
                if (!AsBool(GetProperty(*control, u"Enabled")))
                    return;
                PutProperty(*control, u"Enabled", CVariant(false));
                m_disabledControls->push_back(GetText(*control, u"Name"));
            });
        }
    });
}

HRESULT clsMsgBox::EnableControls(IDispatch** ControlsCollection)
{
    // Without a list from DisableControls there is nothing to undo.
    if (!m_disabledControls)
        return S_OK;
    IDispatch* controls = ControlsCollection ? *ControlsCollection : nullptr;
    if (controls) {
        for (const std::u16string& name : *m_disabledControls)
            plat::TryStep([&] { PutProperty(*GetObject(*controls, u"Item", {CVariant(name)}), u"Enabled", CVariant(true)); });
    }
    // The list is dropped even when no collection was given, so those controls are not re-enabled
    // by a later call.
    m_disabledControls.reset();
    return S_OK;
}

HRESULT clsMsgBox::CreateMsgBox(IDispatch* ControlsCollection, i_enumDDMessageIcons Icon, BSTR Title, BSTR sPrompt,
                                BSTR* HelpString, LONG DelayTime, ICDDVariable** InputVar, VARIANT_BOOL Inplace)
{
    return plotwidgets::EntryPoint([&] {
        SMessage message{.icon = Icon,
                         .title = std::u16string(plat::BstrView(Title)),
                         .prompt = std::u16string(plat::BstrView(sPrompt)),
                         .help = HelpString ? std::u16string(plat::BstrView(*HelpString)) : std::u16string(),
                         .delay = DelayTime,
                         .inplace = Inplace != VARIANT_FALSE};
        // Set before Build, which reads it to add the input row and to take the help text.
        m_inputVar = InputVar ? *InputVar : nullptr;
        const std::u16string givenHelp = message.help;
        Build(stdparam::Required(plat::CComPtr<IDispatch>(ControlsCollection)), message);
        // Build may fill an empty help from the input variable; only then is the caller's BSTR
        // freed and replaced.
        if (HelpString && message.help != givenHelp) {
            SysFreeString(*HelpString);
            *HelpString = plat::AllocBstr(message.help);
        }
    });
}

void clsMsgBox::Build(IDispatch& controls, SMessage& message)
{
    m_controls = &controls;
    if (m_display)
        RemoveBox(&controls);
    // A box left behind by another object goes first.
    plat::CComPtr<IDispatch> leftBehind;
    // A panel already present under the box's name, from this object or another, is adopted and
    // then removed so that the new panel can use the name.
    plat::TryStep([&] { leftBehind = GetObject(controls, u"Item", {CVariant(kBoxName)}); });
    if (leftBehind) {
        HoldDisplay(leftBehind);
        RemoveBox(&controls);
        m_controls = &controls;
    }
    // The new panel is added under the fixed box name; later lookups and RemoveBox rely on that
    // name.
    HoldDisplay(CallForObject(controls, u"Add", {CVariant(kDisplayClass), CVariant(kBoxName)}));
    IDispatch& display = *m_display;
    PutProperty(display, u"Title", CVariant(plotwidgets::TranslatedText(message.title)));
    // An in-place box has no border and no title bar and fills its container (see Place);
    // otherwise it is a bordered dialog centred in the container.
    PutProperty(display, u"BorderStyle", Long(message.inplace ? kvxEdgeNone : kvxEdgeBorder));
    PutProperty(display, u"TitleStyle", Long(message.inplace ? kvxTitleNone : kvxTitleDialog));
    PutProperty(display, u"ButtonsAlignment", Long(kCentred));
    PutProperty(display, u"IconMaxRstHidden", CVariant(true));
    PutProperty(display, u"IconCloseHidden", CVariant(true));
    PutProperty(display, u"LeftMargin", Long(15));
    PutProperty(display, u"TopMargin", Long(5));
    PutProperty(display, u"RightMargin", Long(5));
    PutProperty(display, u"BottomMargin", Long(5));
    CallMethod(display, u"ZOrder", {Long(0)});

    const plat::CComPtr<IDispatch> items = GetObject(display, u"Items");
    if (message.help.empty() && m_inputVar)
        message.help = plotwidgets::TranslatedText(WrapperRead(m_inputVar.Get(), &ICDDVariable::get_Help).View());
    AddPrompt(*items, message);
    if (m_inputVar)
        AddInputRow(*items);
    // A positive delay creates the OK button disabled.
    AddButtons(message.delay > 0);
    PutProperty(display, u"IconCloseHidden", CVariant(false));
    // The prompt height is set after all rows and buttons exist, and Place follows so the box size
    // counts every item.
    SetPromptHeight(message);
    CallMethod(display, u"SetColumnLayout", {Long(-1), Long(1), Long(-1), CVariant(0.0f)});
    Place(message.inplace ? EPlacement::Filling : EPlacement::Centred);
    PutProperty(display, u"Redraw", CVariant(true));
    PutProperty(display, u"Visible", CVariant(true));
    // Focus comes last, once the panel is visible.
    FocusAnswer();
}

void clsMsgBox::HoldDisplay(plat::CComPtr<IDispatch> display)
{
    m_display = std::move(display);
    // Events are hooked only when the panel object is an extender; otherwise no event reaches
    // OnDisplayEvent.
    if (auto* site = dynamic_cast<plat::CExtender*>(m_display.Get())) {
        std::weak_ptr<clsMsgBox*> self = m_self;
        site->OnAnyEvent([self](plat::CExtender&, plat::CEventInfo& event) {
            if (const std::shared_ptr<clsMsgBox*> box = self.lock())
                (*box)->OnDisplayEvent(event);
        });
    }
}

void clsMsgBox::AddPrompt(IDispatch& items, const SMessage& message)
{
    const plat::CComPtr<IDispatch> prompt = stdparam::AddActionRow(items, kPromptName, ddtypeEditBox);
    // The Tag keeps the help text that ShowItemHelp later shows; m_hasHelp decides whether a click
    // on the prompt shows it.
    PutProperty(*prompt, u"Tag", CVariant(message.help));
    m_hasHelp = !message.help.empty();
    const plat::CComPtr<IDispatch> control = GetObject(*prompt, u"Control");
    PutProperty(*control, u"Caption", CVariant(plotwidgets::TranslatedText(message.prompt)));
    if (m_hasHelp)
        PutProperty(*control, u"ToolTipText", CVariant(plotwidgets::StdText(idInfo)));
    PutProperty(*control, u"Visible", CVariant(true));
    const plat::CComPtr<IDispatch> images = GetObject(*m_display, u"ImageList");
    const plat::CComPtr<IDispatch> picture = GetObject(*images, u"Image", {Long(IconPicture(message.icon))});
    stdparam::PutObject(*control, u"Icon", picture.Get());
}

void clsMsgBox::AddInputRow(IDispatch& items)
{
    const plat::CComPtr<IDispatch> row =
        stdparam::AddParameterRow(items, DefinitionNameOf(*m_inputVar), kvxTypeLong);
    plat::CComPtr<ICDDObject> object;
    wrapper_read::Check(m_inputVar->QueryInterface(ICDDObject::kIid, object.OutVoid()));
    // Filled like any page row, with no page and no menu item and without forcing.
    FillParamRow(*row, *object, nullptr, nullptr, false);
    ToolsModule_SetStateToolTip(*row);
    // The fill may mark the row read-only (a variable that cannot be written, or the data-set
    // lock); the bit is cleared so the user can type the answer.
    PutProperty(*row, u"ParamState", Long(GetLong(*row, u"ParamState") & ~kvxStateReadOnly));
    PutProperty(*GetObject(*row, u"Control"), u"Icon2Visible", CVariant(false));
}

void clsMsgBox::AddButtons(bool delayed)
{
    const plat::CComPtr<IDispatch> buttons = GetObject(*m_display, u"Buttons");
    const plat::CComPtr<IDispatch> ok =
        CallForObject(*buttons, u"AddButton", {CVariant(u""), CVariant(plotwidgets::StdText(idSOK))});
    PutProperty(*ok, u"Tag", Long(kOkCode));
    // The OK button is added first, so it is button 1, which Enter, focus and a single-button
    // close all use.
    m_okButton = ok;
    const plat::CComPtr<IDispatch> okControl = GetObject(*ok, u"Control");
    if (delayed)
        PutProperty(*okControl, u"Enabled", CVariant(false));
    PutProperty(*okControl, u"Visible", CVariant(true));
    const plat::CComPtr<IDispatch> cancel =
        CallForObject(*buttons, u"AddButton", {CVariant(u""), CVariant(plotwidgets::StdText(idSCANCEL))});
    PutProperty(*cancel, u"Tag", Long(kCancelCode));
    PutProperty(*GetObject(*cancel, u"Control"), u"Visible", CVariant(true));
}

void clsMsgBox::SetPromptHeight(const SMessage& message)
{
    const plat::CComPtr<IDispatch> container = GetObject(*m_display, u"ControlsContainer");
    const std::u16string wrapped = stdparam::WrapText(
        plotwidgets::TranslatedText(message.prompt), kPromptWrapWidth,
        [&](std::u16string_view line) { return AsDouble(CallMethod(*container, u"TextWidth", {CVariant(line)})); });
    const double height = AsDouble(CallMethod(*container, u"TextHeight", {CVariant(wrapped)}));
    // The row height is twice the wrapped prompt's height, rounded half to even: a height of 195
    // gives 390.
    PutProperty(*m_display, u"MenuItemHeight", Long(static_cast<std::int32_t>(plat::RoundHalfEven(2 * height))));
}

void clsMsgBox::FocusAnswer()
{
    // OK gets the focus first; when an input row exists it then takes the focus with its whole
    // text selected, and each step fails quietly.
    plat::TryStep([&] { CallMethod(*GetObject(*ButtonAt(1), u"Control"), u"SetFocus"); });
    plat::TryStep([&] {
        const plat::CComPtr<IDispatch> row = InputRow();
        if (!row)
            return;
        const plat::CComPtr<IDispatch> edit = GetObject(*row, u"Control");
        CallMethod(*edit, u"SetFocus");
        CallMethod(*edit, u"SetSelection", {Long(0), Long(-1)});
    });
}

HRESULT clsMsgBox::RemoveMsgBox(IDispatch** ControlsCollection)
{
    RemoveBox(ControlsCollection ? *ControlsCollection : nullptr);
    return S_OK;
}

void clsMsgBox::RemoveBox(IDispatch* controls)
{
    m_okButton = nullptr;
    if (m_display && controls)
        plat::TryStep([&] { CallMethod(*controls, u"Remove", {CVariant(GetText(*m_display, u"Name"))}); });
    m_display = nullptr;
    m_controls = nullptr;
    // Re-enables the controls that DisableControls turned off, using the collection given here.
    EnableControls(&controls);
}

HRESULT clsMsgBox::SizeToParent()
{
    return plotwidgets::EntryPoint([&] { Place(EPlacement::Filling); });
}

HRESULT clsMsgBox::SetPosition()
{
    return plotwidgets::EntryPoint([&] { Place(EPlacement::Centred); });
}

void clsMsgBox::Place(EPlacement placement)
{
    if (!m_display)
        return;
    const SClientArea area = ClientAreaOf(*GetObject(*m_display, u"Container"));
    const float itemCount = static_cast<float>(GetLong(*GetObject(*m_display, u"Items"), u"Count"));
    // Height grows with the items: a line height of 195 and 2 items give 195 * (8*2+6) = 4290.
    float height = area.lineHeight * (8 * itemCount + 6);
    float width = area.width;
    // Centred takes three quarters of the width at the natural height; Filling takes the full
    // width and at least the full height.
    if (placement == EPlacement::Centred)
        width = 0.75f * area.width;
    else
        height = std::max(height, area.height);
    // Clamped to at least 16 lines wide and 8 lines tall, never larger than the client area (which
    // wins when smaller) and never below 1.
    width = std::max(std::min(std::max(width, 16 * area.lineHeight), area.width), 1.0f);
    height = std::max(std::min(std::max(height, 8 * area.lineHeight), area.height), 1.0f);
    // Equal margins on both sides centre the box in the container.
    CallMethod(*m_display, u"Move",
               {CVariant((area.width - width) / 2), CVariant((area.height - height) / 2), CVariant(width),
                CVariant(height)});
}

HRESULT clsMsgBox::IsActive(VARIANT_BOOL* active)
{
    if (!active)
        return E_POINTER;
    *active = m_display ? VARIANT_TRUE : VARIANT_FALSE;
    return S_OK;
}

HRESULT clsMsgBox::get_Handle(LONG* handle)
{
    if (!handle)
        return E_POINTER;
    *handle = 0;
    // The handle is 0 when there is no panel or reading its hwnd fails; the read goes through
    // double before narrowing.
    if (m_display)
        plat::TryStep([&] {
            *handle = static_cast<LONG>(static_cast<std::int64_t>(AsDouble(GetProperty(*m_display, u"hwnd"))));
        });
    return S_OK;
}

HRESULT clsMsgBox::Advise(IDispatch* sink, LONG* cookie)
{
    if (!sink || !cookie)
        return E_POINTER;
    *cookie = m_nextCookie++;
    m_sinks.emplace(*cookie, sink);
    return S_OK;
}

HRESULT clsMsgBox::Unadvise(LONG cookie)
{
    return m_sinks.erase(cookie) ? S_OK : E_INVALIDARG;
}

// ---------------------------------------------------------------------------
// Answers and help

void clsMsgBox::OnDisplayEvent(plat::CEventInfo& event)
{
    // A handler may remove the box and let go of the last reference.
    const plat::CComPtr<clsMsgBox> keep(this);
    const auto argument = [&](std::u16string_view name) {
        const CVariant* value = event.Parameter(name);
        // A missing event parameter reads as 0.
        return value ? AsLong(*value) : 0;
    };
    // The event has no caller to receive a failure, so errors from these steps are shown in a
    // message box; other exceptions are wrapped as E_FAIL first.
    const auto shown = [](auto&& step) {
        try {
            step();
        } catch (const plat::EAutomationError& error) {
            ShowErrorMessage(error);
        } catch (const std::exception& error) {
            ShowErrorMessage(
                plat::EAutomationError(E_FAIL, plotwidgets::kPlotwidgetsSource, plat::Utf8ToUtf16(error.what())));
        }
    };
    const std::u16string& name = event.Name();
    if (name == u"ButtonClick") {
        shown([&] { AnswerButton(argument(u"ButtonIndex")); });
    } else if (name == u"KeyDown") {
        // Failures of these keys belong to the display, which has no use for them.
        switch (argument(u"KeyCode")) {
        case kEnterKey:
            // Enter answers with the Tag of button 1, the OK button.
            plat::TryStep([&] { AnswerButton(AsLong(GetProperty(*ButtonAt(1), u"Tag"))); });
            break;
        case kEscapeKey:
            plat::TryStep([&] { AnswerButton(kCancelCode); });
            break;
        case kF1Key:
            // F1 shows the help of item 1, the prompt row.
            shown([&] { ShowItemHelp(1); });
            break;
        default:
            break;
        }
    } else if (name == u"DisplayClose") {
        shown([&] { AnswerClose(); });
    } else if (name == u"ActionClick") {
        // A click on the prompt shows help only when the box has help text.
        if (m_hasHelp)
            shown([&] { ShowItemHelp(argument(u"ItemIndex")); });
    } else if (name == u"ParameterStatusChange") {
        // Once a status change leaves no value error, the row's error colour is cleared.
        plat::TryStep([&] { ClearErrorColour(argument(u"ItemIndex")); });
    }
}

void clsMsgBox::AnswerButton(std::int32_t buttonIndex)
{
    // The typed value is written back before the sinks hear the answer; a failed write does not
    // stop the answer.
    if (m_inputVar)
        plat::TryStep([&] { WriteBackInput(); });
    // Recording the code lets AnswerClose skip a close after an answer was given.
    m_buttonCode = AsLong(GetProperty(*ButtonAt(buttonIndex), u"Tag"));
    RaiseButtonClick(m_buttonCode);
}

// The row's converted copy holds the value in the device's form (a list's
// value, an unscaled number); the row's own value is only what it shows.
void clsMsgBox::WriteBackInput()
{
    const plat::CComPtr<IDispatch> row = InputRow();
    if (!row)
        return;
    stdparam::WriteRowValue(row.Get());
    // A row whose value is null has nothing to write back, so the input variable is left
    // unchanged.
    if (GetProperty(*row, u"ParamValue").vt == VT_NULL)
        return;
    const plat::CComPtr<ICDDObject> copy = stdparam::TagObject(*row);
    const plat::CComPtr<ICDDVariable> variable = WrapperRead(&stdparam::Required(copy), &ICDDObject::get_CastToVariable);
    const plat::CComPtr<ICDDCommonVariant> value = WrapperRead(variable.Get(), &ICDDVariable::get_Value);
    CVariant converted;
    wrapper_read::Check(stdparam::Required(value).get_ValueAsVariant(&converted));
    wrapper_read::Check(m_inputVar->put_ValueAsVariant(converted));
}

void clsMsgBox::AnswerClose()
{
    // No answer is raised when the box is gone or a button already answered (code 1 or above).
    if (!m_display || m_buttonCode >= 1)
        return;
    const plat::CComPtr<IDispatch> buttons = GetObject(*m_display, u"Buttons");
    // A box with a single button answers a close with that button's code; any other box answers
    // Cancel.
    if (GetLong(*buttons, u"Count") == 1)
        RaiseButtonClick(AsLong(GetProperty(*ButtonAt(1), u"Tag")));
    else
        RaiseButtonClick(kCancelCode);
}

void clsMsgBox::ShowItemHelp(std::int32_t itemIndex)
{
    IDispatch& display = stdparam::Required(m_display);
    const plat::CComPtr<IDispatch> tip =
        CallForObject(display, u"DisplayToolTip", {Long(itemIndex), CVariant(kHelpLines)});
    const plat::CComPtr<IDispatch> container = GetObject(display, u"ControlsContainer");
    // The tooltip covers the controls container, or only the prompt's control when an input row
    // exists, so that the input row stays visible.
    CVariant height = GetProperty(*container, u"Height");
    const plat::CComPtr<IDispatch> items = GetObject(display, u"Items");
    if (m_inputVar)
        plat::TryStep([&] {
            height = GetProperty(*GetObject(*GetObject(*items, u"Item", {CVariant(kPromptName)}), u"Control"), u"Height");
        });
    PutProperty(*tip, u"Height", std::move(height));
    PutProperty(*tip, u"Top", GetProperty(*container, u"Top"));
    PutProperty(*tip, u"ParagraphAlignment", Long(0));
    PutProperty(*tip, u"FontName", CVariant(kHelpFontName));
    PutProperty(*tip, u"FontSize", Long(kHelpFontSize));
    // The item's Tag holds its help text, which for the prompt row is the message help.
    CVariant help = GetProperty(*GetObject(*items, u"Item", {Long(itemIndex)}), u"Tag");
    plat::ThrowIfFailed(help.ChangeType(VT_BSTR));
    CallMethod(*tip, u"AddText", {std::move(help)});
}

void clsMsgBox::ClearErrorColour(std::int32_t itemIndex)
{
    const plat::CComPtr<IDispatch> item = GetObject(*GetObject(*m_display, u"Items"), u"Item", {Long(itemIndex)});
    const plat::CComPtr<IDispatch> edit = GetObject(*item, u"Control");
    if (AsLong(GetProperty(*edit, u"ValueError")) == kvxErrorNone)
        PutProperty(*edit, u"ValueForeColor", Long(0));
}

void clsMsgBox::RaiseButtonClick(std::int32_t code)
{
    // A sink may unadvise itself or others while it runs.
    const std::map<LONG, plat::CComPtr<IDispatch>> sinks = m_sinks;
    for (const auto& [cookie, sink] : sinks) {
        VARIANTARG argument;
        argument.vt = VT_I4;
        argument.lVal = code;
        DISPPARAMS parameters{&argument, nullptr, 1, 0};
        // Each sink receives the ButtonClick event with the button code as its only argument; its
        // result and failures are ignored.
        sink->Invoke(plotwidgets::kMsgBoxButtonClickEvent, IID_NULL, 0, DISPATCH_METHOD, &parameters, nullptr,
                     nullptr, nullptr);
    }
}

plat::CComPtr<IDispatch> clsMsgBox::ButtonAt(std::int32_t index)
{
    // Raises error 91 when there is no panel.
    return GetObject(*GetObject(stdparam::Required(m_display), u"Buttons"), u"Item", {Long(index)});
}

plat::CComPtr<IDispatch> clsMsgBox::InputRow()
{
    if (!m_inputVar || !m_display)
        return {};
    plat::CComPtr<IDispatch> row;
    // A failed lookup yields null, which callers treat as having no input row.
    plat::TryStep([&] {
        row = GetObject(*GetObject(*m_display, u"Items"), u"Item", {CVariant(DefinitionNameOf(*m_inputVar))});
    });
    return row;
}

void clsMsgBox::ShowErrorMessage(const plat::EAutomationError& error)
{
    // Formatted as "Error <number> from <source>: <description>".
    const std::u16string text = u"Error " + plat::Utf8ToUtf16(std::to_string(error.Number())) + u" from " +
                                error.Source() + u": " + error.Description();
    MessageBoxW(nullptr, text.c_str(), plotwidgets::kPlotwidgetsSource, MB_OK | MB_ICONSTOP);
}
