#pragma once
// The data records of the sample device ("demo") as the simulated device
// answers them: a PA pressure transmitter measuring 2.5 bar on a
// -1 to 10 bar sensor, every record of its parameters filled with a value
// a real transmitter could hold. Numbers travel big-endian, texts padded
// with blanks to their record length.
#include "devices/simulator/DeviceImage.h"

#include <cstdint>

struct SRecordAddress {
    std::int32_t slot;
    std::int32_t index;
};

// The records the demo changes: the output filter time it writes and the
// lower calibration point the zero point adjustment sets.
inline constexpr SRecordAddress kFilterTimeRecord{3, 32};
inline constexpr SRecordAddress kCalPointLoRecord{2, 28};
// The records behind the process-value panel: the measured pressure and
// the analog input's output, each a float with its status byte.
inline constexpr SRecordAddress kPrimaryValueRecord{2, 33};
inline constexpr SRecordAddress kOutputRecord{3, 26};

void PutDemoRecords(CDeviceImage& image);
