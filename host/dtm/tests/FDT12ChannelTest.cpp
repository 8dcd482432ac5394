// The public channel class as outside code sees it: made by its ProgID from
// the registered Hostlink module, initialised over a variable of the real
// core (the Context of the sample device) and a recording model provider,
// linked to other channels, asked for its channel document on a virtual
// clock's date; the document loads through clsXml with the recording
// frame's schema folder.
#include "host/dtm/FDT12Channel.h"

#include "host/dtm/tests/DemoContextFixture.h"

#include "core/com/Context.h"
#include "core/processing/DeviceLibraryFolders.h"
#include "host/documents/FDT12Utils.h"
#include "host/documents/HostError.h"
#include "host/documents/Xml.h"
#include "platform/base/CodePage.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassTable.h"
#include "platform/com/ComErrors.h"
#include "platform/com/ServerRegistration.h"
#include "testsupport/ContextVariable.h"
#include "testsupport/RecordingFrame.h"
#include "testsupport/RecordingModelProvider.h"
#include "testsupport/platform/ComTest.h"
#include "testsupport/platform/ScopedEnvironmentVariable.h"
#include "testsupport/platform/TestClock.h"
#include "testsupport/platform/TestRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Only this protocol id gets a full channel document; the others get "<FDT/>".
constexpr char16_t kProfibus[] = u"036D1498-387B-11D4-86E1-00E0987270B9";
// 2026-03-05 10:30 UTC.
constexpr std::int64_t kMarchFifth = 1772706600000;

std::string Utf8(std::u16string_view text)
{
    return plat::Utf16ToUtf8(text);
}

// Command numbers are passed as a SHORT variant.
plat::CVariant Number(SHORT value)
{
    return plat::CVariant(value);
}

class FDT12ChannelTest : public CDemoContextTest {
protected:
    void SetUp() override
    {
        CDemoContextTest::SetUp();
        std::string error;
        ASSERT_EQ(plat::RegisterServerModule(HOSTLINK_LIBRARY, error), S_OK) << error;
        // The wall time is set before the context opens, so the document's version date is the day
        // of kMarchFifth.
        m_clock.SetWallTime(kMarchFifth);
        OpenContext();
        // The system tag contains an ampersand, so the document must escape it as &amp; in
        // fdt:tag.
        m_provider->SetSystemTag(u"TIC & 7");
    }

    // A new channel made by its ProgID.
    static plat::CComPtr<_clsFDT12Channel> NewChannel()
    {
        // The channel is created from its ProgID through the registered module, as outside code
        // would create it.
        plat::CComPtr<_clsFDT12Channel> channel;
        EXPECT_EQ(plat::CreateInstanceByName(clsFDT12Channel::kProgId, _clsFDT12Channel::kIid, channel.OutVoid()),
                  S_OK);
        return channel;
    }

    // A channel of that name over the variable; command numbers optional.
    plat::CComPtr<_clsFDT12Channel> Channel(const char16_t* name, const char16_t* variable,
                                            const VARIANT* readCommand = nullptr, const VARIANT* writeCommand = nullptr)
    {
        // Resolves the name to a context variable and passes it to the other overload.
        return Channel(name, Variable(variable).Get(), readCommand, writeCommand);
    }
    plat::CComPtr<_clsFDT12Channel> Channel(const char16_t* name, ICDDVariable* variable,
                                            const VARIANT* readCommand = nullptr, const VARIANT* writeCommand = nullptr)
    {
        // Command numbers that are not given are passed as a Missing variant, never as null.
        plat::CComPtr<_clsFDT12Channel> channel = NewChannel();
        const plat::CVariant missing = plat::CVariant::Missing();
        EXPECT_EQ(channel->InitNew(plat::CBstr(name).Get(), m_context.Get(), m_provider.Get(), variable,
                                   readCommand ? readCommand : &missing, writeCommand ? writeCommand : &missing),
                  S_OK);
        return channel;
    }

    struct SParameters {
        HRESULT code;
        std::u16string document;
    };
    // Queries the IFdtChannel face and returns the HRESULT together with the document, so callers
    // can check both.
    static SParameters Parameters(_clsFDT12Channel* channel, std::u16string_view protocolId = kProfibus)
    {
        plat::CComPtr<IFdtChannel> fdt;
        EXPECT_EQ(channel->QueryInterface(IFdtChannel::kIid, fdt.OutVoid()), S_OK);
        plat::CBstr document;
        const HRESULT code =
            fdt->GetChannelParameters(plat::CBstr(u"ignored").Get(), plat::CBstr(protocolId).Get(), document.Out());
        return {code, std::u16string(document.View())};
    }

    // Reads a template file by name with FDT12Utils_ReadTextFile; the folder out value is not
    // used.
    static std::u16string Template(const char16_t* name)
    {
        std::u16string folder;
        return FDT12Utils_ReadTextFile(name, folder);
    }

    // Loads the document into clsXml against the frame's schema folder. A load error arrives as
    // EHostError and is reported together with the document. The check also requires the channel
    // id "AI filter" and no "$(" placeholder left behind.
    void ExpectLoads(const std::u16string& document, const char* label)
    {
        clsXml xml;
        xml.putSchemaPath(m_frame->CreateSchemaFolder());
        try {
            xml.putXmlStream(document);
            EXPECT_EQ(xml.GetInformation(u"FDT/FDTChannel/fdt:id"), u"AI filter") << label;
        } catch (const EHostError& error) {
            ADD_FAILURE() << label << ": " << Utf8(error.Description()) << "\n" << Utf8(document);
        }
        EXPECT_EQ(document.find(u"$("), std::u16string::npos) << label << ": a placeholder is left";
    }

    CTestClock<> m_clock;
    plat::CComPtr<CRecordingModelProvider> m_provider = plat::CreateComObject<CRecordingModelProvider>();
};

TEST_F(FDT12ChannelTest, ANewChannelWritesItsDocument)
{
    const plat::CComPtr<_clsFDT12Channel> channel = Channel(u"AI filter", u"AI_PV_FTIME");
    const SParameters parameters = Parameters(channel.Get());
    ASSERT_EQ(parameters.code, S_OK);
    const std::string text = Utf8(parameters.document);
    const std::string pieces[] = {
        "fdt:tag=\"TIC &amp; 7\" fdt:id=\"AI filter\" protectedByChannelAssignment=\"1\"",
        // The float's value "0" as text is one character long.
        "dataType=\"float\" byteLength=\"1\"",
        "<fdt:VersionInformation name=\"AI_PV_FTIME\" vendor=\"Demo Field Instruments\" version=\"1.0.0\" "
        "date=\"2026-03-05\"/>",
        "<ReadCommands> </ReadCommands>",
        "<WriteCommands> </WriteCommands>",
        "<Alarms> </Alarms>",
        "<Ranges> </Ranges>",
        "<Enumerators></Enumerators>",
    };
    for (const std::string& piece : pieces)
        EXPECT_NE(text.find(piece), std::string::npos) << piece << "\n" << text;
    ExpectLoads(parameters.document, "new channel");

    plat::CComPtr<IFdtChannel> fdt;
    ASSERT_EQ(channel.QueryInterface(fdt), S_OK);
    plat::CBstr path;
    ASSERT_EQ(fdt->GetChannelPath(path.Out()), S_OK);
    EXPECT_EQ(Utf8(path.View()), "FDT\\AI filter");
    VARIANT_BOOL set = VARIANT_TRUE;
    // A null first argument still gives S_OK. Set starts as VARIANT_TRUE, which proves that the
    // channel wrote VARIANT_FALSE.
    EXPECT_EQ(fdt->SetChannelParameters(nullptr, plat::CBstr(kProfibus).Get(), plat::CBstr(u"<FDT/>").Get(), &set),
              S_OK);
    EXPECT_EQ(set, VARIANT_FALSE) << "parameters are never set";
    plat::CBstr name;
    ASSERT_EQ(channel->get_ChannelName(name.Out()), S_OK);
    EXPECT_EQ(Utf8(name.View()), "AI filter");
}

TEST_F(FDT12ChannelTest, OtherProtocolsGetAnEmptyDocument)
{
    const plat::CComPtr<_clsFDT12Channel> channel = Channel(u"AI filter", u"AI_PV_FTIME");
    // The id in braces, in lower case, with one digit changed, and the empty text each get S_OK
    // and "<FDT/>".
    for (const char16_t* protocol : {u"{036D1498-387B-11D4-86E1-00E0987270B9}", u"036d1498-387b-11d4-86e1-00e0987270b9",
                                     u"036D1499-387B-11D4-86E1-00E0987270B9", u""}) {
        const SParameters parameters = Parameters(channel.Get(), protocol);
        EXPECT_EQ(parameters.code, S_OK) << Utf8(protocol);
        EXPECT_EQ(Utf8(parameters.document), "<FDT/>") << Utf8(protocol);
    }
}

TEST_F(FDT12ChannelTest, CommandsTypesAndProtection)
{
    // Command numbers 2 and 3 must bring in the templates fdtpb_command2.xml and
    // fdtpb_command3.xml unchanged, inside the read and write commands.
    const plat::CVariant two = Number(2);
    const plat::CVariant three = Number(3);
    const plat::CComPtr<_clsFDT12Channel> commands = Channel(u"AI filter", u"AI_PV_FTIME", &two, &three);
    const plat::CComPtr<_clsFDT12Channel> locking = Channel(u"AI filter", u"WRITE_LOCKING");
    // Turning protection off must write protectedByChannelAssignment="0".
    ASSERT_EQ(locking->put_Protected(VARIANT_FALSE), S_OK);
    const plat::CComPtr<ICDDVariable> note = Variable(u"SERVICE_NOTE");
    // The text variable is given "abcd", and its byteLength of 4 is that value's length.
    ASSERT_EQ(note->put_ValueAsVariant(plat::CVariant(u"abcd")), S_OK);
    const plat::CComPtr<_clsFDT12Channel> text = Channel(u"AI filter", note.Get());
    const plat::CComPtr<_clsFDT12Channel> bits = Channel(u"AI filter", u"DIAGNOSIS");

    struct SCase {
        const char* label;
        _clsFDT12Channel* channel;
        std::vector<std::u16string> pieces;
    };
    // Each case lists fragments that must all appear in its channel's document.
    const SCase cases[] = {
        {"command templates 2 and 3",
         commands.Get(),
         {u"<ReadCommands>" + Template(u"fdtpb_command2.xml") + u"</ReadCommands>",
          u"<WriteCommands>" + Template(u"fdtpb_command3.xml") + u"</WriteCommands>"}},
        {"enumeration: byte and 1, its entries; protection off",
         locking.Get(),
         {u"dataType=\"byte\" byteLength=\"1\"", u"protectedByChannelAssignment=\"0\"",
          u"<Enumerators><fdt:EnumeratorEntries>\r\n\t<fdt:EnumeratorEntry index=\"0\" name=\"Locked\"/>"}},
        {"four characters", text.Get(), {u"dataType=\"ascii\" byteLength=\"4\""}},
        {"bit enumeration: byte and 1, no entries",
         bits.Get(),
         {u"dataType=\"byte\" byteLength=\"1\"", u"<Enumerators></Enumerators>"}},
    };
    for (const SCase& c : cases) {
        const SParameters parameters = Parameters(c.channel);
        ASSERT_EQ(parameters.code, S_OK) << c.label;
        for (const std::u16string& piece : c.pieces)
            EXPECT_NE(parameters.document.find(piece), std::u16string::npos) << c.label << ": " << Utf8(piece) << "\n"
                                                                             << Utf8(parameters.document);
        ExpectLoads(parameters.document, c.label);
    }
}

TEST_F(FDT12ChannelTest, LinkedChannelsGiveTheRange)
{
    const plat::CComPtr<_clsFDT12Channel> channel = Channel(u"AI filter", u"AI_PV_FTIME");
    const plat::CComPtr<_clsFDT12Channel> low = Channel(u"LO & 1", u"AI_LO_LIM");
    const plat::CComPtr<_clsFDT12Channel> high = Channel(u"HI", u"AI_HI_LIM");
    const plat::CComPtr<_clsFDT12Channel> unit = Channel(u"UNIT", u"AI_OUT_SCALE_UNIT");
    // The document before any link is kept to show that an alarm channel leaves it unchanged.
    const std::u16string before = Parameters(channel.Get()).document;

    ASSERT_EQ(channel->putref_AlarmCode(high.Get()), S_OK);
    EXPECT_EQ(Utf8(Parameters(channel.Get()).document), Utf8(before)) << "an alarm channel changes nothing";

    ASSERT_EQ(channel->putref_UnitRange(unit.Get()), S_OK);
    ASSERT_EQ(channel->putref_LowerRange(low.Get()), S_OK);
    const SParameters noUpper = Parameters(channel.Get());
    // With a unit channel and a lower range channel but no upper one, GetChannelParameters fails
    // with VbError(91) and returns an empty document.
    EXPECT_EQ(noUpper.code, VbError(91)) << "a unit channel without an upper range channel";
    EXPECT_EQ(noUpper.document, u"");

    ASSERT_EQ(channel->putref_UpperRange(high.Get()), S_OK);
    const SParameters linked = Parameters(channel.Get());
    ASSERT_EQ(linked.code, S_OK);
    // Each reference's idref is the linked channel's name, escaped, so "LO & 1" appears as "LO
    // &amp; 1".
    const std::string range =
        "<Ranges><fdt:Ranges><fdt:Range><fdt:LowerRange><fdt:ChannelReference idref=\"LO &amp; 1\"/></fdt:LowerRange>"
        "<fdt:UpperRange><fdt:ChannelReference idref=\"HI\"/></fdt:UpperRange>"
        "<fdt:Unit><fdt:ChannelReference idref=\"UNIT\"/></fdt:Unit></fdt:Range></fdt:Ranges></Ranges>";
    EXPECT_NE(Utf8(linked.document).find(range), std::string::npos) << Utf8(linked.document);
    ExpectLoads(linked.document, "linked");

    // With only the lower range channel left, the document is written again without error.
    ASSERT_EQ(channel->putref_UnitRange(nullptr), S_OK);
    ASSERT_EQ(channel->putref_UpperRange(nullptr), S_OK);
    EXPECT_EQ(Parameters(channel.Get()).code, S_OK) << "range channels without a unit channel are not written";
}

TEST_F(FDT12ChannelTest, BadArgumentsAndAChannelWithoutInitNew)
{
    const plat::CComPtr<_clsFDT12Channel> fresh = NewChannel();
    // A channel without InitNew fails for the expected protocol, but another protocol still gets
    // "<FDT/>".
    EXPECT_TRUE(FAILED(Parameters(fresh.Get()).code)) << "no variable yet";
    EXPECT_EQ(Utf8(Parameters(fresh.Get(), u"other").document), "<FDT/>");

    const plat::CVariant notANumber(u"two");
    // 70000 does not fit in a SHORT and "two" is not a number. Each must make InitNew fail and
    // leave the channel name empty.
    const plat::CVariant tooLarge(INT{70000});
    const plat::CComPtr<ICDDVariable> variable = Variable(u"AI_PV_FTIME");
    const plat::CVariant missing = plat::CVariant::Missing();
    for (const VARIANT* bad : {static_cast<const VARIANT*>(&notANumber), static_cast<const VARIANT*>(&tooLarge)}) {
        const plat::CComPtr<_clsFDT12Channel> channel = NewChannel();
        EXPECT_TRUE(FAILED(channel->InitNew(plat::CBstr(u"X").Get(), m_context.Get(), m_provider.Get(), variable.Get(),
                                            bad, &missing)));
        plat::CBstr name;
        ASSERT_EQ(channel->get_ChannelName(name.Out()), S_OK);
        EXPECT_EQ(Utf8(name.View()), "") << "a failed InitNew keeps nothing";
    }

    // The provider's system tag request is made to fail. InitNew still succeeds, and
    // GetChannelParameters passes the failure on.
    m_provider->Fail("systemTag");
    const plat::CComPtr<_clsFDT12Channel> channel = Channel(u"AI filter", u"AI_PV_FTIME");
    EXPECT_TRUE(FAILED(Parameters(channel.Get()).code)) << "the model provider's failure";
}

TEST_F(FDT12ChannelTest, LateBoundClientsSeeBothFaces)
{
    const plat::CComPtr<_clsFDT12Channel> channel = Channel(u"AI filter", u"AI_PV_FTIME");
    plat::CComPtr<IFdtChannel> fdt;
    ASSERT_EQ(channel.QueryInterface(fdt), S_OK);
    LPOLESTR name = const_cast<LPOLESTR>(u"GetChannelPath");
    DISPID id = 0;
    ASSERT_EQ(fdt->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK);
    EXPECT_EQ(id, 2) << "IFdtChannel's own dispatch ids";
    plat::CVariant path;
    DISPPARAMS none{};
    ASSERT_EQ(fdt->Invoke(id, IID_NULL, 0, DISPATCH_METHOD, &none, &path, nullptr, nullptr), S_OK);
    EXPECT_EQ(Utf8(plat::BstrView(path.bstrVal)), "FDT\\AI filter");

    // ChannelName is a property of the class's own dispatch face, so it is read with
    // DISPATCH_PROPERTYGET.
    name = const_cast<LPOLESTR>(u"ChannelName");
    ASSERT_EQ(channel->GetIDsOfNames(IID_NULL, &name, 1, 0, &id), S_OK);
    plat::CVariant channelName;
    ASSERT_EQ(channel->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &channelName, nullptr, nullptr), S_OK);
    EXPECT_EQ(Utf8(plat::BstrView(channelName.bstrVal)), "AI filter");
}

} // namespace
