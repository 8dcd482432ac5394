#pragma once
// The channel setup that the container watches for the frame: the GSD
// import keeps the module of each channel in a reserved variable
// "_KVXGSD_ChannelSetup" followed by the two-character channel number. When
// such a variable is shown with another value than last time, the frame is
// told that the functions of every channel of the DTM changed.
#include "core/automation/WrapperInterfaces.h"
#include "platform/fdt/DtmEvents.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace hostpanels {

class CChannelSetup {
public:
    static constexpr std::int32_t kHighestChannel = 100;
    // Every channel starts here, so that its first value counts as a change.
    static constexpr std::int32_t kNotSeen = -16;

    CChannelSetup() { m_lastValues.fill(kNotSeen); }

    // Whether the name is "_KVXGSD_ChannelSetup" and exactly two characters.
    static bool IsChannelSetupName(std::u16string_view name);
    // The last two characters, trimmed, as a number; -1 when they are none.
    static std::int32_t ChannelNumber(std::u16string_view name);

    // True while the frame is being told: an object shown meanwhile (the
    // frame may call back) starts no second notice.
    bool Busy() const { return m_busy; }
    // The value last seen for a channel from 0 to 100.
    std::int32_t LastValue(std::int32_t channel) const;

    // For a channel-setup variable: a channel number outside 0 to 100
    // raises subscript out of range (9); a value other than the last one is
    // kept and, when the DTM offers IDtmChannel and the frame its events,
    // each channel's path goes to OnChannelFunctionChanged with the system
    // tag, in the collection's order. A failure there is raised and the
    // value stays kept. Any other object is left alone.
    void Check(ICDDObject& object, IUnknown* dtm, IDtmEvents* frameEvents, std::u16string_view systemTag);

private:
    void TellFrame(IUnknown* dtm, IDtmEvents* frameEvents, std::u16string_view systemTag);

    std::array<std::int32_t, kHighestChannel + 1> m_lastValues{};
    bool m_busy = false;
};

} // namespace hostpanels
