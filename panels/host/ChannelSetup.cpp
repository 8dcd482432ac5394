/*
 * Watches reserved channel-setup variables and tells the frame when one of them changes. A name is
 * recognised by a pattern match, and the channel number is read from its last two characters. The
 * last value seen for each channel is kept in m_lastValues. On a change, the value is stored and
 * every channel path of the DTM is passed to the frame's OnChannelFunctionChanged, with m_busy
 * true for the length of that call.
 */
#include "panels/host/ChannelSetup.h"

#include "host/documents/StringUtil.h"
#include "host/documents/WrapperRead.h"
#include "hostkit/HostkitLib.h"
#include "panels/host/ChildControls.h"
#include "platform/com/VbConvert.h"
#include "platform/fdt/DtmChannel.h"
#include "platform/ui/host/RuntimeErrors.h"

#include <algorithm>

namespace hostpanels {

namespace {

// Each ? matches exactly one character, so for example "_KVXGSD_ChannelSetup07" matches.
constexpr char16_t kChannelSetupPattern[] = u"_KVXGSD_ChannelSetup??";
constexpr std::size_t kNumberLength = 2;

} // namespace

bool CChannelSetup::IsChannelSetupName(std::u16string_view name)
{
    return plat::VbLike(name, kChannelSetupPattern).value_or(false);
}

std::int32_t CChannelSetup::ChannelNumber(std::u16string_view name)
{
    // Takes the last two characters, or the whole name if it is shorter, and trims blanks, so " 7"
    // gives 7; text that cannot be converted to VT_I4, such as "ab", gives -1.
    const std::u16string_view digits =
        STRING_UTIL_TrimBlanks(name.substr(name.size() - std::min(name.size(), kNumberLength)));
    plat::CVariant text(digits);
    plat::CVariant number;
    if (FAILED(VariantChangeType(&number, &text, 0, VT_I4)))
        return -1;
    return number.lVal;
}

std::int32_t CChannelSetup::LastValue(std::int32_t channel) const
{
    // at() throws for a channel outside 0 to 100.
    return m_lastValues.at(static_cast<std::size_t>(channel));
}

void CChannelSetup::Check(ICDDObject& object, IUnknown* dtm, IDtmEvents* frameEvents, std::u16string_view systemTag)
{
    const auto definition = WrapperRead(&object, &ICDDObject::get_Definition);
    const plat::CBstr name = WrapperRead(definition.Get(), &ICDDDefinition::get_Name);
    if (!IsChannelSetupName(name.View()))
        return;
    const std::int32_t channel = ChannelNumber(name.View());
    const auto variable = WrapperRead(&object, &ICDDObject::get_CastToVariable);
    const auto value = WrapperRead(variable.Get(), &ICDDVariable::get_Value);
    const LONG setup = WrapperRead(value.Get(), &ICDDCommonVariant::get_Long);
    // Checking the range before indexing also rejects the -1 that ChannelNumber returns for an
    // unconvertible number.
    if (channel < 0 || channel > kHighestChannel)
        FailControl(plat::kVbSubscriptOutOfRange, plat::CRuntimeErrors::StandardText(plat::kVbSubscriptOutOfRange));
    std::int32_t& last = m_lastValues[static_cast<std::size_t>(channel)];
    if (setup == last)
        return;
    // The value is stored before the frame is told, so a failed notice still counts as seen;
    // m_busy is cleared on both the normal and the exception path.
    last = setup;
    m_busy = true;
    try {
        TellFrame(dtm, frameEvents, systemTag);
    } catch (...) {
        m_busy = false;
        throw;
    }
    m_busy = false;
}

void CChannelSetup::TellFrame(IUnknown* dtm, IDtmEvents* frameEvents, std::u16string_view systemTag)
{
    plat::CComPtr<IDtmChannel> channels;
    // Without a DTM, IDtmChannel or frame events, nothing is told and nothing fails.
    if (!dtm || FAILED(dtm->QueryInterface(IDtmChannel::kIid, channels.OutVoid())) || !channels || !frameEvents)
        return;
    plat::CComPtr<ReadOnlyChannelCollection> result;
    plat::ThrowIfFailed(channels->GetChannels(result.Out()));
    // A DTM that is not running yet hands out no channels: none to tell of.
    if (!result)
        return;
    plat::CComPtr<IChannelCollection> collection;
    plat::ThrowIfFailed(result.QueryInterface(collection));
    const plat::CBstr tag(systemTag);
    // Each channel path is sent with the same system tag, and the first failing notice throws and
    // stops the rest.
    ForEachWrapperElement<IFdtChannel>(collection.Get(), &IChannelCollection::get_NewEnum, [&](IFdtChannel* channel) {
        const plat::CBstr path = WrapperRead(channel, &IFdtChannel::GetChannelPath);
        plat::ThrowIfFailed(frameEvents->OnChannelFunctionChanged(tag.Get(), path.Get()));
    });
}

} // namespace hostpanels
