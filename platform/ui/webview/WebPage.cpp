/*
 * Implements CWebPage. Load reads a whole file as bytes, counts its frame tags and keeps the path.
 * CountFrames visits each "<" and asks HtmlTagAt whether "frame" or "iframe" follows as a whole
 * tag name.
 */
#include "platform/ui/webview/WebPage.h"

#include "platform/base/CodePage.h"
#include "platform/base/FilePath.h"

#include <fstream>
#include <iterator>

namespace plat {

namespace {

char LowerHtmlChar(char c)
{
    // Lowers only ASCII A–Z, so bytes of multibyte characters pass through unchanged.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether the tag `name` (lower case, after its "<") starts at `at`, followed by a blank, "/" or ">".
bool HtmlTagAt(std::string_view html, std::size_t at, std::string_view name)
{
    // `at` can equal the size when "<" is the last character; the difference is then 0 and every
    // name fails.
    if (html.size() - at < name.size())
        return false;
    for (std::size_t index = 0; index < name.size(); ++index)
        if (LowerHtmlChar(html[at + index]) != name[index])
            return false;
    // A name that ends the text counts, as in "…<frame".
    if (at + name.size() == html.size())
        return true;
    const char next = html[at + name.size()];
    return next == ' ' || next == '\t' || next == '\r' || next == '\n' || next == '/' || next == '>';
}

} // namespace

CWebPage CWebPage::Load(std::u16string path)
{
    CWebPage page;
    std::ifstream file(NativePath(Utf16ToUtf8(path)), std::ios::binary);
    if (file) {
        const std::string html{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        // An unreadable file leaves 0 frames, and the path is kept either way.
        page.m_frames = CountFrames(html);
    }
    page.m_path = std::move(path);
    return page;
}

int CWebPage::CountFrames(std::string_view html)
{
    int frames = 0;
    // Stops counting at kMaxFrames. "<FRAME src=a>" counts, but "<frameset>" does not because "s"
    // follows the name.
    for (std::size_t at = html.find('<'); at != std::string_view::npos && frames < kMaxFrames;
         at = html.find('<', at + 1))
        if (HtmlTagAt(html, at + 1, "frame") || HtmlTagAt(html, at + 1, "iframe"))
            ++frames;
    return frames;
}

std::u16string CWebPage::FileName() const
{
    const std::size_t separator = m_path.find_last_of(u"\\/");
    // u"pages\\a.htm" gives u"a.htm", and a path with no separator is answered whole.
    return separator == std::u16string::npos ? m_path : m_path.substr(separator + 1);
}

} // namespace plat
