#pragma once
// CDemoDescription: the device description of the demo PROFIBUS PA pressure
// transmitter, the one place where it is written down. It holds what the
// device library delivers to the processing model: the description's
// objects, the definitions that each command transaction carries in its
// request and its reply, the attribute dependencies, and the data categories
// of the variables.
//
// The device (slot / start index of its blocks):
//   slot 1 / 16  physical block: tag, identification, diagnosis, locking,
//                restart, descriptor, message, installation date;
//   slot 2 / 16  pressure transducer block: primary value with status and
//                unit, sensor limits, calibration points;
//   slot 3 / 16  analog input block: target mode, OUT record, PV_SCALE
//                array, OUT_SCALE record, linearisation, channel, filter
//                time, limits;
//   slot 1 / 70  the logbook of the logbook variant (DemoObjectIds.h).
// Every parameter is reached over DP-V1 by slot and index; values travel
// big-endian, as the frame codec encodes them by their types.
//
// Building the description is plain work on the object model: tests and
// benchmarks construct one directly, the device library delivers one.
#include "core/processing/DeliveredDescription.h"

#include <cstdint>
#include <map>
#include <vector>

namespace demo {

class CDemoDescription {
public:
    // The GSD module slots the description configures: none (the demo
    // device, a DP-V1 slave with its own slave parameters); those of the
    // host's channel-reference tests: "_KVXGSD_MaxModule" 3, module 12 in
    // slot 1 and module 7 in slot 3 ("_KVXGSD_ChannelSetup01",
    // "_KVXGSD_ChannelSetup03", each with its protection variable), and
    // slot 2 without its variable; or the bus-master example set, whose
    // slave parameters replace the sample's: four slots offering the
    // modules 0, 1 and 2 (Cfg identifiers 00, 11, 21), "_KVXGSD_MaxModule"
    // 1 and module 1 in slot 1.
    enum class EModuleSlots { None, ChannelReferenceTest, BusMasterExample };
    // The device logbook that the logbook page reads: none; the whole set of
    // names the page looks for (the page "Page_logbook", its six methods,
    // the control word they write, the header and entry variables, the
    // texts of the message numbers 1, 7 and 12, and the commands that read
    // them); or that set without "func1_LB_post_read_entry_value", or
    // without "method_logbook_single".
    enum class ELogbook { None, Complete, WithoutEntryValue, WithoutEntryMethod };

    explicit CDemoDescription(EModuleSlots slots = EModuleSlots::None, ELogbook logbook = ELogbook::None);

    // The one description of the loaded module, built on first use: what
    // the device library delivers to each of its instances.
    static const CDemoDescription& Shared();

    // Every object, keyed by definition ID; none has its attributes marked
    // available, so each passes the attribute calculations when first used.
    const CDDObjectSet& Objects() const { return m_delivered.Objects(); }
    // The objects, the commands' content lists and the attribute
    // dependencies, as the model's description callbacks take them.
    const CDeliveredDescription& Delivered() const { return m_delivered; }

    // The data-category mask (i_enumDataCategories bits) of every
    // definition ID from 0 to the highest ID of the description; 0 where
    // the ID is no variable or the variable belongs to no category.
    std::vector<std::int16_t> DataCategories() const;

private:
    CDeliveredDescription m_delivered;
    std::map<std::int32_t, std::int16_t> m_categories;
};

} // namespace demo
