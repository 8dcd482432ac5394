#pragma once
// CTerminalDialog: the frame's side of IDtmDialog on a terminal. It shows an
// FDT user-message document (its message type, title and text lines, and
// for a prompt the variable with its value, unit and choices) and builds
// the answer document the DTM reads back: the button in the attribute
// "resultMessage" of "FDTUserMessage" ("buttonOk" or "buttonCancel") and,
// for a prompt, the variable's value as an "fdt:Variant" of its data type.
//
// Interactive (a person at a terminal): a prompt asks for the new value
// (an empty answer keeps the shown one; a number, an integer or an
// enumerator's index or name is asked again until it is one), then
// "OK or Cancel?" (an empty answer takes the message's default button;
// without one it asks again). The end of the input answers Cancel: nothing
// is confirmed that nobody confirmed.
// Not interactive: it shows the message, says that it answers OK and does,
// keeping the prompt's value.
//
// A document that is no user message gets the answer Cancel, with a line
// that says so.
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace plat {
class CXmlSchemaCollection;
}

class CTerminalDialog {
public:
    static constexpr char16_t kButtonOk[] = u"buttonOk";
    static constexpr char16_t kButtonCancel[] = u"buttonCancel";

    // The documents' "x-schema:" namespaces are found in `schemaFolder`;
    // `interactive`: whether a person answers on `in` (for standard input:
    // IsTerminal(STDIN_FILENO), TerminalText.h).
    CTerminalDialog(const std::filesystem::path& schemaFolder, std::istream& in, std::ostream& out, bool interactive);
    ~CTerminalDialog();
    CTerminalDialog(const CTerminalDialog&) = delete;
    CTerminalDialog& operator=(const CTerminalDialog&) = delete;

    // IDtmDialog's user dialog: the answer to `userMessage`.
    std::u16string UserDialog(std::u16string_view systemTag, std::u16string_view userMessage);

private:
    std::shared_ptr<plat::CXmlSchemaCollection> m_schemas;
    std::istream& m_in;
    std::ostream& m_out;
    bool m_interactive;
};
