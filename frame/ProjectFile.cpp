/*
 * Turns a project's DTM instances into an XML document of fixed shape and back again, and stores
 * it on disk. Writing goes Save → Write (AppendInstance → AppendProperty → ValueText) → WriteFile.
 * WriteFile fills a fresh partial file, syncs it and renames it over the target. Reading goes Load
 * → Read → ReadInstance → ReadProperty → ValueOf, checking every element and attribute and
 * throwing EProjectFileError at the first deviation. The kTypeNames table serves both directions.
 * Errors from Write and Read carry no path; Save and Load add it through Fail.
 */
#include "frame/ProjectFile.h"

#include "platform/base/CaseFold.h"
#include "platform/base/CodePage.h"
#include "platform/com/SafeArray.h"
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlException.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <set>
#include <span>
#include <sstream>
#include <string>

namespace {

constexpr char16_t kInstanceElement[] = u"Instance";
constexpr char16_t kPropertyElement[] = u"Property";
constexpr char16_t kVersionAttribute[] = u"version";
constexpr char16_t kSystemTagAttribute[] = u"systemTag";
constexpr char16_t kNameAttribute[] = u"name";
constexpr char16_t kTypeAttribute[] = u"type";
constexpr char16_t kValueAttribute[] = u"value";
// A byte array's VARIANT type is the array flag joined with the VT_UI1 element type; it is matched
// as one value in the table and in both switches.
constexpr VARTYPE kByteArray = VT_ARRAY | VT_UI1;

struct STypeName {
    VARTYPE type;
    const char16_t* name;
};

// Each row pairs a VARTYPE with its name in the file. NameOf and TypeNamed search the table in
// opposite directions, so one row serves both. A type added here also needs a case in ValueText
// and ValueOf.
constexpr STypeName kTypeNames[] = {
    {VT_EMPTY, u"VT_EMPTY"},
    {VT_I2, u"VT_I2"},
    {VT_I4, u"VT_I4"},
    {VT_R8, u"VT_R8"},
    {VT_BOOL, u"VT_BOOL"},
    {VT_BSTR, u"VT_BSTR"},
    {kByteArray, u"VT_ARRAY|VT_UI1"},
};

std::optional<std::u16string_view> NameOf(VARTYPE type)
{
    for (const STypeName& known : kTypeNames)
        if (known.type == type)
            return known.name;
    return std::nullopt;
}

std::optional<VARTYPE> TypeNamed(std::u16string_view name)
{
    for (const STypeName& known : kTypeNames)
        if (known.name == name)
            return known.type;
    return std::nullopt;
}

std::string Utf8(std::u16string_view text)
{
    return plat::Utf16ToUtf8(text);
}

std::string Quoted(std::u16string_view text)
{
    return "\"" + Utf8(text) + "\"";
}

// What the file cannot hold, or what a damaged file holds.
[[noreturn]] void Reject(const std::string& reason)
{
    throw EProjectFileError(reason);
}

// ---- Byte arrays --------------------------------------------------------------------------

// The array's bytes while it lives.
class CByteArrayAccess {
public:
    explicit CByteArrayAccess(SAFEARRAY* array) : m_array(array)
    {
        void* data = nullptr;
        if (FAILED(SafeArrayAccessData(array, &data)))
            throw std::bad_alloc();
        // The length is taken from the first bound alone, so callers pass only one-dimensional
        // arrays (IsByteVector, SafeArrayCreateVector).
        m_bytes = {static_cast<BYTE*>(data), array->rgsabound[0].cElements};
    }
    // Every successful access is paired with an unaccess here, even when the caller throws while
    // the bytes are in use.
    ~CByteArrayAccess() { SafeArrayUnaccessData(m_array); }
    CByteArrayAccess(const CByteArrayAccess&) = delete;
    CByteArrayAccess& operator=(const CByteArrayAccess&) = delete;

    std::span<BYTE> Bytes() const { return m_bytes; }

private:
    SAFEARRAY* m_array;
    std::span<BYTE> m_bytes;
};

plat::CVariant ByteArray(const std::vector<BYTE>& bytes)
{
    SAFEARRAY* array = SafeArrayCreateVector(VT_UI1, 0, static_cast<ULONG>(bytes.size()));
    if (!array)
        throw std::bad_alloc();
    plat::CVariant value = plat::CVariant::Array(VT_UI1, array);
    // An empty vector has nothing to copy, so the array's data is not locked at all.
    if (!bytes.empty())
        std::memcpy(CByteArrayAccess(array).Bytes().data(), bytes.data(), bytes.size());
    return value;
}

bool IsByteVector(SAFEARRAY* array)
{
    return array && SafeArrayGetDim(array) == 1 && SafeArrayGetElemsize(array) == 1;
}

std::u16string HexOf(std::span<const BYTE> bytes)
{
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    std::u16string text;
    text.reserve(bytes.size() * 2);
    for (const BYTE byte : bytes) {
        // The high nibble comes first: 0x0A gives "0A" and 0xFF gives "FF"; the digits are always
        // upper case.
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 0x0F]);
    }
    return text;
}

int HexDigit(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    return -1;
}

std::optional<std::vector<BYTE>> BytesOf(std::u16string_view hex)
{
    // Every byte takes two digits, so an odd length cannot be whole bytes and the text is refused.
    if (hex.size() % 2 != 0)
        return std::nullopt;
    std::vector<BYTE> bytes;
    bytes.reserve(hex.size() / 2);
    for (std::size_t position = 0; position < hex.size(); position += 2) {
        const int high = HexDigit(hex[position]);
        const int low = HexDigit(hex[position + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        // "1b" reads as high 1 and low 11, giving 0x1B; lower-case digits are accepted, though
        // writing gives upper case.
        bytes.push_back(static_cast<BYTE>(high << 4 | low));
    }
    return bytes;
}

// ---- Numbers ------------------------------------------------------------------------------

template <typename T>
std::u16string NumberText(T number)
{
    char buffer[64];
    // For a double, to_chars without a format gives the shortest text that reads back as the same
    // value, so 0.1 is written as "0.1".
    const auto [end, error] = std::to_chars(std::begin(buffer), std::end(buffer), number);
    return plat::Utf8ToUtf16(std::string_view(buffer, end));
}

// The whole text as a number of that type; ASCII alone.
template <typename T>
std::optional<T> NumberOf(std::u16string_view text)
{
    std::string ascii;
    for (const char16_t c : text) {
        // A wider character is refused before it is narrowed, so a code unit whose low byte
        // happens to be a digit cannot pass as that digit.
        if (c > 0x7F)
            return std::nullopt;
        ascii.push_back(static_cast<char>(c));
    }
    T number{};
    const char* end = ascii.data() + ascii.size();
    const auto [stop, error] = std::from_chars(ascii.data(), end, number);
    // The whole text must be consumed. "12x" stops before the "x" and is refused, as are "" and a
    // value out of range such as "40000" for SHORT. from_chars also refuses a leading "+" or
    // space.
    if (error != std::errc() || stop != end || ascii.empty())
        return std::nullopt;
    return number;
}

// ---- Writing ------------------------------------------------------------------------------

// The value's text; none for a value the file does not carry.
std::optional<std::u16string> ValueText(const VARIANT& value)
{
    switch (value.vt) {
    case VT_I2:
        return NumberText(value.iVal);
    case VT_I4:
        return NumberText(value.lVal);
    case VT_R8:
        return NumberText(value.dblVal);
    case VT_BOOL:
        // Any nonzero VARIANT_BOOL is written as "true".
        return std::u16string(value.boolVal ? u"true" : u"false");
    case VT_BSTR:
        return std::u16string(plat::BstrView(value.bstrVal));
    case kByteArray:
        // A byte array of another shape or element size is not carried, so it is refused like an
        // unknown type.
        if (!IsByteVector(value.parray))
            return std::nullopt;
        return HexOf(CByteArrayAccess(value.parray).Bytes());
    default:
        return std::nullopt;
    }
}

void AppendProperty(const plat::CXmlDocument& document, const plat::CXmlElement& instance, const std::u16string& name,
                    const VARIANT& value)
{
    const std::optional<std::u16string_view> type = NameOf(value.vt);
    // VT_EMPTY has no value attribute, so it gets an empty text here; this passes the check below
    // without going through ValueText.
    const std::optional<std::u16string> text = value.vt == VT_EMPTY ? std::u16string() : ValueText(value);
    if (!type || !text)
        Reject("the property " + Quoted(name) + " holds a value of VARIANT type " + std::to_string(value.vt)
               + ", which a project file does not carry");
    const plat::CXmlElement property = document.CreateElement(kPropertyElement);
    // A CXmlException from setting an attribute becomes EProjectFileError naming the property, so
    // Save reports it as a file that cannot be written.
    try {
        property.SetAttribute(kNameAttribute, name);
        property.SetAttribute(kTypeAttribute, *type);
        if (value.vt != VT_EMPTY)
            property.SetAttribute(kValueAttribute, *text);
    } catch (const plat::CXmlException&) {
        Reject("the property " + Quoted(name) + " holds characters that XML cannot carry");
    }
    // The text nodes only indent the output. Each property gets four spaces before it, and each
    // instance and its closing tag get two.
    instance.AppendChild(document.CreateTextNode(u"\n    "));
    instance.AppendChild(property);
}

void AppendInstance(const plat::CXmlDocument& document, const plat::CXmlElement& root, const SProjectInstance& instance)
{
    const plat::CXmlElement element = document.CreateElement(kInstanceElement);
    try {
        element.SetAttribute(kSystemTagAttribute, instance.systemTag);
    } catch (const plat::CXmlException&) {
        Reject("the system tag " + Quoted(instance.systemTag) + " holds characters that XML cannot carry");
    }
    for (const auto& [name, value] : instance.properties)
        AppendProperty(document, element, name, value);
    element.AppendChild(document.CreateTextNode(u"\n  "));
    root.AppendChild(document.CreateTextNode(u"\n  "));
    root.AppendChild(element);
}

// ---- Reading ------------------------------------------------------------------------------

std::string Where(const plat::CXmlElement& element)
{
    // The message names an instance by its system tag when it has one, else by its element name.
    if (const std::optional<std::u16string> tag = element.GetAttribute(kSystemTagAttribute))
        return "instance " + Quoted(*tag);
    return "element " + Quoted(element.TagName());
}

// The element's attributes must be among `allowed`.
void CheckAttributes(const plat::CXmlElement& element, std::initializer_list<std::u16string_view> allowed,
                     const std::string& where)
{
    for (const plat::CXmlNode attribute : element.Attributes()) {
        const std::u16string name = attribute.NodeName();
        bool known = false;
        // Attribute names are compared exactly, case included; the first unknown one stops the
        // read.
        for (const std::u16string_view candidate : allowed)
            known = known || candidate == name;
        if (!known)
            Reject(where + ": unexpected attribute " + Quoted(name));
    }
}

std::u16string RequiredAttribute(const plat::CXmlElement& element, std::u16string_view name, const std::string& where)
{
    std::optional<std::u16string> value = element.GetAttribute(name);
    // An empty attribute counts as missing, so a system tag or property name of "" is damage.
    if (!value || value->empty())
        Reject(where + ": attribute " + Quoted(name) + " is missing or empty");
    return std::move(*value);
}

// The child elements named `name`; anything else is damage.
std::vector<plat::CXmlElement> ChildElements(const plat::CXmlNode& parent, std::u16string_view name,
                                             const std::string& where)
{
    std::vector<plat::CXmlElement> elements;
    for (plat::CXmlNode child = parent.FirstChild(); child; child = child.NextSibling()) {
        const plat::CXmlElement element = child.AsElement();
        // Any child that is not an element with this name is refused, whatever node the parser
        // leaves there; a parent with no children gives an empty list.
        if (!element || element.TagName() != name)
            Reject(where + ": unexpected " + (element ? "element " + Quoted(element.TagName()) : "content")
                   + " where only " + Utf8(name) + " elements belong");
        elements.push_back(element);
    }
    return elements;
}

std::optional<plat::CVariant> ValueOf(VARTYPE type, std::u16string_view text)
{
    switch (type) {
    case VT_I2:
        if (const auto number = NumberOf<SHORT>(text))
            return plat::CVariant(*number);
        return std::nullopt;
    case VT_I4:
        if (const auto number = NumberOf<INT>(text))
            return plat::CVariant(*number);
        return std::nullopt;
    case VT_R8:
        if (const auto number = NumberOf<DOUBLE>(text))
            return plat::CVariant(*number);
        return std::nullopt;
    case VT_BOOL:
        // Only the exact lower-case words are read; "True" or "1" is refused.
        if (text == u"true" || text == u"false")
            return plat::CVariant(text == u"true");
        return std::nullopt;
    case VT_BSTR:
        // Any text, the empty one included, is a valid string value.
        return plat::CVariant(text);
    case kByteArray:
        if (const auto bytes = BytesOf(text))
            return ByteArray(*bytes);
        return std::nullopt;
    default:
        return std::nullopt;
    }
}

std::pair<std::u16string, plat::CVariant> ReadProperty(const plat::CXmlElement& property, const std::string& where)
{
    // Attributes are checked before the name is read, so an unknown attribute is reported even on
    // a property without a name.
    CheckAttributes(property, {kNameAttribute, kTypeAttribute, kValueAttribute}, where);
    std::u16string name = RequiredAttribute(property, kNameAttribute, where + ": a property");
    const std::string at = where + ": property " + Quoted(name);
    if (property.HasChildNodes())
        Reject(at + ": unexpected content");
    const std::u16string typeName = RequiredAttribute(property, kTypeAttribute, at);
    const std::optional<VARTYPE> type = TypeNamed(typeName);
    if (!type)
        Reject(at + ": unknown type " + Quoted(typeName));
    const std::optional<std::u16string> text = property.GetAttribute(kValueAttribute);
    // VT_EMPTY must have no value attribute at all. Every other type needs one, though it may be
    // empty. An empty value is accepted only by VT_BSTR and by the byte array, which then holds no
    // bytes.
    if (*type == VT_EMPTY) {
        if (text)
            Reject(at + ": a value of type VT_EMPTY");
        return {std::move(name), plat::CVariant()};
    }
    if (!text)
        Reject(at + ": the value is missing");
    std::optional<plat::CVariant> value = ValueOf(*type, *text);
    if (!value)
        Reject(at + ": " + Quoted(*text) + " is no value of type " + Utf8(typeName));
    return {std::move(name), std::move(*value)};
}

SProjectInstance ReadInstance(const plat::CXmlElement& element)
{
    // CheckAttributes runs before the tag is required, so an instance without a tag is named by
    // its element name here and as "an instance" just below.
    CheckAttributes(element, {kSystemTagAttribute}, Where(element));
    SProjectInstance instance;
    instance.systemTag = RequiredAttribute(element, kSystemTagAttribute, "an instance");
    const std::string where = Where(element);
    // SLessNoCase makes "Tag" and "TAG" one name, so the second is refused; properties keep the
    // file's order.
    std::set<std::u16string, plat::SLessNoCase> names;
    for (const plat::CXmlElement& property : ChildElements(element, kPropertyElement, where)) {
        auto entry = ReadProperty(property, where);
        if (!names.insert(entry.first).second)
            Reject(where + ": property " + Quoted(entry.first) + " is there twice");
        instance.properties.push_back(std::move(entry));
    }
    return instance;
}

std::u16string ExactUtf16(std::string_view utf8)
{
    std::u16string text = plat::Utf8ToUtf16(utf8);
    // Text is accepted only if converting it back gives the same bytes, so anything the conversion
    // alters is refused as not UTF-8.
    if (plat::Utf16ToUtf8(text) != utf8)
        Reject("the text is not UTF-8");
    return text;
}

std::string ParseErrorText(const plat::CXmlParseError& error)
{
    return "line " + std::to_string(error.line) + ", column " + std::to_string(error.linepos) + ": "
           + Utf8(error.reason);
}

// ---- Files --------------------------------------------------------------------------------

std::string SystemReason(int error)
{
    return std::strerror(error);
}

class CFileDescriptor {
public:
    explicit CFileDescriptor(int descriptor) : m_descriptor(descriptor) { }
    ~CFileDescriptor()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    CFileDescriptor(const CFileDescriptor&) = delete;
    CFileDescriptor& operator=(const CFileDescriptor&) = delete;

    int Get() const { return m_descriptor; }
    // 0, or the error of closing.
    int Close()
    {
        // The descriptor becomes -1 even when close fails, so the destructor never closes it a
        // second time.
        const int result = ::close(m_descriptor);
        m_descriptor = -1;
        return result == 0 ? 0 : errno;
    }

private:
    int m_descriptor;
};

// 0, or the error of writing.
int WriteAll(int descriptor, std::string_view bytes)
{
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        // An interrupted write is retried. A partial write moves past the bytes already written,
        // and the rest is written.
        if (written < 0 && errno == EINTR)
            continue;
        // A write of zero bytes would leave the loop where it is, so it is reported as EIO.
        if (written <= 0)
            return written < 0 ? errno : EIO;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
    return 0;
}

// A new file beside `target`, made for this save alone (never an existing
// file or link); its path in `partial`.
int CreatePartial(const std::filesystem::path& target, std::filesystem::path& partial)
{
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        partial = target;
        // For example "project.xml.partial-4242-0". The process id keeps names apart between
        // processes, and the atomic counter keeps them apart between saves in one process.
        partial += ".partial-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
        // O_CREAT with O_EXCL fails with EEXIST on any existing name, a symbolic link included, so
        // no existing file is ever opened; the umask reduces 0666.
        const int descriptor = ::open(partial.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // Only a name clash tries the next name; any other failure returns -1 with errno set.
        // After 100 clashes, -1 is returned with errno still EEXIST.
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }
    return -1;
}

void SyncFolder(const std::filesystem::path& file)
{
    std::filesystem::path folder = file.parent_path();
    if (folder.empty())
        folder = ".";
    const CFileDescriptor descriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // Syncing the folder makes the rename itself durable; a folder that cannot be opened is passed
    // over without error.
    if (descriptor.Get() >= 0)
        ::fsync(descriptor.Get());
}

} // namespace

// ---- SProjectInstance ---------------------------------------------------------------------

SProjectInstance SProjectInstance::FromBag(std::u16string systemTag, const plat::CPropertyBag& bag)
{
    return {std::move(systemTag), bag.Entries()};
}

plat::CComPtr<plat::CPropertyBag> SProjectInstance::NewBag() const
{
    auto bag = plat::CreateComObject<plat::CPropertyBag>();
    for (const auto& [name, value] : properties) {
        // Write takes a non-const VARIANT pointer, so each value is copied first and the
        // instance's own properties stay unchanged.
        plat::CVariant copy = value;
        if (FAILED(bag->Write(name.c_str(), &copy)))
            throw std::bad_alloc();
    }
    return bag;
}

// ---- CProjectFile -------------------------------------------------------------------------

std::string CProjectFile::Write(const std::vector<SProjectInstance>& instances)
{
    plat::CXmlDocument document;
    const plat::CXmlElement root = document.CreateElement(kRootElement);
    root.SetAttribute(kVersionAttribute, kVersion);
    for (const SProjectInstance& instance : instances)
        AppendInstance(document, root, instance);
    root.AppendChild(document.CreateTextNode(u"\n"));
    document.AppendChild(root);
    // Xml() is taken from the root element, so the declaration and a final newline are added
    // around it here.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n" + Utf8(root.Xml()) + "\n";
}

std::vector<SProjectInstance> CProjectFile::Read(std::string_view utf8Text)
{
    plat::CXmlDocument document;
    // The bytes are checked as UTF-8 before parsing; a parse failure reports the parser's line and
    // column.
    if (!document.LoadXml(ExactUtf16(utf8Text)))
        Reject(ParseErrorText(document.ParseError()));
    const plat::CXmlElement root = document.DocumentElement();
    if (!root || root.TagName() != kRootElement)
        Reject("the root element is not " + Utf8(kRootElement));
    CheckAttributes(root, {kVersionAttribute}, "the root element");
    // A missing version compares unequal to kVersion, so it is refused like a wrong one.
    if (root.GetAttribute(kVersionAttribute) != std::u16string(kVersion))
        Reject("the version is not " + Utf8(kVersion));
    std::vector<SProjectInstance> instances;
    // System tags are compared with their case, unlike property names: "PT-101" and "pt-101" are
    // two instances.
    std::set<std::u16string> systemTags;
    for (const plat::CXmlElement& element : ChildElements(root, kInstanceElement, "the root element")) {
        SProjectInstance instance = ReadInstance(element);
        if (!systemTags.insert(instance.systemTag).second)
            Reject("instance " + Quoted(instance.systemTag) + " is there twice");
        instances.push_back(std::move(instance));
    }
    return instances;
}

void CProjectFile::Fail(const std::string& what, const std::string& reason) const
{
    throw EProjectFileError("the project file \"" + m_path.string() + "\" " + what + ": " + reason);
}

void CProjectFile::Save(const std::vector<SProjectInstance>& instances) const
{
    std::string text;
    try {
        text = Write(instances);
    } catch (const EProjectFileError& error) {
        // Write's reason has no file name, so Fail adds it. A project that cannot be expressed
        // never creates a partial file.
        Fail("cannot be written", error.what());
    }
    WriteFile(text);
}

void CProjectFile::WriteFile(const std::string& text) const
{
    std::filesystem::path partial;
    CFileDescriptor file(CreatePartial(m_path, partial));
    // errno comes from the last open attempt in CreatePartial.
    if (file.Get() < 0)
        Fail("cannot be written", SystemReason(errno));
    int error = WriteAll(file.Get(), text);
    // The data are synced before the rename, so the target is replaced only by a file whose
    // contents are already on disk.
    if (error == 0 && ::fsync(file.Get()) != 0)
        error = errno;
    const int closed = file.Close();
    // A close error counts only when writing and syncing went well, so the first error is the one
    // reported.
    if (error == 0)
        error = closed;
    if (error == 0 && std::rename(partial.c_str(), m_path.c_str()) != 0)
        error = errno;
    // On any failure the partial file is removed. The rename is the only step that touches the
    // target, so it keeps its old contents.
    if (error != 0) {
        ::unlink(partial.c_str());
        Fail("cannot be written", SystemReason(error));
    }
    SyncFolder(m_path);
}

std::vector<SProjectInstance> CProjectFile::Load() const
{
    std::error_code ignored;
    // A folder is refused as EISDIR before the stream opens it, so that is the reason reported.
    // Errors of the check itself are ignored and left to the open.
    if (std::filesystem::is_directory(m_path, ignored))
        Fail("cannot be read", SystemReason(EISDIR));
    // errno is cleared so that a failed open reports its own error, or EIO when it sets none.
    errno = 0;
    std::ifstream file(m_path, std::ios::binary);
    if (!file)
        Fail("cannot be read", SystemReason(errno ? errno : EIO));
    std::ostringstream text;
    text << file.rdbuf();
    // bad() marks a failed read. An empty file reads as empty text and is then refused by Read as
    // damaged.
    if (file.bad())
        Fail("cannot be read", SystemReason(EIO));
    try {
        return Read(text.str());
    } catch (const EProjectFileError& error) {
        // Every EProjectFileError from Read, including text that is not UTF-8, is reported as
        // damage naming the file.
        Fail("is damaged", error.what());
    }
}
