// The bus-master configuration part over the real core: the hexadecimal
// helpers, the example set of the bus-master variant of the sample device
// (module slots, the reserved octets as one text, no DP-V1 status octets),
// and the sample device itself end to end, through its parameter document
// too.
#include "host/dtm/tests/ConfiguredDtmFixture.h"

#include "platform/base/CodePage.h"

#include <algorithm>
#include <vector>

namespace {

// The part the bus-master variant's example set composes, length field first; the tests compare
// against it, analyse it back, and change a copy of it at fixed character offsets.
constexpr char16_t kExamplePart[] = u"00238000000000000000000000000000000C8801010B08150000000000031100020002";
// The part the sample device composes; the watchdog and status-octet test patches a copy of it at
// character offsets 38 and 50.
constexpr char16_t kSamplePart[] = u"00228000140EF4030000000000000000000C8802020B0DE100800000000200020002";

// Converts to UTF-8 so that gtest can print both sides of a failed comparison as readable text.
std::string Utf8(std::u16string_view text)
{
    return plat::Utf16ToUtf8(text);
}

// The value goes in as a 32-bit number and comes out as twice as many upper-case hex digits as
// octets. When it has more digits than that, the leftmost are kept. For example, 300 is 0x12C,
// three digits, so one octet gives "12". Negative numbers show their two's-complement digits.
TEST(BusMasterHexTest, FormatHexBytesPadsAndKeepsTheLeftmostDigits)
{
    struct SCase {
        std::int32_t value;
        std::int32_t octets;
        const char* expected;
    } const cases[] = {
        {5, 2, "0005"},     {-1, 2, "FFFF"}, {300, 1, "12"},          {0, 1, "00"},
        {0x0815, 2, "0815"}, {-1, 1, "FF"},  {0x80, 1, "80"},         {255, 1, "FF"},
        {0, 0, ""},          {-2, 4, "FFFFFFFE"}, {0x12345, 2, "1234"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(Utf8(clsFDT12BusinessObject::FormatHexBytes(c.value, c.octets)), c.expected)
            << c.value << " in " << c.octets << " octets";
}

// Each case first reads characters, then a number, from the same start. The position is 1-based
// and moves on by two per octet even where the text runs out. Digits that are not upper-case hex
// give -1.
TEST(BusMasterHexTest, ReadsPastTheEndGiveFewerOrNoCharacters)
{
    struct SCase {
        const char* label;
        std::u16string_view text;
        std::int32_t position;
        std::int32_t octets;
        const char* octetsRead;
        std::int32_t number;
    } const cases[] = {
        {"inside", u"0A0B", 1, 1, "0A", 10},
        {"two octets", u"0A0B", 1, 2, "0A0B", 0x0A0B},
        {"one digit left", u"0A0", 3, 1, "0", 0},
        {"at the end", u"0A0B", 5, 1, "", 0},
        {"far past the end", u"0A0B", 99, 2, "", 0},
        {"not hexadecimal", u"0G", 1, 1, "0G", -1},
        {"lower case is no digit here", u"0a", 1, 1, "0a", -1},
        {"empty text", u"", 1, 2, "", 0},
    };
    for (const SCase& c : cases) {
        std::int32_t position = c.position;
        EXPECT_EQ(Utf8(clsFDT12BusinessObject::ReadOctetsFromBin(c.text, position, c.octets)), c.octetsRead)
            << c.label;
        EXPECT_EQ(position, c.position + 2 * c.octets) << c.label << ": the position moves on all the same";
        // Reset, because the first read has already moved the position on.
        position = c.position;
        EXPECT_EQ(clsFDT12BusinessObject::ReadNumberFromBin(c.text, position, c.octets), c.number) << c.label;
    }
}

class BusMasterExampleTest : public ConfiguredDtmFixture {
protected:
    void SetUp() override
    {
        ConfiguredDtmFixture::SetUp();
        UseVariant(u"demo_bus_master");
        Configure();
    }

    // The example part with another Cfg block (its length field included).
    static std::u16string ExampleWithCfg(std::u16string_view cfg)
    {
        // Only the Cfg block varies between cases; the other fields stay those of the example set.
        const std::u16string body = u"8000000000000000000000000000000C8801010B081500000000" + std::u16string(cfg)
                                    + u"00020002";
        // The two-octet length field counts the body's octets plus its own two, so a body of 66
        // digits (33 octets) gets 0023.
        return clsFDT12BusinessObject::FormatHexBytes(static_cast<std::int32_t>(body.size() / 2 + 2), 2) + body;
    }
};

// Compose, analyse, compose again: the round trip has to give the same text, so analysis must
// neither lose nor add a field.
TEST_F(BusMasterExampleTest, TheExampleSetComposesAnalysesAndComposesAgainTheSame)
{
    EXPECT_EQ(Utf8(m_dtm->ComposeBusMasterConfigurationPart()), Utf8(kExamplePart));
    m_dtm->AnalyzeBusMasterConfigurationPart(std::u16string_view(kExamplePart));
    EXPECT_EQ(Number(u"_KVXGSD_SIFlag"), 128) << "Sl_Flag as read, the Active bit included";
    EXPECT_EQ(Number(u"_KVXGSD_ParamFlags"), 0x88);
    EXPECT_EQ(Number(u"_KVXGSD_WatchDog1"), 1);
    EXPECT_EQ(Number(u"_KVXGSD_WatchDog2"), 1);
    EXPECT_EQ(Number(u"_KVXGSD_minTsdr"), 11);
    EXPECT_EQ(Number(u"_KVXGSD_identNumber"), 0x0815);
    EXPECT_EQ(Utf8(Text(u"_KVXGSD_OctetReserved")), "000000000000000000000000");
    EXPECT_EQ(Utf8(Text(u"_KVXGSD_userPrm")), "000000") << "the three status octets back in front";
    EXPECT_EQ(Utf8(Text(u"_KVXGSD_AddTab")), "");
    EXPECT_EQ(Number(u"_KVXGSD_ChannelSetup01"), 1) << "the Cfg block does not change the slots";
    EXPECT_EQ(Utf8(m_dtm->ComposeBusMasterConfigurationPart()), Utf8(kExamplePart));
}

// The variables written here persist from case to case within the test. Each case therefore writes
// MaxModule and all four slots again. In these cases module 1 gives the octet 11 and module 2
// gives 21. An empty slot gives 00 only when a used slot follows it. A Cfg block with nothing
// listed is just its length field, 0002.
TEST_F(BusMasterExampleTest, CfgListsSlotOneFirstAndLeavesOutTrailingEmptySlots)
{
    struct SCase {
        const char* label;
        std::int32_t maxModule;
        std::int32_t modules[4];
        const char16_t* cfg;
    } const cases[] = {
        {"11, 00, 21, 00", 4, {1, 0, 2, 0}, u"0005110021"},
        {"all empty", 4, {0, 0, 0, 0}, u"0002"},
        {"only the last used", 4, {0, 0, 0, 1}, u"000600000011"},
        {"no slots", 0, {1, 1, 1, 1}, u"0002"},
        {"below the slots it has", 2, {2, 1, 2, 2}, u"00042111"},
    };
    for (const SCase& c : cases) {
        Write(u"_KVXGSD_MaxModule", c.maxModule);
        for (std::int32_t slot = 1; slot <= 4; ++slot)
            Write((u"_KVXGSD_ChannelSetup0" + std::u16string(1, static_cast<char16_t>(u'0' + slot))).c_str(),
                  c.modules[slot - 1]);
        EXPECT_EQ(Utf8(m_dtm->ComposeBusMasterConfigurationPart()), Utf8(ExampleWithCfg(c.cfg))) << c.label;
    }
    // Slots within MaxModule all have variables here, so no user message may come out.
    EXPECT_EQ(m_journal.Count("ModalMessage.ShowUserMessage"), 0u);
}

// MaxModule 6 reaches past the variant's four slot variables. Slots 5 and 6 are each reported,
// slot 6 first. The Cfg block still lists slot 1 (11) and slot 2 (21), and drops the empty slots 3
// and 4.
TEST_F(BusMasterExampleTest, ASlotWithoutItsVariableIsReportedAndTheRestGoesOn)
{
    Write(u"_KVXGSD_MaxModule", 6);
    Write(u"_KVXGSD_ChannelSetup02", 2);
    EXPECT_EQ(Utf8(m_dtm->ComposeBusMasterConfigurationPart()), Utf8(ExampleWithCfg(u"00041121")));
    ASSERT_EQ(m_journal.Count("ModalMessage.ShowUserMessage"), 2u) << "slots 6 and 5";
    const auto& calls = m_journal.Calls();
    const SRecordedCall& first = *std::find_if(calls.begin(), calls.end(), [](const SRecordedCall& call) {
        return call.name == "ModalMessage.ShowUserMessage";
    });
    ASSERT_EQ(first.arguments.size(), 6u);
    EXPECT_EQ(first.arguments[0], "16");
    EXPECT_EQ(first.arguments[1], "Channel Module Error");
    EXPECT_EQ(first.arguments[2], "Channel Variable not exists: _KVXGSD_ChannelSetup06");
    EXPECT_EQ(first.arguments[4], "");
    EXPECT_EQ(first.arguments[5], "-1");
}

TEST_F(BusMasterExampleTest, StatusOctetsGoBackInFrontOfTheUserParameters)
{
    // Prm_Data: 88 01 01 0B 0815 00, the status octets 00 0A FF and two
    // octets of user parameters; lower-case digits.
    std::u16string part = u"00258000000000000000000000000000000e8801010b081500000afF123400031100020005";
    // The part is passed as a modifiable string because the analysis upper-cases it in place.
    m_dtm->AnalyzeBusMasterConfigurationPart(part);
    EXPECT_EQ(Utf8(part), "00258000000000000000000000000000000E8801010B081500000AFF123400031100020005")
        << "the caller's text is upper-cased";
    // The variant keeps its three status octets in front of the user parameters, so 00 0A FF and
    // 12 34 come out as one text.
    EXPECT_EQ(Utf8(Text(u"_KVXGSD_userPrm")), "000AFF1234");
    EXPECT_EQ(Utf8(Text(u"_KVXGSD_SlaveUserData")), "") << "a length past the end of the text reads nothing";
}

TEST_F(BusMasterExampleTest, ABlankOrNumericallyBrokenPartLosesNothingOrGivesMinusOne)
{
    // Both the empty text and spaces alone must leave the example set's values as they were.
    for (const char16_t* blank : {u"", u"   "}) {
        std::u16string part = blank;
        m_dtm->AnalyzeBusMasterConfigurationPart(part);
        EXPECT_EQ(Number(u"_KVXGSD_ParamFlags"), 0x88) << "blank part";
        EXPECT_EQ(Utf8(part), Utf8(blank)) << "a blank part is not changed";
    }
    std::u16string broken = kExamplePart;
    // Only this field turns to -1; the fields read after it still take their values.
    broken.replace(42, 2, u"Z9"); // Min_Tsdr
    m_dtm->AnalyzeBusMasterConfigurationPart(broken);
    EXPECT_EQ(Number(u"_KVXGSD_minTsdr"), -1);
    EXPECT_EQ(Number(u"_KVXGSD_identNumber"), 0x0815) << "the analysis goes on";
}

class BusMasterSampleTest : public ConfiguredDtmFixture {
protected:
    void SetUp() override
    {
        ConfiguredDtmFixture::SetUp();
        // No UseVariant: this fixture runs against the sample device's own library.
        Configure();
    }
};

TEST_F(BusMasterSampleTest, TheSampleDevicesPartIsValidAndSurvivesAnalysis)
{
    // Composed before any analysis, so it reflects the sample device's defaults.
    const std::u16string part = m_dtm->ComposeBusMasterConfigurationPart();
    EXPECT_EQ(Utf8(part), Utf8(kSamplePart)) << "empty Cfg block: the sample device has no module slots";
    m_dtm->AnalyzeBusMasterConfigurationPart(part);
    EXPECT_EQ(Utf8(m_dtm->ComposeBusMasterConfigurationPart()), Utf8(kSamplePart));

    // The document is adopted, so it is freed even when a check below fails.
    BSTR document = nullptr;
    // The sample device's parameter document has to carry the same composed part as its
    // busMasterConfigurationPart attribute.
    ASSERT_EQ(m_dtm->GetParameters(plat::CBstr(u"").Get(), &document), S_OK);
    const plat::CBstr parameters = plat::CBstr::Adopt(document);
    EXPECT_NE(parameters.Text().find(u"busMasterConfigurationPart=\"" + part + u"\""), std::u16string::npos)
        << Utf8(parameters.Text());
}

TEST_F(BusMasterSampleTest, TheWatchdogTimeAndTheStatusOctetsAreAssignedWhereDefined)
{
    // WD_Fact_1 02, WD_Fact_2 0A; status octets 81 02 03.
    std::u16string part = kSamplePart;
    // The two watchdog factors 02 and 0A; 522 equals 0x020A, the two octets taken together as one
    // number.
    part.replace(38, 4, u"020A");
    // Unlike the bus-master variant, the sample device gives the status octets variables of their
    // own, and leaves the user parameters empty.
    part.replace(50, 6, u"810203");
    m_dtm->AnalyzeBusMasterConfigurationPart(part);
    EXPECT_EQ(Number(u"_KVXGSD_WatchDogZeit"), 522);
    EXPECT_EQ(Number(u"_KVXGSD_DPV1_Status_1"), 0x81);
    EXPECT_EQ(Number(u"_KVXGSD_DPV1_Status_2"), 2);
    EXPECT_EQ(Number(u"_KVXGSD_DPV1_Status_3"), 3);
    EXPECT_EQ(Utf8(Text(u"_KVXGSD_userPrm")), "") << "the status octets stay out of the user parameters";
    // These values do not come from the analysed part, so they show the core's DP-V1 fields in
    // place.
    EXPECT_EQ(Number(u"_KVXGSD_Max_Channel_Data_Len"), 244) << "the core's DP-V1 fields";
    EXPECT_EQ(Utf8(Text(u"_KVXGSD_1_6_OctetReserverd")), "000000000000");
}

} // namespace
