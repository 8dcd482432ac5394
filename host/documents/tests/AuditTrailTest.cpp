// The audit-trail event documents of the XML converter over real objects of
// the sample device: each variable is a copy read from the offline data set,
// changed where a case needs it, and shown through its automation wrapper.
// The golden documents are written out whole and must load as a frame
// loads them.
#include "host/documents/XmlConverter.h"

#include "core/automation/tests/AutomationTestSupport.h"
#include "devices/demo/testsupport/SampleDeviceFixture.h"
#include "host/documents/HostError.h"
#include "host/documents/Xml.h"
#include "platform/base/CodePage.h"
#include "testsupport/HostLanguageScope.h"
#include "testsupport/platform/TempFolder.h"
#include "platform/xml/XdrSchema.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace {

// Every expected audit document begins with this XML declaration and root element and ends with
// </FDT>. The two x-schema names are the files the fixture writes into its schema folder.
constexpr char16_t kHeader[] = u"<?xml version=\"1.0\"?><FDT xmlns=\"x-schema:DTMAuditTrailSchema.xml\" "
                               u"xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\">";

// 2003-06-15 12:31:00 as the DateAndTime wire bytes carry it.
constexpr std::uint64_t kJune2003 = 0x00EA601E0C2F0667u;

// Expected and actual texts are compared as UTF-8 so that gtest prints a readable diff when they
// differ.
std::string Utf8(const std::u16string& text)
{
    return plat::Utf16ToUtf8(text);
}

// Each case gets fresh temporary folders and a fresh registry of wrappers from the fixture's
// members.
class AuditTrailTest : public CSampleDeviceFixture<CActionlessModel> {
protected:
    AuditTrailTest() : CSampleDeviceFixture(DEMO_DEVICE_FOLDER)
    {
        // An empty XDR schema under each name the header refers to lets the parser resolve both
        // x-schema references when ExpectLoads feeds it a document.
        for (const char* schema : {"DTMAuditTrailSchema.xml", "FDTDataTypesSchema.xml"})
            m_schemas.Write(schema, plat::EmptyXdrSchemaText());
    }

    // A copy of the named variable from the offline data set, changed by
    // `change`, behind its wrapper.
    plat::CComPtr<ICDDVariable> Variable(const char* name, const std::function<void(CDDVariable&)>& change = {})
    {
        // The copy is taken from m_offline, so a change made for one case leaves the stored data
        // set as it was for the next read.
        return WrapStoredCopy<ICDDVariable>(m_wrappers, m_offline, name, change);
    }

    // The document loads as the frame loads it.
    void ExpectLoads(const std::u16string& document, const char* label)
    {
        // The schema path must point at m_schemas before the stream is put, or the x-schema names
        // in the header cannot be found.
        clsXml xml;
        xml.putSchemaPath(plat::Utf8ToUtf16(m_schemas.Path().string()));
        xml.putReportFolder(plat::Utf8ToUtf16(m_reports.Path().string()));
        try {
            // A load error raised as EHostError becomes a nonfatal failure tagged with the label,
            // so the remaining expectations of the case still run.
            xml.putXmlStream(document);
        } catch (const EHostError& error) {
            ADD_FAILURE() << label << ": the document does not load: " << error.what();
        }
    }

    // The schema and report folders live as long as the fixture and are the ones ExpectLoads hands
    // to the parser.
    CTempFolder m_schemas {"audit-schemas"};
    CTempFolder m_reports {"audit-reports"};
    CObjectRegistry m_wrappers;
    // A single converter is reused by every call within a case.
    clsXmlConverter m_converter;
};

// Gives the variable's definition another name, as another description would.
std::function<void(CDDVariable&)> Renamed(const char* name)
{
    // The definition keeps its id and becomes a variable definition with the new name, so only the
    // name differs from the stored one. The password cases depend on that name.
    return [=](CDDVariable& v) {
        v.setDefinition(std::make_unique<CDDDefinition>(v.getDefinitionID(), CStrPP(name), ddoKVariableDef));
    };
}

TEST_F(AuditTrailTest, AFunctionEventIsOneLineWithTheEscapedText)
{
    const std::u16string upload = m_converter.xmlAUTAuditTrailFunctionEvents(u"Upload");
    EXPECT_EQ(Utf8(upload), Utf8(kHeader + std::u16string(u"<AuditTrailEvent><AuditTrailFunctionEvent "
                                                          u"fdt:display=\"Upload\"/></AuditTrailEvent></FDT>")));
    ExpectLoads(upload, "Upload");

    // The markup characters are escaped for the attribute, while the |de| part is kept as it is
    // and is not reduced to one language even though a language could be chosen.
    const std::u16string escaped = m_converter.xmlAUTAuditTrailFunctionEvents(u"Set <A> & \"B\"|de|x");
    EXPECT_NE(escaped.find(u"fdt:display=\"Set &lt;A&gt; &amp; &quot;B&quot;|de|x\""), std::u16string::npos)
        << "escaped, not translated: " << Utf8(escaped);
    ExpectLoads(escaped, "escaped text");
}

// A set of three bits, 1, 2 and 4 in that order: the display lists them
// backwards, each on or off.
TEST_F(AuditTrailTest, ABitEnumeratedChangeListsItsBitsBackwards)
{
    // Three bits with the values 1, 2 and 4 replace the variable's bit set, and only the first
    // carries a German text. Under the "de" scope it shows as "Tief", while the others keep the
    // single text they have.
    const plat::CComPtr<ICDDVariable> diagnosis = Variable("DIAGNOSIS", [](CDDVariable& v) {
        CDDBitEnumeratorSet set;
        for (const auto& [value, text] : {std::pair{1, "Low|de|Tief"}, std::pair{2, "Mid"}, std::pair{4, "High"}}) {
            CDDBitEnumerator bit(value);
            bit.putDescription(text);
            set.Add(bit);
        }
        v.getTypeInfo()->putBitEnumeratorSet(set);
    });
    const CHostLanguageScope language(u"de");
    // The old value 2 sets only Mid, giving "High:off | Mid:on | Tief:off". The new value 5 is 4
    // plus 1, giving "High:on | Mid:off | Tief:on".
    const plat::CVariant old(LONG{2});
    const std::u16string document =
        m_converter.xmlAUTAuditTrailVariableEvents(diagnosis.Get(), u"Diagnose", plat::CVariant(LONG{5}), &old);
    EXPECT_EQ(Utf8(document),
              Utf8(kHeader
                   + std::u16string(u"<AuditTrailEvent><AuditTrailVariableEvent fdt:name=\"Diagnose\" "
                                    u"fdt:descriptor=\"Device\">"
                                    u"<ChangedFrom><AuditTrailVariable  fdt:display=\"High:off | Mid:on | Tief:off\""
                                    u" fdt:statusFlag=\"ok\"></AuditTrailVariable></ChangedFrom>"
                                    u"<ChangedTo><AuditTrailVariable  fdt:display=\"High:on | Mid:off | Tief:on\""
                                    u" fdt:statusFlag=\"ok\"></AuditTrailVariable></ChangedTo>"
                                    u"</AuditTrailVariableEvent></AuditTrailEvent></FDT>")));
    ExpectLoads(document, "bit-enumerated change");

    // Reading the value back through the wrapper shows that writing the event also stores the new
    // value in the variable.
    plat::CComPtr<ICDDCommonVariant> value;
    ASSERT_EQ(diagnosis->get_Value(value.Out()), S_OK);
    LONG held = 0;
    ASSERT_EQ(value->get_Long(&held), S_OK);
    EXPECT_EQ(held, 5) << "the variable keeps the new value";
}

TEST_F(AuditTrailTest, TheTopBitOfAFrameValueCounts)
{
    const plat::CComPtr<ICDDVariable> diagnosis = Variable("DIAGNOSIS");
    // 0x80000001 is passed as a double because it does not fit a signed LONG. Its bit 31 and its
    // bit 0 must both come out as "on" in the display.
    const std::u16string document = m_converter.xmlAUTAuditTrailVariableEvents(
        diagnosis.Get(), u"", plat::CVariant(static_cast<double>(0x80000001u)));
    // The set keeps its bits in the order of their signed values: the top bit first, so it is listed last.
    EXPECT_NE(document.find(u"Mechanical failure:off | Electronics failure:on | More diagnosis available:on\""),
              std::u16string::npos)
        << Utf8(document);
}

// Without an old value the changed-from side shows no value and no unit, but
// the ranges and the status the variable has; one range is written here.
TEST_F(AuditTrailTest, WithoutAnOldValueTheFormerSideIsBlank)
{
    const plat::CComPtr<ICDDVariable> point = Variable("CAL_POINT_HI");
    const std::u16string document =
        m_converter.xmlAUTAuditTrailVariableEvents(point.Get(), u"", plat::CVariant(12.5f));
    // Both elements are written with two blanks after their name, and the expected texts keep
    // those blanks.
    const std::u16string unit = u"<fdt:Unit  writeAccess=\"1\"><fdt:EnumeratorVariable><fdt:Variable>"
                                u"<fdt:EnumeratorEntry index=\"251\" name=\"kPa\"/></fdt:Variable>"
                                u"</fdt:EnumeratorVariable></fdt:Unit>";
    const std::u16string ranges = u"<fdt:Ranges  writeAccess=\"1\"><fdt:Range><fdt:LowerRange><fdt:NumberData "
                                  u"number=\"-100\"/></fdt:LowerRange><fdt:UpperRange><fdt:NumberData "
                                  u"number=\"1000\"/></fdt:UpperRange>"
                                  + unit + u"</fdt:Range></fdt:Ranges>";
    EXPECT_EQ(Utf8(document),
              Utf8(kHeader
                   + std::u16string(u"<AuditTrailEvent><AuditTrailVariableEvent fdt:name=\"CAL_POINT_HI\" "
                                    u"fdt:descriptor=\"Device\"><ChangedFrom><AuditTrailVariable  fdt:display=\"\" "
                                    u"fdt:statusFlag=\"ok\">")
                   + ranges + u"</AuditTrailVariable></ChangedFrom><ChangedTo><AuditTrailVariable  "
                   + u"fdt:display=\"12.500\" fdt:statusFlag=\"ok\">" + unit + ranges
                   + u"</AuditTrailVariable></ChangedTo></AuditTrailVariableEvent></AuditTrailEvent></FDT>"))
        << "an empty label names the variable by its definition";
    ExpectLoads(document, "no old value");
}

TEST_F(AuditTrailTest, PasswordsAreMaskedByTypeAndByName)
{
    struct SCase {
        const char* label;
        const char* variable;
        std::function<void(CDDVariable&)> change;
        const char16_t* display;
    };
    // Two masked cases come from a rename only, with "Password" and "PASSWD" in the name. The
    // rename to "Service_Code" shows that the ascii type alone does not mask.
    const SCase cases[] = {
        {"password type", "SERVICE_PASSWORD", {}, u"********"},
        {"ascii named as a password", "SERVICE_NOTE", Renamed("Service_Password"), u"********"},
        {"ascii named as a passwd", "SERVICE_NOTE", Renamed("ADMIN_PASSWD_2"), u"********"},
        {"ascii with another name", "SERVICE_NOTE", Renamed("Service_Code"), u"s3cret"},
    };
    for (const SCase& c : cases) {
        const plat::CComPtr<ICDDVariable> variable = Variable(c.variable, c.change);
        const plat::CVariant old(u"old");
        const std::u16string document =
            m_converter.xmlAUTAuditTrailVariableEvents(variable.Get(), u"Label", plat::CVariant(u"s3cret"), &old);
        const std::u16string display = u"fdt:display=\"" + std::u16string(c.display) + u"\"";
        // The text between <ChangedFrom> and <ChangedTo> is the former side, so the old value
        // "old" is checked there apart from the new side.
        const std::size_t from = document.find(u"<ChangedFrom>");
        const std::size_t to = document.find(u"<ChangedTo>");
        ASSERT_NE(to, std::u16string::npos) << c.label;
        EXPECT_NE(document.find(display, to), std::u16string::npos) << c.label << ": " << Utf8(document);
        const bool masked = std::u16string_view(c.display) == u"********";
        // The former side is masked exactly when the new side is, so a masked new value never sits
        // beside an old value in the clear.
        EXPECT_EQ(document.substr(from, to - from).find(u"********") != std::u16string::npos, masked)
            << c.label << ": the former value alike";
    }
}

TEST_F(AuditTrailTest, ADateAndTimeAndAnErrorCode)
{
    // The error code -3 makes the status flag "error" even though the value itself is a legal
    // date.
    const plat::CComPtr<ICDDVariable> clock = Variable("DEVICE_CLOCK", [](CDDVariable& v) { v.putErrorCode(-3); });
    const std::u16string document = m_converter.xmlAUTAuditTrailVariableEvents(
        clock.Get(), u"Clock", plat::CVariant(std::bit_cast<double>(kJune2003)));
    EXPECT_NE(document.find(u"fdt:display=\"2003-06-15T12:31:00\" fdt:statusFlag=\"error\">"), std::u16string::npos)
        << Utf8(document);
    // 4294934525 is 4294967296 minus 32771, so the entry index is -32771 read as an unsigned
    // 32-bit number.
    EXPECT_NE(document.find(u"<fdt:StatusInformation><fdt:EnumeratorEntry index=\"4294934525\""), std::u16string::npos)
        << "-3 is written as -32771: " << Utf8(document);
    ExpectLoads(document, "date and error");
}

} // namespace
