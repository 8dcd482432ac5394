#pragma once
// CStrPP: the 8-bit string of the whole system. The text is Windows-1252
// bytes in a buffer that always ends with a zero byte; the buffer grows in
// steps fixed by class-wide settings. A buffer of the first step (short texts,
// the empty one included) lives inside the string itself, so most strings
// never touch the heap; longer ones move their heap buffer when the string is
// moved. The binary form (int32 length,
// then length + 1 bytes when the length is positive) is embedded by every
// persistent class.
//
// Integers written as `long` here are 32-bit values, as everywhere in the
// core; the `int` and `long` overloads stay distinct for callers, and both
// work on 32 bits.
#include <cstdint>
#include <compare>
#include <cstring>
#include <iosfwd>

enum enumDDStringMode {
    ddsmOwnBuffer = 0,
    ddsmBorrowedBuffer = 1,
};

class CStrPP final {
public:
    using CompareFn = int (*)(const char*, const char*);
    using CaseFn = int (*)(int);

    CStrPP();
    CStrPP(char c, int count);
    CStrPP(const char* text);
    CStrPP(const char* text, int start, int count);
    // A short text is copied right here, without a call.
    CStrPP(const CStrPP& other)
    {
        if (other.FitsFirstStep())
            CopyFirstStep(other);
        else
            CopyLonger(other);
    }
    CStrPP(CStrPP&& other) noexcept;
    CStrPP(const CStrPP& other, int start, int count);
    explicit CStrPP(int value);
    explicit CStrPP(long value);
    explicit CStrPP(unsigned int value);
    explicit CStrPP(unsigned long value);
    // A null format uses the process-wide float format; any other format
    // replaces that setting for every later conversion.
    CStrPP(float value, const char* format);
    CStrPP(double value, const char* format);
    ~CStrPP();

    // Accessors.
    explicit operator char() const { return m_buffer[0]; }
    operator const char*() const { return m_buffer; }
    char operator*() const { return m_buffer[0]; }
    CStrPP operator()(int start, int count) const { return CStrPP(m_buffer, start, count); }
    char* operator()(int i) const { return m_buffer + i; }
    char* operator()() const { return m_buffer; }
    char* ptr(int i) const { return m_buffer + i; }
    char* ptr() const { return m_buffer; }
    int Len() const { return m_length; }
    int Length() const { return m_length; }
    // An index beyond the length refers to the terminating zero.
    char& operator[](int i);
    const char& operator[](int i) const;

    void toUpper();
    void toLower();

    // Numeric reading with the run-time library's atoi/atol/atof rules.
    double& Value(double& out) const;
    float& Value(float& out) const;
    unsigned long& Value(unsigned long& out) const;
    long& Value(long& out) const;
    unsigned int& Value(unsigned int& out) const;
    int& Value(int& out) const;

    CStrPP& operator=(double value);
    CStrPP& operator=(float value);
    CStrPP& operator=(unsigned long value);
    CStrPP& operator=(long value);
    CStrPP& operator=(unsigned int value);
    CStrPP& operator=(int value);
    CStrPP& operator=(const CStrPP& other);
    CStrPP& operator=(CStrPP&& other) noexcept;
    CStrPP& operator=(const char* text);
    CStrPP& operator=(char c);

    CStrPP& operator<<(double value);
    CStrPP& operator<<(float value);
    CStrPP& operator<<(unsigned long value);
    CStrPP& operator<<(long value);
    CStrPP& operator<<(unsigned int value);
    CStrPP& operator<<(int value);
    CStrPP& operator<<(const CStrPP& other);
    CStrPP& operator<<(const char* text);
    CStrPP& operator<<(char c);

    CStrPP& operator+=(const CStrPP& other) { return *this << other; }
    CStrPP& operator+=(const char* text) { return *this << text; }
    CStrPP& operator+=(char c) { return *this << c; }
    CStrPP& operator*=(int times);

    // Binary form (no frame), and the text as a quoted attribute value.
    void Serialize(std::ostream& stream) const;
    std::ostream& ToXML(std::ostream& stream) const;
    // Throws ESerializeException when the stream ends early; the string is
    // then empty.
    void Deserialize(std::istream& stream);

    // Cutting and editing.
    CStrPP Left(int n) const;
    CStrPP Right(int n) const;
    CStrPP Mid(int pos, int count) const;
    CStrPP SubStr(int start, int count) const;
    CStrPP& Insert(int pos, const CStrPP& text);
    CStrPP& Delete(int pos, int count);
    CStrPP& Replace(int pos, int count, const CStrPP& text);
    int Replace(const CStrPP& pattern, const CStrPP& replacement, int max);
    int Sub(const CStrPP& pattern, const CStrPP& replacement, int max) { return Replace(pattern, replacement, max); }
    CStrPP& Trim(int where, char c);
    CStrPP& Justify(char align, int width, char flags);
    char* Copy(char*& out) const;
    int SetSize(int size);
    void Minimize();

    // Searching; FindFirst/FindLast record the search once for the whole
    // process, FindNext/FindPrev continue it on the same string.
    int Index(const CStrPP& pattern) const;
    int FindFirst(const CStrPP& pattern) const;
    int FindNext() const;
    int FindPrev() const;
    int FindLast(const CStrPP& pattern) const;
    // Allocates `parts` with new[] when it returns a positive count.
    int Split(CStrPP*& parts, const CStrPP& separator) const;

    // Process-wide settings.
    static void SetMinLength(int length) { strMinLength = length; }
    static void SetIncLength(int length) { strIncLength = length; }
    static void SetCompare(CompareFn compare) { strCompare = compare; }
    static void SetToUpper(CaseFn fn) { strToUpper = fn; }
    static void SetToLower(CaseFn fn) { strToLower = fn; }
    static void SetCaseSensitivity(int on);
    static void SetFloatFormat(const char* format);
    static CompareFn Compare() { return strCompare; }

    void putMode(enumDDStringMode mode);
    enumDDStringMode getMode() const { return m_mode; }

    // Test and diagnostics access to the allocation size (the step rule's
    // size, wherever the buffer lives).
    int Capacity() const { return m_capacity; }
    bool IsInline() const { return m_buffer == m_inline; }

protected:
    static int strMinLength;
    static int strIncLength;
    static CompareFn strCompare;
    static CaseFn strToUpper;
    static CaseFn strToLower;
    static CStrPP& findStr;
    static const CStrPP* findIn;
    static int findPos;

private:
    void Init();
    void StartWith(const char* text, int count);
    void SetStr(const CStrPP& other, int start, int count);
    void SetStr(const CStrPP& other);
    void SetStr(const char* text, int start, int count);
    void SetStr(const char* text);
    void SetStr(char c, int count);
    void AddStr(const CStrPP& other);
    void AddStr(const char* text);
    void AddStr(char c);
    int GetSize(int needed);
    void ltos(std::int32_t value);
    void ultos(std::uint32_t value);
    void dtos(double value, const char* format);

    // Copies `count` bytes of `text` (which may lie in this buffer) as the
    // whole new text, reallocating when it does not fit.
    void Assign(const char* text, int count);
    void Append(const char* text, int count);
    // A borrowed buffer is replaced by an owned copy before it is changed.
    void MakeOwned();
    // The inline buffer when `size` bytes fit in it, else a fresh heap one.
    char* Storage(int size);
    void ReplaceBuffer(char* buffer, int capacity);
    void FreeBuffer();
    bool OwnsHeapBuffer() const { return m_mode == ddsmOwnBuffer && m_buffer && m_buffer != m_inline; }
    void TakeFrom(CStrPP& other) noexcept;
    // An own inline text no longer than the first step: a copy's text goes
    // inline with the first step's size, as StartWith would place it.
    bool FitsFirstStep() const
    {
        return m_buffer == m_inline && m_mode == ddsmOwnBuffer && m_length <= strMinLength
            && strMinLength < kInlineSize;
    }
    // The whole inline buffer in one fixed-size move, cheaper than a move of
    // the text's length; the bytes past the zero mean nothing.
    void CopyInline(const CStrPP& other)
    {
        std::memcpy(m_inline, other.m_inline, kInlineSize);
        m_length = other.m_length;
    }
    void CopyFirstStep(const CStrPP& other)
    {
        CopyInline(other);
        m_buffer = m_inline;
        m_capacity = strMinLength + 1;
        m_mode = ddsmOwnBuffer;
    }
    void CopyLonger(const CStrPP& other);
    void ResetToInline() noexcept;
    bool MatchesAt(int pos, const CStrPP& pattern) const;
    static void ForgetSearch();

    static constexpr int kInlineSize = 20;

    char* m_buffer = nullptr;
    int m_length = 0;
    int m_capacity = 0;
    enumDDStringMode m_mode = ddsmOwnBuffer;
    char m_inline[kInlineSize];
};

CStrPP operator+(const CStrPP& left, const CStrPP& right);
CStrPP operator+(const char* left, const CStrPP& right);
CStrPP operator+(const CStrPP& left, const char* right);
std::ostream& operator<<(std::ostream& stream, const CStrPP& text);

// Comparisons go through the class-wide comparison function.
bool operator==(const CStrPP& left, const CStrPP& right);
bool operator==(const CStrPP& left, const char* right);
std::weak_ordering operator<=>(const CStrPP& left, const CStrPP& right);
std::weak_ordering operator<=>(const CStrPP& left, const char* right);

// Hash of string keys in the text-keyed sets: h = 5h + b over the bytes, each
// taken as a signed 8-bit value, modulo 2^32.
struct make_hash_id {
    std::uint32_t operator()(const char* text) const;
    std::uint32_t operator()(const CStrPP& text) const { return (*this)(static_cast<const char*>(text)); }
};

// Key equality of the text-keyed sets: byte for byte, whatever the class-wide
// comparison function says.
struct cmp_ltstr {
    bool operator()(const char* left, const char* right) const;
};
