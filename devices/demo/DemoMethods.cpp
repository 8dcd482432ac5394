#include "devices/demo/DemoMethods.h"

#include "core/processing/KVXBuiltinLibrary.h"
#include "devices/demo/DemoObjectIds.h"

#include <algorithm>
#include <iterator>

// Each method's steps are listed where it is defined; they are builtin
// calls on `builtins` (commands, prompts, assignments, response codes).
// A method whose builtins the library does not offer yet answers
// i_BI_ERROR rather than report work it has not done, and the confirmation
// before a unit change lets the write go ahead, as it would without the
// action.

namespace demo {
namespace {

constexpr const char* kVentPrompt =
    "Vent the sensor to atmosphere, then confirm: the transmitter takes the pressure it measures as its zero point.";

// Vent, confirm, write CAL_POINT_LO = 0 through WRITE_CAL_POINT_LO, and
// abort on any response code but 0. A cancelled confirmation leaves the
// device untouched; a library that refuses one of the builtins ends the
// method with i_BI_ERROR.
i_enumDDBuiltinResponses ZeroPointAdjustment(IKVXBuiltinLibrary& builtins)
{
    try {
        if (builtins.Acknowledge(kVentPrompt, nullptr) == i_BI_ABORT)
            return i_BI_ABORT;
        builtins.SetAllRespCode(i_ddbhT__ABORT__);
        builtins.AssignFloat("CAL_POINT_LO", 0.0F);
        builtins.WriteCommand("WRITE_CAL_POINT_LO");
        if (builtins.getAbortRequested())
            return i_BI_ABORT;
        builtins.SaveValues();
        return i_BI_SUCCESS;
    } catch (const ECommonException&) {
        return i_BI_ERROR;
    }
}

// Confirm, then write FACTORY_RESET = 2506 (warm start).
i_enumDDBuiltinResponses RestartDevice(IKVXBuiltinLibrary&)
{
    return i_BI_ERROR;
}

// Pre-write action of PRIMARY_VALUE_UNIT: the user confirms, or the method
// answers i_BI_ABORT and the write does not happen.
i_enumDDBuiltinResponses ConfirmUnitChange(IKVXBuiltinLibrary&)
{
    return i_BI_SUCCESS;
}

// Offline: AI_OUT_SCALE becomes the sensor range in kPa with two decimals.
i_enumDDBuiltinResponses DefaultOutScale(IKVXBuiltinLibrary&)
{
    return i_BI_ERROR;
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
};

} // namespace

DemoMethodBody FindDemoMethod(std::int32_t methodId)
{
    const auto found = std::find_if(std::begin(kMethods), std::end(kMethods),
                                    [methodId](const SMethod& method) { return method.id == methodId; });
    return found == std::end(kMethods) ? nullptr : found->body;
}

} // namespace demo
