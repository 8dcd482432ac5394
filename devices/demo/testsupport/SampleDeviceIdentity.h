#pragma once
// The PA directory and the identification that the host's device check
// reads from the sample device, written into a simulated device's image.
#include "devices/demo/DemoDevice.h"
#include "devices/demo/DemoObjectIds.h"
#include "devices/simulator/DeviceDirectory.h"

#include <cstdint>
#include <string_view>

// The sample device's blocks as its directory names them.
inline const SDirectoryBlock kSampleDeviceBlocks[] = {
    {EDirectoryBlockType::Physical, 1, demo::kBlockStartIndex, demo::kPhysicalBlockParameters, 1, 1},
    {EDirectoryBlockType::Transducer, 2, demo::kBlockStartIndex, demo::kTransducerBlockParameters, 3, 2},
    {EDirectoryBlockType::Function, 3, demo::kBlockStartIndex, demo::kAiBlockParameters, 1, 1},
};

// The record of a visible string: the text, filled with blanks to its size.
inline CDeviceImage::CBytes SampleVisibleString(std::string_view text, std::size_t size)
{
    CDeviceImage::CBytes bytes(text.begin(), text.end());
    bytes.resize(size, ' ');
    return bytes;
}

// SOFTWARE_REVISION's record.
inline CDeviceImage::CBytes SampleSoftwareRevision(std::string_view revision)
{
    return SampleVisibleString(revision, 16);
}

// The directory and the identification the host's device check reads, and
// the firmware revision the description's device validation reads.
inline void PutSampleDeviceIdentity(CDeviceImage& image)
{
    CDeviceDirectory::Put(image, kSampleDeviceBlocks);
    image.Put(1, 26, {0x00, static_cast<std::uint8_t>(demo::kManufacturerId)});
    image.Put(1, demo::kIdentNumberIndex,
              {static_cast<std::uint8_t>(demo::kIdentNumber >> 8), static_cast<std::uint8_t>(demo::kIdentNumber)});
    image.Put(1, demo::kSoftwareRevisionIndex, SampleSoftwareRevision(demo::kSoftwareRevisionText));
}
