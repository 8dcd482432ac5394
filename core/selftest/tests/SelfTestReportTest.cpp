/*
 * Tests CSelfTestReport by feeding it CFaultyPersistent, a persistent type that can be made to
 * drop its second field during copy, assignment or Read through the static s_fault. RunFaulty
 * passes one such object through RunStandardOrder. The tests then compare the whole report, or its
 * tail, with the expected lines. The fault cases check that the run throws an ECommonException
 * right after the step where the lost field first shows. Further tests cover GuardedStep passing
 * exceptions on, the two condition steps acting only on equal objects, and the exact rule widths
 * of each header style; since s_fault is shared by all tests, TearDown resets it.
 */
#include "core/selftest/SelfTestReport.h"

#include "core/selftest/tests/SelfTestFolder.h"
#include "core/values/BinaryIO.h"
#include "core/values/SerializeException.h"

#include <gtest/gtest.h>

#include <ostream>
#include <sstream>
#include <stdexcept>

namespace {

// Chooses which field loss CFaultyPersistent injects; with None, copy, assignment and reading all
// keep both fields.
enum class EFault { None, CopyDiffers, AssignmentDiffers, ReadDropsField };

// A persistent class of the test's own whose copy, assignment or reading
// loses a field on demand.
class CFaultyPersistent : public CDDPersistent {
public:
    // The standard order prints this value after "Object signature :", as the expected lines with
    // 4242 show.
    static constexpr auto ClassType = static_cast<enumSignatureClassType>(4242);
    // Shared by every instance and every test, and read at the moment of copy, assignment or Read,
    // so setting it before RunFaulty picks the fault for that run.
    static inline EFault s_fault = EFault::None;

    CFaultyPersistent() = default;
    CFaultyPersistent(std::int32_t first, std::int32_t second) : m_first(first), m_second(second) { }
    // Under CopyDiffers a copy of (1,2) becomes (1,0), so the equality check that follows the copy
    // step fails.
    CFaultyPersistent(const CFaultyPersistent& other)
        : CDDPersistent(other), m_first(other.m_first), m_second(s_fault == EFault::CopyDiffers ? 0 : other.m_second)
    {
    }
    // Under AssignmentDiffers the target keeps its own second field, so assigning (1,2) to a
    // default-built object leaves (1,0).
    CFaultyPersistent& operator=(const CFaultyPersistent& other)
    {
        m_first = other.m_first;
        if (s_fault != EFault::AssignmentDiffers)
            m_second = other.m_second;
        return *this;
    }
    // Compares both fields, so losing either one makes the report's equality checks fail.
    bool operator==(const CFaultyPersistent& other) const
    {
        return m_first == other.m_first && m_second == other.m_second;
    }

    // Fixed text, which the report prints as "FAULTY{1,2}Ok." on the line after "Test
    // Obj2->ToString() ... ".
    CStrPP ToString(int) const override { return "FAULTY{1,2}"; }
    void FromString(const CStrPP&) override { }
    void ToXML(std::ostream& stream) const override
    {
        stream << "<FAULTY FIRST = \"" << m_first << "\" SECOND = \"" << m_second << "\"/>";
    }
    enumSignatureClassType getClassType() const override { return ClassType; }
    int getClassVersion() const override { return 1; }

protected:
    // Writes both fields as int32 in this order, and Read must consume them in the same order.
    void Write(std::ostream& stream) const override
    {
        binio::WriteInt32(stream, m_first);
        binio::WriteInt32(stream, m_second);
    }
    // Under ReadDropsField the second int32 is never read and m_second keeps its default 0, so the
    // object read back differs from the one written.
    void Read(std::istream& stream) override
    {
        m_first = binio::ReadInt32(stream);
        if (s_fault != EFault::ReadDropsField)
            m_second = binio::ReadInt32(stream);
    }

private:
    std::int32_t m_first = 0;
    std::int32_t m_second = 0;
};

class SelfTestReportTest : public SelfTestFolder {
protected:
    // Resets the shared fault before the folder's own teardown, so a fault case cannot leak into
    // the next test.
    void TearDown() override
    {
        CFaultyPersistent::s_fault = EFault::None;
        SelfTestFolder::TearDown();
    }

    // The standard order on a faulty object, as its self-test would run it.
    void RunFaulty()
    {
        // The second field is nonzero, so each fault, which leaves it at 0, shows up as
        // inequality.
        const CFaultyPersistent obj1(1, 2);
        m_report.RunStandardOrder(
            obj1, {.copyText = "Obj2 = new CFaultyPersistent(Obj1)", .copyName = "Obj2", .assignText = "Obj3 = Obj1"});
    }

    std::ostringstream m_text;
    // Declared after m_text so that the stream exists when the report is built on it.
    CSelfTestReport m_report{m_text};
};

TEST_F(SelfTestReportTest, TheStandardOrderReportsEveryStep)
{
    RunFaulty();
    const std::vector<std::string> expected = {
        "[Obj2 = new CFaultyPersistent(Obj1)] ... Ok.",
        "Test Obj2->ToString() ... ",
        "FAULTY{1,2}Ok.",
        "[Obj3 = Obj1] ... Ok.",
        std::string(56, '-'),
        " SERIALIZATION ",
        std::string(56, '-'),
        "Object signature :4242",
        "Test equal objects ... Ok.",
        std::string(56, '-'),
        "Test XML:",
        R"(<FAULTY FIRST = "1" SECOND = "2"/>)",
        std::string(56, '-'),
        "[delete Obj2] ... Ok.",
    };
    // With no fault, the run goes through copy, ToString, assignment, one serialisation section,
    // the equality test, the XML and the delete.
    EXPECT_EQ(ReportLines(m_text.str()), expected) << "the whole report";
    EXPECT_EQ(m_text.str().back(), '\n') << "the last line has its line end";
}

struct SFaultCase {
    const char* what;
    EFault fault;
    const char* description;
    const char* reportEnd;
};

TEST_F(SelfTestReportTest, AFailedCheckEndsTheReportWhereTheFaultShowed)
{
    // Each reportEnd is what the text ends with when the throw comes. Copy and assignment have
    // already written "Ok." before their comparison throws. Read-back throws in the middle of
    // "Test equal objects ... " with an empty description.
    const SFaultCase cases[] = {
        {"copy", EFault::CopyDiffers, "Objects not equal.", "[Obj2 = new CFaultyPersistent(Obj1)] ... Ok.\n"},
        {"assignment", EFault::AssignmentDiffers, "Objects not equal.", "[Obj3 = Obj1] ... Ok.\n"},
        {"read back", EFault::ReadDropsField, "", "Object signature :4242\nTest equal objects ... "},
    };
    for (const SFaultCase& fault : cases) {
        SCOPED_TRACE(fault.what);
        // Clears the text so each case's tail is checked against its own run only.
        m_text.str("");
        CFaultyPersistent::s_fault = fault.fault;
        try {
            RunFaulty();
            ADD_FAILURE() << "no exception";
        } catch (const ECommonException& error) {
            EXPECT_EQ(error.getErrorNumber(), 0x80004005u) << "E_FAIL";
            EXPECT_STREQ(error.getErrorSource(), "WARNING.") << "source";
            EXPECT_STREQ(error.getErrorDescription(), fault.description) << "description";
        }
        const std::string report = m_text.str();
        const std::string end = fault.reportEnd;
        ASSERT_GE(report.size(), end.size()) << "report length";
        EXPECT_EQ(report.substr(report.size() - end.size()), end) << "the report's end";
        // An equality check throws straight out rather than through a guarded step, so no "Error."
        // may appear.
        EXPECT_EQ(report.find("Error."), std::string::npos) << "a check is not guarded";
    }
}

TEST_F(SelfTestReportTest, AGuardedStepPassesItsOwnExceptionOnAfterError)
{
    // GuardedStep ends its line with "Error." and rethrows the same exception, keeping its class
    // and fields.
    EXPECT_THROW(
        {
            try {
                m_report.GuardedStep("Obj1.Read()", [] { throw ESerializeException(0x80005001u, "Deserialize", ""); });
            } catch (const ESerializeException& error) {
                EXPECT_EQ(error.getErrorNumber(), 0x80005001u) << "number";
                EXPECT_STREQ(error.getErrorSource(), "Deserialize") << "source";
                EXPECT_STREQ(error.getErrorDescription(), "") << "description";
                throw;
            }
        },
        ESerializeException)
        << "the core's exception, its own class";
    EXPECT_THROW(m_report.GuardedStep("Obj1.Other()", [] { throw std::runtime_error("other"); }), std::runtime_error)
        << "any other exception";
    EXPECT_EQ(m_text.str(), "[Obj1.Read()] ... Error.\n[Obj1.Other()] ... Error.\n") << "the report";
}

TEST_F(SelfTestReportTest, ConditionStepsActOnlyWhenTheTwoCompareEqual)
{
    const CFaultyPersistent one(1, 2);
    const CFaultyPersistent same(1, 2);
    const CFaultyPersistent other(1, 3);
    // These two differ in their second field, so nothing is written and the line just ends "Ok.".
    m_report.ConditionStep(R"(if(A == B) stream << "WARNING")", one, other, "WARNING");
    // These two compare equal, so the text is written after "... " and before "Ok.".
    m_report.ConditionStep(R"(if(A == C) stream << "WARNING .")", one, same, "WARNING .");
    m_report.ThrowingConditionStep(R"(if(A == B) throw ECommonException(0,"",""))", one, other);
    try {
        // For an equal pair the step throws ECommonException(0,"","") and its line ends with
        // "Error." instead of "Ok.".
        m_report.ThrowingConditionStep(R"(if(A == C) throw ECommonException(0,"",""))", one, same);
        ADD_FAILURE() << "no exception";
    } catch (const ECommonException& error) {
        EXPECT_EQ(error.getErrorNumber(), 0u) << "number";
        EXPECT_STREQ(error.getErrorSource(), "") << "source";
        EXPECT_STREQ(error.getErrorDescription(), "") << "description";
    }
    const std::vector<std::string> expected = {
        R"([if(A == B) stream << "WARNING"] ... Ok.)",
        R"([if(A == C) stream << "WARNING ."] ... WARNING .Ok.)",
        R"([if(A == B) throw ECommonException(0,"","")] ... Ok.)",
        R"([if(A == C) throw ECommonException(0,"","")] ... Error.)",
    };
    EXPECT_EQ(ReportLines(m_text.str()), expected) << "the report";
}

struct SHeaderCase {
    CSelfTestReport::EHeaderStyle style;
    std::string text;
};

TEST_F(SelfTestReportTest, HeadersHaveTheirLinesAndWidths)
{
    using Style = CSelfTestReport::EHeaderStyle;
    // Each style's number is its count of '='. Most styles open with an empty line. H47 and
    // H69Framed close with a second rule, and the Bare styles have no leading line end.
    const std::string h69(69, '='), h62(62, '='), h57(57, '='), h47(47, '=');
    const SHeaderCase cases[] = {
        {Style::H69, "\n" + h69 + "\nT\n"},
        {Style::H62, "\n" + h62 + "\nT\n"},
        {Style::H57, "\n" + h57 + "\nT\n"},
        {Style::H47, "\n" + h47 + "\nT\n" + h47 + "\n"},
        {Style::H69Framed, "\n" + h69 + "\nT\n" + h69 + "\n"},
        {Style::H69Bare, h69 + "\nT\n"},
        {Style::H57Bare, h57 + "\nT\n"},
    };
    for (const SHeaderCase& header : cases) {
        m_text.str("");
        m_report.WriteReportHeader(header.style, "T");
        EXPECT_EQ(m_text.str(), header.text) << "style " << static_cast<int>(header.style);
    }
}

} // namespace
