#pragma once
// What a window drew: the drawing operations of its last paint cycle (and of
// any drawing through GetDC since), in order, in client coordinates. Tests
// look at them; the renderer replays them into pixels.
#include "platform/ui/FontSpec.h"
#include "platform/ui/WindowTypes.h"

#include <memory>
#include <string>
#include <vector>

namespace plat {

class CPicture;

enum class EDrawOp {
    Line,      // from `from` to `to`, `to` left out; `color`, `rop2`, `penWidth`, `penStyle`
    Fill,      // `rect` filled with `color` (`sysColor` when the brush was a system colour) under `rop2`
    FocusRect, // the dotted XOR focus rectangle around `rect`
    Text,      // `text` in `font` and `color`, its box `rect`; `opaque` fills the box with `background`
    Picture    // `picture` from `source`, its destination `rect`; `transparentKey` as given
};

// Laid out largest members first: a page keeps one of these for every line, fill
// and text its windows drew.
struct CDrawOp {
    std::u16string text;
    // Shared by every text drawn in the same font (see SharedFontSpec); empty
    // for the other kinds. Read it through Font().
    std::shared_ptr<const CFontSpec> font;
    std::shared_ptr<const CPicture> picture;
    POINT from;
    POINT to;
    RECT rect;
    RECT clip;
    POINT source;
    EDrawOp kind = EDrawOp::Line;
    COLORREF color = 0;
    int sysColor = -1;
    int rop2 = 13;
    int penWidth = 1;
    int penStyle = 0;
    COLORREF background = 0;
    COLORREF transparentKey = CLR_INVALID;
    bool opaque = false;
    // Text drawn into a rectangle is clipped to `clip` when `clipped`.
    bool clipped = false;

    // The text's font; the default font where none was given.
    const CFontSpec& Font() const;
};

// The one copy of `spec` that draw operations share. A process draws in a
// handful of fonts, so the copies are kept for its lifetime.
std::shared_ptr<const CFontSpec> SharedFontSpec(const CFontSpec& spec);

class CPaintRecord {
public:
    CPaintRecord() = default;
    explicit CPaintRecord(RECT paintRect, bool erased) : m_paintRect(paintRect), m_erased(erased) {}

    void Add(CDrawOp op) { m_ops.push_back(std::move(op)); }
    // Gives back the room the list grew beyond its operations; a window keeps
    // its record until its next paint.
    void Trim();
    const std::vector<CDrawOp>& Ops() const { return m_ops; }
    std::vector<CDrawOp> OfKind(EDrawOp kind) const;
    // The text runs in drawing order.
    std::vector<std::u16string> Texts() const;

    // The rectangle the paint cycle was asked to repaint.
    const RECT& PaintRect() const { return m_paintRect; }
    // Whether the background was erased (WM_ERASEBKGND answered non-zero) at the start of the cycle.
    bool Erased() const { return m_erased; }
    void SetErased(bool erased) { m_erased = erased; }

private:
    RECT m_paintRect;
    bool m_erased = false;
    std::vector<CDrawOp> m_ops;
};

} // namespace plat
