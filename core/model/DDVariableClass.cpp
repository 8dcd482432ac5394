/*
 * Holds a variable's classes as a CDDBitArray sized to kClassCount and turns it into text, XML and
 * the binary form. The constructor sizes the array before any GetAt or SetAt can reach it. ToXML
 * wraps the free ClassTypesToXML, which walks the bits in class order and looks up each set one in
 * kXmlNames. Read goes through CDDPersistent::ReadExpected into a local array.
 */
#include "core/model/DDVariableClass.h"

#include "core/model/DDCollectionSupport.h"

#include <iterator>
#include <ostream>

namespace {

constexpr const char* kXmlNames[] = {"CORRECTION", "COMPUTATION", "INPUT", "LOCAL_DISPLAY", "ANALOG_OUTPUT",
                                     "FREQUENCY", "DISCRETE", "HART", "DEVICE", "DYNAMIC", "DIAGNOSTIC", "SERVICE",
                                     "LOCAL", "ALARM", "CONTAINED", "OUTPUT", "OPERATE", "SENSOR_CORRECTION", "TUNE"};
// Ties the name table to kClassCount, so a class added without a name, or a name without a class,
// fails to compile.
static_assert(std::size(kXmlNames) == CDDVariableClass::kClassCount);

} // namespace

void ClassTypesToXML(std::ostream& stream, const CDDBitArray& bits)
{
    for (std::int32_t type = 0; type < CDDVariableClass::kClassCount; ++type) {
        // The index is both the bit position and the kXmlNames entry. For example, bit 9 set
        // writes CLASS_TYPE = "DYNAMIC".
        if (bits.GetAt(type))
            stream << "<CLASS_TYPES CLASS_TYPE = \"" << kXmlNames[type] << "\"/>";
    }
}

CDDVariableClass::CDDVariableClass()
{
    m_bits.SetArraySize(kClassCount);
}

CStrPP CDDVariableClass::ToString(int level) const
{
    if (level < 1)
        return CStrPP();
    return "VariableClass{Type:" + m_bits.GetStringMask() + "}";
}

void CDDVariableClass::FromString(const CStrPP&)
{
    ddcollection::ThrowNotImplemented("CDDVariableClass.FromString");
}

void CDDVariableClass::ToXML(std::ostream& stream) const
{
    stream << "<VARIABLE_CLASS>";
    ClassTypesToXML(stream, m_bits);
    stream << "</VARIABLE_CLASS>";
}

void CDDVariableClass::Write(std::ostream& stream) const
{
    m_bits.Serialize(stream);
}

void CDDVariableClass::Read(std::istream& stream)
{
    CDDBitArray bits;
    CDDPersistent::ReadExpected(stream, bits, "CDDVariableClass::Deserialize", "CDDVariableClass::mBitArray");
    // Assigned only after ReadExpected returns, so a throwing read leaves m_bits unchanged.
    m_bits = bits;
}
