#pragma once
// The definition IDs of the demo device description (DemoDescription.cpp).
// IDs are never reused or renumbered: a stored data set keeps objects by
// their IDs, so new objects are appended at the end of their range.
//
// The read and write commands of a parameter take their IDs from the first
// object they carry: kReadCommandBase or kWriteCommandBase plus its ID.
#include <cstdint>

namespace demo {

enum EDemoObjectId : std::int32_t {
    // Physical block, slot 1.
    kTagDesc = 1,
    kSoftwareRevision = 2,
    kHardwareRevision = 3,
    kDeviceManId = 4,
    kDeviceId = 5,
    kDeviceSerNum = 6,
    kDiagnosis = 7,
    kWriteLocking = 8,
    kFactoryReset = 9,
    kDescriptor = 10,
    kDeviceMessage = 11,
    kDeviceInstalDate = 12,

    // Pressure transducer block, slot 2.
    kPrimaryValue = 13,
    kPrimaryValueStatus = 14,
    kPrimaryValueUnit = 15,
    kSensorHiLim = 16,
    kSensorLoLim = 17,
    kCalPointHi = 18,
    kCalPointLo = 19,
    kCalMinSpan = 20,

    // Analog input block, slot 3.
    kAiTargetMode = 21,
    kAiOutValue = 22,
    kAiOutStatus = 23,
    kAiScaleValue = 24,
    kAiPvScale = 25,
    kAiOutScaleEu100 = 26,
    kAiOutScaleEu0 = 27,
    kAiOutScaleUnit = 28,
    kAiOutScaleDecimals = 29,
    kAiOutScale = 30,
    kAiOut = 31,
    kAiLinType = 32,
    kAiChannel = 33,
    kAiPvFtime = 34,
    kAiHiLim = 35,
    kAiLoLim = 36,
    kAiLimitSelect = 37,
    kAiLimits = 38,

    // Host side.
    kInterfaceVersion = 39,

    // Communication.
    kPaResponseCodes = 40,
    kDpv1Connection = 41,

    // Blocks and groupings.
    kPhysicalBlock = 50,
    kTransducerBlock = 51,
    kAiBlock = 52,
    kPrimaryValueCollection = 53,
    kIdentificationList = 54,
    kFirmwareDomain = 55,
    kSelfTestProgram = 56,

    // Relations.
    kRefreshAiOut = 60,
    kUnitPrimaryValue = 61,
    kUnitAiOut = 62,

    // Methods.
    kZeroPointAdjustment = 70,
    kRestartDevice = 71,
    kConfirmUnitChange = 72,
    kDefaultOutScale = 73,

    // Edit displays and write-as-one groups.
    kCalibrationDisplay = 80,
    kScaleDisplay = 81,
    kAiOutScaleGroup = 82,

    // Menus.
    kIdentificationMenu = 90,
    kProcessValueMenu = 91,
    kCalibrationMenu = 92,
    kAiMenu = 93,
    kDiagnosisMenu = 94,
    kDeviceMenu = 95,
    kOfflineMenu = 96,
    kUploadMenu = 97,
    kDownloadMenu = 98,

    // Service parameters, added after the first release: the range goes on
    // from 100.
    kTransducerSlot = 100,
    kPrimaryValueMax = 101,
    kDiagnosisExtension = 102,
    kExtensionFlags = 103,
    kExtensionCount = 104,
    kEventIndex = 105,
    kEventText = 106,
    kLastCalibrationTime = 107,
    kOperatingHours = 108,
    kDeviceClock = 109,
    kTotalizer = 110,
    kServiceNote = 111,
    kServicePassword = 112,
    kActionLog = 113,
    kServiceOptions = 114,

    // Service methods.
    kCheckTotalizerMode = 120,
    kNoteOperatingHoursRead = 121,
    kNoteClockWritten = 122,
    kPrepareNoteEdit = 123,
    kFinishNoteEdit = 124,
    kNoteAbort = 125,
    kTrimSensor = 126,
    kInitUnitTable = 127,

    // Service commands, menus and groups.
    kReadAdditionalStatus = 130,
    kReadDiagnosisEvent = 131,
    kReadPrimaryValueMax = 132,
    kServiceMenu = 133,
    kAiScalingGroup = 134,
    kAiScalingDisplay = 135,

    // What the host's parameter document carries as exported values.
    kExportedVariablesMenu = 136,

    // The GSD module slots of the channel-reference variant.
    kGsdMaxModule = 137,
    kGsdChannelSetup01 = 138,
    kGsdChannelSetup03 = 139,

    // The identification the host's device check compares, and the
    // diagnosis read by block address, which needs the device's directory.
    kPhysDeviceManId = 140,
    kExpectedDeviceManId = 141,
    kPhysIdentNumber = 142,
    kExpectedIdentNumber = 143,
    kReadDiagnosisByBlock = 144,
    // The method that lets the host's device check refuse a device.
    kValidateDevice = 145,

    // The DP slave parameters of the bus-master configuration part.
    kGsdSIFlag = 146,
    kGsdSlaveType = 147,
    kGsdParamFlags = 148,
    kGsdWatchDogZeit = 149,
    kGsdMinTsdr = 150,
    kGsdIdentNumber = 151,
    kGsdGroupIdent = 152,
    kGsdDpv1Status1 = 153,
    kGsdDpv1Status2 = 154,
    kGsdDpv1Status3 = 155,
    kGsdUserPrm = 156,
    kGsdAddTab = 157,
    kGsdSlaveUserData = 158,
    // The channel protection of the channel-reference variant's slots.
    kGsdChannelProtectionSlot01 = 159,
    kGsdChannelProtectionSlot03 = 160,
    // What the bus-master example variant has in place of the sample's own
    // slave parameters.
    kGsdOctetReserved = 161,
    kGsdWatchDog1 = 162,
    kGsdWatchDog2 = 163,
    kGsdChannelSetup02 = 164,
    kGsdChannelSetup04 = 165,

    // The download's checks and notes, and the description's own
    // communication menu.
    kCheckAlarmLimits = 166,
    kNoteAlarmLimitWritten = 167,
    kNoteDownloadWritten = 168,
    kCommunicationMenu = 169,

    // The logbook of the logbook variant: the page that its methods are
    // given, the methods, the control word they write, the variables the
    // logbook page reads and the commands that read the device's entries.
    kLogbookPage = 170,
    kStartLogbook = 171,
    kStopLogbook = 172,
    kResumeLogbook = 173,
    kResetLogbook = 174,
    kResetActualPrNumber = 175,
    kMethodLogbookSingle = 176,
    kLogbookControl = 177,
    kLogbookEntryCount = 178,
    kLogbookTurnNumber = 179,
    kLogbookEntryPointer = 180,
    kLogbookEntryTime1 = 181,
    kLogbookEntryTime2 = 182,
    kLogbookEntryTime3 = 183,
    kLogbookEntryTime4 = 184,
    kLogbookEntryActive = 185,
    kLogbookEntryValue = 186,
    kLogbookTextPowerUp = 187,
    kLogbookTextSensorFault = 188,
    kLogbookTextParameterChange = 189,
    // READ_LOGBOOK_ENTRY_1 to _8.
    kReadLogbookEntryFirst = 190,
};

// The command numbers of the commands addressed by number.
inline constexpr std::int32_t kAdditionalStatusCommand = 48;
// Where the device's blocks start when commands address them by block:
// each block at index 16 of its slot (physical 1, transducer 2, analog
// input 3), with this many parameters.
inline constexpr std::int32_t kBlockStartIndex = 16;
inline constexpr std::int32_t kPhysicalBlockParameters = 41;
inline constexpr std::int32_t kTransducerBlockParameters = 30;
inline constexpr std::int32_t kAiBlockParameters = 35;
// DIAGNOSIS within the physical block, and the record of the PROFIBUS
// ident number.
inline constexpr std::int32_t kDiagnosisRelativeIndex = 13;
inline constexpr std::int32_t kIdentNumberIndex = 56;
// The record of SOFTWARE_REVISION in the physical block's slot.
inline constexpr std::int32_t kSoftwareRevisionIndex = 24;

// The logbook's records in the physical block's slot: the control word
// (written), the header (entry count and turn number), the entries from
// the latest on (one record each, kLogbookEntryRecords of them) and the
// texts of the message numbers that the entries name.
inline constexpr std::int32_t kLogbookControlIndex = 70;
inline constexpr std::int32_t kLogbookHeaderIndex = 71;
inline constexpr std::int32_t kLogbookEntryFirstIndex = 80;
inline constexpr std::int32_t kLogbookEntryRecords = 8;
inline constexpr std::int32_t kLogbookTextFirstIndex = 90;
// The control word's values: what the logbook's four methods write.
inline constexpr std::int32_t kLogbookStart = 1;
inline constexpr std::int32_t kLogbookStop = 2;
inline constexpr std::int32_t kLogbookResume = 3;
inline constexpr std::int32_t kLogbookReset = 4;
// The message numbers that have a text variable.
inline constexpr std::int32_t kLogbookPowerUpMessage = 1;
inline constexpr std::int32_t kLogbookSensorFaultMessage = 7;
inline constexpr std::int32_t kLogbookParameterChangeMessage = 12;

inline constexpr std::int32_t kReadCommandBase = 1000;
inline constexpr std::int32_t kWriteCommandBase = 2000;

constexpr std::int32_t ReadCommandId(EDemoObjectId carried)
{
    return kReadCommandBase + carried;
}

constexpr std::int32_t WriteCommandId(EDemoObjectId carried)
{
    return kWriteCommandBase + carried;
}

} // namespace demo
