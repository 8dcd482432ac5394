/*
 * Maps a variable type code to the class name of the display control that shows it and returns
 * that name in a new BSTR. ClassEntry registers the converter under its ProgID and a ".1"
 * versioned ProgID.
 */
#include "platform/outside/typeconverter/QVTypeConverter.h"

#include "platform/com/Bstr.h"
#include "platform/com/ClassFactory.h"

const plat::CDispatchTable& CQVTypeConverter::DispatchTable()
{
    return joinery::DispatchTableOf<CQVTypeConverter, ITypeConverter>();
}

plat::SClassEntry CQVTypeConverter::ClassEntry()
{
    const std::u16string name(kQVTypeConverterProgId);
    return {.clsid = CLSID_QVTypeConverter,
            .progId = name,
            .versionedProgId = name + u".1",
            .description = u"X27DTM.QVTypeConverter Class",
            .create = &plat::CreateInstanceOf<CQVTypeConverter>};
}

std::u16string_view CQVTypeConverter::ControlProgIdOf(LONG variableTypeCode)
{
    // The range check comes first, so 12 to 19 never reach the switch; for example, 15 gives the
    // enumeration display.
    if (variableTypeCode >= 12 && variableTypeCode <= 19)
        return u"X27Gui.EnumDisplayCtrl";
    switch (variableTypeCode) {
    case 28:
    case 30:
        return u"X27Gui.ButtonDisplayCtrl";
    case 29:
        return u"X27Gui.ImageCtrl";
    case 31:
    case 32:
        // Codes 31 and 32 give an empty name, not a failure, and GetControlProgID still returns
        // S_OK.
        return u"";
    default:
        return u"X27Gui.StaticDisplayCtrl";
    }
}

// The access parameter is unnamed and not read.
HRESULT CQVTypeConverter::GetControlProgID(LONG variableTypeCode, LONG, BSTR* progId)
{
    if (!progId)
        return E_POINTER;
    *progId = plat::CBstr(ControlProgIdOf(variableTypeCode)).Detach();
    return S_OK;
}
