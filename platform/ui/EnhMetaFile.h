#pragma once
// Enhanced metafiles for printing. A metafile device context records what
// is drawn on it like a window's does; closing it rasterises the drawing
// (white paper, 96 dpi) and writes a metafile of three records: the header
// (" EMF", bounds, the frame as given, byte and record counts, the screen
// as reference device), one stretch-DIB record with the pixels, and the end
// record.
#include "platform/ui/WindowTypes.h"

#include <cstdint>
#include <string>
#include <vector>

struct HENHMETAFILE__;
using HENHMETAFILE = HENHMETAFILE__*;

// `frame` in hundredths of a millimetre (null: the drawing's own extent);
// `file` null keeps the metafile in memory. The file is created at once;
// null when it cannot be.
HDC CreateEnhMetaFileW(HDC reference, LPCWSTR file, const RECT* frame, LPCWSTR description);
// Writes the metafile and ends the device context; null when writing fails.
HENHMETAFILE CloseEnhMetaFile(HDC hdc);
// Frees the handle; a metafile file stays on disk.
BOOL DeleteEnhMetaFile(HENHMETAFILE metafile);
// The metafile's bytes into `buffer` (null: only the size); answers the size, 0 for an unknown handle.
UINT GetEnhMetaFileBits(HENHMETAFILE metafile, UINT size, BYTE* buffer);

namespace plat {

class CPicture;

class CEnhMetaFileWriter {
public:
    static constexpr std::uint32_t kHeaderSize = 108;
    static constexpr std::uint32_t kRecordHeader = 1;
    static constexpr std::uint32_t kRecordStretchDiBits = 81;
    static constexpr std::uint32_t kRecordEof = 14;

    // The metafile of `picture` drawn at (0, 0) in device pixels.
    static std::vector<std::uint8_t> Write(const CPicture& picture, const RECT& frame, const std::u16string& description);
};

} // namespace plat
