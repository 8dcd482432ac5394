/*
 * Tests print-related file output: an enhanced metafile drawn through device-context calls and
 * then read back byte by byte, uniquely named empty files, private temporary folders, and the
 * temporary path lookup. Each test gets a fresh folder under the system temporary directory. The
 * fixture's constructor makes it, and its destructor removes it with all its contents. Files lists
 * what lies directly in that folder.
 */
#include "platform/ui/Bitmaps.h"
#include "platform/ui/ByteView.h"
#include "platform/ui/EnhMetaFile.h"
#include "platform/ui/ImageDecoder.h"
#include "platform/ui/Painting.h"
#include "platform/ui/TempFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

class PrintFile : public ::testing::Test {
protected:
    PrintFile()
    {
        // mkdtemp replaces the trailing XXXXXX in place, so it needs a writable buffer, which the
        // local string's data() gives.
        std::string pattern = (fs::temp_directory_path() / "ui-print-XXXXXX").string();
        m_folder = mkdtemp(pattern.data());
        // The trailing slash lets tests build paths by plain concatenation, as m_folder +
        // "chart.emf".
        m_folder += "/";
    }
    ~PrintFile() override { fs::remove_all(m_folder); }

    std::vector<std::string> Files() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(m_folder))
            names.push_back(entry.path().filename().string());
        return names;
    }

    std::string m_folder;
};

} // namespace

TEST_F(PrintFile, AMetafileCarriesTheDrawingWithItsFrameAndThreeRecords)
{
    const std::string path = m_folder + "chart.emf";
    // Each char becomes one char16_t, which gives the right UTF-16 text only for ASCII paths.
    const std::u16string widePath(path.begin(), path.end());
    const RECT frame{0, 0, 800, 600};
    HDC dc = CreateEnhMetaFileW(nullptr, widePath.c_str(), &frame, nullptr);
    ASSERT_NE(dc, nullptr);
    EXPECT_TRUE(fs::exists(path)) << "created at once";
    HPEN red = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    SelectObject(dc, red);
    MoveToEx(dc, 0, 10, nullptr);
    LineTo(dc, 100, 10);
    EXPECT_FALSE(DeleteDC(dc)) << "a metafile context ends with CloseEnhMetaFile";
    HENHMETAFILE metafile = CloseEnhMetaFile(dc);
    ASSERT_NE(metafile, nullptr);
    DeleteObject(red);

    const auto bytes = plat::CImageDecoder::ReadFile(path);
    ASSERT_TRUE(bytes);
    const plat::CByteView file(*bytes);
    EXPECT_EQ(file.U32(0), 1u) << "header record";
    EXPECT_EQ(file.U32(40), 0x464D4520u) << "\" EMF\"";
    EXPECT_EQ(file.S32(24), 0) << "frame left";
    EXPECT_EQ(file.S32(28), 0) << "frame top";
    EXPECT_EQ(file.S32(32), 800) << "frame right";
    EXPECT_EQ(file.S32(36), 600) << "frame bottom";
    // The header's byte count must equal the whole file as read from disk.
    EXPECT_EQ(file.U32(48), bytes->size()) << "byte count";
    EXPECT_EQ(file.U32(52), 3u) << "record count";
    EXPECT_EQ(file.S32(72), 1280) << "reference device width in pixels";
    // 1280 pixels at 96 per inch is 13.33 inches, × 25.4 = 338.67 mm, which rounds to 339.
    EXPECT_EQ(file.S32(80), 339) << "and in millimetres at 96 dpi";

    std::vector<std::uint32_t> types;
    std::uint64_t at = 0;
    // Records are walked by the size field at offset 4 of each. The size assertion stops a zero
    // size from looping in place. The cap of ten stops the walk on a malformed file.
    while (at < bytes->size() && types.size() < 10) {
        types.push_back(file.U32(at));
        ASSERT_GT(file.U32(at + 4), 0u);
        at += file.U32(at + 4);
    }
    EXPECT_EQ(types, (std::vector<std::uint32_t>{1, 81, 14})) << "header, stretch-DIB, end";
    EXPECT_EQ(at, bytes->size()) << "record sizes add up";

    // The stretch record's pixels: 24-bit bottom-up rows; row 10 from the top is red at x = 50.
    const std::uint64_t stretch = file.U32(4);
    const std::int32_t width = file.S32(stretch + 40);
    const std::int32_t height = file.S32(stretch + 44);
    EXPECT_GE(width, 100) << "the drawing's extent";
    const std::uint64_t bits = stretch + file.U32(stretch + 56);
    // DIB rows are padded to whole 32-bit words: for width 100, 100 × 24 = 2400 bits, plus 31
    // gives 2431, / 32 gives 75 words, × 4 gives 300 bytes.
    const std::uint64_t rowBytes = (static_cast<std::uint64_t>(width) * 24 + 31) / 32 * 4;
    // Rows are stored bottom-up, so row 10 from the top is row height-1-10 from the start; a
    // 24-bit pixel is stored blue, green, red, so +2 is its red byte.
    const std::uint64_t pixel = bits + (height - 1 - 10) * rowBytes + 50 * 3;
    EXPECT_EQ(file.U8(pixel + 2), 255) << "red";
    EXPECT_EQ(file.U8(pixel + 1), 0);
    // bits + 2 is the red byte of the bottom-left pixel, which the line never reaches.
    EXPECT_EQ(file.U8(bits + 2), 255) << "white paper elsewhere";

    // With no buffer, GetEnhMetaFileBits reports the size needed, which must match the file's.
    EXPECT_EQ(GetEnhMetaFileBits(metafile, 0, nullptr), bytes->size());
    EXPECT_TRUE(DeleteEnhMetaFile(metafile));
    EXPECT_TRUE(fs::exists(path)) << "the file stays";
    // A handle already deleted is refused the second time.
    EXPECT_FALSE(DeleteEnhMetaFile(metafile));
}

TEST_F(PrintFile, AMetafileInAFolderThatDoesNotExistIsRefused)
{
    const std::u16string path = u"/nonexistent-folder/chart.emf";
    EXPECT_EQ(CreateEnhMetaFileW(nullptr, path.c_str(), nullptr, nullptr), nullptr);
    EXPECT_EQ(CloseEnhMetaFile(nullptr), nullptr);
}

TEST_F(PrintFile, UniqueFilesAreCreatedWithPrefixAndExtensionAndNothingElse)
{
    std::string error;
    // Two calls with the same folder, prefix and extension must still give two distinct names.
    const std::string first = plat::CTempFiles::CreateUnique(m_folder, "KVX", "BMP", error);
    const std::string second = plat::CTempFiles::CreateUnique(m_folder, "KVX", "BMP", error);
    ASSERT_FALSE(first.empty()) << error;
    ASSERT_FALSE(second.empty()) << error;
    EXPECT_NE(first, second);
    const std::string name = fs::path(first).filename().string();
    EXPECT_EQ(name.substr(0, 3), "KVX");
    EXPECT_EQ(name.substr(name.size() - 4), ".BMP");
    EXPECT_EQ(fs::file_size(first), 0u) << "created empty";
    // Files counts everything in the test folder, so any extra file left by CreateUnique would
    // make this more than two.
    EXPECT_EQ(Files().size(), 2u) << "no placeholder beside them";

    EXPECT_TRUE(plat::CTempFiles::CreateUnique(m_folder + "missing/", "KVX", "EMF", error).empty());
    EXPECT_FALSE(error.empty());
}

TEST_F(PrintFile, APrivateFolderIsNewAndOnlyItsUserMayEnterIt)
{
    // TMPDIR steers CreatePrivateFolder into the test folder. It is unset before any assertion,
    // because a failing ASSERT returns at once and would leave it set for later tests.
    setenv("TMPDIR", m_folder.c_str(), 1);
    std::string error;
    const std::string first = plat::CTempFiles::CreatePrivateFolder("KVX", error);
    const std::string second = plat::CTempFiles::CreatePrivateFolder("KVX", error);
    setenv("TMPDIR", (m_folder + "missing").c_str(), 1);
    const std::string missing = plat::CTempFiles::CreatePrivateFolder("KVX", error);
    unsetenv("TMPDIR");
    ASSERT_FALSE(first.empty()) << error;
    EXPECT_NE(first, second) << "a new folder each time";
    // The compared prefix is the test folder plus the three letters of "KVX".
    EXPECT_EQ(first.substr(0, m_folder.size() + 3), m_folder + "KVX") << "in the temporary folder, with the prefix";
    EXPECT_EQ(first.back(), '/') << "ends with a slash";
    EXPECT_EQ(fs::status(first).permissions(), fs::perms::owner_all) << "mode 0700";
    EXPECT_TRUE(missing.empty()) << "under a folder that does not exist";
    EXPECT_FALSE(error.empty()) << "under a folder that does not exist";
}

TEST_F(PrintFile, TheTemporaryFolderEndsWithASlash)
{
    // TMPDIR is given without its trailing slash, so the expected result shows that GetTempPathW
    // adds one.
    setenv("TMPDIR", m_folder.substr(0, m_folder.size() - 1).c_str(), 1);
    WCHAR buffer[260];
    const DWORD length = GetTempPathW(260, buffer);
    // A buffer of 2 is too small, so the return is the size needed with the terminating null, one
    // more than the length returned on success.
    const DWORD needed = GetTempPathW(2, buffer + 200);
    unsetenv("TMPDIR");
    ASSERT_EQ(length, m_folder.size());
    EXPECT_EQ(std::u16string(buffer), std::u16string(m_folder.begin(), m_folder.end()));
    EXPECT_EQ(needed, m_folder.size() + 1) << "too small: the size needed";
}
