/*
 * Writes a PA device-management directory into an image: a 12-byte header at the directory slot, a
 * directory object with three composite list entries followed by one 4-byte entry per block, and a
 * block object at each block's own slot and start index. Blocks are grouped by type in physical,
 * transducer, function order, and keep their given order within a type.
 */
#include "devices/simulator/DeviceDirectory.h"

#include <vector>

namespace {

constexpr std::int32_t kCompositeListEntries = 3;
// The order of the composite list entries.
constexpr EDirectoryBlockType kListOrder[] = {EDirectoryBlockType::Physical, EDirectoryBlockType::Transducer,
                                              EDirectoryBlockType::Function};

// Writes the low `size` bytes of value, most significant first: 0x1234 with size 2 gives 0x12,
// 0x34.
void Append(CDeviceImage::CBytes& bytes, std::uint32_t value, int size)
{
    for (int shift = 8 * (size - 1); shift >= 0; shift -= 8)
        bytes.push_back(static_cast<std::uint8_t>(value >> shift));
}

} // namespace

void CDeviceDirectory::Put(CDeviceImage& image, std::span<const SDirectoryBlock> blocks)
{
    CDeviceImage::CBytes header(4, 0);
    Append(header, 1, 2);
    Append(header, static_cast<std::uint32_t>(kCompositeListEntries + blocks.size()), 2);
    Append(header, kFirstObjectIndex, 2);
    Append(header, kCompositeListEntries, 2);
    image.Put(kSlot, kHeaderIndex, std::move(header));

    CDeviceImage::CBytes list;
    CDeviceImage::CBytes entries;
    // Entries are numbered from 1, the composite list entries first.
    std::uint32_t nextEntry = kCompositeListEntries + 1;
    for (const EDirectoryBlockType type : kListOrder) {
        std::uint32_t count = 0;
        for (const SDirectoryBlock& block : blocks) {
            if (block.type != type)
                continue;
            ++count;
            Append(entries, static_cast<std::uint32_t>(block.slot), 1);
            Append(entries, static_cast<std::uint32_t>(block.startIndex), 1);
            Append(entries, static_cast<std::uint32_t>(block.parameterCount), 2);
            image.Put(block.slot, block.startIndex,
                      {0, static_cast<std::uint8_t>(block.type), block.parentClass, block.blockClass});
        }
        Append(list, kFirstObjectIndex, 1);
        // A type with no blocks points at entry 0. With one block of each type the list reads
        // (1,4,1), (1,5,1), (1,6,1), because numbering starts after the three list entries.
        Append(list, count ? nextEntry : 0, 1);
        Append(list, count, 2);
        nextEntry += count;
    }
    list.insert(list.end(), entries.begin(), entries.end());
    image.Put(kSlot, kFirstObjectIndex, std::move(list));
}
