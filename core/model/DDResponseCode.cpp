/*
 * Implements a response code: an int32 value, a kind, and description and help texts. It provides
 * equality, debug text, XML and a binary form whose field order Write and Read share.
 */
#include "core/model/DDResponseCode.h"

#include "core/model/DDCollectionSupport.h"
#include "core/model/DDSameText.h"
#include "core/model/XmlHelpers.h"
#include "core/values/BinaryIO.h"

#include <iterator>
#include <ostream>

namespace {

const char* XmlKindWord(enumDDResponseCodeType kind)
{
    // Maps the kind by position to its XML word. A kind below 0 or above 6 gives an empty word;
    // for example, kind 7 writes RESPONSE_CODE_TYPE = "".
    static constexpr const char* kWords[] = {"SUCCESS",    "DATA_ENTRY_WARNING", "MISC_WARNING", "DATA_ENTRY_ERROR",
                                             "MODE_ERROR", "PROCESS_ERROR",      "MISC_ERROR"};
    return kind >= 0 && kind < static_cast<int>(std::size(kWords)) ? kWords[kind] : "";
}

} // namespace

CDDResponseCode::CDDResponseCode() = default;

CDDResponseCode::CDDResponseCode(std::int32_t value) : m_value(value) {}

bool CDDResponseCode::operator==(const CDDResponseCode& other) const
{
    return m_kind == other.m_kind && m_value == other.m_value && m_description == other.m_description
        && m_help == other.m_help;
}

bool CDDResponseCode::SameBytes(const CDDResponseCode& other) const
{
    // Differs from operator== only in comparing the texts through SameText instead of CStrPP
    // equality.
    return m_value == other.m_value && m_kind == other.m_kind && SameText(m_description, other.m_description)
        && SameText(m_help, other.m_help);
}

CStrPP CDDResponseCode::ToString(int level) const
{
    if (level < 1)
        return CStrPP();
    CStrPP text("RESPONSE_CODE{");
    if (level > 1) {
        text << "Value:" << m_value << ", Description:" << m_description << ", Help:" << m_help
             << ", Kind:" << static_cast<int>(m_kind);
    }
    text << "}";
    return text;
}

void CDDResponseCode::FromString(const CStrPP&)
{
    ddcollection::ThrowNotImplemented("CDDResponseCode.FromString");
}

void CDDResponseCode::ToXML(std::ostream& stream) const
{
    stream << "<RESPONSE_CODE INTNUMBER = \"" << m_value << "\" RESPONSE_CODE_TYPE = \"" << XmlKindWord(m_kind) << '"';
    ConvertAttribute(stream, "DESCRIPTION", m_description);
    // A trimmed copy of the help decides whether HELP appears, and that trimmed copy is what gets
    // written; the stored help is left unchanged. DESCRIPTION is written in every case.
    CStrPP help(m_help);
    help.Trim(1, 0);
    if (help.Len() > 0)
        ConvertAttribute(stream, "HELP", help);
    stream << "/>";
}

void CDDResponseCode::Write(std::ostream& stream) const
{
    binio::WriteInt32(stream, m_value);
    binio::WriteInt32(stream, m_kind);
    m_description.Serialize(stream);
    m_help.Serialize(stream);
}

void CDDResponseCode::Read(std::istream& stream)
{
    // Fields are read into locals in Write's order (value, kind, description, help) and are taken
    // over only after all four reads.
    const std::int32_t value = binio::ReadInt32(stream);
    const auto kind = static_cast<enumDDResponseCodeType>(binio::ReadInt32(stream));
    CStrPP description;
    description.Deserialize(stream);
    CStrPP help;
    help.Deserialize(stream);

    m_value = value;
    m_kind = kind;
    m_description = description;
    m_help = help;
}
