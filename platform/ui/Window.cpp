/*
 * Works out a window's geometry, visibility, enabled state and ancestry from its own fields and
 * its chain of parents, and keeps its scroll-bar state and property list. Every walk up the tree
 * follows `parent` only while the window has WS_CHILD, so a top-level window's rectangle counts as
 * screen coordinates and an owner is never followed. Properties sit in a vector searched by atom,
 * and taking one out gives back the global atom reference held by a property set by a text name.
 */
#include "platform/ui/Window.h"

#include "platform/ui/Atoms.h"
#include "platform/ui/NonClientMetrics.h"

#include <algorithm>
#include <utility>

namespace plat {

CWindow::CWindow(HWND handle_, std::shared_ptr<CWindowClass> windowClass_, std::uint32_t threadId_)
    : handle(handle_), windowClass(std::move(windowClass_)), threadId(threadId_)
{
}

RECT CWindow::Insets() const
{
    return CNonClientMetrics::Insets(style, exStyle, HasMenuBar());
}

RECT CWindow::ClientRect() const
{
    const RECT insets = Insets();
    // Clamped to 0 so a window smaller than its borders has an empty client area: a 10-wide window
    // with insets of 8 and 8 gives 0, not -6.
    const LONG width = std::max<LONG>(0, m_rect.right - m_rect.left - insets.left - insets.right);
    const LONG height = std::max<LONG>(0, m_rect.bottom - m_rect.top - insets.top - insets.bottom);
    return RECT{0, 0, width, height};
}

POINT CWindow::ClientOrigin() const
{
    const RECT insets = Insets();
    return POINT{m_rect.left + insets.left, m_rect.top + insets.top};
}

POINT CWindow::ClientOriginOnScreen() const
{
    POINT origin = ClientOrigin();
    // Recursive: each child level adds its parent's client origin, so a child with origin (5,5) in
    // a parent whose client origin on screen is (100,120) gives (105,125).
    if (IsChild() && parent) {
        const POINT parentOrigin = parent->ClientOriginOnScreen();
        origin.x += parentOrigin.x;
        origin.y += parentOrigin.y;
    }
    return origin;
}

RECT CWindow::ScreenRect() const
{
    // m_rect is in the parent's client coordinates, so only a child is shifted; a top-level
    // rectangle is already on screen.
    RECT rect = m_rect;
    if (IsChild() && parent) {
        const POINT parentOrigin = parent->ClientOriginOnScreen();
        rect.left += parentOrigin.x;
        rect.right += parentOrigin.x;
        rect.top += parentOrigin.y;
        rect.bottom += parentOrigin.y;
    }
    return rect;
}

bool CWindow::EffectivelyVisible() const
{
    // The walk stops at the first window without WS_CHILD, so a hidden owner does not hide the
    // windows it owns.
    for (const CWindow* w = this; w; w = w->IsChild() ? w->parent : nullptr)
        if (!w->OwnVisible())
            return false;
    return true;
}

bool CWindow::EffectivelyEnabled() const
{
    for (const CWindow* w = this; w; w = w->IsChild() ? w->parent : nullptr)
        if (!w->OwnEnabled())
            return false;
    return true;
}

CWindow* CWindow::Root()
{
    CWindow* w = this;
    // Stops at a top-level window, or at a child that has no parent.
    while (w->IsChild() && w->parent)
        w = w->parent;
    return w;
}

bool CWindow::IsDescendantOf(const CWindow* ancestor) const
{
    // The walk starts at this window, so a window counts as its own descendant.
    for (const CWindow* w = this; w; w = w->IsChild() ? w->parent : nullptr)
        if (w == ancestor)
            return true;
    return false;
}

CScrollBarState& CWindow::Scroll(int bar)
{
    // All three bars are allocated together on the first call; `bar` indexes them directly,
    // SB_HORZ 0, SB_VERT 1, SB_CTL 2.
    if (!m_scroll)
        m_scroll = std::make_unique<std::array<CScrollBarState, 3>>();
    return (*m_scroll)[static_cast<std::size_t>(bar)];
}

SWindowProperty* CWindow::Property(ATOM atom)
{
    const auto found = std::find_if(properties.begin(), properties.end(),
                                    [atom](const SWindowProperty& property) { return property.atom == atom; });
    return found == properties.end() ? nullptr : &*found;
}

HANDLE CWindow::TakeProperty(ATOM atom)
{
    SWindowProperty* property = Property(atom);
    if (!property)
        return nullptr;
    // Copied first because the erase shifts the vector and leaves `property` pointing at another
    // entry.
    const SWindowProperty taken = *property;
    properties.erase(properties.begin() + (property - properties.data()));
    if (taken.holdsAtom)
        GlobalDeleteAtom(taken.atom);
    return taken.data;
}

void CWindow::ClearProperties()
{
    // The exchange leaves the window with an empty list before any atom is deleted, and the loop
    // walks the old one.
    for (const SWindowProperty& property : std::exchange(properties, {}))
        if (property.holdsAtom)
            GlobalDeleteAtom(property.atom);
}

} // namespace plat
