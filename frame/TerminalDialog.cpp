/*
 * Shows an FDT user message on the terminal and returns the XML answer the DTM reads back.
 * UserDialog loads the message against the two registered schemas, and ReadMessage and InputOf
 * turn it into an SMessage, whose SInput is present only when the message carries an
 * fdt:DtmVariable. The message is printed through TerminalLine and TerminalLines. When no person
 * can answer, the reply is OK at once. Otherwise CConversation asks first for the value and then
 * for the button. AnswerDocument builds the reply from the button, the SInput and the optional new
 * value text, which NewVariant wraps in a fresh fdt:Variant.
 */
#include "frame/TerminalDialog.h"

#include "frame/TerminalText.h"
#include "platform/base/CaseFold.h"
#include "platform/base/CodePage.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlNodeList.h"
#include "platform/xml/XmlSchemaCollection.h"

#include <charconv>
#include <initializer_list>
#include <istream>
#include <ostream>
#include <utility>
#include <vector>

namespace {

// These two namespaces are used twice: the constructor registers them so that loaded messages
// validate against the schemas in the folder, and AnswerDocument writes them as the answer root's
// xmlns and xmlns:fdt attributes.
constexpr std::u16string_view kUserMessageNamespace = u"x-schema:FDTUserMessageSchema.xml";
constexpr std::u16string_view kDataTypesNamespace = u"x-schema:FDTDataTypesSchema.xml";

// How a data type's value is carried in its fdt:Variant.
enum class EValueKind { Number, Integer, Text, Time, Binary, Enumerator, Other };

// The name is compared exactly and case matters. Any name not listed, including the empty one read
// from a missing fdt:Variant, falls to Other, which AskValue never asks for.
EValueKind KindOf(std::u16string_view dataType)
{
    const auto isOneOf = [&](std::initializer_list<std::u16string_view> names) {
        for (const std::u16string_view name : names)
            if (dataType == name)
                return true;
        return false;
    };
    // The checks run in this order, and the first list that holds the name decides the kind.
    if (isOneOf({u"float", u"double"}))
        return EValueKind::Number;
    if (isOneOf({u"int", u"unsigned", u"index"}))
        return EValueKind::Integer;
    if (isOneOf({u"ascii", u"packedAscii", u"password", u"bitString", u"hexString"}))
        return EValueKind::Text;
    if (isOneOf({u"date", u"time", u"dateAndTime", u"duration"}))
        return EValueKind::Time;
    if (dataType == u"binary")
        return EValueKind::Binary;
    if (dataType == u"enumerator")
        return EValueKind::Enumerator;
    return EValueKind::Other;
}

// These are null pointers for Enumerator and Other, since neither kind has a single value
// attribute. Callers test attribute before using the pair.
struct SDataElement {
    const char16_t* element;
    const char16_t* attribute;
};

// The child element of the fdt:Variant and its value attribute.
SDataElement DataElementOf(EValueKind kind)
{
    // Number and Integer share fdt:NumberData. Only Checked tells them apart, by whether a
    // fraction is accepted.
    switch (kind) {
    case EValueKind::Number:
    case EValueKind::Integer:
        return {u"fdt:NumberData", u"number"};
    case EValueKind::Text:
        return {u"fdt:StringData", u"string"};
    case EValueKind::Time:
        return {u"fdt:TimeData", u"time"};
    case EValueKind::Binary:
        return {u"fdt:BinaryVariable", u"binData"};
    default:
        return {nullptr, nullptr};
    }
}

// A null node gives a null element. An empty name matches the first child element of any tag. Only
// direct children are searched, and text and other non-element nodes are skipped.
plat::CXmlElement FirstChildElement(const plat::CXmlNode& node, std::u16string_view name = {})
{
    if (!node)
        return {};
    for (plat::CXmlNode child = node.FirstChild(); child; child = child.NextSibling())
        if (const plat::CXmlElement element = child.AsElement(); element && (name.empty() || element.TagName() == name))
            return element;
    return {};
}

// Returns the first hit of the element's GetElementsByTagName. Unlike FirstChildElement, it is not
// limited to direct children. A null element or no hit gives a null element.
plat::CXmlElement FirstElementBelow(const plat::CXmlElement& element, std::u16string_view name)
{
    if (!element)
        return {};
    const plat::CXmlNodeList found = element.GetElementsByTagName(name);
    return found.Length() > 0 ? found.Item(0).AsElement() : plat::CXmlElement();
}

std::u16string Attribute(const plat::CXmlElement& element, std::u16string_view name)
{
    // A null element, a missing attribute and an empty attribute all give the same empty string,
    // so callers cannot tell them apart.
    return element ? element.GetAttribute(name).value_or(std::u16string()) : std::u16string();
}

std::string Utf8(std::u16string_view text)
{
    return plat::Utf16ToUtf8(text);
}

// CR is stripped along with blanks, so a line read by getline from CR LF input loses its CR.
// Example: "  12\r" gives "12", and "   " gives "".
std::string Trimmed(std::string text)
{
    const std::size_t first = text.find_first_not_of(" \t\r");
    const std::size_t last = text.find_last_not_of(" \t\r");
    return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
}

// from_chars must use up the whole text for the answer to count. For long long, "12" passes while
// "12abc", " 5", "+5" and "" fail. A value out of T's range sets errc::result_out_of_range, so
// "40000" fails for short.
template <typename T>
bool IsWhole(const std::string& text)
{
    T number{};
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    return !text.empty() && error == std::errc() && stop == end;
}

// A copy of `source` and its descendants made in `document`.
plat::CXmlElement CopyElement(const plat::CXmlDocument& document, const plat::CXmlElement& source)
{
    const plat::CXmlElement copy = document.CreateElement(source.TagName());
    // Attributes are copied by their qualified NodeName, so xmlns and fdt: prefixed attributes
    // keep their written names.
    for (const plat::CXmlNode attribute : source.Attributes())
        copy.SetAttribute(attribute.NodeName(), attribute.Text());
    // Only element children (copied recursively) and text nodes are kept. Every other node type
    // below source is left out of the copy.
    for (plat::CXmlNode child = source.FirstChild(); child; child = child.NextSibling()) {
        if (const plat::CXmlElement element = child.AsElement())
            copy.AppendChild(CopyElement(document, element));
        else if (child.NodeType() == plat::EXmlNodeType::Text)
            copy.AppendChild(document.CreateTextNode(child.Text()));
    }
    return copy;
}

// One enumerator entry as the message offers it. The index is what goes into the answer, and the
// name is accepted as an alternative spelling of it.
struct SChoice {
    std::u16string index;
    std::u16string name;
};

// A prompt's variable as read by InputOf. A null variant means the question had no fdt:Variant,
// which AnswerDocument then leaves out of an unchanged answer.
struct SInput {
    std::u16string name;
    EValueKind kind = EValueKind::Other;
    std::u16string dataType;
    // The question's fdt:Variant: a kept value is answered with a copy.
    plat::CXmlElement variant;
    std::u16string valueText;
    std::u16string unit;
    std::vector<SChoice> choices;
};

// type picks the word TypeWord prints, defaultButton decides what an empty answer to AskButton
// means, and lines holds each TextLine's text still unsplit.
struct SMessage {
    std::u16string type;
    std::u16string defaultButton;
    std::u16string title;
    std::vector<std::u16string> lines;
    std::optional<SInput> input;
};

// Any messageType not listed, including a missing one, prints as "Message".
std::string TypeWord(std::u16string_view type)
{
    if (type == u"messageQuestion")
        return "Question";
    if (type == u"messageExclamation")
        return "Warning";
    if (type == u"messageInformation")
        return "Information";
    return "Message";
}

// Only direct fdt:EnumeratorEntry children of the first fdt:EnumeratorEntries are taken, in
// document order. Without that element the result is empty, and ChoiceIndex then accepts any short
// integer.
std::vector<SChoice> ChoicesOf(const plat::CXmlElement& variant)
{
    std::vector<SChoice> choices;
    const plat::CXmlElement entries = FirstElementBelow(variant, u"fdt:EnumeratorEntries");
    for (plat::CXmlNode child = entries ? entries.FirstChild() : plat::CXmlNode(); child; child = child.NextSibling())
        if (const plat::CXmlElement entry = child.AsElement(); entry && entry.TagName() == u"fdt:EnumeratorEntry")
            choices.push_back({Attribute(entry, u"index"), Attribute(entry, u"name")});
    return choices;
}

// The value as text: its data element's attribute; the names (and
// indices) of an enumeration's entries.
std::u16string ValueTextOf(const plat::CXmlElement& variant, EValueKind kind)
{
    // For kinds that carry a value attribute, it is read from the variant's first child element
    // whatever that element's tag is.
    if (const SDataElement data = DataElementOf(kind); data.attribute)
        return Attribute(FirstChildElement(variant), data.attribute);
    // Enumerator and Other fall through here. Their text is built from the entries of the first
    // fdt:Variable below the variant.
    const plat::CXmlElement variable = FirstElementBelow(variant, u"fdt:Variable");
    std::u16string text;
    for (plat::CXmlNode child = variable ? variable.FirstChild() : plat::CXmlNode(); child;
         child = child.NextSibling()) {
        const plat::CXmlElement entry = child.AsElement();
        if (!entry)
            continue;
        const std::u16string name = Attribute(entry, u"name");
        const std::u16string index = Attribute(entry, u"index");
        // Entries are joined by ", ", each written as "name (index)", or as the bare index when it
        // has no name. Example: {1, "On"} and {2, ""} give "On (1), 2".
        text += (text.empty() ? u"" : u", ") + (name.empty() ? index : name + u" (" + index + u")");
    }
    return text;
}

// The unit's name; none for the converter's "unknown" stand-in.
std::u16string UnitOf(const plat::CXmlElement& variable)
{
    const plat::CXmlElement entry = FirstElementBelow(FirstChildElement(variable, u"fdt:Unit"), u"fdt:EnumeratorEntry");
    const std::u16string name = Attribute(entry, u"name");
    // The name is dropped only when it is "unknown" and the index is "0" at once. "unknown" with
    // any other index is still shown.
    return name == u"unknown" && Attribute(entry, u"index") == u"0" ? std::u16string() : name;
}

// A message without an fdt:DtmVariable is no prompt, so the result is none and no value is asked
// or answered.
std::optional<SInput> InputOf(const plat::CXmlElement& message)
{
    const plat::CXmlElement variable = FirstElementBelow(message, u"fdt:DtmVariable");
    if (!variable)
        return std::nullopt;
    SInput input;
    input.name = Attribute(variable, u"name");
    // The variant must sit at fdt:Value/fdt:Variant as direct children. Otherwise it stays null,
    // dataType stays empty and kind becomes Other.
    input.variant = FirstChildElement(FirstChildElement(variable, u"fdt:Value"), u"fdt:Variant");
    input.dataType = Attribute(input.variant, u"dataType");
    input.kind = KindOf(input.dataType);
    input.valueText = ValueTextOf(input.variant, input.kind);
    input.unit = UnitOf(variable);
    input.choices = ChoicesOf(input.variant);
    return input;
}

// Only the first FDTUserMessage in the document is used. Without one the result is none, and
// UserDialog answers Cancel.
std::optional<SMessage> ReadMessage(const plat::CXmlDocument& document)
{
    const plat::CXmlNodeList found = document.GetElementsByTagName(u"FDTUserMessage");
    const plat::CXmlElement element = found.Length() > 0 ? found.Item(0).AsElement() : plat::CXmlElement();
    if (!element)
        return std::nullopt;
    SMessage message;
    message.type = Attribute(element, u"messageType");
    message.defaultButton = Attribute(element, u"defaultButton");
    message.title = Attribute(element, u"title");
    // Only direct TextLine children count, in order. Each one's text is its "fdt:string"
    // attribute, looked up by that qualified name.
    for (plat::CXmlNode child = element.FirstChild(); child; child = child.NextSibling())
        if (const plat::CXmlElement line = child.AsElement(); line && line.TagName() == u"TextLine")
            message.lines.push_back(Attribute(line, u"fdt:string"));
    message.input = InputOf(element);
    return message;
}

// The question and answer on the terminal.
class CConversation {
public:
    CConversation(std::istream& in, std::ostream& out) : m_in(in), m_out(out) { }

    // A line of input, trimmed; none at the end of the input.
    std::optional<std::string> Ask(const std::string& question)
    {
        // The prompt is flushed before the blocking read so the person sees it even when the
        // output is buffered.
        m_out << "  " << question << ": " << std::flush;
        std::string line;
        // Any getline failure, end of input or a stream error, ends the conversation. The note
        // says Cancel will follow.
        if (!std::getline(m_in, line)) {
            m_out << "\n  (end of input: answering Cancel)\n";
            return std::nullopt;
        }
        return Trimmed(std::move(line));
    }

    void Say(const std::string& text) { m_out << "  " << text << "\n"; }

    // The new value's text (an enumerator's index), none to keep the shown
    // one; `ended` at the end of the input.
    std::optional<std::u16string> AskValue(const SInput& input, bool& ended)
    {
        // A type with no known value element cannot be written back as a new value, so it is not
        // asked. The answer then carries the question's own fdt:Variant.
        if (input.kind == EValueKind::Other) {
            Say("(the value of type " + Utf8(input.dataType) + " is kept)");
            return {};
        }
        const std::string question =
            "New value for " + TerminalLine(input.name) + " [" + TerminalLine(input.valueText) + "]";
        for (;;) {
            const std::optional<std::string> answer = Ask(question);
            if (!answer) {
                ended = true;
                return {};
            }
            // An empty answer keeps the shown value. This differs from the end of input because
            // ended stays false, so the button is still asked.
            if (answer->empty())
                return {};
            // An answer that does not check is reported by Checked, and the same question is asked
            // again.
            if (std::optional<std::u16string> value = Checked(input, *answer))
                return value;
        }
    }

    // True for OK; none at the end of the input.
    std::optional<bool> AskButton(const std::u16string& defaultButton)
    {
        // A default counts only when it is exactly buttonOk or buttonCancel. With any other value
        // no hint is shown, and an empty answer asks again.
        const bool hasDefault =
            defaultButton == CTerminalDialog::kButtonOk || defaultButton == CTerminalDialog::kButtonCancel;
        const std::string question =
            std::string("OK or Cancel?")
            + (hasDefault ? defaultButton == CTerminalDialog::kButtonOk ? " [ok]" : " [cancel]" : "");
        for (;;) {
            const std::optional<std::string> answer = Ask(question);
            if (!answer)
                return std::nullopt;
            std::string word;
            for (const char c : *answer)
                word.push_back(static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c));
            if (word.empty() && hasDefault)
                return defaultButton == CTerminalDialog::kButtonOk;
            if (word == "ok" || word == "o" || word == "yes" || word == "y")
                return true;
            if (word == "cancel" || word == "c" || word == "no" || word == "n")
                return false;
            Say("Please answer ok or cancel.");
        }
    }

private:
    // The value's text as the answer carries it; none (after saying why)
    // when it is not one of the type.
    std::optional<std::u16string> Checked(const SInput& input, const std::string& answer)
    {
        // The text returned is the answer as typed, not normalised: for a Number, "1.5e2" stays
        // "1.5e2".
        switch (input.kind) {
        case EValueKind::Number:
            if (IsWhole<double>(answer))
                return plat::Utf8ToUtf16(answer);
            Say("That is no number (digits, \".\" as decimal point).");
            return std::nullopt;
        case EValueKind::Integer:
            if (IsWhole<long long>(answer))
                return plat::Utf8ToUtf16(answer);
            Say("That is no whole number.");
            return std::nullopt;
        case EValueKind::Enumerator:
            return ChoiceIndex(input, answer);
        // Text, Time and Binary answers are taken unchecked. Other never gets here, because
        // AskValue returns before asking.
        default:
            return plat::Utf8ToUtf16(answer);
        }
    }

    std::optional<std::u16string> ChoiceIndex(const SInput& input, const std::string& answer)
    {
        const std::u16string text = plat::Utf8ToUtf16(answer);
        // Either the exact index or the name, compared without case, selects an entry, and the
        // first match in list order wins. The index is returned, so "on" gives "1" for {1, "On"}.
        for (const SChoice& choice : input.choices)
            if (choice.index == text || plat::EqualNoCase(choice.name, text))
                return choice.index;
        // With no entries listed, any whole number that fits a short is taken as the index, so "3"
        // passes and "70000" does not.
        if (input.choices.empty() && IsWhole<short>(answer))
            return text;
        Say("Please give one of the choices, by index or name.");
        return std::nullopt;
    }

    std::istream& m_in;
    std::ostream& m_out;
};

// ---- The answer document ------------------------------------------------------------------

plat::CXmlElement NewVariant(const plat::CXmlDocument& document, const SInput& input, const std::u16string& text)
{
    const plat::CXmlElement variant = document.CreateElement(u"fdt:Variant");
    variant.SetAttribute(u"dataType", input.dataType);
    // An enumerator's answer carries only the chosen index. The entry gets no name attribute.
    if (input.kind == EValueKind::Enumerator) {
        const plat::CXmlElement enumerator = document.CreateElement(u"fdt:EnumeratorVariable");
        const plat::CXmlElement variable = document.CreateElement(u"fdt:Variable");
        const plat::CXmlElement entry = document.CreateElement(u"fdt:EnumeratorEntry");
        entry.SetAttribute(u"index", text);
        variable.AppendChild(entry);
        enumerator.AppendChild(variable);
        variant.AppendChild(enumerator);
        return variant;
    }
    // Only reached with a value from AskValue, which never gives one for Other, so data holds an
    // element and an attribute here.
    const SDataElement data = DataElementOf(input.kind);
    const plat::CXmlElement element = document.CreateElement(data.element);
    element.SetAttribute(data.attribute, text);
    variant.AppendChild(element);
    return variant;
}

// The answer: the button and, for a prompt, the value (the question's own
// fdt:Variant when it is kept).
std::u16string AnswerDocument(const std::u16string& button, const SInput* input,
                              const std::optional<std::u16string>& value)
{
    plat::CXmlDocument document;
    // The XML declaration is added as a processing instruction, ahead of the root.
    document.AppendChild(document.CreateProcessingInstruction(u"xml", u"version=\"1.0\""));
    const plat::CXmlElement root = document.CreateElement(u"FDT");
    root.SetAttribute(u"xmlns", kUserMessageNamespace);
    root.SetAttribute(u"xmlns:fdt", kDataTypesNamespace);
    const plat::CXmlElement message = document.CreateElement(u"FDTUserMessage");
    message.SetAttribute(u"resultMessage", button);
    // The variable part is written for any prompt, whether the button is OK or Cancel.
    if (input) {
        const plat::CXmlElement variable = document.CreateElement(u"fdt:DtmVariable");
        variable.SetAttribute(u"name", input->name);
        const plat::CXmlElement holder = document.CreateElement(u"fdt:Value");
        // A new value gets a fresh fdt:Variant, and a kept value gets a copy of the question's
        // own. Without either, fdt:Value stays empty.
        if (value)
            holder.AppendChild(NewVariant(document, *input, *value));
        else if (input->variant)
            holder.AppendChild(CopyElement(document, input->variant));
        variable.AppendChild(holder);
        message.AppendChild(variable);
    }
    root.AppendChild(message);
    document.AppendChild(root);
    return document.Xml();
}

// No SInput is passed, so this answer has no variable part at all. It is used when the message
// could not be read.
std::u16string CancelAnswer()
{
    return AnswerDocument(CTerminalDialog::kButtonCancel, nullptr, {});
}

} // namespace

CTerminalDialog::CTerminalDialog(const std::filesystem::path& schemaFolder, std::istream& in, std::ostream& out,
                                 bool interactive)
    : m_schemas(std::make_shared<plat::CXmlSchemaCollection>()), m_in(in), m_out(out), m_interactive(interactive)
{
    // Both namespaces are looked up in the same folder. UserDialog hands the collection to each
    // document it loads.
    m_schemas->Add(kUserMessageNamespace, schemaFolder);
    m_schemas->Add(kDataTypesNamespace, schemaFolder);
}

CTerminalDialog::~CTerminalDialog() = default;

std::u16string CTerminalDialog::UserDialog(std::u16string_view systemTag, std::u16string_view userMessage)
{
    const std::string tag = TerminalLine(systemTag);
    plat::CXmlDocument document;
    // The schemas must be set before LoadXml so that loading validates against them.
    document.SetSchemas(m_schemas);
    std::optional<SMessage> message;
    if (document.LoadXml(userMessage))
        message = ReadMessage(document);
    // ParseError's reason may be empty when the document loaded but holds no FDTUserMessage. In
    // that case no parenthesis is printed.
    if (!message) {
        const std::u16string reason = document.ParseError().reason;
        m_out << tag << ": the DTM's message is no FDT user message"
              << (reason.empty() ? std::string() : " (" + TerminalLine(reason) + ")") << "; answering Cancel\n";
        return CancelAnswer();
    }
    m_out << tag << ": " << TypeWord(message->type) << ": " << TerminalLine(message->title) << "\n";
    for (const std::u16string& text : message->lines)
        for (const std::string& line : TerminalLines(text))
            m_out << "  " << line << "\n";
    // input points into message, which lives until the answer is built.
    const SInput* input = message->input ? &*message->input : nullptr;
    if (input) {
        m_out << "  " << TerminalLine(input->name) << " = " << TerminalLine(input->valueText)
              << (input->unit.empty() ? std::string() : " " + TerminalLine(input->unit)) << "\n";
        if (!input->choices.empty()) {
            std::string choices;
            for (const SChoice& choice : input->choices)
                choices += (choices.empty() ? "" : ", ") + TerminalLine(choice.index) + " " + TerminalLine(choice.name);
            m_out << "  choices: " << choices << "\n";
        }
    }
    // Without a person the answer is OK with no new value. For a prompt, the question's variant is
    // therefore copied back unchanged.
    if (!m_interactive) {
        m_out << "  (no terminal to answer on: answering OK)\n" << std::flush;
        return AnswerDocument(kButtonOk, input, {});
    }
    CConversation conversation(m_in, m_out);
    bool ended = false;
    // The button is asked only after the value. When the input ends during the value question, the
    // button is not asked.
    const std::optional<std::u16string> value = input ? conversation.AskValue(*input, ended) : std::nullopt;
    // An input that has already ended yields no button answer, which is then read as Cancel below.
    const std::optional<bool> ok = ended ? std::nullopt : conversation.AskButton(message->defaultButton);
    m_out << std::flush;
    // The value is sent even with Cancel. The flush before this ensures all printed lines appear
    // before the DTM gets the answer.
    return AnswerDocument(ok.value_or(false) ? kButtonOk : kButtonCancel, input, value);
}
