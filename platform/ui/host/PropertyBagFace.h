#pragma once
// A control's view of its container's property bag: plain values with
// defaults (a value equal to its default is not written, a missing one
// reads as its default), and the entries that need a form of our own:
// OLE colours as 32-bit numbers, fonts as one text
// "<points>;<weight>;<flags>;<face>" (flags: "i", "u", "s" or "-" for
// italic, underline and strike-through; the face last, so it may hold any
// character), and pictures as the bytes of a BMP file (a bitmap) or an
// icon file (an icon).
#include "platform/com/PropertyBag.h"
#include "platform/ui/FontSpec.h"
#include "platform/ui/host/ControlInterfaces.h"

#include <optional>
#include <string>

struct IPictureDisp;

namespace plat {

class CPropertyBagFace {
public:
    explicit CPropertyBagFace(IPropertyBag* bag) : m_bag(bag) { }

    // Failures (a stored value that does not convert) are the bag's, with error information.
    HRESULT Read(const char16_t* name, const VARIANT& defaultValue, VARIANT* value) const;
    HRESULT Write(const char16_t* name, const VARIANT& value, const VARIANT& defaultValue) const;

    HRESULT ReadColor(const char16_t* name, OLE_COLOR defaultColor, OLE_COLOR* color) const;
    HRESULT WriteColor(const char16_t* name, OLE_COLOR color, OLE_COLOR defaultColor) const;

    // 380 for a text that is not a font of this form.
    HRESULT ReadFont(const char16_t* name, const CFontSpec& defaultFont, CFontSpec* font) const;
    HRESULT WriteFont(const char16_t* name, const CFontSpec& font, const CFontSpec& defaultFont) const;
    static std::u16string FontText(const CFontSpec& font);
    static std::optional<CFontSpec> FontFromText(std::u16string_view text);

    // A missing entry gives the empty picture; 481 for bytes that are no BMP or icon file.
    HRESULT ReadPicture(const char16_t* name, IPictureDisp** picture) const;
    // The empty picture (or none) is not written; 481 for a picture that is neither bitmap nor icon.
    HRESULT WritePicture(const char16_t* name, IPictureDisp* picture) const;

private:
    IPropertyBag* m_bag;
};

} // namespace plat
