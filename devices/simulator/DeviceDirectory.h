#pragma once
// The device-management directory of a PROFIBUS PA device, written into a
// simulated device's image for given blocks: the header at slot 1, index 0,
// one directory object at slot 1, index 1 (the composite list entries of the
// physical, transducer and function blocks, then one composite directory
// entry per block: slot, start index, parameter count), and each block's
// block object at its slot and start index (reserved byte, block type,
// parent class, class). Numbers are written most significant byte first.
#include "devices/simulator/DeviceImage.h"

#include <cstdint>
#include <span>

enum class EDirectoryBlockType : std::uint8_t { Physical = 1, Function = 2, Transducer = 3 };

struct SDirectoryBlock {
    EDirectoryBlockType type;
    std::int32_t slot;
    std::int32_t startIndex;
    std::int32_t parameterCount;
    std::uint8_t parentClass;
    std::uint8_t blockClass;
};

class CDeviceDirectory {
public:
    static constexpr std::int32_t kSlot = 1;
    static constexpr std::int32_t kHeaderIndex = 0;
    static constexpr std::int32_t kFirstObjectIndex = 1;

    static void Put(CDeviceImage& image, std::span<const SDirectoryBlock> blocks);
};
