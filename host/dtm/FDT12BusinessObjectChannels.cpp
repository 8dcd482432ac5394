// The business object's channels: a collection built anew for every
// request from the offline data set, with new channel objects. A modular
// device (one with "_KVXGSD_MaxModule") gets a simple channel per line of
// each configured slot's channel reference file; any other device the one
// placeholder channel.
#include "host/dtm/FDT12BusinessObject.h"

#include "host/documents/GsdModuleSlots.h"
#include "host/documents/HostError.h"
#include "host/documents/HostModule.h"
#include "host/documents/StringUtil.h"
#include "host/documents/WrapperRead.h"
#include "host/dtm/ChannelVariables.h"
#include "host/dtm/DummyChannel.h"
#include "host/dtm/FDT12SimpleChannel.h"
#include "platform/base/CaseFold.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassTable.h"

#include <array>

namespace {

// The direction is compared without regard to case, so a last field of "input" or "Input" also
// marks an input channel.
constexpr char16_t kInputDirection[] = u"INPUT";

// One parsed line of a channel reference file. isInput stays false for an output direction and for
// a line with no comma at all.
struct SChannelLine {
    std::u16string name;
    bool isInput = false;
};

// A reference file's line: the first field is the channel's name, the last
// one (of two or more) its direction. None for a line without a name.
std::optional<SChannelLine> ParseChannelLine(std::u16string_view line)
{
    if (line.empty())
        return std::nullopt;
    // With no comma, substr(0, npos) takes the whole line as the name and the channel stays an
    // output. For example, "Temp , x, INPUT" gives the name "Temp" and an input, while "Temp"
    // alone gives an output.
    const std::size_t firstComma = line.find(u',');
    SChannelLine channel {.name = std::u16string(STRING_UTIL_TrimBlanks(line.substr(0, firstComma)))};
    if (firstComma != std::u16string_view::npos) {
        // rfind finds the last comma, so for a line with exactly one comma it is the first one:
        // "A,INPUT" has the direction "INPUT".
        const std::u16string_view direction = STRING_UTIL_TrimBlanks(line.substr(line.rfind(u',') + 1));
        channel.isInput = plat::EqualNoCase(direction, kInputDirection);
    }
    // This is checked after trimming, so a line of blanks, or one that starts with a comma, yields
    // no channel.
    if (channel.name.empty())
        return std::nullopt;
    return channel;
}

// Each call makes a new, empty in-process collection. The creation result goes through
// wrapper_read::Check like every other core call here.
plat::CComPtr<IChannelCollection> NewChannelCollection()
{
    plat::CComPtr<IChannelCollection> collection;
    wrapper_read::Check(CoCreateInstance(hostkit::CLSID_ChannelCollection, nullptr, CLSCTX_INPROC_SERVER,
                                               IChannelCollection::kIid, collection.OutVoid()));
    return collection;
}

// Adds the channel under its id; an id already present fails.
void AddChannel(IChannelCollection* collection, IFdtChannel* channel, std::u16string_view id)
{
    // The collection is keyed by the channel's id, so the same id in two lines or two slots makes
    // Add fail.
    const plat::CVariant key(id);
    wrapper_read::Check(collection->Add(channel, &key));
}

// Inputs and outputs each form a packed area from bit 0, in the order of
// the collection.
void AssignBitPositions(IChannelCollection* collection)
{
    // Items are fetched by their 1-based position in the collection. Only simple channels take
    // part, and any other channel is skipped.
    LONG count = 0;
    wrapper_read::Check(collection->get_Count(&count));
    std::array<std::int32_t, 2> nextBit {};
    for (LONG position = 1; position <= count; ++position) {
        const plat::CVariant key(static_cast<INT>(position));
        const plat::CComPtr<IFdtChannel> item = WrapperRead(collection, &IChannelCollection::get_Item, &key);
        const plat::CComPtr<clsFDT12SimpleChannel> channel = clsFDT12SimpleChannel::Of(item.Get());
        if (!channel)
            continue;
        // nextBit[0] is the next free output bit and nextBit[1] the next free input bit. For
        // example, inputs of 8 and 16 bits get positions 0 and 8, while an output listed between
        // them gets 0.
        std::int32_t& bit = nextBit[channel->IsInput() ? 1 : 0];
        channel->SetBitPosition(bit);
        bit += channel->BitLength();
    }
}

} // namespace

// In a state not listed below, the call succeeds and leaves *result null. In a listed state, a new
// collection is built on every call and the QueryInterface result is returned.
HRESULT clsFDT12BusinessObject::GetChannels(ReadOnlyChannelCollection** result)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    return HostEntryPoint([&] {
        switch (m_FdtDtmState) {
        case i_enFDTRunning:
        case i_enFDTConfigured:
        case i_enFDTOnline:
        case i_enFDTGoingOnline:
        case i_enFDTCommunicationSet:
            return ReadChannelConfiguration()->QueryInterface(ReadOnlyChannelCollection::kIid,
                                                              reinterpret_cast<void**>(result));
        default:
            return S_OK;
        }
    });
}

// Unlike GetChannels, there is no state check here. Detach passes the new collection's reference
// to the caller.
HRESULT clsFDT12BusinessObject::IDtmChannel_GetChannelCollection(IChannelCollection** result)
{
    if (!result)
        return E_POINTER;
    *result = nullptr;
    return HostEntryPoint([&] {
        *result = ReadChannelConfiguration().Detach();
        return S_OK;
    });
}

// A device whose offline data set has no max-module definition gets the single placeholder
// channel. Otherwise each slot from 1 to that value adds the channels of its reference file.
plat::CComPtr<IChannelCollection> clsFDT12BusinessObject::ReadChannelConfiguration()
{
    const plat::CComPtr<IDDContext> context = GetContext();
    plat::CComPtr<IChannelCollection> collection = NewChannelCollection();
    const plat::CComPtr<ICDDDefinition> maxModule = FindDefinition(context.Get(), i_ddmaTOffline, kGsdMaxModuleName);
    if (!maxModule) {
        const bool isProtected = ReadInteger16DDVar(context.Get(), clsDummyChannel::kProtectionName) != 0;
        const plat::CComPtr<clsDummyChannel> channel = plat::CreateComObject<clsDummyChannel>();
        channel->InitChannel(context.Get(), CHostModule::TemplateFolder(), m_SystemTag, isProtected);
        AddChannel(collection.Get(), channel.Get(), clsDummyChannel::kChannelId);
        return collection;
    }
    const auto model = WrapperRead(context.Get(), &IDDContext::get_ProcessingModel);
    // Reads an offline variable of the given definition as a 32-bit long, failing through
    // WrapperRead at any step.
    const auto valueOf = [&](ICDDDefinition* definition) {
        const auto variable = WrapperRead(model.Get(), &IDDProcessingModel::get_Variable, i_ddmaTOffline, definition);
        const auto value = WrapperRead(variable.Get(), &ICDDVariable::get_Value);
        return static_cast<std::int32_t>(WrapperRead(value.Get(), &ICDDCommonVariant::get_Long));
    };
    const std::int32_t slots = valueOf(maxModule.Get());
    // A max-module value of zero or less adds no channels, and the collection is returned empty.
    for (std::int32_t slot = 1; slot <= slots; ++slot) {
        const std::u16string setupName = GsdChannelSetupName(slot);
        const plat::CComPtr<ICDDDefinition> setup = FindDefinition(context.Get(), i_ddmaTOffline, setupName);
        // A slot without its setup definition is reported and skipped. The remaining slots are
        // still read.
        if (!setup) {
            ShowChannelModuleError(context.Get(), setupName);
            continue;
        }
        const std::int32_t module = valueOf(setup.Get());
        // The protection variable's name is the slot protection prefix followed by the slot's
        // text, and a nonzero value marks the slot as protected.
        const bool isProtected =
            ReadInteger16DDVar(context.Get(), clsFDT12SimpleChannel::kProtectionSlotName + GsdSlotText(slot)) != 0;
        const auto information = WrapperRead(context.Get(), &IDDContext::get_Information);
        const std::u16string dataPath = WrapperRead(information.Get(), &IDDInformation::get_DataPath).Text();
        AddModuleChannels(slot, module, isProtected, dataPath, collection.Get());
    }
    // Positions are assigned only once every slot has been added, so each packed area runs on
    // across slots in collection order.
    AssignBitPositions(collection.Get());
    return collection;
}

void clsFDT12BusinessObject::AddModuleChannels(std::int32_t slot, std::int32_t module, bool isProtected,
                                               const std::u16string& dataPath, IChannelCollection* collection)
{
    // Without a data path there is no reference file to read.
    if (dataPath.empty())
        return;
    const plat::CComPtr<IDDContext> context = GetContext();
    try {
        // Each usable line becomes one channel. An EHostError from reading the file or from adding
        // a channel ends only this slot.
        for (const std::u16string& line :
             ChannelReferenceFileLines(ChannelReferenceFilePath(dataPath, slot, module))) {
            const std::optional<SChannelLine> entry = ParseChannelLine(line);
            if (!entry)
                continue;
            const plat::CComPtr<clsFDT12SimpleChannel> channel = plat::CreateComObject<clsFDT12SimpleChannel>();
            wrapper_read::Check(channel->putref_ComponentModel(context.Get()));
            // The channel's file is named after the parsed name, so a line "Temp,INPUT" refers to
            // "Channel-Temp.xml" under the data path.
            channel->InitChannel(u"Channel-" + entry->name + u".xml", dataPath, m_SystemTag, entry->isInput, slot,
                                 module, isProtected);
            AddChannel(collection, channel.Get(), channel->ChannelId());
        }
    } catch (const EHostError&) {
        // The slot ends here; the channels added before stay.
    }
}
