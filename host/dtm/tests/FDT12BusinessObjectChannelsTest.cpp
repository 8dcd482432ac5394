// The DTM's channels over the real core: the placeholder channel of the
// sample device, whose protection lives in the core's enumerated
// "__KVX__DUMMYCHANNEL_PROCTECTIONSLOT"; the simple channels of the files
// variant's module slots (slot 1 module 12, slot 3 module 7, slot 2 without
// its variable) from reference files and templates the tests write; the
// states in which the business object and the channels answer; the
// creatable classes of the Hostlink module.
#include "host/dtm/tests/ConfiguredDtmFixture.h"

#include "host/dtm/ChannelProvider.h"
#include "host/dtm/DummyChannel.h"
#include "host/dtm/FDT12SimpleChannel.h"
#include "host/dtm/HostChannel.h"
#include "platform/base/CodePage.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/ServerRegistration.h"

#include <algorithm>
#include <vector>

namespace {

// The placeholder's protection variable; its name is spelt exactly as the core spells it, and
// lookups must match it.
constexpr char16_t kDummyProtection[] = u"__KVX__DUMMYCHANNEL_PROCTECTIONSLOT";
// Slot 1's protection variable, written when the frame sets a simple channel's parameters.
constexpr char16_t kSlot1Protection[] = u"_KVXGSD_ChannelProtectionSlot01";

std::string Utf8(std::u16string_view text)
{
    return plat::Utf16ToUtf8(text);
}

bool Contains(std::u16string_view text, std::u16string_view part)
{
    return text.find(part) != std::u16string_view::npos;
}

// A channel document as the frame hands it back.
std::u16string ChannelDocument(std::u16string_view id, std::u16string_view protection)
{
    // The document carries the protocol and data-type schemas, an id and the protection attribute.
    // Setting it and reading it back has to return it character for character.
    return u"<?xml version=\"1.0\"?><FDT xmlns=\"x-schema:FDTProfibusChannelParameterSchema.xml\" "
           u"xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\"><FDTChannel fdt:id=\""
           + std::u16string(id) + u"\" protectedByChannelAssignment=\"" + std::u16string(protection)
           + u"\"/></FDT>";
}

struct SChannelCall {
    HRESULT code = E_FAIL;
    std::u16string text;
};

// Path and protocol are arbitrary here; the channels under test answer with their document all the
// same.
SChannelCall Parameters(IFdtChannel* channel)
{
    SChannelCall call;
    // Starts null so that a call which writes nothing reads back as empty text. Adopt frees
    // whatever was written.
    BSTR text = nullptr;
    call.code = channel->GetChannelParameters(plat::CBstr(u"any").Get(), plat::CBstr(u"any").Get(), &text);
    call.text = plat::CBstr::Adopt(text).Text();
    return call;
}

SChannelCall Path(IFdtChannel* channel)
{
    SChannelCall call;
    BSTR text = nullptr;
    call.code = channel->GetChannelPath(&text);
    call.text = plat::CBstr::Adopt(text).Text();
    return call;
}

struct SSetCall {
    HRESULT code = E_FAIL;
    bool result = false;
    // The error's description, taken from the thread as a caller takes it.
    std::u16string error;
};

// The result starts as true, so a false result proves that the call itself wrote it.
SSetCall SetParameters(IFdtChannel* channel, std::u16string_view document)
{
    VARIANT_BOOL result = VARIANT_TRUE;
    SSetCall call;
    call.code = channel->SetChannelParameters(plat::CBstr(u"path").Get(), plat::CBstr(u"protocol").Get(),
                                              plat::CBstr(document).Get(), &result);
    call.result = result != VARIANT_FALSE;
    plat::SErrorDetails error;
    // Error details are taken only on failure, so stale details from an earlier call cannot land
    // in a successful one.
    if (FAILED(call.code) && plat::TakeErrorDetails(error))
        call.error = error.description;
    return call;
}

// Configures nothing itself; each derived fixture picks a device library first and then calls
// Configure.
class ChannelsTestBase : public ConfiguredDtmFixture {
protected:
    plat::CComPtr<IChannelCollection> Collection()
    {
        plat::CComPtr<IChannelCollection> collection;
        EXPECT_EQ(m_dtm->IDtmChannel_GetChannelCollection(collection.Out()), S_OK);
        return collection;
    }

    // Positions run from 1 to the count, and are passed as integer keys rather than as channel
    // ids.
    static std::vector<plat::CComPtr<IFdtChannel>> Channels(IChannelCollection* collection)
    {
        std::vector<plat::CComPtr<IFdtChannel>> channels;
        LONG count = 0;
        EXPECT_EQ(collection->get_Count(&count), S_OK);
        for (LONG position = 1; position <= count; ++position) {
            const plat::CVariant key(static_cast<INT>(position));
            plat::CComPtr<IFdtChannel> channel;
            EXPECT_EQ(collection->get_Item(&key, channel.Out()), S_OK);
            channels.push_back(channel);
        }
        return channels;
    }
    std::vector<plat::CComPtr<IFdtChannel>> Channels() { return Channels(Collection().Get()); }

    void SetUp() override
    {
        ConfiguredDtmFixture::SetUp();
        std::string error;
        // The host kit's classes have to be registered before a DTM can build its channels.
        ASSERT_EQ(plat::RegisterServerModule(HOSTKIT_MODULE, error), S_OK) << error;
    }
};

// ---- The placeholder channel of the sample device -------------------------------------

class PlaceholderChannelTest : public ChannelsTestBase {
protected:
    void SetUp() override
    {
        ChannelsTestBase::SetUp();
        Configure();
    }

    // The sample device has no module slots, so its collection is expected to hold one channel,
    // the placeholder. Each call builds a new collection.
    plat::CComPtr<IFdtChannel> Placeholder()
    {
        const auto channels = Channels();
        EXPECT_EQ(channels.size(), 1u);
        return channels.empty() ? nullptr : channels.front();
    }
};

TEST_F(PlaceholderChannelTest, ADeviceWithoutModuleSlotsHasThePlaceholderAlone)
{
    const plat::CComPtr<IChannelCollection> collection = Collection();
    // A string key looks the channel up by its id rather than by its position.
    const plat::CVariant key(u"DUMMY_CHANNEL_ID");
    plat::CComPtr<IFdtChannel> channel;
    ASSERT_EQ(collection->get_Item(&key, channel.Out()), S_OK);
    ASSERT_TRUE(channel);
    // The path is the DTM's tag, then a slash, then the channel id.
    EXPECT_EQ(Utf8(Path(channel.Get()).text), "PT-101/DUMMY_CHANNEL_ID");
    const SChannelCall document = Parameters(channel.Get());
    EXPECT_EQ(document.code, S_OK);
    EXPECT_TRUE(Contains(document.text, u"protectedByChannelAssignment=\"0\"")) << Utf8(document.text);
    EXPECT_TRUE(Contains(document.text, u"fdt:id=\"DUMMY_CHANNEL_ID\"")) << "DummyChannel.xml of the templates";
    const plat::CComPtr<IHostChannel> hostChannel = HostChannelOf(channel.Get());
    ASSERT_TRUE(hostChannel);
    EXPECT_EQ(Utf8(hostChannel->ChannelId()), "DUMMY_CHANNEL_ID");
    EXPECT_FALSE(hostChannel->IsProtected());
    // The placeholder is not a simple channel, so Of yields null for it.
    EXPECT_FALSE(clsFDT12SimpleChannel::Of(channel.Get()));
}

// The protection set by the frame lives in the core's enumerated variable,
// which a writer of integer kinds alone never reached.
TEST_F(PlaceholderChannelTest, TheProtectionSetByTheFrameSurvivesANewCollection)
{
    const std::u16string protectedDocument = ChannelDocument(u"DUMMY_CHANNEL_ID", u"1");
    const plat::CComPtr<IFdtChannel> channel = Placeholder();
    const SSetCall set = SetParameters(channel.Get(), protectedDocument);
    EXPECT_EQ(set.code, S_OK);
    EXPECT_TRUE(set.result);
    EXPECT_EQ(Number(kDummyProtection), 1);
    EXPECT_EQ(Utf8(Parameters(channel.Get()).text), Utf8(protectedDocument)) << "the stored document, unchanged";

    // A new collection builds its channel again, so its protection must come from the core's
    // variable rather than from the old channel.
    const plat::CComPtr<IFdtChannel> rebuilt = Placeholder();
    EXPECT_TRUE(HostChannelOf(rebuilt.Get())->IsProtected());
    EXPECT_TRUE(Contains(Parameters(rebuilt.Get()).text, u"protectedByChannelAssignment=\"1\""));

    EXPECT_TRUE(SetParameters(rebuilt.Get(), ChannelDocument(u"DUMMY_CHANNEL_ID", u"0")).result);
    EXPECT_EQ(Number(kDummyProtection), 0);
    // Setting the flag on the host channel writes the variable as well, and the persistence takes
    // that path.
    HostChannelOf(rebuilt.Get())->SetProtected(true);
    EXPECT_EQ(Number(kDummyProtection), 1) << "the persistence's road";
}

TEST_F(PlaceholderChannelTest, AProtectionThatIsNoNumberFailsTheCall)
{
    const plat::CComPtr<IFdtChannel> channel = Placeholder();
    // "true" is not read as 1. The call fails with an error description, and the variable stays 0.
    const SSetCall set = SetParameters(channel.Get(), ChannelDocument(u"DUMMY_CHANNEL_ID", u"true"));
    EXPECT_TRUE(FAILED(set.code));
    EXPECT_FALSE(set.result);
    EXPECT_EQ(Utf8(set.error), "protectedByChannelAssignment is no number: true");
    EXPECT_EQ(Number(kDummyProtection), 0);
    // With no FDTChannel element there is nothing to read, so the call succeeds and changes
    // nothing.
    const SSetCall noChannel = SetParameters(channel.Get(), u"<FDT/>");
    EXPECT_EQ(noChannel.code, S_OK) << "a document without FDTChannel";
    EXPECT_TRUE(noChannel.result);
}

TEST_F(PlaceholderChannelTest, GetChannelsAnswersInTheStatesThatAllowChannels)
{
    // Walks every state from Up to Zombie, relying on their values being consecutive.
    for (std::int32_t state = i_enFDTUp; state <= i_enFDTZombie; ++state) {
        m_dtm->SetFdtDtmState(static_cast<i_enumFDTDTMState>(state));
        // Set to a non-null value beforehand, so the test can see that GetChannels writes null in
        // every state where channels are not allowed. It returns S_OK in all states.
        ReadOnlyChannelCollection* collection = reinterpret_cast<ReadOnlyChannelCollection*>(1);
        EXPECT_EQ(m_dtm->GetChannels(&collection), S_OK) << "state " << state;
        const bool allowed = state == i_enFDTRunning || state == i_enFDTConfigured || state == i_enFDTOnline
                             || state == i_enFDTGoingOnline || state == i_enFDTCommunicationSet;
        EXPECT_EQ(collection != nullptr, allowed) << "state " << state;
        // The collection comes back as a raw out pointer, so the test releases it itself.
        if (collection)
            collection->Release();
    }
}

TEST_F(PlaceholderChannelTest, AChannelAnswersOnlyWhileTheMirroredStateAllowsIt)
{
    const plat::CComPtr<IFdtChannel> channel = Placeholder();
    // The channel checks the DTM's state on every call. In these states it answers with empty text
    // and a false result, though the call itself returns S_OK.
    for (const i_enumFDTDTMState state : {i_enFDTGoingOffline, i_enFDTDestroyed}) {
        m_dtm->SetFdtDtmState(state);
        EXPECT_EQ(Utf8(Path(channel.Get()).text), "") << "state " << state;
        EXPECT_EQ(Utf8(Parameters(channel.Get()).text), "") << "state " << state;
        const SSetCall set = SetParameters(channel.Get(), ChannelDocument(u"DUMMY_CHANNEL_ID", u"1"));
        EXPECT_EQ(set.code, S_OK);
        EXPECT_FALSE(set.result) << "state " << state;
    }
    // The refused sets have left the protection untouched.
    EXPECT_EQ(Number(kDummyProtection), 0);
    // Back in an allowed state, the same channel object answers again.
    m_dtm->SetFdtDtmState(i_enFDTOnline);
    EXPECT_EQ(Utf8(Path(channel.Get()).text), "PT-101/DUMMY_CHANNEL_ID");
}

// ---- The simple channels of the files variant's module slots ----------------------------

class SimpleChannelsTest : public ChannelsTestBase {
protected:
    void SetUp() override
    {
        ChannelsTestBase::SetUp();
        // In the files variant, slot 1 holds module 12, slot 3 holds module 7, and slot 2 has no
        // setup variable.
        UseVariant(u"demo_files");
        Configure();
    }

    // The id defaults to the template's own name, and giving another lets two templates share an
    // id. The bitLength attribute uses single quotes and spaces around its equals sign, so reading
    // it must tolerate both. The channel fills the $(BITPOSITION) placeholder with its computed
    // position.
    void WriteTemplate(const std::string& name, const std::string& bitLength, const std::string& id = {})
    {
        WriteData("Channel-" + name + ".xml",
                  "<?xml version=\"1.0\"?><FDT xmlns=\"x-schema:FDTProfibusChannelParameterSchema.xml\" "
                  "xmlns:fdt=\"x-schema:FDTDataTypesSchema.xml\"><FDTChannel fdt:tag=\"tag\" fdt:id=\""
                      + (id.empty() ? name : id)
                      + "\" protectedByChannelAssignment=\"0\" bitLength = '" + bitLength
                      + "' bitPosition=\"$(BITPOSITION)\"/></FDT>");
    }

    static plat::CComPtr<clsFDT12SimpleChannel> Simple(IFdtChannel* channel)
    {
        plat::CComPtr<clsFDT12SimpleChannel> simple = clsFDT12SimpleChannel::Of(channel);
        EXPECT_TRUE(simple);
        return simple;
    }

    // Each call builds the collection again from the files as they stand.
    std::vector<std::string> Ids()
    {
        std::vector<std::string> ids;
        for (const auto& channel : Channels())
            ids.push_back(Utf8(HostChannelOf(channel.Get())->ChannelId()));
        return ids;
    }
};

TEST_F(SimpleChannelsTest, EachLineOfTheSlotsFileIsAChannelWithItsBitPosition)
{
    // The lines end in CRLF or a bare LF. A line without a name and an empty line give no channel.
    // Because slot 1 has its own file, the module-12 file is never read.
    WriteData("ChannelRefs-S01M12.xml", "In1 , INPUT\r\nIn2,x,input\nOut1\r\n, INPUT\r\n\r\nIn3,INPUT");
    WriteData("ChannelRefs-Module12.xml", "NotRead");
    for (const auto& [name, bits] : {std::pair{"In1", "16"}, {"In2", "16"}, {"Out1", "8"}, {"In3", "1"}})
        WriteTemplate(name, bits);
    struct SExpected {
        const char* id;
        bool input;
        std::int32_t bitLength;
        std::int32_t bitPosition;
    } const expected[] = {{"In1", true, 16, 0}, {"In2", true, 16, 16}, {"Out1", false, 8, 0}, {"In3", true, 1, 32}};

    const auto channels = Channels();
    ASSERT_EQ(channels.size(), std::size(expected));
    for (std::size_t i = 0; i < channels.size(); ++i) {
        const SExpected& e = expected[i];
        const plat::CComPtr<clsFDT12SimpleChannel> channel = Simple(channels[i].Get());
        EXPECT_EQ(Utf8(channel->ChannelId()), e.id);
        EXPECT_EQ(channel->IsInput(), e.input) << e.id;
        EXPECT_EQ(channel->BitLength(), e.bitLength) << e.id;
        EXPECT_EQ(channel->BitPosition(), e.bitPosition) << e.id;
        EXPECT_EQ(channel->SlotNumber(), 1) << e.id;
        EXPECT_EQ(channel->ModuleNumber(), 12) << e.id;
        EXPECT_TRUE(Contains(channel->Document(), u"bitPosition=\"" + plat::Utf8ToUtf16(std::to_string(e.bitPosition))
                                                      + u"\""))
            << e.id;
        EXPECT_EQ(Utf8(Path(channels[i].Get()).text), std::string("PT-101/") + e.id);
        BSTR path = nullptr;
        EXPECT_EQ(channel->IFdtChannel_GetChannelPath(&path), S_OK);
        EXPECT_EQ(Utf8(plat::CBstr::Adopt(path).Text()), std::string("PT-101/") + e.id);
    }
    // Slot 3's module-7 file does not exist here, so it adds nothing. The only message is for slot
    // 2.
    EXPECT_EQ(m_journal.Count("ModalMessage.ShowUserMessage"), 1u) << "slot 2 has no variable";
    if (const SRecordedCall* message = m_journal.Last("ModalMessage.ShowUserMessage")) {
        EXPECT_EQ(message->arguments.at(2), "Channel Variable not exists: _KVXGSD_ChannelSetup02");
    }
}

// Only the last field of a line sets the direction. It is trimmed and compared without regard to
// case, so "Temp,INPUT,x" makes an output, and a line of spaces alone gives no channel.
TEST_F(SimpleChannelsTest, TheLastFieldOfALineIsItsDirection)
{
    WriteTemplate("Temp", "8");
    struct SCase {
        const char* line;
        std::size_t channels;
        bool input;
    } const cases[] = {
        {"Temp , INPUT", 1, true},  {"Temp,x,input", 1, true}, {"Temp", 1, false},
        {", INPUT", 0, false},      {"Temp,INPUT,x", 1, false}, {"   ", 0, false},
        {"Temp,Input ", 1, true},
    };
    for (const SCase& c : cases) {
        // The same file is overwritten for each case; the collection read next reflects it.
        WriteData("ChannelRefs-S01M12.xml", c.line);
        const auto channels = Channels();
        ASSERT_EQ(channels.size(), c.channels) << c.line;
        if (!channels.empty()) {
            EXPECT_EQ(Simple(channels.front().Get())->IsInput(), c.input) << c.line;
        }
    }
}

// Without its own file, slot 3 falls back to its module's file. Once the slot's own file exists,
// it wins.
TEST_F(SimpleChannelsTest, TheSlotsOwnFileComesBeforeTheModulesFile)
{
    WriteTemplate("A", "8");
    WriteTemplate("B", "8");
    WriteData("ChannelRefs-Module07.xml", "A");
    EXPECT_EQ(Ids(), (std::vector<std::string>{"A"})) << "slot 3 holds module 7";
    WriteData("ChannelRefs-S03M07.xml", "B");
    EXPECT_EQ(Ids(), (std::vector<std::string>{"B"}));
}

TEST_F(SimpleChannelsTest, AnErrorEndsItsSlotQuietlyAndKeepsWhatWasAdded)
{
    WriteTemplate("Good", "4");
    WriteTemplate("After", "4");
    WriteTemplate("Other", "4");
    WriteTemplate("NotANumber", "x4");
    WriteTemplate("Twin", "4", "Good");
    WriteData("Channel-NoLength.xml", "<FDT><FDTChannel fdt:id=\"NoLength\" protectedByChannelAssignment=\"0\"/></FDT>");
    WriteData("ChannelRefs-Module07.xml", "Other,INPUT");
    // A template with no bitLength, with a non-numeric one, or with an id already used ends slot 1
    // after Good, so After is skipped. No message is shown, and slot 3 still adds Other.
    for (const char* bad : {"NoLength", "NotANumber", "Twin"}) {
        WriteData("ChannelRefs-S01M12.xml", std::string("Good\r\n") + bad + "\r\nAfter");
        EXPECT_EQ(Ids(), (std::vector<std::string>{"Good", "Other"})) << bad;
    }
    // A missing template does not end the slot. It still gives a channel, one with an empty id and
    // no path.
    WriteData("ChannelRefs-S01M12.xml", "Missing\r\nGood");
    const auto channels = Channels();
    ASSERT_EQ(channels.size(), 3u) << "a missing template gives a channel without an id";
    const plat::CComPtr<clsFDT12SimpleChannel> missing = Simple(channels.front().Get());
    EXPECT_EQ(Utf8(missing->ChannelId()), "");
    EXPECT_EQ(Utf8(Path(channels.front().Get()).text), "");
    EXPECT_EQ(missing->BitLength(), 0);
    // The empty channel has length 0, so Good starts at bit 0.
    EXPECT_EQ(Simple(channels[1].Get())->BitPosition(), 0) << "the empty channel takes no bits";
}

TEST_F(SimpleChannelsTest, NoModuleSlotsGiveNoChannelsAndNoPlaceholder)
{
    WriteTemplate("A", "8");
    WriteData("ChannelRefs-Module07.xml", "A");
    // With no module slots the files variant has no channels at all, not even the placeholder that
    // the sample device gets.
    Write(u"_KVXGSD_MaxModule", 0);
    EXPECT_TRUE(Channels().empty());
}

TEST_F(SimpleChannelsTest, SetChannelParametersWritesTheSlotsProtectionAsOneOrZero)
{
    WriteTemplate("A", "8");
    WriteData("ChannelRefs-S01M12.xml", "A,INPUT");
    const auto channels = Channels();
    ASSERT_EQ(channels.size(), 1u);
    IFdtChannel* channel = channels.front().Get();

    const std::u16string protectedDocument = ChannelDocument(u"A", u"1");
    const SSetCall set = SetParameters(channel, protectedDocument);
    EXPECT_EQ(set.code, S_OK);
    EXPECT_TRUE(set.result);
    // The protection is stored as 1, not as -1.
    EXPECT_EQ(Number(kSlot1Protection), 1) << "1, not -1";
    EXPECT_TRUE(Simple(channel)->IsProtected());
    bool setupShown = false;
    // The recording GUI sink sees the slot's setup variable shown again after the set.
    for (const SRecordedCall& call : m_sink->Calls())
        setupShown = setupShown || call.name == "ShowObject";
    EXPECT_TRUE(setupShown) << "the slot's setup variable is shown again";
    const SChannelCall read = Parameters(channel);
    EXPECT_EQ(read.code, S_OK);
    EXPECT_TRUE(Contains(read.text, u"protectedByChannelAssignment=\"1\"")) << Utf8(read.text);
    // A channel built afresh reads the protection from the data set.
    EXPECT_TRUE(Simple(Channels().front().Get())->IsProtected()) << "a new channel starts from the data set";

    EXPECT_TRUE(SetParameters(channel, ChannelDocument(u"A", u"0")).result);
    EXPECT_EQ(Number(kSlot1Protection), 0);
    EXPECT_TRUE(Contains(Parameters(channel).text, u"protectedByChannelAssignment=\"0\""));

    // A non-numeric value fails the call but still stores the document. Reading it back rewrites
    // the attribute from the unchanged flag, 0.
    const SSetCall text = SetParameters(channel, ChannelDocument(u"A", u"true"));
    EXPECT_TRUE(FAILED(text.code));
    EXPECT_FALSE(text.result);
    EXPECT_EQ(Utf8(text.error), "protectedByChannelAssignment is no number: true");
    EXPECT_TRUE(Contains(Simple(channel)->Document(), u"\"true\"")) << "the document is stored all the same";
    EXPECT_TRUE(Contains(Parameters(channel).text, u"protectedByChannelAssignment=\"0\""))
        << "rewritten from the flag";

    // The level-0 traces have to contain each line below as a prefix. The document and the result
    // text that follow differ from run to run of the checks, so only the prefixes are compared.
    const std::vector<std::string> traced = TracedTexts();
    for (const char* line : {
             "FDT-Call: IFdtChannel_SetChannelParameters: parameterPath = path, protocolId = protocol, xmlDocument = ",
             "FDT-Call: IFdtChannel_SetChannelParameters: protectedByChannelAssignment.Value = 1",
             "FDT-Call: AssignInteger2DDVar VarName=_KVXGSD_ChannelProtectionSlot01, value= 1",
             "FDT-Call: SetAttributesAvailable VarName=_KVXGSD_ChannelSetup01, value= False",
             "FDT-Call: IFdtChannel_GetChannelParameters: parameterPath = any, protocolId = any, Result = ",
             "FDT-Call: IFdtChannel_GetChannelParameters: Result = <",
         })
        EXPECT_TRUE(std::any_of(traced.begin(), traced.end(),
                                [&](const std::string& text) { return text.starts_with(line); }))
            << line;
}

// The same state gate as for the placeholder, here on a simple channel.
TEST_F(SimpleChannelsTest, AChannelAnswersOnlyWhileTheMirroredStateAllowsIt)
{
    WriteTemplate("A", "8");
    WriteData("ChannelRefs-S01M12.xml", "A");
    const auto channels = Channels();
    ASSERT_EQ(channels.size(), 1u);
    for (const i_enumFDTDTMState state : {i_enFDTGoingOffline, i_enFDTDestroyed}) {
        m_dtm->SetFdtDtmState(state);
        EXPECT_EQ(Utf8(Path(channels.front().Get()).text), "") << "state " << state;
        EXPECT_EQ(Utf8(Parameters(channels.front().Get()).text), "") << "state " << state;
        EXPECT_FALSE(SetParameters(channels.front().Get(), ChannelDocument(u"A", u"1")).result) << "state " << state;
    }
    // None of the refused sets reached slot 1's variable.
    EXPECT_EQ(Number(kSlot1Protection), 0);
}

// ---- The creatable classes -------------------------------------------------------------

TEST_F(PlaceholderChannelTest, ThePlaceholderAndTheProviderAreCreatableByName)
{
    std::string error;
    // This test registers the Hostlink module on top of the host kit.
    ASSERT_EQ(plat::RegisterServerModule(HOSTLINK_MODULE, error), S_OK) << error;
    plat::CComPtr<IFdtChannel> channel;
    // Created by ProgId rather than through a DTM. Its id is fixed, but it has no DTM behind it,
    // so its path is empty.
    ASSERT_EQ(plat::CreateInstanceByName(clsDummyChannel::kProgId, IFdtChannel::kIid, channel.OutVoid()), S_OK);
    EXPECT_EQ(Utf8(HostChannelOf(channel.Get())->ChannelId()), "DUMMY_CHANNEL_ID");
    EXPECT_EQ(Utf8(Path(channel.Get()).text), "") << "not initialised: no path";

    plat::CComPtr<_IChannelProvider> provider;
    ASSERT_EQ(plat::CreateInstanceByName(IChannelProvider::kProgId, _IChannelProvider::kIid, provider.OutVoid()),
              S_OK);
    // Preset to non-null. A provider created alone returns S_OK and writes a null collection.
    IChannelCollection* collection = reinterpret_cast<IChannelCollection*>(1);
    EXPECT_EQ(provider->GetChannelCollection(&collection), S_OK);
    EXPECT_EQ(collection, nullptr);
}

} // namespace
