/*
 * Tests CDDPersistent's framing through CProbe, a minimal subclass whose Write and Read handle one
 * optional int32. Serialize writes a header before the fields. Deserialize reads from the version
 * word on and refuses a newer version before calling Read, and ReadExpected checks the signature
 * first. Any truncated frame throws. The probe exposes the current stream object version and
 * counts its reads, so a test can tell how far a read got.
 */
#include "core/values/DDPersistent.h"

#include "core/values/BinaryIO.h"
#include "core/values/SerializeException.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// A persistent class with signature 55 and one optional int32 field.
class CProbe : public CDDPersistent {
public:
    explicit CProbe(bool withField = false) : m_withField(withField) {}
    CStrPP ToString(int) const override { return CStrPP(); }
    void FromString(const CStrPP&) override {}
    void ToXML(std::ostream&) const override {}
    enumSignatureClassType getClassType() const override { return enumDDParameterSign; }
    int getClassVersion() const override { return 1; }
    // Zero before any stream. Serialize sets it to the class version 1, and a refused Deserialize
    // leaves the version it read.
    std::int32_t Version() const { return GetCurrentStreamObjectVersion(); }

    bool m_withField;
    std::int32_t m_field = 0;
    // Counts Read calls, so a test can show a refusal came before Read.
    int m_reads = 0;

protected:
    void Write(std::ostream& stream) const override
    {
        if (m_withField)
            binio::WriteInt32(stream, m_field);
    }
    void Read(std::istream& stream) override
    {
        ++m_reads;
        if (m_withField)
            m_field = binio::ReadInt32(stream);
    }
};

} // namespace

TEST(DDPersistent, FrameIsSignatureVersionFields)
{
    CProbe probe;
    EXPECT_EQ(probe.Version(), 0);
    std::ostringstream out;
    probe.Serialize(out);
    EXPECT_EQ(out.str(), std::string("\x37\0\0\0\x01\0\0\0", 8));
    EXPECT_EQ(probe.Version(), 1);
}

TEST(DDPersistent, NewerVersionIsRefusedBeforeReading)
{
    CProbe probe;
    // Deserialize starts at the version word; 2 is above getClassVersion()'s 1.
    std::istringstream in(std::string("\x02\0\0\0", 4));
    try {
        probe.Deserialize(in);
        FAIL();
    } catch (const ESerializeException& e) {
        EXPECT_EQ(e.getErrorNumber(), 0x80005001u);
        EXPECT_STREQ(e.getErrorSource(), "Deserialize");
        EXPECT_STREQ(e.getErrorDescription(), "");
    }
    EXPECT_EQ(probe.m_reads, 0);
    EXPECT_EQ(probe.Version(), 2);
}

TEST(DDPersistent, ReadExpectedChecksTheSignature)
{
    CProbe written(true);
    written.m_field = 77;
    std::ostringstream out;
    written.Serialize(out);

    CProbe read(true);
    std::istringstream in(out.str());
    CDDPersistent::ReadExpected(in, read, "Deserialize", "Deserialize_Object");
    EXPECT_EQ(read.m_field, 77);

    std::string wrong = out.str();
    // Changing the first byte changes the signature, which ReadExpected checks before Read is ever
    // called.
    wrong[0] = 0x38;
    std::istringstream bad(wrong);
    CProbe untouched(true);
    try {
        CDDPersistent::ReadExpected(bad, untouched, "Deserialize", "Deserialize_Object");
        FAIL();
    } catch (const ESerializeException& e) {
        EXPECT_EQ(e.getErrorNumber(), 0x80005000u);
        EXPECT_STREQ(e.getErrorDescription(), "Deserialize_Object");
    }
    EXPECT_EQ(untouched.m_reads, 0);
}

TEST(DDPersistent, EveryTruncatedFrameThrows)
{
    CProbe written(true);
    std::ostringstream out;
    written.Serialize(out);
    const std::string full = out.str();
    // The frame is 12 bytes, the 8-byte header and the int32 field; each cut from 0 to 11 bytes
    // must throw.
    for (std::size_t cut = 0; cut < full.size(); ++cut) {
        std::istringstream in(full.substr(0, cut));
        CProbe read(true);
        EXPECT_THROW(CDDPersistent::ReadExpected(in, read, "Deserialize", "Deserialize_Object"), ESerializeException)
            << cut;
    }
}
