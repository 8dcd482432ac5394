/*
 * Records drawing on a metafile device context and turns it into enhanced-metafile bytes held
 * under a handle. CreateEnhMetaFileW opens a context backed by a fresh paint record and files the
 * path, frame and description under its HDC. CloseEnhMetaFile takes that entry out, rasterises the
 * record, serialises the picture with CEnhMetaFileWriter::Write, writes the file if one was named
 * and stores the bytes under a new handle. GetEnhMetaFileBits copies those bytes out and
 * DeleteEnhMetaFile drops them; one mutex guards both maps.
 */
#include "platform/ui/EnhMetaFile.h"

#include "platform/base/CodePage.h"
#include "platform/ui/BitmapSurface.h"
#include "platform/ui/Bitmaps.h"
#include "platform/ui/BmpWriter.h"
#include "platform/ui/ByteWriter.h"
#include "platform/ui/DeviceContext.h"
#include "platform/ui/NonClientMetrics.h"
#include "platform/ui/Picture.h"
#include "platform/ui/ScreenUnits.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>

namespace plat {

namespace {

constexpr std::uint32_t kSignature = 0x464D4520; // " EMF"
constexpr std::uint32_t kVersion = 0x00010000;
// Bytes of the stretch-DIB record before its bitmap info: type and size 8, bounds 16, six
// coordinates 24, four offsets and sizes 16, usage and raster operation 8, destination size 8,
// which totals 80.
constexpr std::uint32_t kStretchFixedSize = 80;
constexpr std::uint32_t kEofSize = 20;

// Settings of one open metafile context; an empty path keeps the result in memory only, and frame
// is read only when hasFrame is set.
struct SRecording {
    std::string path;
    bool hasFrame = false;
    RECT frame;
    std::u16string description;
};

// Open contexts are keyed by HDC and finished metafiles by the handle value given to callers,
// which is taken from next in steps of 4.
struct SMetafiles {
    std::mutex mutex;
    std::map<HDC, SRecording> recordings;
    std::map<std::uintptr_t, std::vector<std::uint8_t>> closed;
    std::uintptr_t next = 0x60000;
};

SMetafiles& Metafiles()
{
    // Allocated once and never freed, so the registry stays usable even late in static
    // destruction.
    static auto* metafiles = new SMetafiles();
    return *metafiles;
}

void Rect(CByteWriter& out, LONG left, LONG top, LONG right, LONG bottom)
{
    out.S32(left);
    out.S32(top);
    out.S32(right);
    out.S32(bottom);
}

// How far the drawing reaches to the right and down, in pixels.
POINT Extent(const CPaintRecord& record)
{
    // Starts at 1 by 1 so an empty record still gives a one-pixel picture. A line reaches past its
    // far end by its pen width: from (0, 0) to (10, 5) with width 2 it reaches (12, 7). Other
    // operations reach their rect's right and bottom.
    POINT extent{1, 1};
    auto reach = [&extent](LONG x, LONG y) {
        extent.x = std::max(extent.x, x);
        extent.y = std::max(extent.y, y);
    };
    for (const CDrawOp& op : record.Ops()) {
        if (op.kind == EDrawOp::Line) {
            reach(std::max(op.from.x, op.to.x) + op.penWidth, std::max(op.from.y, op.to.y) + op.penWidth);
        } else {
            reach(op.rect.right, op.rect.bottom);
        }
    }
    return extent;
}

std::shared_ptr<CPicture> Rasterise(const CPaintRecord& record, const SRecording& recording)
{
    POINT size = Extent(record);
    if (recording.hasFrame) {
        // A frame, in hundredths of a millimetre, can only enlarge the picture beyond what the
        // drawing reaches; both sides are then capped at kMaxSide.
        size.x = std::max<LONG>(size.x, HimetricToWholePixels(recording.frame.right - recording.frame.left));
        size.y = std::max<LONG>(size.y, HimetricToWholePixels(recording.frame.bottom - recording.frame.top));
    }
    auto surface = CBitmapSurface::CreateCompatible(std::min<LONG>(size.x, CBitmapSurface::kMaxSide),
                                                    std::min<LONG>(size.y, CBitmapSurface::kMaxSide));
    if (!surface)
        return nullptr;
    CDrawOp paper;
    paper.kind = EDrawOp::Fill;
    paper.rect = RECT{0, 0, surface->Width(), surface->Height()};
    paper.color = RGB(255, 255, 255);
    surface->Draw(paper);
    for (const CDrawOp& op : record.Ops())
        surface->Draw(op);
    return surface->Snapshot();
}

bool WriteBytes(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

} // namespace

std::vector<std::uint8_t> CEnhMetaFileWriter::Write(const CPicture& picture, const RECT& frame,
                                                    const std::u16string& description)
{
    const std::vector<std::uint8_t> bmp = CBmpWriter::Write(picture);
    // Drops the BMP's 14-byte file header, leaving the info header and pixels that the stretch
    // record embeds.
    const std::span<const std::uint8_t> dib = std::span<const std::uint8_t>(bmp).subspan(14);
    // A non-empty description takes its length plus 2 chars, padded to a multiple of 4 bytes: 5
    // chars give 7, that is 14 bytes, rounded to 16, so the header is 124 bytes; an empty one
    // gives 0 and a 108-byte header.
    const std::uint32_t descriptionChars = description.empty() ? 0 : static_cast<std::uint32_t>(description.size() + 2);
    const std::uint32_t descriptionBytes = (descriptionChars * 2 + 3) / 4 * 4;
    const std::uint32_t headerSize = kHeaderSize + descriptionBytes;
    const std::uint32_t stretchSize = kStretchFixedSize + static_cast<std::uint32_t>(dib.size());
    const int width = picture.Width();
    const int height = picture.Height();
    const int deviceWidthMm = PixelsToWholeMillimetres(CNonClientMetrics::kScreenWidth);
    const int deviceHeightMm = PixelsToWholeMillimetres(CNonClientMetrics::kScreenHeight);

    CByteWriter out;
    out.U32(kRecordHeader);
    out.U32(headerSize);
    Rect(out, 0, 0, width - 1, height - 1);
    Rect(out, frame.left, frame.top, frame.right, frame.bottom);
    out.U32(kSignature);
    out.U32(kVersion);
    out.U32(headerSize + stretchSize + kEofSize);
    out.U32(3);
    out.U16(1); // handles: only the reserved handle 0
    out.U16(0);
    out.U32(descriptionChars);
    // The description starts right after the fixed header; its offset is 0 when there is none.
    out.U32(descriptionChars ? kHeaderSize : 0);
    out.U32(0); // palette entries
    out.S32(CNonClientMetrics::kScreenWidth);
    out.S32(CNonClientMetrics::kScreenHeight);
    out.S32(deviceWidthMm);
    out.S32(deviceHeightMm);
    out.U32(0); // pixel format size
    out.U32(0); // pixel format offset
    out.U32(0); // no OpenGL
    out.S32(deviceWidthMm * 1000);
    out.S32(deviceHeightMm * 1000);
    for (char16_t c : description)
        out.U16(c);
    // Zero units fill up to headerSize and also supply the two extra chars: with 5 chars the
    // header stands at 118 bytes here and three units bring it to 124.
    while (out.Size() < headerSize)
        out.U16(0);

    out.U32(kRecordStretchDiBits);
    out.U32(stretchSize);
    Rect(out, 0, 0, width - 1, height - 1);
    for (int value : {0, 0, 0, 0, width, height})
        out.S32(value); // destination x, y; source x, y, width, height
    // The 40-byte info header follows the fixed part at offset 80 and the pixels follow it at 120;
    // their size is the rest of the DIB.
    out.U32(kStretchFixedSize);
    out.U32(40);
    out.U32(kStretchFixedSize + 40);
    out.U32(static_cast<std::uint32_t>(dib.size() - 40));
    out.U32(DIB_RGB_COLORS);
    out.U32(SRCCOPY);
    out.S32(width);
    out.S32(height);
    out.Bytes(dib);

    // End record: no palette entries, palette offset 16, and its own size repeated last.
    out.U32(kRecordEof);
    out.U32(kEofSize);
    out.U32(0);
    out.U32(16);
    out.U32(kEofSize);
    return out.Take();
}

} // namespace plat

using plat::CDeviceContext;
using plat::Metafiles;

// The reference context is ignored. Naming a file creates it empty now, so an unwritable path
// fails here with null rather than at close.
HDC CreateEnhMetaFileW(HDC, LPCWSTR file, const RECT* frame, LPCWSTR description)
{
    plat::SRecording recording;
    if (file) {
        recording.path = plat::Utf16ToUtf8(file);
        if (!plat::WriteBytes(recording.path, {}))
            return nullptr;
    }
    if (frame) {
        recording.hasFrame = true;
        recording.frame = *frame;
    }
    if (description)
        recording.description = description;
    HDC hdc = CDeviceContext::Open(nullptr, std::make_shared<plat::CPaintRecord>());
    std::lock_guard<std::mutex> lock(Metafiles().mutex);
    Metafiles().recordings.emplace(hdc, std::move(recording));
    return hdc;
}

HENHMETAFILE CloseEnhMetaFile(HDC hdc)
{
    plat::SMetafiles& metafiles = Metafiles();
    plat::SRecording recording;
    {
        std::lock_guard<std::mutex> lock(metafiles.mutex);
        // The entry is removed under the lock before any other work, so a second close of the same
        // HDC, or a context not made here, returns null.
        auto it = metafiles.recordings.find(hdc);
        if (it == metafiles.recordings.end())
            return nullptr;
        recording = std::move(it->second);
        metafiles.recordings.erase(it);
    }
    // The record must be taken before Close ends the context.
    const CDeviceContext* context = CDeviceContext::Find(hdc);
    const auto record = context ? context->record : nullptr;
    CDeviceContext::Close(hdc);
    if (!record)
        return nullptr;
    const auto picture = plat::Rasterise(*record, recording);
    if (!picture)
        return nullptr;
    const RECT frame = recording.hasFrame ? recording.frame
                                          : RECT{0, 0, plat::PixelsToWholeHimetric(picture->Width()),
                                                 plat::PixelsToWholeHimetric(picture->Height())};
    std::vector<std::uint8_t> bytes = plat::CEnhMetaFileWriter::Write(*picture, frame, recording.description);
    // When the file cannot be written, the bytes are discarded and no handle is made.
    if (!recording.path.empty() && !plat::WriteBytes(recording.path, bytes))
        return nullptr;
    std::lock_guard<std::mutex> lock(metafiles.mutex);
    const std::uintptr_t handle = metafiles.next;
    metafiles.next += 4;
    metafiles.closed.emplace(handle, std::move(bytes));
    return reinterpret_cast<HENHMETAFILE>(handle);
}

BOOL DeleteEnhMetaFile(HENHMETAFILE metafile)
{
    std::lock_guard<std::mutex> lock(Metafiles().mutex);
    return Metafiles().closed.erase(reinterpret_cast<std::uintptr_t>(metafile)) != 0 ? TRUE : FALSE;
}

UINT GetEnhMetaFileBits(HENHMETAFILE metafile, UINT size, BYTE* buffer)
{
    std::lock_guard<std::mutex> lock(Metafiles().mutex);
    auto it = Metafiles().closed.find(reinterpret_cast<std::uintptr_t>(metafile));
    if (it == Metafiles().closed.end())
        return 0;
    const auto& bytes = it->second;
    // A null buffer asks only for the size; a buffer smaller than the metafile gets nothing and 0.
    if (!buffer)
        return static_cast<UINT>(bytes.size());
    if (size < bytes.size())
        return 0;
    std::memcpy(buffer, bytes.data(), bytes.size());
    return static_cast<UINT>(bytes.size());
}
