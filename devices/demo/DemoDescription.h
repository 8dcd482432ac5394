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
//                time, limits.
// Every parameter is reached over DP-V1 by slot and index; values travel
// big-endian, as the frame codec encodes them by their types.
//
// Building the description is plain work on the object model: tests and
// benchmarks construct one directly, the device library delivers one.
#include "core/model/DDDefinition.h"
#include "core/model/DDDefinitionSet.h"
#include "core/model/DDObjectSet.h"
#include "core/model/DDTransactionRef.h"

#include <cstdint>
#include <map>
#include <vector>

class IProcessingModel;

namespace demo {

// The definitions one transaction of a command carries.
struct SContentList {
    CDDTransactionRef transaction;
    CDDDefinitionSet contents;
};

// The definitions whose attributes depend on one definition.
struct SDependencyList {
    CDDDefinition definition;
    CDDDefinitionSet dependents;
};

class CDemoDescription {
public:
    CDemoDescription();

    // Every object, keyed by definition ID; none has its attributes marked
    // available, so each passes the attribute calculations when first used.
    const CDDObjectSet& Objects() const { return m_objects; }
    // For each command, in ID order, and each of its transactions that
    // carries data in its request (reply): the variables, arrays and records
    // carried, and the members of those records.
    const std::vector<SContentList>& RequestContents() const { return m_requestContents; }
    const std::vector<SContentList>& ReplyContents() const { return m_replyContents; }
    const std::vector<SDependencyList>& AttributeDependencies() const { return m_dependencies; }

    // The data-category mask (i_enumDataCategories bits) of every
    // definition ID from 0 to the highest ID of the description; 0 where
    // the ID is no variable or the variable belongs to no category.
    std::vector<std::int16_t> DataCategories() const;

    // Hands everything to the model's description callbacks: the objects in
    // ID order, the request content lists, the reply content lists, then
    // the attribute dependency lists.
    void Deliver(IProcessingModel& model) const;

private:
    void CollectContentLists();

    CDDObjectSet m_objects;
    std::vector<SContentList> m_requestContents;
    std::vector<SContentList> m_replyContents;
    std::vector<SDependencyList> m_dependencies;
    std::map<std::int32_t, std::int16_t> m_categories;
};

} // namespace demo
