/*
 * Keeps one shared copy of each distinct font for draw operations, and answers queries over a
 * paint record's list of operations. SharedFontSpec keeps the copies in a process-wide map under a
 * mutex, ordered by SFontOrder. CDrawOp::Font falls back to a default spec when an operation has
 * no font.
 */
#include "platform/ui/PaintRecord.h"

#include <cstddef>
#include <map>
#include <mutex>
#include <tuple>

namespace plat {

namespace {

struct SFontOrder {
    bool operator()(const CFontSpec& left, const CFontSpec& right) const
    {
        // Two specs that are equal in these six fields share one kept copy.
        return std::tie(left.face, left.pointSize, left.weight, left.italic, left.underline, left.strikeout)
            < std::tie(right.face, right.pointSize, right.weight, right.italic, right.underline, right.strikeout);
    }
};

} // namespace

const CFontSpec& CDrawOp::Font() const
{
    static const CFontSpec defaultFont;
    return font ? *font : defaultFont;
}

// Fonts can come from stored properties, so the kept copies are bounded;
// past the bound a font gets a copy of its own.
constexpr std::size_t kMostSharedFonts = 256;

std::shared_ptr<const CFontSpec> SharedFontSpec(const CFontSpec& spec)
{
    // The mutex and the map are allocated and never freed, so they are never destroyed at exit.
    static std::mutex* mutex = new std::mutex();
    static auto* shared = new std::map<CFontSpec, std::shared_ptr<const CFontSpec>, SFontOrder>();
    std::lock_guard<std::mutex> lock(*mutex);
    if (const auto kept = shared->find(spec); kept != shared->end())
        return kept->second;
    auto font = std::make_shared<const CFontSpec>(spec);
    // Once 256 fonts are kept, a new spec is copied for this caller alone and not kept, so two
    // calls for it give different copies.
    if (shared->size() < kMostSharedFonts)
        shared->emplace(spec, font);
    return font;
}

void CPaintRecord::Trim()
{
    if (m_ops.capacity() > m_ops.size())
        m_ops.shrink_to_fit();
}

std::vector<CDrawOp> CPaintRecord::OfKind(EDrawOp kind) const
{
    std::vector<CDrawOp> result;
    for (const CDrawOp& op : m_ops)
        if (op.kind == kind)
            result.push_back(op);
    return result;
}

std::vector<std::u16string> CPaintRecord::Texts() const
{
    std::vector<std::u16string> result;
    for (const CDrawOp& op : m_ops)
        if (op.kind == EDrawOp::Text)
            result.push_back(op.text);
    return result;
}

} // namespace plat
