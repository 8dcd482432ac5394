/*
 * Builds the demo transmitter's records in a simulated device image, one helper per block in slots
 * 1, 2 and 3. Small encoders turn floats, unsigned numbers and texts into byte strings with the
 * most significant byte first. Each block function passes those bytes to CDeviceImage::Put under a
 * slot and index. The records the run reads back or changes are placed through the header's
 * address constants.
 */
#include "frame/DemoRecords.h"

#include <bit>
#include <initializer_list>
#include <string_view>

namespace {

constexpr std::uint16_t kUnitBar = 1137;
constexpr std::uint16_t kUnlocked = 2457;
constexpr std::uint16_t kWarmStart = 2506;
constexpr std::uint8_t kStatusGood = 0x80;
constexpr std::uint8_t kModeAuto = 0x08;
constexpr std::uint8_t kLinear = 0;
constexpr std::uint16_t kChannelPrimaryValue = 0x0221;

// Writes the low `size` bytes of value, high byte first: 0x0221 with size 2 gives 0x02 then 0x21.
// Bytes above `size` are dropped, so 0x12345 with size 2 gives 0x23, 0x45.
void Append(CDeviceImage::CBytes& bytes, std::uint32_t value, int size)
{
    for (int shift = 8 * (size - 1); shift >= 0; shift -= 8)
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

// Each float adds its four IEEE bytes, big-endian: 1.0F is 0x3F800000, so it adds 3F 80 00 00. Two
// values give eight bytes, in list order.
CDeviceImage::CBytes Floats(std::initializer_list<float> values)
{
    CDeviceImage::CBytes bytes;
    for (const float value : values)
        Append(bytes, std::bit_cast<std::uint32_t>(value), 4);
    return bytes;
}

CDeviceImage::CBytes Unsigned(std::uint32_t value, int size)
{
    CDeviceImage::CBytes bytes;
    Append(bytes, value, size);
    return bytes;
}

// The result is always exactly `size` bytes. A shorter text is padded with blanks, so "2" with
// size 16 becomes "2" and fifteen blanks; a longer text is cut.
CDeviceImage::CBytes Text(std::string_view text, std::size_t size)
{
    CDeviceImage::CBytes bytes(text.begin(), text.end());
    bytes.resize(size, ' ');
    return bytes;
}

// A float with the status byte that travels behind it.
CDeviceImage::CBytes ValueWithStatus(float value, std::uint8_t status)
{
    CDeviceImage::CBytes bytes = Floats({value});
    bytes.push_back(status);
    return bytes;
}

// Output at 100 % and 0 %, the unit code and the decimal places.
CDeviceImage::CBytes OutScale(float top, float bottom, std::uint16_t unit, std::uint8_t decimals)
{
    // Eleven bytes in all: four for each float, two for the unit code and one for the decimals.
    CDeviceImage::CBytes bytes = Floats({top, bottom});
    Append(bytes, unit, 2);
    bytes.push_back(decimals);
    return bytes;
}

void PutPhysicalBlock(CDeviceImage& image)
{
    // Text records get fixed widths of 16 or 32 bytes, so a record's length does not depend on the
    // text put into it.
    image.Put(1, 18, Text("PT-101", 32));
    image.Put(1, 24, Text("1.02", 16));
    image.Put(1, 25, Text("2", 16));
    image.Put(1, 26, Unsigned(0x00DE, 2));
    image.Put(1, 27, Text("PPD-10", 16));
    image.Put(1, 28, Text("DE24-000815", 16));
    image.Put(1, 29, Unsigned(0, 4));
    image.Put(1, 34, Unsigned(kUnlocked, 2));
    image.Put(1, 35, Unsigned(kWarmStart, 2));
    image.Put(1, 36, Text("Feed pump discharge", 32));
    image.Put(1, 37, Text("Calibrated 12 March 2024", 32));
    // Day, month, years since 1900: 12 March 2024.
    image.Put(1, 38, {12, 3, 124});
}

void PutTransducerBlock(CDeviceImage& image)
{
    image.Put(2, 25, Floats({10.0F}));
    image.Put(2, 26, Floats({-1.0F}));
    image.Put(2, 27, Floats({10.0F}));
    // Records named in the header are placed through their constants, so the run's reads of these
    // records use the same slot and index.
    image.Put(kCalPointLoRecord.slot, kCalPointLoRecord.index, Floats({0.05F}));
    image.Put(2, 29, Floats({0.1F}));
    // Five bytes: the float 2.5 followed by the status byte 0x80.
    image.Put(kPrimaryValueRecord.slot, kPrimaryValueRecord.index, ValueWithStatus(2.5F, kStatusGood));
    image.Put(2, 34, Unsigned(kUnitBar, 2));
}

void PutAnalogInputBlock(CDeviceImage& image)
{
    image.Put(3, 21, {kModeAuto});
    image.Put(kOutputRecord.slot, kOutputRecord.index, ValueWithStatus(2.5F, kStatusGood));
    // Two floats in one record, eight bytes: 10 first, then 0.
    image.Put(3, 27, Floats({10.0F, 0.0F}));
    image.Put(3, 28, OutScale(10.0F, 0.0F, kUnitBar, 2));
    image.Put(3, 29, {kLinear});
    image.Put(3, 30, Unsigned(kChannelPrimaryValue, 2));
    image.Put(kFilterTimeRecord.slot, kFilterTimeRecord.index, Floats({0.5F}));
    image.Put(3, 39, Floats({9.0F}));
    image.Put(3, 41, Floats({0.5F}));
}

} // namespace

// Each block helper only adds records, so calling this fills the whole demo image in one step.
void PutDemoRecords(CDeviceImage& image)
{
    PutPhysicalBlock(image);
    PutTransducerBlock(image);
    PutAnalogInputBlock(image);
}
