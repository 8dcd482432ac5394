#include "devices/demo/DemoMethods.h"

#include "core/processing/KVXBuiltinLibrary.h"
#include "core/values/CommonException.h"
#include "core/values/DDCommonVariant.h"
#include "devices/demo/DemoDevice.h"
#include "devices/demo/DemoObjectIds.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

// Each method's steps are listed where it is defined; they are builtin
// calls on `builtins` (commands, prompts, assignments, response codes). A
// library that refuses a builtin (it throws) ends the method with
// i_BI_ERROR rather than report work it has not done.

namespace demo {
namespace {

constexpr const char* kVentPrompt =
    "Vent the sensor to atmosphere, then confirm: the transmitter takes the pressure it measures as its zero point.";
constexpr const char* kRestartPrompt =
    "The transmitter restarts with its current parameters and stops measuring for a few seconds. Restart it now?";
constexpr const char* kUnitChangePrompt =
    "The transmitter rescales its limits and calibration points to the new pressure unit %{0}. Write the unit?";
constexpr const char* kUnknownUnitMessage = "The sensor's pressure unit cannot be converted to kPa.";

constexpr std::int32_t kWarmStart = 2506;
constexpr std::int32_t kKiloPascal = 1133;
constexpr int kScaleDecimals = 2;
// The builtin library's numbered function that rounds a value to a number
// of decimals.
constexpr int kRoundToDecimals = 1016;

// The sensor's pressure units and what one of them is in kPa.
struct SPressureUnit {
    std::int32_t code;
    double inKiloPascal;
    const char* name;
};
constexpr SPressureUnit kPressureUnits[] = {
    {1130, 0.001, "Pa"}, {1132, 1000.0, "MPa"}, {kKiloPascal, 1.0, "kPa"},
    {1137, 100.0, "bar"}, {1138, 0.1, "mbar"},  {1141, 6.894757293168361, "psi"},
};

// What the method changed stays unless a builtin asked for the abort.
i_enumDDBuiltinResponses CommitUnlessAborted(IKVXBuiltinLibrary& builtins)
{
    if (builtins.getAbortRequested())
        return i_BI_ABORT;
    builtins.SaveValues();
    return i_BI_SUCCESS;
}

// Confirm, assign the value, write it with its command, and abort on any
// response code but 0. A cancelled confirmation leaves the device
// untouched.
template <typename Assign>
i_enumDDBuiltinResponses WriteAfterConfirmation(IKVXBuiltinLibrary& builtins, const char* prompt, Assign assign,
                                                const char* command)
{
    try {
        if (builtins.Acknowledge(prompt, nullptr) == i_BI_ABORT)
            return i_BI_ABORT;
        builtins.SetAllRespCode(i_ddbhT__ABORT__);
        assign();
        builtins.WriteCommand(command);
        return CommitUnlessAborted(builtins);
    } catch (const ECommonException&) {
        return i_BI_ERROR;
    }
}

// Vent, confirm, write CAL_POINT_LO = 0 through WRITE_CAL_POINT_LO.
i_enumDDBuiltinResponses ZeroPointAdjustment(IKVXBuiltinLibrary& builtins)
{
    return WriteAfterConfirmation(
        builtins, kVentPrompt, [&builtins] { builtins.AssignFloat("CAL_POINT_LO", 0.0F); }, "WRITE_CAL_POINT_LO");
}

// Confirm, then write FACTORY_RESET = 2506 (warm start) through
// WRITE_FACTORY_RESET.
i_enumDDBuiltinResponses RestartDevice(IKVXBuiltinLibrary& builtins)
{
    return WriteAfterConfirmation(
        builtins, kRestartPrompt, [&builtins] { builtins.AssignLong("FACTORY_RESET", kWarmStart); },
        "WRITE_FACTORY_RESET");
}

// Pre-write action of PRIMARY_VALUE_UNIT: the user confirms the new unit,
// or the method answers i_BI_ABORT, the refusal of the write.
i_enumDDBuiltinResponses ConfirmUnitChange(IKVXBuiltinLibrary& builtins)
{
    const std::int32_t unit[] = {kPrimaryValueUnit, 0};
    try {
        return builtins.Acknowledge(kUnitChangePrompt, unit) == i_BI_ABORT ? i_BI_ABORT : i_BI_SUCCESS;
    } catch (const ECommonException&) {
        return i_BI_ERROR;
    }
}

// The variable's value, given in the sensor's unit, in kPa rounded to the
// scale's decimals.
double InKiloPascal(IKVXBuiltinLibrary& builtins, const char* name, const SPressureUnit& unit)
{
    const double value = builtins.FloatValue(name) * unit.inKiloPascal;
    return builtins.CallMathFunction(kRoundToDecimals, CDDCommonVariant(value), CDDCommonVariant(kScaleDecimals));
}

// Offline: AI_OUT_SCALE becomes the sensor range (SENSOR_HI_LIM and
// SENSOR_LO_LIM, in PRIMARY_VALUE_UNIT) in kPa with two decimals. A unit
// without a conversion aborts before anything is assigned.
i_enumDDBuiltinResponses DefaultOutScale(IKVXBuiltinLibrary& builtins)
{
    try {
        const std::int32_t code = builtins.LongValue("PRIMARY_VALUE_UNIT");
        const auto unit = std::find_if(std::begin(kPressureUnits), std::end(kPressureUnits),
                                       [code](const SPressureUnit& known) { return known.code == code; });
        if (unit == std::end(kPressureUnits)) {
            builtins.Abort(CStrPP(kUnknownUnitMessage));
            return i_BI_ABORT;
        }
        const double high = InKiloPascal(builtins, "SENSOR_HI_LIM", *unit);
        const double low = InKiloPascal(builtins, "SENSOR_LO_LIM", *unit);
        builtins.AssignDouble("AI_OUT_SCALE_EU100", high);
        builtins.AssignDouble("AI_OUT_SCALE_EU0", low);
        builtins.AssignLong("AI_OUT_SCALE_UNIT", kKiloPascal);
        builtins.AssignInt("AI_OUT_SCALE_DECIMALS", kScaleDecimals);
        return CommitUnlessAborted(builtins);
    } catch (const ECommonException&) {
        return i_BI_ERROR;
    }
}

constexpr const char* kTrimPrompt = "Apply the reference pressure, then confirm the sensor trim.";
constexpr std::int32_t kOutOfService = 0x80;
constexpr int kActionLogSize = 121;

// Adds the entry and a ";" to ACTION_LOG, the service actions' trace.
i_enumDDBuiltinResponses NoteInActionLog(IKVXBuiltinLibrary& builtins, const char* entry)
{
    try {
        char log[kActionLogSize] = {};
        builtins.StringValue("ACTION_LOG", log, sizeof log);
        builtins.AssignStr("ACTION_LOG", CStrPP(log) + entry + ";");
        return CommitUnlessAborted(builtins);
    } catch (const ECommonException&) {
        return i_BI_ERROR;
    }
}

// Pre-read action of TOTALIZER: an analog input block out of service has no
// totalizer to read, so the read is refused.
i_enumDDBuiltinResponses CheckTotalizerMode(IKVXBuiltinLibrary& builtins)
{
    try {
        return builtins.LongValue("AI_TARGET_MODE") == kOutOfService ? i_BI_ABORT : i_BI_SUCCESS;
    } catch (const ECommonException&) {
        return i_BI_ERROR;
    }
}

i_enumDDBuiltinResponses NoteOperatingHoursRead(IKVXBuiltinLibrary& builtins)
{
    return NoteInActionLog(builtins, "hours read");
}

i_enumDDBuiltinResponses NoteClockWritten(IKVXBuiltinLibrary& builtins)
{
    return NoteInActionLog(builtins, "clock written");
}

i_enumDDBuiltinResponses PrepareNoteEdit(IKVXBuiltinLibrary& builtins)
{
    return NoteInActionLog(builtins, "note edit");
}

i_enumDDBuiltinResponses FinishNoteEdit(IKVXBuiltinLibrary& builtins)
{
    return NoteInActionLog(builtins, "note edited");
}

// The abort method of TRIM_SENSOR.
i_enumDDBuiltinResponses NoteAbort(IKVXBuiltinLibrary& builtins)
{
    return NoteInActionLog(builtins, "trim aborted");
}

// Registers NOTE_ABORT, then asks for the trim; a cancelled trim aborts the
// method, which runs the abort method.
i_enumDDBuiltinResponses TrimSensor(IKVXBuiltinLibrary& builtins)
{
    try {
        builtins.AddAbortMethod("NOTE_ABORT");
        if (builtins.Acknowledge(kTrimPrompt, nullptr) == i_BI_ABORT) {
            builtins.ProcessAbort();
            return i_BI_ABORT;
        }
        builtins.RemoveAllAbortMethods();
        return NoteInActionLog(builtins, "trimmed");
    } catch (const ECommonException&) {
        return i_BI_ERROR;
    }
}

// The engine's unit map: the device's pressure units, each as its count in
// one pascal.
i_enumDDBuiltinResponses InitUnitTable(IKVXBuiltinLibrary& builtins)
{
    for (const SPressureUnit& unit : kPressureUnits)
        builtins.AddUnitTableEntry(unit.code, 0.001 / unit.inKiloPascal, 0.0, CStrPP(unit.name), CStrPP());
    return i_BI_SUCCESS;
}

constexpr const char* kOnlineStateName = "__KVX__DTMOnlineState";
// The online state WrongDevice: any value but CheckConnection refuses the
// device the host is checking.
constexpr std::int32_t kWrongDeviceState = 3;
constexpr int kRevisionSize = 16;

// The host's device check runs this after its identification steps. A
// device whose firmware is older than revision 1 is refused; a revision
// that cannot be read refuses nothing.
i_enumDDBuiltinResponses ValidateDevice(IKVXBuiltinLibrary& builtins)
{
    try {
        char revision[kRevisionSize + 1] = {};
        builtins.StringValue("SOFTWARE_REVISION", revision, sizeof revision);
        if (std::strncmp(revision, kRefusedSoftwarePrefix, std::strlen(kRefusedSoftwarePrefix)) != 0)
            return i_BI_SUCCESS;
        builtins.AssignLong(kOnlineStateName, kWrongDeviceState);
        return CommitUnlessAborted(builtins);
    } catch (const ECommonException&) {
        return i_BI_ERROR;
    }
}

// The logbook's four commands: the control word written to the device.
i_enumDDBuiltinResponses WriteLogbookControl(IKVXBuiltinLibrary& builtins, std::int32_t control)
{
    try {
        builtins.AssignLong("LOGBOOK_CONTROL", control);
        builtins.WriteCommand("WRITE_LOGBOOK_CONTROL");
        return CommitUnlessAborted(builtins);
    } catch (const ECommonException&) {
        return i_BI_ERROR;
    }
}

i_enumDDBuiltinResponses StartLogbook(IKVXBuiltinLibrary& builtins)
{
    return WriteLogbookControl(builtins, kLogbookStart);
}

i_enumDDBuiltinResponses StopLogbook(IKVXBuiltinLibrary& builtins)
{
    return WriteLogbookControl(builtins, kLogbookStop);
}

i_enumDDBuiltinResponses ResumeLogbook(IKVXBuiltinLibrary& builtins)
{
    return WriteLogbookControl(builtins, kLogbookResume);
}

i_enumDDBuiltinResponses ResetLogbook(IKVXBuiltinLibrary& builtins)
{
    return WriteLogbookControl(builtins, kLogbookReset);
}

constexpr const char* kLogbookPointerName = "func1_LB_actual_pr_number";

// Reads the logbook's header (entry count and turn number) and starts the
// entries again at the latest one.
i_enumDDBuiltinResponses ResetActualPrNumber(IKVXBuiltinLibrary& builtins)
{
    try {
        builtins.AssignLong(kLogbookPointerName, 0);
        builtins.ReadCommand("READ_LOGBOOK_HEADER");
        return CommitUnlessAborted(builtins);
    } catch (const ECommonException&) {
        return i_BI_ERROR;
    }
}

// Reads the next entry through its own command; past the last record there
// is no command, and the method fails.
i_enumDDBuiltinResponses MethodLogbookSingle(IKVXBuiltinLibrary& builtins)
{
    try {
        const std::int32_t entry = builtins.LongValue(kLogbookPointerName) + 1;
        if (entry > kLogbookEntryRecords)
            return i_BI_ERROR;
        builtins.AssignLong(kLogbookPointerName, entry);
        builtins.ReadCommand(CStrPP("READ_LOGBOOK_ENTRY_") + CStrPP(std::to_string(entry).c_str()));
        return CommitUnlessAborted(builtins);
    } catch (const ECommonException&) {
        return i_BI_ERROR;
    }
}

// Pre-write action of AI_HI_LIM: an upper alarm limit that is not above the
// lower one (as the store holds them, the download's own values) is refused
// with i_BI_ERROR before the device is asked.
i_enumDDBuiltinResponses CheckAlarmLimits(IKVXBuiltinLibrary& builtins)
{
    try {
        return builtins.FloatValue("AI_HI_LIM") > builtins.FloatValue("AI_LO_LIM") ? i_BI_SUCCESS : i_BI_ERROR;
    } catch (const ECommonException&) {
        return i_BI_ERROR;
    }
}

i_enumDDBuiltinResponses NoteAlarmLimitWritten(IKVXBuiltinLibrary& builtins)
{
    return NoteInActionLog(builtins, "alarm limit written");
}

// Post-write action of the download menu.
i_enumDDBuiltinResponses NoteDownloadWritten(IKVXBuiltinLibrary& builtins)
{
    return NoteInActionLog(builtins, "download written");
}

struct SMethod {
    EDemoObjectId id;
    DemoMethodBody body;
};

constexpr SMethod kMethods[] = {
    {kZeroPointAdjustment, ZeroPointAdjustment},
    {kRestartDevice, RestartDevice},
    {kConfirmUnitChange, ConfirmUnitChange},
    {kDefaultOutScale, DefaultOutScale},
    {kCheckTotalizerMode, CheckTotalizerMode},
    {kNoteOperatingHoursRead, NoteOperatingHoursRead},
    {kNoteClockWritten, NoteClockWritten},
    {kPrepareNoteEdit, PrepareNoteEdit},
    {kFinishNoteEdit, FinishNoteEdit},
    {kNoteAbort, NoteAbort},
    {kTrimSensor, TrimSensor},
    {kInitUnitTable, InitUnitTable},
    {kValidateDevice, ValidateDevice},
    {kStartLogbook, StartLogbook},
    {kStopLogbook, StopLogbook},
    {kResumeLogbook, ResumeLogbook},
    {kResetLogbook, ResetLogbook},
    {kResetActualPrNumber, ResetActualPrNumber},
    {kMethodLogbookSingle, MethodLogbookSingle},
    {kCheckAlarmLimits, CheckAlarmLimits},
    {kNoteAlarmLimitWritten, NoteAlarmLimitWritten},
    {kNoteDownloadWritten, NoteDownloadWritten},
};

} // namespace

DemoMethodBody FindDemoMethod(std::int32_t methodId)
{
    const auto found = std::find_if(std::begin(kMethods), std::end(kMethods),
                                    [methodId](const SMethod& method) { return method.id == methodId; });
    return found == std::end(kMethods) ? nullptr : found->body;
}

} // namespace demo
