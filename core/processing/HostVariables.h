#pragma once
// CHostVariables: the reserved objects that every device description gets
// from the core, and how their attributes are built. The host and the core
// exchange state through the reserved variables (FDT state, user, locks,
// data-set state, progress, online state, availability timers, bus address,
// GSD parameters); the communication menu gathers the communication
// settings; the refresh method forgets the online data set.
//
// Each Apply routine rebuilds an object's attributes from scratch (a new
// type, a new enumerator set, a new item list) and marks them available, so
// running it again gives the same result.
#include "core/model/DDObjectKind.h"
#include "core/model/DDType.h"

#include <cstdint>
#include <optional>
#include <span>

class CDDMenu;
class CDDMethod;
class CDDVariable;
class ILibraryContext;

// A label, help or enumerator text: a literal, or an entry of the core's
// message table (all its language segments). Neither: the text is not set.
struct SHostText {
    const char* literal = nullptr;
    std::uint32_t coreText = 0;

    bool IsSet() const { return literal || coreText; }
    CStrPP Text() const;
};

struct SHostEnumerator {
    std::int32_t value;
    SHostText description;
};

// One reserved object; the type fields mean something only for variables.
struct SHostObject {
    std::int32_t id = 0;
    const char* name = nullptr;
    enumDDObjectKind kind = ddoKUndefined;
    enumDDVariableType type = ddvTUndefined;
    // Absent: the size putKind gives stays.
    std::optional<std::int32_t> size{};
    SHostText label;
    SHostText help;
    // A number, or a text, or no default at all.
    std::optional<std::int32_t> defaultNumber{};
    const char* defaultText = nullptr;
    // Display and edit format alike; null: not set.
    const char* format = nullptr;
    std::optional<std::int32_t> maxEnumIndex{};
    std::span<const SHostEnumerator> enumerators{};
    // One range from 0 to rangeMaximum and scaling factor 1.0.
    std::optional<std::int32_t> rangeMaximum{};
    // No ranges and scaling factor 1.0.
    bool plainScaling = false;
};

class CHostVariables {
public:
    static constexpr std::int32_t kDynAvailabilityId = -1;
    static constexpr std::int32_t kStaticAvailabilityId = -2;
    static constexpr std::int32_t kBusAddressId = -3;
    static constexpr std::int32_t kCommunicationMenuId = -4;
    static constexpr std::int32_t kRefreshOnConnectId = -9;
    static constexpr std::int32_t kRefreshDatasetMethodId = -39;

    static constexpr const char* kDynAvailabilityName = "__KVX__DynAvailability";
    static constexpr const char* kStaticAvailabilityName = "__KVX__StaticAvailability";
    static constexpr const char* kBusAddressName = "__KVX__BusAddress";
    static constexpr const char* kCommunicationMenuName = "__KVX__CommunicationMenu";
    static constexpr const char* kRefreshDatasetMethodName = "__KVX__METHOD_REFRESH_DATASET";
    static constexpr const char* kInterfaceVersionName = "INTERFACEVERSION";

    // The reserved object of that ID, or null.
    static const SHostObject* Find(std::int32_t id);
    // The IDs in the order the objects join the description: the variables,
    // then the menu, then the method.
    static std::span<const std::int32_t> CreationOrder();

    // Clears the classes that a reserved variable must not have and sets
    // LOCAL; the other classes stay.
    static void MakeLocal(CDDVariable& variable);
    // The variable's class, label, help, type, handling; the two availability
    // variables are writable only while availabilityReadOnly is false.
    static void ApplyVariable(const SHostObject& host, CDDVariable& variable, bool availabilityReadOnly);
    // Access offline, texts, and the items: the device's tag variable (when
    // the device names one that the offline store has), the bus address and
    // the two availability variables, looked up by name in the offline store.
    static void ApplyCommunicationMenu(CDDMenu& menu, ILibraryContext& context);
    // Class CONTAINED, texts, access online; the validity is the caller's.
    static void ApplyRefreshMethod(CDDMethod& method);
};
