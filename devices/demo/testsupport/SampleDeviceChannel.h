#pragma once
// A simulated DP-V1 channel over the sample device: the identification the
// host's device check reads, a record of the right length for every object
// of the download menu, so that a download can write each of them, and the
// records only an upload reads, so that an upload reads every item of its
// menu. The schema folder holds the FDT schemas the channel's documents name.
#include "devices/demo/testsupport/SampleDeviceIdentity.h"
#include "devices/simulator/SimulatedChannel.h"
#include "platform/com/ComObject.h"

#include <filesystem>

struct SSampleRecord {
    std::int32_t slot;
    std::int32_t index;
    std::size_t length;
};

// The download menu's records in menu order: the tag, descriptor, message
// and installation date of the physical block, the transducer's unit, the
// analog input's mode, scale array, output scale record, characteristic,
// channel, filter time and limits.
inline const SSampleRecord kSampleDownloadRecords[] = {
    {1, 18, 32}, {1, 36, 32}, {1, 37, 32}, {1, 38, 3}, {2, 34, 2}, {3, 21, 1}, {3, 27, 8},
    {3, 28, 11}, {3, 29, 1},  {3, 30, 2},  {3, 32, 4}, {3, 39, 4}, {3, 41, 4}};

// What an upload reads besides the download menu's records and the
// identification: the device type, serial number and hardware revision,
// the write protection (unlocked, so that a download after it may write)
// and the calibration points.
inline void PutSampleReadBackRecords(CDeviceImage& image)
{
    constexpr std::uint16_t kUnlocked = 2457;
    image.Put(1, 25, CDeviceImage::CBytes(16, ' '));
    image.Put(1, 27, CDeviceImage::CBytes(16, ' '));
    image.Put(1, 28, CDeviceImage::CBytes(16, ' '));
    image.Put(1, 34, {static_cast<std::uint8_t>(kUnlocked >> 8), static_cast<std::uint8_t>(kUnlocked)});
    image.Put(2, 27, CDeviceImage::CBytes(4, 0));
    image.Put(2, 28, CDeviceImage::CBytes(4, 0));
}

inline plat::CComPtr<CSimulatedChannel> MakeSampleDeviceChannel(const std::filesystem::path& schemaFolder)
{
    plat::CComPtr<CSimulatedChannel> channel = plat::CreateComObject<CSimulatedChannel>(schemaFolder);
    PutSampleDeviceIdentity(channel->Image());
    for (const SSampleRecord& record : kSampleDownloadRecords)
        channel->Image().Put(record.slot, record.index, CDeviceImage::CBytes(record.length, 0));
    PutSampleReadBackRecords(channel->Image());
    return channel;
}
