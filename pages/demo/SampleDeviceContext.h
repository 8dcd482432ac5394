#pragma once
// CSampleDeviceContext: the sample device's Context as the scenes run it.
// The sample device library is found where the build leaves it, unless
// DTM_DEVICE_PATH names other folders; the Context opens on it and can be
// brought online behind a simulated device as a host brings it: its main
// communication object in communicate mode and the host's FDT state
// "online" in its reserved variable, which lets transactions reach the
// device (written through the core in the same process).
#include "devices/simulator/DeviceImage.h"

class CContext;
class ILibraryContext;
struct IDDCommunication;

namespace plotwidgets::demo {

class CSampleDeviceContext {
public:
    // Names the build's folder in DTM_DEVICE_PATH unless the caller named folders there.
    static void FindSampleDevice();
    // Opened on the sample device with its processing model.
    static bool Open(CContext& context);
    // Online behind `device` (an opened Context).
    static bool PutOnline(CContext& context, IDDCommunication* device);
    // The core behind the Context; null before it is opened.
    static ILibraryContext* CoreOf(CContext& context);
    // The physical block's identification records (slot 1), as a commissioned transmitter holds them.
    static void FillIdentification(CDeviceImage& image);
};

} // namespace plotwidgets::demo
