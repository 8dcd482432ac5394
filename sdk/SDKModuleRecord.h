#pragma once
// The SDK manager's records of its modules. An SDK module record stands
// for one `SDKModule` entry of the configuration file and holds the module
// once it is created; a GUI module record stands for one `GUI` entry (the
// manager's list of entries, never started themselves) or for one started
// extension panel (the list of running panels), which holds its module and
// the container it was started in. Copies of a record count its module
// (and container) once more; the manager keeps one copy of each.
#include "core/com/SDKManagerInterfaces.h"
#include "platform/com/ComPtr.h"
#include "platform/com/Variant.h"

#include <cstdint>
#include <string>

struct SSDKModuleRecord {
    plat::CComPtr<ISDKModule> module;
    // The entry's id, unique among the SDK module records.
    std::u16string id;
    std::u16string progId;
    std::u16string initialization;
    // "PrintModule" marks a print module.
    std::u16string moduleType;
    std::int32_t functionId = 0;
    bool created = false;
    bool isPrintable = false;
    bool isSDKPrintable = false;
    bool usesImportExport = false;
    bool ownApartment = false;
    // The persistence blob's bytes last written for or read for the module
    // (VT_ARRAY|VT_UI1), empty before; and whether the last blob read gave
    // the created module bytes.
    plat::CVariant cachedData;
    bool received = false;
};

struct SGUIModuleRecord {
    plat::CComPtr<ISDKModule> module;
    // The entry's id; for a panel without an entry, its function id in
    // decimal.
    std::u16string id;
    std::u16string progId;
    std::u16string initialization;
    std::u16string moduleType;
    // The FDT invoke id the panel was started with.
    std::u16string invokeId;
    std::int32_t functionId = 0;
    bool started = false;
    bool isPrintable = false;
    bool isSDKPrintable = false;
    bool usesImportExport = false;
    plat::CComPtr<ISDKUIContainer> container;
};
