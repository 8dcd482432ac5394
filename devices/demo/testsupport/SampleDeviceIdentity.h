#pragma once
// The PA directory and the identification that the host's device check
// reads from the sample device, written into a simulated device's image.
#include "devices/demo/DemoDevice.h"
#include "devices/demo/DemoObjectIds.h"
#include "devices/simulator/DeviceDirectory.h"

#include <cstdint>

// The sample device's blocks as its directory names them.
inline const SDirectoryBlock kSampleDeviceBlocks[] = {
    {EDirectoryBlockType::Physical, 1, demo::kBlockStartIndex, demo::kPhysicalBlockParameters, 1, 1},
    {EDirectoryBlockType::Transducer, 2, demo::kBlockStartIndex, demo::kTransducerBlockParameters, 3, 2},
    {EDirectoryBlockType::Function, 3, demo::kBlockStartIndex, demo::kAiBlockParameters, 1, 1},
};

// The directory and the identification the host's device check reads.
inline void PutSampleDeviceIdentity(CDeviceImage& image)
{
    CDeviceDirectory::Put(image, kSampleDeviceBlocks);
    image.Put(1, 26, {0x00, static_cast<std::uint8_t>(demo::kManufacturerId)});
    image.Put(1, demo::kIdentNumberIndex,
              {static_cast<std::uint8_t>(demo::kIdentNumber >> 8), static_cast<std::uint8_t>(demo::kIdentNumber)});
}
