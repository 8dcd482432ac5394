#pragma once
// IDeviceInformation: what a device library tells about its device. The
// library's GetInformation export makes one; the library context owns it and
// deletes it before it releases the library, since the object's code lies in
// the library. Texts are written into a string that the caller gives; the
// other getters answer 32-bit numbers.
#include "core/values/StrPP.h"

#include <cstdint>

enum i_enumBusType : std::int32_t {
    i_kvxbTUndefined = -1,
    i_kvxbTUnknown = 0,
    i_kvxbTPB = 1,
    i_kvxbTHART = 2,
    i_kvxbTFF = 3,
    i_kvxbTMax = 3,
};

// The standard DTM functions whose menu the description may name.
enum i_enumStandardMenu : std::int32_t {
    i_kvxsMUndefined = -1,
    i_kvxsMUpload = 0,
    i_kvxsMDownload = 1,
    i_kvxsMOnlineParameterize = 2,
    i_kvxsMOnlineCompare = 3,
    i_kvxsMOfflineParameterize = 4,
    i_kvxsMOfflineCompare = 5,
    i_kvxsMObserve = 6,
    i_kvxsMManagement = 7,
    i_kvxsMForce = 8,
    i_kvxsMDiagnosis = 9,
    i_kvxsMConfiguration = 10,
    i_kvxsMAuditTrail = 11,
    i_kvxsMAssetManagement = 12,
    i_kvxsMAdjustSetValue = 13,
    i_kvxsMDynamicParametersTrend = 14,
    i_kvxsMConfigurationOffline = 15,
    i_kvxsMMax = 15,
};

// The objects of the description that play a fixed part.
enum i_enumStandardAttributeName : std::int32_t {
    i_kvxsaNUndefined = -1,
    i_kvxsaNCommunicationMenu = 0,
    i_kvxsaNBusAddress = 1,
    i_kvxsaNTag = 2,
    i_kvxsaNMax = 2,
};

class IDeviceInformation {
public:
    virtual ~IDeviceInformation() = default;

    virtual i_enumBusType EDDType() = 0;
    virtual std::int32_t ManufacturerID() = 0;
    virtual std::int32_t ManufacturerIconID() = 0;
    virtual std::int32_t ManufacturerLogoID() = 0;
    virtual void ManufacturerName(CStrPP& text) = 0;
    virtual std::int32_t DeviceID() = 0;
    virtual std::int32_t DeviceIconID() = 0;
    virtual std::int32_t DeviceIconImage() = 0;
    virtual void DeviceName(CStrPP& text) = 0;
    virtual void DeviceDescription(CStrPP& text) = 0;
    virtual std::int32_t DeviceVersion() = 0;
    virtual void ExternalHelpFile(CStrPP& text) = 0;
    // The name of the menu that serves a standard function; empty when the
    // description names none.
    virtual void StandardMenuEntry(i_enumStandardMenu menu, CStrPP& text) = 0;
    virtual void AdditionalMenuEntryList(CStrPP& text) = 0;
    virtual void AdditionalMenuEntry(const CStrPP& name, CStrPP& text) = 0;
    // The name of the object behind a standard attribute; empty when the
    // description names none.
    virtual void StandardAttributeName(i_enumStandardAttributeName attribute, CStrPP& text) = 0;
    virtual void DataPath(CStrPP& text) = 0;
    virtual void ServerName(CStrPP& text) = 0;
    virtual void CompilerVersion(CStrPP& text) = 0;
    virtual void ProductVersion(CStrPP& text) = 0;
    virtual void DDLVersion(CStrPP& text) = 0;
    virtual void TechnicalDescription(CStrPP& text) = 0;
    virtual void CompilationTime(CStrPP& text) = 0;
};
