/*
 * Fills the panel's rich-text tooltip with the help of one page item. ToolsModule_ShowHelpToolTip
 * walks from the page stack to the panel, the item and its control, gets the tooltip object from
 * DisplayToolTip, and reads the description object from the item's Tag. CHelpTip wraps that
 * tooltip so that each font or paragraph setting applies to the text added after it, which makes
 * the order of the Add helpers matter: heading, bulleted value, state and error lines,
 * description, then the enumeration list. Only an item with a ParamState member gets the value and
 * state lines. Only the enumeration list runs under TryStep; any earlier failure propagates to the
 * caller.
 */
#include "pages/stdparam/HelpToolTip.h"

#include "core/automation/WrapperInterfaces.h"
#include "core/text/StringConstants.h"
#include "host/documents/WrapperRead.h"
#include "pages/TextLanguage.h"
#include "pages/stdparam/LateBound.h"
#include "platform/base/CodePage.h"
#include "platform/com/AutomationError.h"
#include "widgets/edit/FieldwidgetsLib.h"

#include <cstdio>
#include <optional>
#include <string>

namespace {

using plat::CVariant;
using stdparam::PutProperty;

constexpr char16_t kNewLine[] = u"\r\n";
constexpr char16_t kHeadingFont[] = u"Arial";
constexpr INT kHeadingSize = 10;
constexpr INT kDescriptionSize = 8;
// Twips.
constexpr INT kBulletHanging = 240;
constexpr INT kDescriptionIndent = 480;
constexpr INT kListIndent = 240;
// Used after every coloured run (state, error) to return the following text to the normal text
// colour.
constexpr INT kWindowTextColor = static_cast<INT>(0x80000008u);
// Colour of the error-text and response-error runs; response warnings keep the current colour.
constexpr INT kErrorColor = 255;

// The tooltip being filled: each attribute applies to the text added after it.
class CHelpTip {
public:
    // Takes over the caller's reference; every method below acts on this one tooltip.
    explicit CHelpTip(plat::CComPtr<IDispatch> tip) : m_tip(std::move(tip)) { }

    // The text takes whatever font, colour and paragraph attributes were set last, so callers set
    // attributes before adding the text they govern.
    void Add(std::u16string_view text) { stdparam::CallMethod(*m_tip, u"AddText", {CVariant(text)}); }
    void Set(std::u16string_view attribute, CVariant value) { PutProperty(*m_tip, attribute, std::move(value)); }
    void Italic(bool italic) { Set(u"FontItalic", CVariant(italic)); }
    void Color(INT color) { Set(u"FontColor", CVariant(color)); }

private:
    plat::CComPtr<IDispatch> m_tip;
};

std::u16string Std(std::uint32_t id)
{
    return plotwidgets::StdText(id);
}

std::u16string Translated(const plat::CBstr& text)
{
    return plotwidgets::TranslatedText(text.View());
}

// "0x" and the upper-case hexadecimal digits of the value text read as a
// 32-bit integer; nothing for a text that is no such number.
std::optional<std::u16string> HexadecimalText(const std::u16string& valueText)
{
    // The variant conversion does the parsing, so any text it accepts as a 32-bit number
    // qualifies; anything else leaves the caller showing the raw text.
    CVariant number(std::u16string_view{valueText});
    if (FAILED(number.ChangeType(VT_I4)))
        return std::nullopt;
    // Nine characters hold the widest case, eight digits and the terminator: -1 goes through
    // unsigned as FFFFFFFF and becomes "0xFFFFFFFF"; 255 gives "0xFF".
    char digits[9];
    std::snprintf(digits, sizeof digits, "%X", static_cast<unsigned>(number.lVal));
    std::u16string text = u"0x";
    // The hexadecimal digits are plain ASCII, so widening each char gives the UTF-16 text.
    for (const char* digit = digits; *digit; ++digit)
        text += static_cast<char16_t>(*digit);
    return text;
}

bool IsHexadecimalRow(IDispatch& control)
{
    // The -1 start means a control that lacks ValueType, or fails to report it, counts as not
    // hexadecimal instead of failing the tooltip.
    std::int32_t type = -1;
    plat::TryStep([&] { type = stdparam::GetLong(control, u"ValueType"); });
    return type == kvxTypeHexadecimal;
}

std::u16string ValueLine(IDispatch& control)
{
    const std::u16string text = stdparam::GetText(control, u"ValueText");
    std::optional<std::u16string> shown;
    // A hexadecimal row whose text does not parse stays nullopt and falls back to the text as
    // shown.
    if (IsHexadecimalRow(control))
        shown = HexadecimalText(text);
    return Std(idSTitleValue) + u": " + shown.value_or(text);
}

void AddHeading(CHelpTip& tip, bool action, ICDDDefinition& definition)
{
    // Alignment, font, size and bold are set before the heading text so only the heading carries
    // them; bold is switched off again before the line break.
    tip.Set(u"ParagraphAlignment", CVariant(INT{0}));
    tip.Set(u"FontName", CVariant(kHeadingFont));
    tip.Set(u"FontSize", CVariant(kHeadingSize));
    tip.Set(u"FontBold", CVariant(true));
    const plat::CBstr name = WrapperRead(&definition, &ICDDDefinition::get_Name);
    // An action item (no ParamState) gets the action title, anything else the parameter title,
    // followed by the quoted definition name.
    tip.Add(Std(action ? idSTitleAction : idSTitleParameter) + u" '" + std::u16string(name.View()) + u"'");
    tip.Set(u"FontBold", CVariant(false));
    tip.Add(kNewLine);
}

void AddState(CHelpTip& tip, IDispatch& control)
{
    // The state starts on a new line; the italic run takes the row's own value colour, so the
    // tooltip shows the state in the colour of the row.
    tip.Add(std::u16string(kNewLine) + Std(idSTitleStatus) + u": ");
    tip.Italic(true);
    tip.Color(stdparam::GetLong(control, u"ValueForeColor"));
    std::u16string state = stdparam::GetText(control, u"Icon2ToolTip");
    // The icon tooltip that equals the standard info text (the click hint) is reported as the
    // normal state instead.
    if (state == Std(idInfo))
        state = Std(idSTextNormal);
    tip.Add(state);
    tip.Italic(false);
    // Resets italics and colour so the next line starts in plain text.
    tip.Color(kWindowTextColor);
}

// The error text of a variable or an array, else its response code.
void AddObjectError(CHelpTip& tip, ICDDObject& object)
{
    // An object's error text takes precedence; the response code is consulted only when there is
    // no error text.
    const plat::CComPtr<ICDDObjectVariable> variable = WrapperRead(&object, &ICDDObject::get_CastToObjectVariable);
    const plat::CBstr errorText = WrapperRead(variable.Get(), &ICDDObjectVariable::get_ErrorText);
    if (!errorText.View().empty()) {
        tip.Add(std::u16string(kNewLine) + Std(idSError) + u": ");
        tip.Italic(true);
        tip.Color(kErrorColor);
        tip.Add(Translated(errorText));
        return;
    }
    const plat::CComPtr<ICDDResponseCode> code = WrapperRead(variable.Get(), &ICDDObjectVariable::get_LastResponseCode);
    // A response code whose value is 0 adds no line.
    if (WrapperRead(code.Get(), &ICDDResponseCode::get_Value) == 0)
        return;
    // Kinds at or above the data-entry error are reported as errors in the error colour; lower
    // kinds as warnings, italic only.
    if (WrapperRead(code.Get(), &ICDDResponseCode::get_Kind) >= i_ddrcTDATA_ENTRY_ERROR) {
        tip.Add(std::u16string(kNewLine) + Std(idTitleRespErr) + u": ");
        tip.Italic(true);
        tip.Color(kErrorColor);
    } else {
        tip.Add(std::u16string(kNewLine) + Std(idTitleRespWarn) + u": ");
        tip.Italic(true);
    }
    tip.Add(Translated(WrapperRead(code.Get(), &ICDDResponseCode::get_Description)));
}

void AddParameterLines(CHelpTip& tip, IDispatch& control, ICDDObject& object, i_enumDDObjectKind kind)
{
    tip.Add(ValueLine(control));
    AddState(tip, control);
    // Only variables and arrays carry error text or response codes.
    if (kind == i_ddoKVariableDef || kind == i_ddoKArrayDef)
        AddObjectError(tip, object);
    // AddObjectError can return with italics and the error colour still on; this reset keeps them
    // from spilling into the description.
    tip.Italic(false);
    tip.Color(kWindowTextColor);
    tip.Add(kNewLine);
}

// The help of a variable, menu, method or array; other objects have none.
std::u16string HelpOf(ICDDObject& object, i_enumDDObjectKind kind)
{
    // An empty help string is returned for any kind other than these four, so AddDescription adds
    // nothing.
    plat::CBstr help;
    switch (kind) {
    case i_ddoKVariableDef:
        help = WrapperRead(WrapperRead(&object, &ICDDObject::get_CastToVariable).Get(), &ICDDVariable::get_Help);
        break;
    case i_ddoKMenuDef:
        help = WrapperRead(WrapperRead(&object, &ICDDObject::get_CastToMenu).Get(), &ICDDMenu::get_Help);
        break;
    case i_ddoKMethodDef:
        help = WrapperRead(WrapperRead(&object, &ICDDObject::get_CastToMethod).Get(), &ICDDMethod::get_Help);
        break;
    case i_ddoKArrayDef:
        help = WrapperRead(WrapperRead(&object, &ICDDObject::get_CastToArray).Get(), &ICDDArray::get_Help);
        break;
    default:
        break;
    }
    return std::u16string(help.View());
}

void AddDescription(CHelpTip& tip, ICDDObject& object, i_enumDDObjectKind kind)
{
    // Without help there is no description heading either.
    const std::u16string help = HelpOf(object, kind);
    if (help.empty())
        return;
    // The heading still sits in the bulleted paragraph; bullets are turned off only for the help
    // text that follows.
    tip.Add(Std(idSTitleDescription) + u":" + kNewLine);
    tip.Set(u"ParagraphBullet", CVariant(false));
    tip.Set(u"FontSize", CVariant(kDescriptionSize));
    tip.Set(u"ParagraphIndent", CVariant(kDescriptionIndent));
    tip.Set(u"ParagraphHangingIndent", CVariant(INT{0}));
    tip.Add(plotwidgets::TranslatedText(help) + kNewLine);
}

// Serves both enumerator kinds, which share get_Value, get_Description and get_Help; each entry
// reads "value:<tab>description" with its help, if any, on a tab-indented italic line below.
template <typename Entry>
void AddEntry(CHelpTip& tip, Entry* entry)
{
    const LONG value = WrapperRead(entry, &Entry::get_Value);
    tip.Add(plat::Utf8ToUtf16(std::to_string(value)) + u":\t"
            + Translated(WrapperRead(entry, &Entry::get_Description)));
    tip.Italic(true);
    const plat::CBstr help = WrapperRead(entry, &Entry::get_Help);
    if (!help.View().empty())
        tip.Add(std::u16string(kNewLine) + u"\t" + Translated(help));
    tip.Italic(false);
    tip.Add(kNewLine);
}

// The values of an enumeration or a bit enumeration, each with its help.
void AddEnumerationList(CHelpTip& tip, ICDDObject& object)
{
    // Only enumerator and bit-enumerator types produce a list; any other variable type adds
    // nothing.
    const plat::CComPtr<ICDDVariable> variable = WrapperRead(&object, &ICDDObject::get_CastToVariable);
    const plat::CComPtr<ICDDType> type = WrapperRead(variable.Get(), &ICDDVariable::get_TypeInfo);
    const i_enumDDVariableType kind = WrapperRead(type.Get(), &ICDDType::get_Kind);
    if (kind == i_ddvTBitEnumerator) {
        tip.Add(kNewLine);
        const plat::CComPtr<ICDDBitEnumeratorSet> entries = WrapperRead(type.Get(), &ICDDType::get_BitEnumeratorSet);
        ForEachWrapperElement<ICDDBitEnumerator>(entries.Get(),
                                                 [&](ICDDBitEnumerator* entry) { AddEntry(tip, entry); });
    } else if (kind == i_ddvTEnumerator) {
        tip.Add(kNewLine);
        const plat::CComPtr<ICDDEnumeratorSet> entries = WrapperRead(type.Get(), &ICDDType::get_EnumeratorSet);
        ForEachWrapperElement<ICDDEnumerator>(entries.Get(), [&](ICDDEnumerator* entry) { AddEntry(tip, entry); });
    }
}

} // namespace

void ToolsModule_ShowHelpToolTip(IDispatch& stack, std::int32_t pageIndex, std::int32_t itemIndex)
{
    const plat::CComPtr<IDispatch> display =
        stdparam::GetObject(stack, u"Pages", {CVariant(static_cast<INT>(pageIndex))});
    const plat::CComPtr<IDispatch> items = stdparam::GetObject(*display, u"Items");
    const plat::CComPtr<IDispatch> item = stdparam::GetObject(*items, u"Item", {CVariant(static_cast<INT>(itemIndex))});
    const plat::CComPtr<IDispatch> control = stdparam::GetObject(*item, u"Control");
    // The tooltip is requested before the Tag is read, so a missing description object fails only
    // after the panel has produced its tooltip.
    CHelpTip tip(stdparam::CallForObject(*display, u"DisplayToolTip",
                                         {CVariant(static_cast<INT>(itemIndex)), CVariant(INT{9})}));
    const plat::CComPtr<ICDDObject> tag = stdparam::ObjectAs<ICDDObject>(stdparam::GetProperty(*item, u"Tag"));
    // An item whose Tag holds no description object raises error 91 here, before anything is
    // written into the tooltip.
    ICDDObject& object = stdparam::Required(tag);
    const plat::CComPtr<ICDDDefinition> definition = WrapperRead(&object, &ICDDObject::get_Definition);
    const i_enumDDObjectKind kind = WrapperRead(definition.Get(), &ICDDDefinition::get_Kind);
    // Only a parameter item has a state.
    const bool parameter = stdparam::HasMember(*item, u"ParamState");

    AddHeading(tip, !parameter, stdparam::Required(definition));
    // The bullet and hanging indent set here govern the parameter lines and the description
    // heading.
    tip.Set(u"ParagraphBullet", CVariant(true));
    tip.Set(u"ParagraphHangingIndent", CVariant(kBulletHanging));
    if (parameter)
        AddParameterLines(tip, *control, object, kind);
    AddDescription(tip, object, kind);
    // Bullets go off and the list indent is set before the enumeration entries, so these settings
    // apply only to them.
    tip.Set(u"ParagraphBullet", CVariant(false));
    tip.Set(u"ParagraphIndent", CVariant(kListIndent));
    tip.Set(u"ParagraphHangingIndent", CVariant(kBulletHanging));
    if (kind == i_ddoKVariableDef)
        plat::TryStep([&] { AddEnumerationList(tip, object); });
}
