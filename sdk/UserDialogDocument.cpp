/*
 * Builds the XML document of an FDT user message box from a caption, a text and three numeric
 * codes, and maps a reply document back to a button code. BuildUserDialogXMLFrame turns each code
 * into its schema word through WordOf and escapes caption and text through Escaped before splicing
 * them into attribute values. MapUserDialogReply searches the reply for fixed attribute strings.
 * The two functions share no state and can be called in any order.
 */
#include "sdk/UserDialogDocument.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::u16string_view, 4> kMessageTypes = {u"messageExclamation", u"messageInformation",
                                                              u"messageQuestion", u"messageStop"};
constexpr std::array<std::u16string_view, 6> kButtonSets = {
    u"buttonsAbortRetryIgnore", u"buttonsOk",    u"buttonsOkCancel",
    u"buttonsRetryCancel",      u"buttonsYesNo", u"buttonsYesNoCancel"};
constexpr std::array<std::u16string_view, 7> kButtons = {u"buttonAbort",  u"buttonRetry", u"buttonIgnore", u"buttonOk",
                                                         u"buttonCancel", u"buttonYes",   u"buttonNo"};

// The word of a code counted from 1; `fallback` (a code too) for any other.
template <std::size_t Count>
std::u16string_view WordOf(const std::array<std::u16string_view, Count>& words, long code, long fallback)
{
    // Codes are 1-based against the array order: in kButtonSets, code 3 picks index 2,
    // buttonsOkCancel. Code 0 or 7 takes the fallback instead, and the fallback is not checked
    // again, so it must itself lie in 1 to Count.
    if (code < 1 || code > static_cast<long>(Count))
        code = fallback;
    return words[static_cast<std::size_t>(code - 1)];
}

// Fallbacks use the same 1-based numbering: message type 2 is messageInformation, button set 2 is
// buttonsOk and button 1 is buttonAbort.
constexpr long kInformation = 2;
constexpr long kOkOnly = 2;
constexpr long kAbort = 1;

std::u16string Escaped(std::u16string_view text)
{
    std::u16string escaped;
    escaped.reserve(text.size());
    for (const char16_t character : text) {
        switch (character) {
        case u'&':
            escaped += u"&amp;";
            break;
        case u'<':
            escaped += u"&lt;";
            break;
        case u'"':
            escaped += u"&quot;";
            break;
        default:
            escaped += character;
        }
    }
    return escaped;
}

} // namespace

std::u16string BuildUserDialogXMLFrame(std::u16string_view caption, std::u16string_view text, long type, long buttons,
                                       long defaultButton)
{
    std::u16string document = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                              u"<FDT xmlns=\"x-schema:FDTUserMessageSchema.xml\" "
                              u"xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\">";
    document += u"<FDTUserMessage messageType=\"";
    document += WordOf(kMessageTypes, type, kInformation);
    document += u"\" messageButtons=\"";
    document += WordOf(kButtonSets, buttons, kOkOnly);
    document += u"\" messageDefault=\"";
    document += WordOf(kButtons, defaultButton, kAbort);
    document += u"\" title=\"SDKModule: ";
    document += Escaped(caption);
    document += u"\"><TextLine fdt:string=\"";
    document += Escaped(text);
    document += u"\"/></FDTUserMessage> </FDT>";
    return document;
}

long MapUserDialogReply(std::u16string_view reply)
{
    static constexpr std::array<std::pair<std::u16string_view, long>, 7> kReplies = {{
        {u"resultMessage=\"buttonOk\"", 4},
        {u"resultMessage=\"buttonCancel\"", 5},
        {u"resultMessage=\"buttonAbort\"", 1},
        {u"resultMessage=\"buttonRetry\"", 2},
        {u"resultMessage=\"buttonIgnore\"", 3},
        {u"resultMessage=\"buttonYes\"", 6},
        {u"resultMessage=\"buttonNo\"", 7},
    }};
    // Patterns are tried in table order, not in the order they appear in the reply, so a reply
    // holding both buttonCancel and buttonOk answers 4. The closing quote in each pattern keeps a
    // longer word that only starts with a button name from matching.
    for (const auto& [pattern, button] : kReplies)
        if (reply.find(pattern) != std::u16string_view::npos)
            return button;
    return 0;
}
