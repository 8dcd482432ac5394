#pragma once
// Wire bytes the sample device's tests put into and expect from the
// simulated device's image: big-endian floats and the unit code of bar.
#include "devices/simulator/DeviceImage.h"

namespace sampleimage {

inline const CDeviceImage::CBytes kFloat0 {0x00, 0x00, 0x00, 0x00};
inline const CDeviceImage::CBytes kFloat75 {0x42, 0x96, 0x00, 0x00};
inline const CDeviceImage::CBytes kFloat250 {0x43, 0x7A, 0x00, 0x00};
inline const CDeviceImage::CBytes kFloat1500 {0x44, 0xBB, 0x80, 0x00};
inline const CDeviceImage::CBytes kUnitBar {0x04, 0x71};

} // namespace sampleimage
