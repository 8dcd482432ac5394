/*
 * Implements CStrPP, a growable zero-terminated byte string whose buffer is its own (inline for
 * short texts, on the heap otherwise) or borrowed from elsewhere. Most writes pass through Assign,
 * Append or SetStr(char, count). These size a new buffer with GetSize's step rule and let Storage
 * choose inline or heap, and they fill the new buffer before ReplaceBuffer frees the old one, so a
 * source inside the string stays readable. Editing methods call MakeOwned first, so they never
 * change borrowed bytes. The float format, the comparison and case functions, and the current
 * search are process-wide statics shared by every string.
 */
#include "core/values/StrPP.h"

#include "core/values/BinaryIO.h"
#include "platform/base/PrintfFormat.h"
#include "platform/base/RuntimeText.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ostream>

namespace {

// Fallback whenever the process-wide float format does not print exactly one real; it is also that
// setting's starting value.
constexpr const char* kDefaultFloatFormat = "%0.4lg";
// Count that Mid reads as "to the end of the text", like any negative count.
constexpr int kToTheEnd = 0x7FFF;

int DefaultToUpper(int c)
{
    return std::toupper(static_cast<unsigned char>(c));
}

int DefaultToLower(int c)
{
    return std::tolower(static_cast<unsigned char>(c));
}

bool IsSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// For every count-taking method that calls this, a negative count means zero.
int ClampCount(int count)
{
    return count < 0 ? 0 : count;
}

// Function-local statics are built on their first call, so the float format and the search pattern
// come into being when first used.
CStrPP& FloatFormat()
{
    static CStrPP format(kDefaultFloatFormat);
    return format;
}

CStrPP& LastSearchPattern()
{
    static CStrPP pattern;
    return pattern;
}

} // namespace

// Step settings for GetSize; a change affects only buffers sized afterwards.
int CStrPP::strMinLength = 16;
int CStrPP::strIncLength = 8;
CStrPP::CompareFn CStrPP::strCompare = &std::strcmp;
CStrPP::CaseFn CStrPP::strToUpper = &DefaultToUpper;
CStrPP::CaseFn CStrPP::strToLower = &DefaultToLower;
// The search pattern is the function-local object; this reference names it so FindFirst and
// FindLast can copy into it and FindNext and FindPrev can read it.
CStrPP& CStrPP::findStr = LastSearchPattern();
// A null findIn or a findPos of -1 means there is no search to continue.
const CStrPP* CStrPP::findIn = nullptr;
int CStrPP::findPos = 0;

// ---- construction -----------------------------------------------------------

CStrPP::CStrPP() { StartWith("", 0); }

CStrPP::CStrPP(char c, int count)
{
    Init();
    SetStr(c, count);
}

CStrPP::CStrPP(const char* text)
{
    if (!text)
        text = "";
    StartWith(text, static_cast<int>(std::strlen(text)));
}

CStrPP::CStrPP(const char* text, int start, int count)
{
    Init();
    SetStr(text, start, count);
}

// A borrowed source is shared, not copied. The copy points at the same bytes and keeps capacity 0
// from the member initialiser, so its first write allocates. Any other source gets a fresh buffer
// sized by the step rule.
void CStrPP::CopyLonger(const CStrPP& other)
{
    if (other.m_mode == ddsmBorrowedBuffer) {
        m_buffer = other.m_buffer;
        m_length = other.m_length;
        m_mode = ddsmBorrowedBuffer;
        return;
    }
    StartWith(other.m_buffer, other.m_length);
}

CStrPP::CStrPP(CStrPP&& other) noexcept
{
    TakeFrom(other);
}

CStrPP::CStrPP(const CStrPP& other, int start, int count)
{
    Init();
    SetStr(other, start, count);
}

CStrPP::CStrPP(int value)
{
    Init();
    ltos(value);
}

// Narrowed to 32 bits, as the header fixes for long.
CStrPP::CStrPP(long value)
{
    Init();
    ltos(static_cast<std::int32_t>(value));
}

CStrPP::CStrPP(unsigned int value)
{
    Init();
    ultos(value);
}

CStrPP::CStrPP(unsigned long value)
{
    Init();
    ultos(static_cast<std::uint32_t>(value));
}

CStrPP::CStrPP(float value, const char* format)
{
    Init();
    dtos(value, format);
}

CStrPP::CStrPP(double value, const char* format)
{
    Init();
    dtos(value, format);
}

CStrPP::~CStrPP()
{
    FreeBuffer();
}

// Every constructor starts here: an own empty buffer of the first size,
// made without the general assignment's steps.
void CStrPP::Init()
{
    FreeBuffer();
    StartWith("", 0);
}

// The first text of a string that holds no buffer yet: the buffer the step
// rule sizes for it, without emptying one first.
void CStrPP::StartWith(const char* text, int count)
{
    // GetSize also stores m_capacity, so the capacity follows the step rule even when Storage
    // returns the inline buffer. Example with a minimum of 16: a 5-byte text gets size 17, which
    // fits the 20-byte inline buffer.
    const int size = GetSize(count);
    m_buffer = Storage(size);
    std::memcpy(m_buffer, text, static_cast<std::size_t>(count));
    m_buffer[count] = '\0';
    m_length = count;
    m_mode = ddsmOwnBuffer;
}

// ---- buffer management ------------------------------------------------------

void CStrPP::ResetToInline() noexcept
{
    m_buffer = m_inline;
    m_inline[0] = '\0';
    m_length = 0;
    m_capacity = kInlineSize;
    m_mode = ddsmOwnBuffer;
}

// Leaves `other` empty; a heap or borrowed buffer changes hands, an inline
// text is copied.
void CStrPP::TakeFrom(CStrPP& other) noexcept
{
    m_length = other.m_length;
    m_capacity = other.m_capacity;
    m_mode = other.m_mode;
    // An inline text cannot change hands because its bytes live inside `other`, so its length plus
    // the zero is copied here.
    if (other.m_buffer == other.m_inline) {
        std::memcpy(m_inline, other.m_inline, static_cast<std::size_t>(other.m_length) + 1);
        m_buffer = m_inline;
    } else {
        m_buffer = other.m_buffer;
    }
    // `other` ends as an own, empty inline string, so its destructor frees nothing that was moved.
    other.ResetToInline();
}

char* CStrPP::Storage(int size)
{
    if (size <= kInlineSize)
        return m_inline;
    return new char[static_cast<std::size_t>(size)];
}

// Rounds `needed` up to the minimum length plus whole increments, then adds one for the zero. With
// 16 and 8, needed 30 gives 16 + (14 + 7) / 8 * 8 = 32, so m_capacity is 33; needed 10 gives 17.
// An increment below 1 counts as 1.
int CStrPP::GetSize(int needed)
{
    int capacity = strMinLength;
    if (needed > capacity) {
        const int step = std::max(strIncLength, 1);
        capacity += (needed - capacity + step - 1) / step * step;
    }
    m_capacity = capacity + 1;
    return m_capacity;
}

void CStrPP::FreeBuffer()
{
    // Only an own heap buffer is deleted; inline and borrowed buffers are just dropped.
    if (OwnsHeapBuffer())
        delete[] m_buffer;
    m_buffer = nullptr;
    m_capacity = 0;
}

void CStrPP::ReplaceBuffer(char* buffer, int capacity)
{
    // Freeing is skipped when the new buffer is the current one, which happens when Storage
    // returns the inline buffer already in use.
    if (buffer != m_buffer)
        FreeBuffer();
    m_buffer = buffer;
    m_capacity = capacity;
    m_mode = ddsmOwnBuffer;
}

void CStrPP::Assign(const char* text, int count)
{
    // The text fits when count plus the zero fits in the capacity, and memmove allows a source
    // inside the buffer. A borrowed string has capacity 0, so it always takes the other branch.
    if (count < m_capacity) {
        std::memmove(m_buffer, text, static_cast<std::size_t>(count));
    } else {
        const int size = GetSize(count);
        char* fresh = Storage(size);
        // The new buffer is filled before ReplaceBuffer frees the old one, so `text` may point
        // into the old buffer.
        std::memmove(fresh, text, static_cast<std::size_t>(count));
        ReplaceBuffer(fresh, size);
    }
    m_length = count;
    m_buffer[count] = '\0';
}

void CStrPP::Append(const char* text, int count)
{
    const int total = m_length + count;
    if (total < m_capacity) {
        std::memmove(m_buffer + m_length, text, static_cast<std::size_t>(count));
    } else {
        const int size = GetSize(total);
        char* fresh = Storage(size);
        // Old and new storage are both the inline buffer, so the current text is already in place
        // and only the new bytes move.
        if (fresh == m_buffer) {
            std::memmove(fresh + m_length, text, static_cast<std::size_t>(count));
        } else {
            std::memmove(fresh, m_buffer, static_cast<std::size_t>(m_length));
            std::memmove(fresh + m_length, text, static_cast<std::size_t>(count));
        }
        ReplaceBuffer(fresh, size);
    }
    m_length = total;
    m_buffer[total] = '\0';
}

void CStrPP::MakeOwned()
{
    if (m_mode == ddsmOwnBuffer)
        return;
    // The buffer is sized to the text alone, so the next growth allocates again; a short text
    // lands inline.
    char* fresh = Storage(m_length + 1);
    std::memmove(fresh, m_buffer, static_cast<std::size_t>(m_length) + 1);
    m_buffer = fresh;
    m_capacity = m_length + 1;
    m_mode = ddsmOwnBuffer;
}

void CStrPP::putMode(enumDDStringMode mode)
{
    m_mode = mode;
    // The size of a borrowed buffer is unknown: every later write allocates.
    if (mode == ddsmBorrowedBuffer)
        m_capacity = 0;
}

// ---- setting and appending --------------------------------------------------

void CStrPP::SetStr(const char* text)
{
    // A null text empties the string.
    if (!text) {
        Init();
        return;
    }
    Assign(text, static_cast<int>(std::strlen(text)));
}

void CStrPP::SetStr(const char* text, int start, int count)
{
    if (!text) {
        Init();
        return;
    }
    const int length = static_cast<int>(std::strlen(text));
    // A start outside 0..length leaves the string unchanged, and count is cut to what remains. For
    // example, "hello" with start 1 and count 10 copies "ello".
    if (start < 0 || length < start)
        return;
    Assign(text + start, std::min(ClampCount(count), length - start));
}

void CStrPP::SetStr(const CStrPP& other)
{
    if (&other == this)
        return;
    // Fast path: an own inline text goes into an inline buffer that has room, as one fixed-size
    // copy.
    if (m_buffer == m_inline && other.m_buffer == other.m_inline && other.m_mode == ddsmOwnBuffer
        && other.m_length < m_capacity) {
        CopyInline(other);
        return;
    }
    // A borrowed source is shared. FreeBuffer leaves capacity 0, so the next write here allocates
    // instead of touching the shared bytes.
    if (other.m_mode == ddsmBorrowedBuffer) {
        FreeBuffer();
        m_buffer = other.m_buffer;
        m_length = other.m_length;
        m_mode = ddsmBorrowedBuffer;
        return;
    }
    Assign(other.m_buffer, other.m_length);
}

void CStrPP::SetStr(const CStrPP& other, int start, int count)
{
    if (start < 0 || other.m_length < start)
        return;
    Assign(other.m_buffer + start, std::min(ClampCount(count), other.m_length - start));
}

void CStrPP::SetStr(char c, int count)
{
    count = ClampCount(count);
    // Grows without copying the old text, because every byte is overwritten.
    if (count >= m_capacity) {
        const int size = GetSize(count);
        ReplaceBuffer(Storage(size), size);
    }
    std::memset(m_buffer, c, static_cast<std::size_t>(count));
    m_length = count;
    m_buffer[count] = '\0';
}

void CStrPP::AddStr(const char* text)
{
    if (!text) {
        Init();
        return;
    }
    Append(text, static_cast<int>(std::strlen(text)));
}

void CStrPP::AddStr(const CStrPP& other)
{
    Append(other.m_buffer, other.m_length);
}

void CStrPP::AddStr(char c)
{
    Append(&c, 1);
}

void CStrPP::ltos(std::int32_t value)
{
    SetStr(plat::LongToText(value).c_str());
}

void CStrPP::ultos(std::uint32_t value)
{
    SetStr(plat::ULongToText(value).c_str());
}

void CStrPP::dtos(double value, const char* format)
{
    // A non-null format replaces the process-wide setting before this and every later conversion.
    if (format)
        FloatFormat() = format;
    // The float format is a process-wide setting that callers may change; a
    // format that does not print exactly one real falls back to the default
    // rather than reading arguments that were never passed.
    SetStr(CPrintfFormat::Real(FloatFormat(), value, kDefaultFloatFormat).c_str());
}

// ---- accessors --------------------------------------------------------------

char& CStrPP::operator[](int i)
{
    return (i < 0 || i > m_length) ? m_buffer[m_length] : m_buffer[i];
}

const char& CStrPP::operator[](int i) const
{
    return (i < 0 || i > m_length) ? m_buffer[m_length] : m_buffer[i];
}

void CStrPP::toUpper()
{
    // Stops at the first zero byte and goes through the replaceable case function; toLower does
    // the same.
    for (char* p = m_buffer; *p; ++p)
        *p = static_cast<char>(strToUpper(static_cast<unsigned char>(*p)));
}

void CStrPP::toLower()
{
    for (char* p = m_buffer; *p; ++p)
        *p = static_cast<char>(strToLower(static_cast<unsigned char>(*p)));
}

double& CStrPP::Value(double& out) const
{
    return out = plat::AtoF(m_buffer);
}

float& CStrPP::Value(float& out) const
{
    return out = static_cast<float>(plat::AtoF(m_buffer));
}

unsigned long& CStrPP::Value(unsigned long& out) const
{
    // The value parsed by AtoI passes through a 32-bit unsigned cast.
    return out = static_cast<std::uint32_t>(plat::AtoI(m_buffer));
}

long& CStrPP::Value(long& out) const
{
    return out = plat::AtoI(m_buffer);
}

unsigned int& CStrPP::Value(unsigned int& out) const
{
    return out = static_cast<unsigned int>(plat::AtoI(m_buffer));
}

int& CStrPP::Value(int& out) const
{
    return out = plat::AtoI(m_buffer);
}

// ---- operators --------------------------------------------------------------

CStrPP& CStrPP::operator=(double value)
{
    SetStr(CPrintfFormat::Real(FloatFormat(), value, kDefaultFloatFormat).c_str());
    return *this;
}

CStrPP& CStrPP::operator=(float value)
{
    // Goes through the double overload, so both use the same float format.
    return *this = static_cast<double>(value);
}

CStrPP& CStrPP::operator=(unsigned long value)
{
    ultos(static_cast<std::uint32_t>(value));
    return *this;
}

CStrPP& CStrPP::operator=(long value)
{
    ltos(static_cast<std::int32_t>(value));
    return *this;
}

CStrPP& CStrPP::operator=(unsigned int value)
{
    ultos(value);
    return *this;
}

CStrPP& CStrPP::operator=(int value)
{
    ltos(value);
    return *this;
}

CStrPP& CStrPP::operator=(const CStrPP& other)
{
    SetStr(other);
    return *this;
}

CStrPP& CStrPP::operator=(CStrPP&& other) noexcept
{
    if (&other != this) {
        FreeBuffer();
        TakeFrom(other);
    }
    return *this;
}

CStrPP& CStrPP::operator=(const char* text)
{
    SetStr(text);
    return *this;
}

CStrPP& CStrPP::operator=(char c)
{
    SetStr(c, 1);
    return *this;
}

CStrPP& CStrPP::operator<<(double value)
{
    // The temporary is built with a null format, so it uses the current format and leaves the
    // setting unchanged.
    AddStr(CStrPP(value, nullptr));
    return *this;
}

CStrPP& CStrPP::operator<<(float value)
{
    AddStr(CStrPP(value, nullptr));
    return *this;
}

CStrPP& CStrPP::operator<<(unsigned long value)
{
    AddStr(plat::ULongToText(static_cast<std::uint32_t>(value)).c_str());
    return *this;
}

CStrPP& CStrPP::operator<<(long value)
{
    AddStr(plat::LongToText(static_cast<std::int32_t>(value)).c_str());
    return *this;
}

CStrPP& CStrPP::operator<<(unsigned int value)
{
    AddStr(plat::ULongToText(value).c_str());
    return *this;
}

CStrPP& CStrPP::operator<<(int value)
{
    AddStr(plat::LongToText(value).c_str());
    return *this;
}

CStrPP& CStrPP::operator<<(const CStrPP& other)
{
    AddStr(other);
    return *this;
}

CStrPP& CStrPP::operator<<(const char* text)
{
    AddStr(text);
    return *this;
}

CStrPP& CStrPP::operator<<(char c)
{
    AddStr(c);
    return *this;
}

CStrPP& CStrPP::operator*=(int times)
{
    MakeOwned();
    times = ClampCount(times);
    const int piece = m_length;
    // The product is taken in 64 bits and capped below INT32_MAX, so the length plus the zero fit
    // an int. Example: "ab" times 3 gives piece 2 and total 6, and the loop copies to offsets 2
    // and 4. Times 0 or an empty text gives total 0 and an empty string.
    const std::int64_t total64 = static_cast<std::int64_t>(piece) * times;
    const int total = static_cast<int>(std::min<std::int64_t>(total64, INT32_MAX - 1));
    if (total >= m_capacity) {
        const int size = GetSize(total);
        char* fresh = Storage(size);
        // Only the first piece moves to the new buffer; the loop rebuilds the rest from it.
        std::memmove(fresh, m_buffer, static_cast<std::size_t>(piece));
        ReplaceBuffer(fresh, size);
    }
    for (int at = piece; at < total; at += piece)
        std::memcpy(m_buffer + at, m_buffer, static_cast<std::size_t>(std::min(piece, total - at)));
    m_length = total;
    m_buffer[total] = '\0';
    return *this;
}

// ---- persistence ------------------------------------------------------------

void CStrPP::Serialize(std::ostream& stream) const
{
    binio::WriteInt32(stream, m_length);
    // The +1 writes the terminating zero too, so a reader takes length + 1 bytes; an empty string
    // writes only the int.
    if (m_length > 0)
        binio::WriteBytes(stream, m_buffer, static_cast<std::size_t>(m_length) + 1);
}

std::ostream& CStrPP::ToXML(std::ostream& stream) const
{
    return stream << '"' << m_buffer << '"';
}

void CStrPP::Deserialize(std::istream& stream)
{
    // Emptied first, so a throw during the read leaves the string empty; a length of zero or less
    // reads nothing more.
    Init();
    const std::int32_t length = binio::ReadInt32(stream);
    if (length <= 0)
        return;
    const std::string bytes = binio::ReadBytes(stream, static_cast<std::size_t>(length) + 1);
    // Through c_str, the text ends at the first zero byte among those read.
    SetStr(bytes.c_str());
}

// ---- cutting and editing ----------------------------------------------------

CStrPP CStrPP::Left(int n) const
{
    return CStrPP(*this, 0, std::min(ClampCount(n), m_length));
}

CStrPP CStrPP::Right(int n) const
{
    // For example, "hello" with Right(3) starts at 5 - 3 = 2 and gives "llo".
    const int count = std::min(ClampCount(n), m_length);
    return CStrPP(*this, m_length - count, count);
}

CStrPP CStrPP::Mid(int pos, int count) const
{
    // A pos outside the text gives an empty string; counts beyond the end are cut by SetStr.
    if (pos < 0 || pos > m_length)
        return CStrPP();
    if (count == kToTheEnd || count < 0)
        count = m_length - pos;
    return CStrPP(*this, pos, count);
}

CStrPP CStrPP::SubStr(int start, int count) const
{
    return CStrPP(*this, start, count);
}

CStrPP& CStrPP::Insert(int pos, const CStrPP& text)
{
    if (pos < 0 || pos > m_length)
        return *this;
    MakeOwned();
    // The tail and the insertion are copied before truncating, because `text` may be this string.
    const CStrPP tail(*this, pos, m_length - pos);
    const CStrPP insertion(text); // `text` may be this very string
    // Truncates in place, then two appends rebuild the text.
    m_length = pos;
    m_buffer[pos] = '\0';
    AddStr(insertion);
    AddStr(tail);
    return *this;
}

CStrPP& CStrPP::Delete(int pos, int count)
{
    if (pos < 0 || pos >= m_length)
        return *this;
    MakeOwned();
    // A count of zero or less removes everything to the end. Example: "abcdef" with Delete(2, 2)
    // moves "ef" and the zero down and gives "abef".
    const int removed = (count <= 0) ? m_length - pos : std::min(count, m_length - pos);
    std::memmove(m_buffer + pos, m_buffer + pos + removed, static_cast<std::size_t>(m_length - pos - removed) + 1);
    m_length -= removed;
    return *this;
}

CStrPP& CStrPP::Replace(int pos, int count, const CStrPP& text)
{
    // The replacement is copied first, because Delete changes this string and `text` may be this
    // string.
    const CStrPP replacement(text);
    Delete(pos, count);
    return Insert(pos, replacement);
}

bool CStrPP::MatchesAt(int pos, const CStrPP& pattern) const
{
    // The bounds are checked before memcmp, so it never compares past the end; an empty pattern
    // matches at every pos from 0 to the length.
    return pos >= 0 && pos + pattern.m_length <= m_length &&
           std::memcmp(m_buffer + pos, pattern.m_buffer, static_cast<std::size_t>(pattern.m_length)) == 0;
}

int CStrPP::Replace(const CStrPP& pattern, const CStrPP& replacement, int max)
{
    // An empty pattern would match everywhere without the scan advancing.
    if (pattern.m_length == 0)
        return 0;
    // These copies keep pattern and replacement intact if either is this string, which the loop
    // reassigns.
    const CStrPP what(pattern);
    const CStrPP with(replacement);
    int position = 0;
    int count = 0;
    while (m_length - what.m_length >= position) {
        if (!MatchesAt(position, what)) {
            ++position;
            continue;
        }
        // Rebuilds as prefix, replacement and rest; the rest is appended as C text and ends at the
        // first zero byte.
        CStrPP result(*this, 0, position);
        result.AddStr(with);
        result.AddStr(m_buffer + position + what.m_length);
        *this = result;
        ++count;
        // A max of zero or less never equals the count after its increment, so every match is
        // replaced.
        if (count == max)
            return count;
        // The scan resumes after the inserted text, so the replacement is never searched. Example:
        // in "aXa", replacing "a" with "aa" gives "aaXaa" and returns 2.
        position += with.m_length;
    }
    return count;
}

CStrPP& CStrPP::Trim(int where, char c)
{
    // A `where` of 0 trims leading bytes, 1 both ends, 2 trailing bytes; other values leave the
    // text unchanged. A `c` of 0 trims isspace bytes.
    if (where < 0 || where > 2)
        return *this;
    MakeOwned();
    auto trimmed = [c](char ch) { return c == 0 ? IsSpace(ch) : ch == c; };
    int begin = 0;
    int end = m_length;
    if (where <= 1)
        while (begin < end && trimmed(m_buffer[begin]))
            ++begin;
    if (where >= 1)
        while (end > begin && trimmed(m_buffer[end - 1]))
            --end;
    // A single memmove shifts the kept bytes to the start.
    std::memmove(m_buffer, m_buffer + begin, static_cast<std::size_t>(end - begin));
    m_length = end - begin;
    m_buffer[m_length] = '\0';
    return *this;
}

CStrPP& CStrPP::Justify(char align, int width, char flags)
{
    // Flag 0x02 trims whitespace at both ends first; flag 0x01 allows a longer text to be cut to
    // `width`.
    if (flags & 0x02)
        Trim(1, 0);
    width = ClampCount(width);
    // A text at or above the width is never padded; without flag 0x01 it is returned unchanged.
    // For a cut, align 0 keeps the left, 1 the middle and 2 the right.
    if (m_length >= width) {
        if ((flags & 0x01) && m_length > width) {
            if (align == 0)
                *this = Left(width);
            else if (align == 1)
                *this = CStrPP(*this, (m_length - width) / 2, width);
            else if (align == 2)
                *this = Right(width);
        }
        return *this;
    }
    const int length = m_length;
    // Align 0 pads on the right, 2 on the left, and 1 on both sides with any odd space on the
    // right. Length 3 and width 10 give 7 / 2 = 3 spaces before and 10 - 13 / 2 = 4 after. Other
    // align values add nothing.
    if (align == 0) {
        AddStr(CStrPP(' ', width - length));
    } else if (align == 1) {
        CStrPP padded(' ', (width - length) / 2);
        padded.AddStr(*this);
        padded.AddStr(CStrPP(' ', width - (width + length) / 2));
        *this = padded;
    } else if (align == 2) {
        CStrPP padded(' ', width - length);
        padded.AddStr(*this);
        *this = padded;
    }
    // The length is recounted up to the first zero byte.
    m_length = static_cast<int>(std::strlen(m_buffer));
    return *this;
}

char* CStrPP::Copy(char*& out) const
{
    // The caller owns the new[] buffer and releases it with delete[]; the text is copied with its
    // zero.
    out = new char[static_cast<std::size_t>(m_length) + 1];
    std::memcpy(out, m_buffer, static_cast<std::size_t>(m_length) + 1);
    return out;
}

// Example: "hello" with SetSize(8) keeps 5 bytes, zeroes 4 (three plus the terminator) and sets
// length 8; SetSize(3) gives "hel". The length is `size` even when the zeroed bytes make strlen
// shorter.
int CStrPP::SetSize(int size)
{
    size = ClampCount(size);
    const int kept = std::min(size, m_length);
    // A new buffer is taken even when shrinking, with capacity size + 1 instead of the step rule;
    // a borrowed string ends up owning its copy.
    char* fresh = Storage(size + 1);
    std::memmove(fresh, m_buffer, static_cast<std::size_t>(kept));
    // The bytes after the kept text are the caller's to fill; zero them so
    // that the text never reads uninitialised memory.
    std::memset(fresh + kept, 0, static_cast<std::size_t>(size - kept) + 1);
    ReplaceBuffer(fresh, size + 1);
    m_length = size;
    return size;
}

void CStrPP::Minimize()
{
    // Only an own buffer with room beyond the text and its zero shrinks, to exactly length + 1.
    if (m_mode == ddsmOwnBuffer && m_capacity > m_length + 1)
        SetSize(m_length);
}

// ---- searching --------------------------------------------------------------

void CStrPP::ForgetSearch()
{
    findIn = nullptr;
    findPos = -1;
}

int CStrPP::Index(const CStrPP& pattern) const
{
    // strstr stops at the first zero byte of either text; an empty pattern is found at 0.
    const char* hit = std::strstr(m_buffer, pattern.m_buffer);
    return hit ? static_cast<int>(hit - m_buffer) : -1;
}

int CStrPP::FindFirst(const CStrPP& pattern) const
{
    const int position = Index(pattern);
    if (position < 0) {
        ForgetSearch();
        return -1;
    }
    // The search is recorded only on a hit. The pattern is copied, so the caller may change it
    // afterwards; a miss forgets any earlier search.
    findStr = pattern;
    findIn = this;
    findPos = position;
    return position;
}

int CStrPP::FindNext() const
{
    // Called on a different string, it returns -1 without forgetting the recorded search.
    if (findIn != this)
        return -1;
    if (findPos < 0 || findPos >= m_length) {
        ForgetSearch();
        return -1;
    }
    // Starts one byte past the last hit, so overlapping matches are found. Example: "aaa" searched
    // for "aa" gives 0, then 1.
    const char* hit = std::strstr(m_buffer + findPos + 1, findStr.m_buffer);
    if (!hit) {
        ForgetSearch();
        return -1;
    }
    findPos = static_cast<int>(hit - m_buffer);
    return findPos;
}

int CStrPP::FindPrev() const
{
    if (findIn != this)
        return -1;
    if (findPos < 0) {
        ForgetSearch();
        return -1;
    }
    // Starts where a match would end exactly at the current hit, so only matches ending at or
    // before that hit count. Example: "aaaa" with "aa" from 2 gives 0.
    for (int candidate = findPos - findStr.m_length; candidate >= 0; --candidate) {
        if (MatchesAt(candidate, findStr)) {
            findPos = candidate;
            return candidate;
        }
    }
    ForgetSearch();
    return -1;
}

int CStrPP::FindLast(const CStrPP& pattern) const
{
    // Tries the latest start first; a pattern longer than the text skips the loop and forgets the
    // search.
    for (int candidate = m_length - pattern.m_length; candidate >= 0; --candidate) {
        if (MatchesAt(candidate, pattern)) {
            findStr = pattern;
            findIn = this;
            findPos = candidate;
            return candidate;
        }
    }
    ForgetSearch();
    return -1;
}

int CStrPP::Split(CStrPP*& parts, const CStrPP& separator) const
{
    // An empty text or separator, or no separator in the text, returns 0 and leaves `parts`
    // untouched.
    if (m_length == 0 || separator.m_length == 0)
        return 0;
    int found = 0;
    // The counting pass sizes the array at one more part than the separators found.
    for (int pos = 0; pos < m_length; ++pos)
        if (MatchesAt(pos, separator))
            ++found;
    if (found == 0)
        return 0;
    parts = new CStrPP[static_cast<std::size_t>(found) + 1];
    int written = 0;
    int partStart = 0;
    int pos = 0;
    // Example: "a,b,,c" split on "," gives "a", "b", "" and "c" and returns 4; a trailing
    // separator gives an empty last part.
    while (pos < m_length) {
        if (MatchesAt(pos, separator)) {
            parts[written++] = CStrPP(*this, partStart, pos - partStart);
            pos += separator.m_length;
            partStart = pos;
        } else {
            ++pos;
        }
    }
    parts[written++] = CStrPP(*this, partStart, m_length - partStart);
    return written;
}

// ---- settings ---------------------------------------------------------------

void CStrPP::SetCaseSensitivity(int on)
{
    // Nonzero selects strcmp and zero the platform's case-insensitive compare, replacing any
    // function set by SetCompare.
    strCompare = on ? &std::strcmp : &plat::StrICmp;
}

void CStrPP::SetFloatFormat(const char* format)
{
    // A null or empty format is ignored.
    if (format && *format)
        FloatFormat() = format;
}

// ---- free operators ---------------------------------------------------------

CStrPP operator+(const CStrPP& left, const CStrPP& right)
{
    CStrPP result(left);
    result << right;
    return result;
}

CStrPP operator+(const char* left, const CStrPP& right)
{
    CStrPP result(left);
    result << right;
    return result;
}

CStrPP operator+(const CStrPP& left, const char* right)
{
    CStrPP result(left);
    result << right;
    return result;
}

std::ostream& operator<<(std::ostream& stream, const CStrPP& text)
{
    return stream << static_cast<const char*>(text);
}

namespace {
// Maps the sign of a strcmp-style result. The ordering is weak because a case-insensitive
// comparison can call different texts equivalent.
std::weak_ordering OrderOf(int comparison)
{
    if (comparison < 0)
        return std::weak_ordering::less;
    if (comparison > 0)
        return std::weak_ordering::greater;
    return std::weak_ordering::equivalent;
}
} // namespace

bool operator==(const CStrPP& left, const CStrPP& right)
{
    return CStrPP::Compare()(left, right) == 0;
}

bool operator==(const CStrPP& left, const char* right)
{
    // A null right side compares as the empty text.
    return CStrPP::Compare()(left, right ? right : "") == 0;
}

std::weak_ordering operator<=>(const CStrPP& left, const CStrPP& right)
{
    return OrderOf(CStrPP::Compare()(left, right));
}

std::weak_ordering operator<=>(const CStrPP& left, const char* right)
{
    return OrderOf(CStrPP::Compare()(left, right ? right : ""));
}

std::uint32_t make_hash_id::operator()(const char* text) const
{
    // Example: "A" hashes to 65 and "AB" to 5 * 65 + 66 = 391. A null or empty text hashes to 0,
    // and bytes above 0x7F add negative values that wrap.
    std::uint32_t h = 0;
    for (const char* p = text; p && *p; ++p)
        h = 5 * h + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*p)));
    return h;
}

bool cmp_ltstr::operator()(const char* left, const char* right) const
{
    return std::strcmp(left, right) == 0;
}
