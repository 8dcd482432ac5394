/*
 * Checks and measures UTF-16 text for the XML layer, reads whole files, and throws CXmlException
 * with E_INVALIDARG for text or names an XML 1.0 document cannot hold. The text check walks the
 * units itself so that it can pair surrogates. The name checks refuse empty names first and then
 * pass the units, with their length, to the parser library's XML 1.0 tables. Line lookup counts
 * breaks by number, and file reads use POSIX calls directly. No function keeps state, so they can
 * be called in any order.
 */
#include "platform/xml/XmlText.h"

#include "platform/base/CodePage.h"
#include "platform/base/HResult.h"
#include "platform/xml/XmlException.h"

#include <xercesc/util/XMLChar.hpp>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include <cstdio>

namespace plat {

namespace {

bool IsSpaceUnit(char16_t unit)
{
    return unit == u' ' || unit == u'\t' || unit == u'\r' || unit == u'\n';
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

// The first unit of `text` that is no XML character, or npos.
std::size_t FirstInvalidUnit(std::u16string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        // A high surrogate directly followed by a low one encodes one character above U+FFFF, so
        // both units are skipped together. Either half on its own falls through to the test below
        // and is reported.
        if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            ++i;
            continue;
        }
        const bool control = unit < 0x20 && unit != u'\t' && unit != u'\n' && unit != u'\r';
        if (control || IsHighSurrogate(unit) || IsLowSurrogate(unit) || unit == 0xFFFE || unit == 0xFFFF)
            return i;
    }
    return std::u16string_view::npos;
}

[[noreturn]] void ThrowInvalidName(std::u16string_view name)
{
    throw CXmlException(E_INVALIDARG, "invalid XML name '" + Utf16ToUtf8(name) + "'");
}

} // namespace

std::u16string FromXerces(const XMLCh* text)
{
    return text ? std::u16string(text) : std::u16string();
}

bool IsXmlWhiteSpace(std::u16string_view text)
{
    for (char16_t unit : text) {
        if (!IsSpaceUnit(unit))
            return false;
    }
    return true;
}

void RequireXmlText(std::u16string_view text)
{
    const std::size_t bad = FirstInvalidUnit(text);
    if (bad != std::u16string_view::npos) {
        char unit[8];
        // Four hex digits with leading zeros, so a unit 0x1 at offset 3 reads "character U+0001 at
        // position 3". A UTF-16 unit never needs more than four digits, which the eight-char
        // buffer holds with its terminator.
        std::snprintf(unit, sizeof unit, "%04X", static_cast<unsigned>(text[bad]));
        throw CXmlException(E_INVALIDARG, std::string("character U+") + unit + " at position " + std::to_string(bad) +
                                              " cannot be written to XML");
    }
}

bool IsQualifiedName(std::u16string_view name)
{
    // The library gets an explicit length, so the view need not be null-terminated. An empty name
    // is refused here before the library sees it.
    return !name.empty() && xercesc::XMLChar1_0::isValidQName(name.data(), name.size());
}

void RequireQualifiedName(std::u16string_view name)
{
    if (!IsQualifiedName(name))
        ThrowInvalidName(name);
}

void RequireNonColonName(std::u16string_view name)
{
    if (name.empty() || !xercesc::XMLChar1_0::isValidNCName(name.data(), name.size()))
        ThrowInvalidName(name);
}

// One pass over the text, testing each unit once (find_first_of tested
// every unit against both breaks in a call of its own).
std::u16string_view LineOfText(std::u16string_view text, std::size_t line, std::size_t& lineStart)
{
    const std::size_t size = text.size();
    std::size_t current = 1;
    std::size_t start = 0;
    for (std::size_t at = 0; current < line && at < size; ++at) {
        const char16_t unit = text[at];
        if (unit != u'\r' && unit != u'\n')
            continue;
        if (unit == u'\r' && at + 1 < size && text[at + 1] == u'\n')
            ++at;
        ++current;
        start = at + 1;
    }
    if (current < line)
        start = size;
    std::size_t end = start;
    while (end < size && text[end] != u'\r' && text[end] != u'\n')
        ++end;
    lineStart = start;
    return text.substr(start, end - start);
}

bool ReadWholeFile(const std::filesystem::path& file, std::string& bytes)
{
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (descriptor < 0)
        return false;
    struct stat status {};
    bool read = ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
    if (read) {
        // st_size is only a first guess. The loop grows the buffer by 4096 bytes each time it
        // fills, and the final resize cuts it to what was actually read.
        bytes.resize(static_cast<std::size_t>(status.st_size));
        std::size_t filled = 0;
        // The file may have grown or shrunk since it was measured.
        for (;;) {
            if (filled == bytes.size())
                bytes.resize(bytes.size() + 4096);
            const ssize_t count = ::read(descriptor, bytes.data() + filled, bytes.size() - filled);
            // A read interrupted by a signal is retried. Any other error ends with false, and a
            // zero count (end of file) ends with true.
            if (count < 0 && errno == EINTR)
                continue;
            if (count <= 0) {
                read = count == 0;
                break;
            }
            filled += static_cast<std::size_t>(count);
        }
        bytes.resize(filled);
    }
    ::close(descriptor);
    return read;
}

} // namespace plat
