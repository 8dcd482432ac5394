/*
 * Converts between the registry store and .reg text in both directions. Reading goes through
 * CReader, which cuts the text into physical lines, joins continued hex lines into logical ones
 * and hands each one to the key or value handler, while ParseData and its helpers turn the text
 * after "=" into a CRegistryValue. The reader keeps the current key between lines, so a value line
 * applies to the last accepted key line above it. Writing asks the store for each key in order and
 * renders each value with DataText, which falls back to the raw hex(N) form whenever a shorter
 * form would not give back the same bytes.
 */
#include "platform/registry/RegFile.h"

#include "platform/base/CodePage.h"
#include "platform/base/HexText.h"

#include <cstdio>
#include <optional>

namespace plat {

namespace {

// ReadLine compares every trimmed line against both headers and skips a match wherever it appears;
// Write emits only kHeader.
constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kOldHeader = "REGEDIT4";
// Only keys under this root are loaded, compared without regard to case, and Write puts it in
// front of every path.
constexpr std::u16string_view kRoot = u"HKEY_LOCAL_MACHINE";

// Strips spaces and tabs only, from both ends; "  a b\t" gives "a b", and an empty or all-blank
// view gives an empty view.
std::string_view Trim(std::string_view text)
{
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}


// Accepts 1 to maxDigits digits and nothing else; an empty or too long text, or any character
// HexDigitValue rejects, gives nullopt. With maxDigits at most 8 the value fits in 32 bits, and
// "1f" gives 1*16+15 = 31.
std::optional<std::uint32_t> ParseHexNumber(std::string_view text, std::size_t maxDigits)
{
    if (text.empty() || text.size() > maxDigits)
        return std::nullopt;
    std::uint32_t value = 0;
    for (char c : text) {
        const int digit = HexDigitValue(c);
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + static_cast<std::uint32_t>(digit);
    }
    return value;
}

// Reads a quoted string starting at text[0] == '"'; `rest` receives what follows it.
std::optional<std::string> ParseQuoted(std::string_view text, std::string_view& rest, std::string& error)
{
    std::string value;
    // Starts at 1 to skip the opening quote. Only a doubled backslash and a backslash before a
    // quote are escapes, each keeping its second character, so the text "C:\\x"=1 yields C:\x and
    // leaves =1 in rest.
    for (std::size_t i = 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            rest = text.substr(i + 1);
            return value;
        }
        if (c == '\\') {
            if (i + 1 >= text.size() || (text[i + 1] != '\\' && text[i + 1] != '"')) {
                error = "a backslash in a quoted text must be followed by \\ or \"";
                return std::nullopt;
            }
            ++i;
        }
        value.push_back(text[i]);
    }
    // Reached when the text ends before a closing quote; rest is left as it was.
    error = "the quoted text is not closed";
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> ParseHexBytes(std::string_view text, std::string& error)
{
    std::vector<std::uint8_t> bytes;
    text = Trim(text);
    if (text.empty())
        return bytes;
    // Items are split at commas and each one is trimmed, so "01, 02,ff" gives 1, 2, 255. An empty
    // list gives no bytes, but an empty item, such as the one after the trailing comma in "01,",
    // is an error.
    std::size_t start = 0;
    while (true) {
        const std::size_t comma = text.find(',', start);
        const std::string_view item = Trim(text.substr(start, comma == std::string_view::npos ? text.npos : comma - start));
        const auto byte = ParseHexNumber(item, 2);
        if (!byte) {
            error = "\"" + std::string(item) + "\" is not a hexadecimal byte";
            return std::nullopt;
        }
        bytes.push_back(static_cast<std::uint8_t>(*byte));
        if (comma == std::string_view::npos)
            return bytes;
        start = comma + 1;
    }
}

// Parses the text after "=": the value, or nullopt with `isDeletion` for "-".
std::optional<CRegistryValue> ParseData(std::string_view data, bool& isDeletion, std::string& error)
{
    isDeletion = false;
    // Both a deletion and a failure return nullopt, so the caller tells them apart by isDeletion.
    if (data == "-") {
        isDeletion = true;
        return std::nullopt;
    }
    // The quoted form must be the whole data, and only blanks may follow it; the text is stored as
    // a terminated UTF-16 string.
    if (!data.empty() && data[0] == '"') {
        std::string_view rest;
        auto text = ParseQuoted(data, rest, error);
        if (!text)
            return std::nullopt;
        if (!Trim(rest).empty()) {
            error = "unexpected text after the quoted value";
            return std::nullopt;
        }
        return CRegistryValue::FromString(Utf8ToUtf16(*text));
    }
    // At most 8 digits, so dword:ffffffff is the largest value; blanks after the colon are
    // trimmed.
    if (data.starts_with("dword:")) {
        const auto number = ParseHexNumber(Trim(data.substr(6)), 8);
        if (!number) {
            error = "a dword needs 1 to 8 hexadecimal digits";
            return std::nullopt;
        }
        return CRegistryValue::FromDWord(*number);
    }
    if (data.starts_with("hex:")) {
        auto bytes = ParseHexBytes(data.substr(4), error);
        if (!bytes)
            return std::nullopt;
        return CRegistryValue::FromBinary(std::move(*bytes));
    }
    // The hex number between the parentheses becomes the type and the bytes follow "):"; hex():01
    // or a missing "):" is rejected.
    if (data.starts_with("hex(")) {
        const std::size_t close = data.find("):");
        const auto type = close == std::string_view::npos ? std::nullopt : ParseHexNumber(data.substr(4, close - 4), 8);
        if (!type) {
            error = "a typed hex value is written hex(type):bytes";
            return std::nullopt;
        }
        auto bytes = ParseHexBytes(data.substr(close + 2), error);
        if (!bytes)
            return std::nullopt;
        return CRegistryValue(static_cast<ERegistryType>(*type), std::move(*bytes));
    }
    error = "unknown value form \"" + std::string(data) + "\"";
    return std::nullopt;
}

// Holds the parse state of one Read call: the position in the text, the count of physical lines
// for reports, the key that value lines apply to and the errors gathered so far. Run consumes the
// text and moves the errors out.
class CReader {
public:
    CReader(std::string_view text, CRegistryStore& store) : m_text(text), m_store(store)
    {
        // Drops this three-byte marker at the very start, so that a header on the first line still
        // compares equal.
        if (m_text.starts_with("\xEF\xBB\xBF"))
            m_text.remove_prefix(3);
    }

    std::vector<SRegistryLoadError> Run()
    {
        std::string line;
        int lineNumber = 0;
        // Each logical line is trimmed before dispatch, and its errors carry the number of its
        // first physical line.
        while (NextLogicalLine(line, lineNumber))
            ReadLine(Trim(line), lineNumber);
        return std::move(m_errors);
    }

private:
    bool NextPhysicalLine(std::string_view& line)
    {
        // Lines may end in \n or \r\n. m_pos steps past the newline, so a final newline adds no
        // empty line: for "a\n" the second call finds m_pos 2 equal to the size.
        if (m_pos >= m_text.size())
            return false;
        std::size_t end = m_text.find('\n', m_pos);
        if (end == std::string_view::npos)
            end = m_text.size();
        line = m_text.substr(m_pos, end - m_pos);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        m_pos = end + 1;
        ++m_lineCount;
        return true;
    }

    // Joins hex lines that end in "\" with the lines that continue them.
    bool NextLogicalLine(std::string& line, int& lineNumber)
    {
        std::string_view physical;
        if (!NextPhysicalLine(physical))
            return false;
        // Taken before joining, so a value spread over several lines is reported under its first
        // line.
        lineNumber = m_lineCount;
        line.assign(physical);
        // Each continuation piece is trimmed before it is appended, so the indentation inside a
        // wrapped hex list is dropped.
        while (IsContinued(line) && NextPhysicalLine(physical)) {
            line.pop_back();
            line += Trim(physical);
        }
        return true;
    }

    // Only value lines in a hex form continue: the trimmed line must start with a quote or @,
    // contain =hex and end in a backslash. A backslash at the end of any other line joins nothing.
    static bool IsContinued(const std::string& line)
    {
        const std::string_view trimmed = Trim(line);
        return !trimmed.empty() && trimmed.back() == '\\' && trimmed.find("=hex") != std::string_view::npos &&
               (trimmed[0] == '"' || trimmed[0] == '@');
    }

    void Report(int lineNumber, std::string message)
    {
        m_errors.push_back({lineNumber, std::move(message)});
    }

    void ReadLine(std::string_view line, int lineNumber)
    {
        // Blank lines, comment lines starting with ; and either header are ignored.
        if (line.empty() || line[0] == ';' || line == kHeader || line == kOldHeader)
            return;
        if (line[0] == '[')
            ReadSection(line, lineNumber);
        else
            ReadValue(line, lineNumber);
    }

    void ReadSection(std::string_view line, int lineNumber)
    {
        // Both flags are cleared first, so a malformed, foreign or deleting key line leaves no
        // current key for the value lines after it.
        m_hasKey = false;
        m_inForeignKey = false;
        if (line.back() != ']') {
            Report(lineNumber, "a key line must end with ]");
            return;
        }
        std::string_view inner = line.substr(1, line.size() - 2);
        // A leading - inside the brackets removes that key and everything below it instead of
        // creating it.
        const bool remove = !inner.empty() && inner[0] == '-';
        if (remove)
            inner.remove_prefix(1);
        const std::u16string path = Utf8ToUtf16(inner);
        const std::u16string_view pathView(path);
        // The root must match without regard to case and either be the whole path or be followed
        // by a backslash, so HKEY_LOCAL_MACHINEX is rejected. The value lines under a rejected key
        // are then skipped without more reports.
        if (!EqualNoCase(pathView.substr(0, kRoot.size()), kRoot) ||
            (path.size() > kRoot.size() && path[kRoot.size()] != u'\\')) {
            Report(lineNumber, "only keys below HKEY_LOCAL_MACHINE are kept; the values of this key are skipped");
            m_inForeignKey = true;
            return;
        }
        // The bare root maps to the empty path, the store's root, and HKEY_LOCAL_MACHINE\SOFTWARE
        // gives SOFTWARE.
        const std::u16string relative = path.size() > kRoot.size() ? path.substr(kRoot.size() + 1) : u"";
        if (remove) {
            // A key that is already missing is not reported; only InvalidName is, and the store
            // gives that for a malformed path and for the root itself.
            if (m_store.DeleteKey(relative) == ERegistryResult::InvalidName)
                Report(lineNumber, "invalid key path");
            return;
        }
        // CreateKey also creates missing parents, and the key becomes current only when it
        // succeeds.
        if (m_store.CreateKey(relative) != ERegistryResult::Ok) {
            Report(lineNumber, "invalid key path");
            return;
        }
        m_key = relative;
        m_hasKey = true;
    }

    void ReadValue(std::string_view line, int lineNumber)
    {
        std::string error;
        std::string name;
        std::string_view rest;
        // @ stands for the default value, which is kept under the empty name.
        if (line[0] == '@') {
            rest = line.substr(1);
        } else if (line[0] == '"') {
            auto quoted = ParseQuoted(line, rest, error);
            if (!quoted) {
                Report(lineNumber, "value name: " + error);
                return;
            }
            name = std::move(*quoted);
        } else {
            Report(lineNumber, "expected a key in [ ], a value \"name\"=... or @=...");
            return;
        }
        rest = Trim(rest);
        if (rest.empty() || rest[0] != '=') {
            Report(lineNumber, "expected = after the value name");
            return;
        }
        bool isDeletion = false;
        const auto value = ParseData(Trim(rest.substr(1)), isDeletion, error);
        if (!value && !isDeletion) {
            Report(lineNumber, error);
            return;
        }
        // The data is parsed before this check, so syntax errors are reported even inside a
        // skipped key; only the outside-a-key message is held back after a foreign key.
        if (!m_hasKey) {
            if (!m_inForeignKey)
                Report(lineNumber, "a value outside a key is skipped");
            return;
        }
        const std::u16string valueName = Utf8ToUtf16(name);
        if (isDeletion) {
            // The result is not checked, so deleting a value that is absent reports nothing.
            m_store.DeleteValue(m_key, valueName);
            return;
        }
        if (m_store.SetValue(m_key, valueName, *value) != ERegistryResult::Ok)
            Report(lineNumber, "invalid value name");
    }

    // A view of the caller's text, which must outlive the reader.
    std::string_view m_text;
    CRegistryStore& m_store;
    std::size_t m_pos = 0;
    // Physical lines read so far, used as the numbers in error reports.
    int m_lineCount = 0;
    std::u16string m_key;
    // m_key holds the current key's path only while this is true.
    bool m_hasKey = false;
    bool m_inForeignKey = false;
    std::vector<SRegistryLoadError> m_errors;
};

// Escapes only the backslash and the quote, the two escapes ParseQuoted reads back, and works on
// the UTF-8 form.
std::string Quote(std::u16string_view text)
{
    std::string quoted = "\"";
    for (char c : Utf16ToUtf8(text)) {
        if (c == '\\' || c == '"')
            quoted.push_back('\\');
        quoted.push_back(c);
    }
    quoted.push_back('"');
    return quoted;
}

// Lowercase two-digit bytes joined by commas with no spaces, so {1, 255} gives 01,ff; the 4-char
// buffer holds two digits and the terminator.
std::string HexBytes(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    char digits[4];
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        std::snprintf(digits, sizeof digits, "%02x", bytes[i]);
        if (i > 0)
            text.push_back(',');
        text += digits;
    }
    return text;
}

// True when writing the text quoted and reading it back gives the same bytes. Control characters
// fail here, and so do stored bytes that lack the two-zero-byte terminator or carry bytes after
// it, since FromString rebuilds exactly one terminator.
bool QuotedFormIsExact(const CRegistryValue& value)
{
    const std::u16string text = value.Text();
    for (char16_t c : text)
        if (c < 0x20)
            return false;
    return CRegistryValue::FromString(text) == value;
}

std::string DataText(const CRegistryValue& value)
{
    char text[32];
    switch (value.Type()) {
    case ERegistryType::String:
        if (QuotedFormIsExact(value))
            return Quote(value.Text());
        break;
    case ERegistryType::DWord:
        // Only a 4-byte DWord value uses the dword: form, so 1 gives dword:00000001; any other
        // length falls through to hex(N).
        if (const auto number = value.DWord()) {
            std::snprintf(text, sizeof text, "dword:%08x", *number);
            return text;
        }
        break;
    case ERegistryType::Binary:
        return "hex:" + HexBytes(value.Bytes());
    default:
        break;
    }
    // The fallback for every other type and for strings or dwords whose short form would change
    // the bytes: the type number in lowercase hex, then the raw bytes.
    std::snprintf(text, sizeof text, "hex(%x):", static_cast<unsigned>(value.Type()));
    return text + HexBytes(value.Bytes());
}

} // namespace

std::vector<SRegistryLoadError> CRegFile::Read(std::string_view text, CRegistryStore& store)
{
    // A fresh reader for each call, so no key or position carries over from one text to the next.
    return CReader(text, store).Run();
}

std::string CRegFile::Write(const CRegistryStore& store)
{
    // Header, then for each key a blank line, [HKEY_LOCAL_MACHINE\path] and one name=data line per
    // value, with @ for the empty name. Values of the root itself come under a bare
    // [HKEY_LOCAL_MACHINE].
    std::string text(kHeader);
    text += "\n";
    store.ForEachKey([&](const std::u16string& path, const CRegistryStore::ValueList& values) {
        text += "\n[" + Utf16ToUtf8(kRoot) + (path.empty() ? "" : "\\" + Utf16ToUtf8(path)) + "]\n";
        for (const auto& [name, value] : values)
            text += (name.empty() ? std::string("@") : Quote(name)) + "=" + DataText(value) + "\n";
    });
    return text;
}

} // namespace plat
