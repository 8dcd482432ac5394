/*
 * Writes the report's fixed parts: header blocks chosen by style, separators whose width is their
 * enum value, plain lines, an object's XML on the report stream, and an object's XML filed under a
 * given name.
 */
#include "core/selftest/SelfTestReport.h"

#include "core/model/XmlHelpers.h"

#include <sstream>
#include <string>

// The element is built in a string stream first, and add_xml_header receives both that text and
// the file name.
void WriteTestXml(const CDDObject& object, const char* fileName)
{
    std::ostringstream element;
    object.ObjectToXML(element);
    add_xml_header(element, fileName);
}

namespace {

struct SHeaderForm {
    bool emptyLine;
    CSelfTestReport::ESeparator separator;
    bool closed;
};

// The return after the switch covers a value outside the listed styles, such as an integer cast
// in, and draws it like H69.
SHeaderForm HeaderForm(CSelfTestReport::EHeaderStyle style)
{
    using Style = CSelfTestReport::EHeaderStyle;
    using Line = CSelfTestReport::ESeparator;
    switch (style) {
    case Style::H69:
        return {true, Line::Equals69, false};
    case Style::H62:
        return {true, Line::Equals62, false};
    case Style::H57:
        return {true, Line::Equals57, false};
    case Style::H47:
        return {true, Line::Equals47, true};
    case Style::H69Framed:
        return {true, Line::Equals69, true};
    case Style::H69Bare:
        return {false, Line::Equals69, false};
    case Style::H57Bare:
        return {false, Line::Equals57, false};
    }
    return {true, Line::Equals69, false};
}

} // namespace

void CSelfTestReport::WriteReportHeader(EHeaderStyle style, const char* title)
{
    const SHeaderForm form = HeaderForm(style);
    if (form.emptyLine)
        m_stream << std::endl;
    WriteSeparator(form.separator);
    WriteLine(title);
    if (form.closed)
        WriteSeparator(form.separator);
}

// For example, Equals62 gives 62 '=' signs. Minus56 is the only separator drawn with '-'.
void CSelfTestReport::WriteSeparator(ESeparator separator)
{
    const char sign = separator == ESeparator::Minus56 ? '-' : '=';
    m_stream << std::string(static_cast<std::size_t>(separator), sign) << std::endl;
}

void CSelfTestReport::WriteLine(const char* text)
{
    m_stream << text << std::endl;
}

void CSelfTestReport::WriteXmlOf(const CDDPersistent& object)
{
    CDDMemoryStream xml(kStreamSize, kStreamSize);
    object.ToXML(xml);
    // The zero byte written after ToXML marks where the char* read of str() stops.
    xml << '\0';
    m_stream << static_cast<const char*>(xml.str()) << std::endl;
}
