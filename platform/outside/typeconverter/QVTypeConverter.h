#pragma once
// CQVTypeConverter ("X27Gui.QVTypeConverter"): our runnable stand-in for the
// outside type converter, which names the display control class that shows
// an item of a variable type code. Enumerations (12 to 19) get the
// enumeration display, commands (28, 30) the button display, pictures (29)
// the image control, the layout marks (31, 32) no control at all, and every
// other code the static display. The access is not looked at.
#include "platform/com/ClassEntry.h"
#include "platform/com/ComObject.h"
#include "platform/outside/lensroot/TypeConverter.h"

#include <string_view>

inline constexpr CLSID CLSID_QVTypeConverter = plat::MakeGuid("6A0C3E52-7F1D-4B8E-9C25-3D41B7E90A16");
inline constexpr std::u16string_view kQVTypeConverterProgId = u"X27Gui.QVTypeConverter";

class CQVTypeConverter final
    : public plat::CDispatchObject<CQVTypeConverter, plat::CPlainRefCount, ITypeConverter> {
public:
    static const plat::CDispatchTable& DispatchTable();
    static plat::SClassEntry ClassEntry();
    // The class name for a variable type code; empty for a layout mark.
    static std::u16string_view ControlProgIdOf(LONG variableTypeCode);

    HRESULT GetControlProgID(LONG variableTypeCode, LONG access, BSTR* progId) override;
};
