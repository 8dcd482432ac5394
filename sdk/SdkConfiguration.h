#pragma once
// The reader of a device's SDK configuration file, "SDKConf.xml" in the
// device library's data folder: it lists the device's SDK modules
// (non-visual extension objects, `SDKModule`) and its GUI modules
// (extension panels bound to a DTM function id, `GUI`), at any depth below
// a document element of any name. Each value of an entry is a child element
// whose attribute `value` holds it; element and attribute names are
// case-sensitive, a missing attribute reads as empty. Every complete entry
// is reported to the reader's target (the SDK manager) as it ends, so that
// entries before a fault in the file stay reported.
//
// The file is read with the XML library's SAX reader, validating, in the
// encoding its declaration names; texts are UTF-16. Validation errors (a
// file without a grammar has them everywhere) are counted but do not stop
// the reading. Nothing outside the file is ever opened for it: no DTD,
// schema or external entity it names is loaded, and entity expansion stops
// at 1000.
#include <cstdint>
#include <filesystem>
#include <string>

// The values of one complete entry.
struct SSDKModuleEntry {
    // Launch values; only StartUp is acted on.
    static constexpr std::int32_t kNoLaunch = 0;
    static constexpr std::int32_t kDelayed = 1;
    static constexpr std::int32_t kOnDemand = 2;
    static constexpr std::int32_t kStartUp = 3;

    bool isGUI = false;
    std::u16string id;
    std::u16string progId;
    std::u16string initialization;
    std::u16string moduleType;
    std::int32_t functionId = 0;
    std::int32_t launch = kNoLaunch;
    bool isPrintable = false;
    bool isSDKPrintable = false;
    bool usesImportExport = false;
    // The module runs in an apartment of its own.
    bool ownApartment = false;

    bool operator==(const SSDKModuleEntry&) const = default;
};

// Where the reader reports the entries.
class ISDKModuleRegistry {
public:
    // Answers whether the entry was added.
    virtual bool AddModule(const SSDKModuleEntry& entry) = 0;

protected:
    ~ISDKModuleRegistry() = default;
};

// The reader's answers.
enum ESDKConfigurationResult : int {
    // Read without an error counted.
    kSdkConfigurationRead = 0,
    // The XML library could not start.
    kSdkConfigurationNoParser = 1,
    // Errors were counted (missing, unreadable or malformed file, grammar
    // errors), or the reading stopped on an exception.
    kSdkConfigurationErrors = 4,
};

// Reads one file into `registry`. The reasons for 1 and an exception's
// message go to the standard error stream.
ESDKConfigurationResult ReadSdkConfiguration(const std::filesystem::path& file, ISDKModuleRegistry& registry);
