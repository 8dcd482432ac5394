#pragma once
// What the web view knows of a page: its path as navigated to, the file
// name its placeholder shows, and how many frames it has (each "<frame" or
// "<iframe" tag of the file, without regard to case, up to kMaxFrames). A
// file that cannot be read is a page without frames. There is no HTML
// engine behind it.
#include <string>
#include <string_view>

namespace plat {

class CWebPage {
public:
    static constexpr int kMaxFrames = 64;

    CWebPage() = default;
    // Reads the file at `path` ("\" or "/" between the parts).
    static CWebPage Load(std::u16string path);
    // The frames of a page's text.
    static int CountFrames(std::string_view html);

    const std::u16string& Path() const { return m_path; }
    // The part of the path after its last "\" or "/".
    std::u16string FileName() const;
    int Frames() const { return m_frames; }

private:
    std::u16string m_path;
    int m_frames = 0;
};

} // namespace plat
