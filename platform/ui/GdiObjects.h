#pragma once
// The process's pens, brushes, fonts, bitmaps and icons by handle, with the
// stock objects.
// A brush handle with a small value (1 to 31) stands for system colour
// value − 1, as class backgrounds such as COLOR_WINDOW + 1 are written.
#include "platform/ui/FontSpec.h"
#include "platform/ui/WindowTypes.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <variant>

namespace plat {

class CBitmapSurface;
class CPicture;

struct CPenObject {
    int style = 0;
    int width = 1;
    COLORREF color = 0;
};

struct CBrushObject {
    COLORREF color = 0;
    int sysColor = -1;
    bool hollow = false;
};

struct CFontObject {
    CFontSpec spec;
};

struct CBitmapObject {
    std::shared_ptr<CBitmapSurface> surface;
};

// An icon or cursor: its picture, transparent where the AND mask is set.
struct CIconObject {
    std::shared_ptr<const CPicture> picture;
    bool cursor = false;
    POINT hotSpot;
};

using CGdiObject = std::variant<CPenObject, CBrushObject, CFontObject, CBitmapObject, CIconObject>;

class CGdiObjectTable {
public:
    static CGdiObjectTable& Instance();

    HGDIOBJ Add(const CGdiObject& object);
    // An object that Delete leaves alone (icons shared by their loader).
    HGDIOBJ AddPermanent(const CGdiObject& object);
    std::optional<CGdiObject> Find(HGDIOBJ handle) const;
    // Stock objects and system colour brushes are never deleted.
    bool Delete(HGDIOBJ handle);
    HGDIOBJ Stock(int index) const;
    HBRUSH SystemColorBrush(int index) const;

    std::optional<CPenObject> Pen(HGDIOBJ handle) const;
    std::optional<CBrushObject> Brush(HGDIOBJ handle) const;
    std::optional<CFontSpec> Font(HGDIOBJ handle) const;
    std::shared_ptr<CBitmapSurface> Bitmap(HGDIOBJ handle) const;
    std::optional<CIconObject> Icon(HGDIOBJ handle) const;

private:
    CGdiObjectTable();

    mutable std::mutex m_mutex;
    std::map<std::uintptr_t, CGdiObject> m_objects;
    std::map<std::uintptr_t, bool> m_permanent;
    std::map<int, HGDIOBJ> m_stock;
    std::map<int, HGDIOBJ> m_systemBrushes;
    std::uintptr_t m_next = 0x20000;
};

} // namespace plat
