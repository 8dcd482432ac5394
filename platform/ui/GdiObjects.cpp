/*
 * Keeps every pen, brush, font, bitmap and icon of the process in one map from handle value to a
 * variant object, guarded by one mutex. The constructor adds the stock objects and one brush per
 * system colour as permanent entries, which Delete reports as deleted but keeps. New handles come
 * from a counter stepped by 4. Find decodes small handle values as system colour brushes without
 * touching the map, and the typed accessors narrow its result to one kind.
 */
#include "platform/ui/GdiObjects.h"

#include "platform/ui/Painting.h"
#include "platform/ui/SystemColors.h"

namespace plat {

CGdiObjectTable& CGdiObjectTable::Instance()
{
    // Created on first use and never freed.
    static CGdiObjectTable* table = new CGdiObjectTable();
    return *table;
}

CGdiObjectTable::CGdiObjectTable()
{
    m_stock[WHITE_BRUSH] = AddPermanent(CBrushObject{RGB(255, 255, 255)});
    m_stock[LTGRAY_BRUSH] = AddPermanent(CBrushObject{RGB(192, 192, 192)});
    m_stock[GRAY_BRUSH] = AddPermanent(CBrushObject{RGB(128, 128, 128)});
    m_stock[DKGRAY_BRUSH] = AddPermanent(CBrushObject{RGB(64, 64, 64)});
    m_stock[BLACK_BRUSH] = AddPermanent(CBrushObject{RGB(0, 0, 0)});
    // The hollow brush takes no system colour, hence -1.
    m_stock[NULL_BRUSH] = AddPermanent(CBrushObject{0, -1, true});
    m_stock[WHITE_PEN] = AddPermanent(CPenObject{PS_SOLID, 1, RGB(255, 255, 255)});
    m_stock[BLACK_PEN] = AddPermanent(CPenObject{PS_SOLID, 1, RGB(0, 0, 0)});
    m_stock[NULL_PEN] = AddPermanent(CPenObject{PS_NULL, 1, 0});
    // Three stock font indexes share one handle to the default font spec.
    const HGDIOBJ guiFont = AddPermanent(CFontObject{CFontSpec{}});
    m_stock[DEFAULT_GUI_FONT] = guiFont;
    m_stock[ANSI_VAR_FONT] = guiFont;
    m_stock[SYSTEM_FONT] = guiFont;
    for (int index = 0; index < CSystemColors::kCount; ++index)
        m_systemBrushes[index] = AddPermanent(CBrushObject{CSystemColors::Get(index), index, false});
}

HGDIOBJ CGdiObjectTable::AddPermanent(const CGdiObject& object)
{
    HGDIOBJ handle = Add(object);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_permanent[reinterpret_cast<std::uintptr_t>(handle)] = true;
    return handle;
}

HGDIOBJ CGdiObjectTable::Add(const CGdiObject& object)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const std::uintptr_t value = m_next;
    m_next += 4;
    m_objects.emplace(value, object);
    return reinterpret_cast<HGDIOBJ>(value);
}

std::optional<CGdiObject> CGdiObjectTable::Find(HGDIOBJ handle) const
{
    const auto value = reinterpret_cast<std::uintptr_t>(handle);
    // Values 1 to kCount become a brush of system colour value - 1, built anew on each call:
    // handle 6 gives colour 5. Delete finds no entry for such a handle and answers false.
    if (value > 0 && value <= static_cast<std::uintptr_t>(CSystemColors::kCount))
        return CGdiObject(CBrushObject{CSystemColors::Get(static_cast<int>(value) - 1), static_cast<int>(value) - 1});
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_objects.find(value);
    if (it == m_objects.end())
        return std::nullopt;
    return it->second;
}

bool CGdiObjectTable::Delete(HGDIOBJ handle)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto value = reinterpret_cast<std::uintptr_t>(handle);
    // A permanent handle answers true but stays in the table.
    if (m_permanent.count(value))
        return true;
    return m_objects.erase(value) != 0;
}

HGDIOBJ CGdiObjectTable::Stock(int index) const
{
    auto it = m_stock.find(index);
    return it == m_stock.end() ? nullptr : it->second;
}

HBRUSH CGdiObjectTable::SystemColorBrush(int index) const
{
    auto it = m_systemBrushes.find(index);
    return it == m_systemBrushes.end() ? nullptr : static_cast<HBRUSH>(it->second);
}

// These accessors give nothing both for an unknown handle and for one holding another kind of
// object.
std::optional<CPenObject> CGdiObjectTable::Pen(HGDIOBJ handle) const
{
    auto object = Find(handle);
    if (!object || !std::holds_alternative<CPenObject>(*object))
        return std::nullopt;
    return std::get<CPenObject>(*object);
}

std::optional<CBrushObject> CGdiObjectTable::Brush(HGDIOBJ handle) const
{
    auto object = Find(handle);
    if (!object || !std::holds_alternative<CBrushObject>(*object))
        return std::nullopt;
    return std::get<CBrushObject>(*object);
}

std::optional<CFontSpec> CGdiObjectTable::Font(HGDIOBJ handle) const
{
    auto object = Find(handle);
    if (!object || !std::holds_alternative<CFontObject>(*object))
        return std::nullopt;
    return std::get<CFontObject>(*object).spec;
}

std::shared_ptr<CBitmapSurface> CGdiObjectTable::Bitmap(HGDIOBJ handle) const
{
    auto object = Find(handle);
    if (!object || !std::holds_alternative<CBitmapObject>(*object))
        return nullptr;
    return std::get<CBitmapObject>(*object).surface;
}

std::optional<CIconObject> CGdiObjectTable::Icon(HGDIOBJ handle) const
{
    auto object = Find(handle);
    if (!object || !std::holds_alternative<CIconObject>(*object))
        return std::nullopt;
    return std::get<CIconObject>(*object);
}

} // namespace plat
