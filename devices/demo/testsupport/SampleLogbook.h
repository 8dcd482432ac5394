#pragma once
// The sample device's logbook as the records of a simulated device hold it
// (slot 1, DemoObjectIds.h): the header (entry count as a 32-bit integer,
// turn number as one byte), one record per entry from the latest on (the
// time parts t1, t2, t3 as bytes and t4 as a word, the state as a signed
// word, the message number as a word unless the description lacks it), the
// texts of the message numbers 1, 7 and 12 (32 bytes, zero-padded) and the
// control word the logbook's methods write. All big-endian.
#include "devices/demo/DemoObjectIds.h"
#include "devices/simulator/DeviceImage.h"

#include <cstdint>
#include <string>
#include <vector>

struct SSampleLogbookEntry {
    std::uint8_t t1 = 0;
    std::uint8_t t2 = 0;
    std::uint8_t t3 = 0;
    std::uint16_t t4 = 0;
    std::int16_t state = 0;
    std::uint16_t message = 0;
};

// Three entries, the latest first: a parameter change standing at 2:05, a
// sensor fault gone at 1:59 and the power up at 0:00.
inline const std::vector<SSampleLogbookEntry> kSampleLogbookEntries = {
    {0x01, 0x2C, 5, 2, 1, demo::kLogbookParameterChangeMessage},
    {0x00, 0x00, 59, 1, 0, demo::kLogbookSensorFaultMessage},
    {0x00, 0x10, 0, 0, 1, demo::kLogbookPowerUpMessage},
};
inline constexpr std::uint8_t kSampleLogbookTurnNumber = 2;

inline void PutSampleLogbookHeader(CDeviceImage& image, std::int32_t count, std::uint8_t turnNumber)
{
    const auto bits = static_cast<std::uint32_t>(count);
    image.Put(1, demo::kLogbookHeaderIndex,
              {static_cast<std::uint8_t>(bits >> 24), static_cast<std::uint8_t>(bits >> 16),
               static_cast<std::uint8_t>(bits >> 8), static_cast<std::uint8_t>(bits), turnNumber});
}

// The entries' records from the first; `withMessage` false leaves the message number out.
inline void PutSampleLogbookEntries(CDeviceImage& image, const std::vector<SSampleLogbookEntry>& entries,
                                    bool withMessage = true)
{
    for (std::size_t at = 0; at < entries.size(); ++at) {
        const SSampleLogbookEntry& entry = entries[at];
        const auto state = static_cast<std::uint16_t>(entry.state);
        CDeviceImage::CBytes record{entry.t1,
                                    entry.t2,
                                    entry.t3,
                                    static_cast<std::uint8_t>(entry.t4 >> 8),
                                    static_cast<std::uint8_t>(entry.t4),
                                    static_cast<std::uint8_t>(state >> 8),
                                    static_cast<std::uint8_t>(state)};
        if (withMessage) {
            record.push_back(static_cast<std::uint8_t>(entry.message >> 8));
            record.push_back(static_cast<std::uint8_t>(entry.message));
        }
        image.Put(1, demo::kLogbookEntryFirstIndex + static_cast<std::int32_t>(at), std::move(record));
    }
}

// The text of the message number whose record is `textRecord` (0 for number 1, 1 for 7, 2 for 12).
inline void PutSampleLogbookText(CDeviceImage& image, std::int32_t textRecord, const std::string& text)
{
    CDeviceImage::CBytes bytes(32, 0);
    for (std::size_t at = 0; at < text.size() && at < bytes.size(); ++at)
        bytes[at] = static_cast<std::uint8_t>(text[at]);
    image.Put(1, demo::kLogbookTextFirstIndex + textRecord, std::move(bytes));
}

// The whole sample logbook, its texts and the control word.
inline void PutSampleLogbook(CDeviceImage& image)
{
    PutSampleLogbookHeader(image, static_cast<std::int32_t>(kSampleLogbookEntries.size()), kSampleLogbookTurnNumber);
    PutSampleLogbookEntries(image, kSampleLogbookEntries);
    PutSampleLogbookText(image, 0, "Power up");
    PutSampleLogbookText(image, 1, "Sensor fault");
    PutSampleLogbookText(image, 2, "Parameter changed");
    image.Put(1, demo::kLogbookControlIndex, {0});
}
