/*
 * Answers each IDDInformation getter by asking the bound library context for its device
 * information at the moment of the call, so nothing is kept between calls. Bind stores the library
 * context once. Information() fetches the device information and throws when there is none. The
 * three Answer helpers check the out slot and then run the read inside dtm::Guarded. Two macros
 * generate the plain getters, and the getters that take a menu, attribute or entry name are
 * written out.
 */
#include "core/com/ComInformation.h"

#include "core/automation/AutomationConversions.h"
#include "core/automation/Wrapper.h"
#include "core/processing/LibraryContextInterface.h"

#include <stdexcept>

ComInformation::ComInformation() = default;

ComInformation::~ComInformation() = default;

HRESULT ComInformation::Bind(ILibraryContext* core, IDDContext* context)
{
    // When core is null, short-circuiting keeps TakeBinding from being called, so a refused call
    // does not use up the binding.
    if (!core || !TakeBinding(context))
        return E_FAIL;
    m_core = core;
    return S_OK;
}

IDeviceInformation& ComInformation::Information() const
{
    // Both an unbound object and a context with no loaded library throw here. The throw happens
    // inside the caller's Guarded lambda.
    IDeviceInformation* information = m_core ? m_core->getInformation() : nullptr;
    if (!information)
        throw std::logic_error("no device library is loaded");
    return *information;
}

template <typename T, typename Read>
HRESULT ComInformation::AnswerNumber(T* result, Read&& read) const
{
    // A null slot answers E_POINTER before the library context is touched.
    if (!result)
        return E_POINTER;
    return dtm::Guarded([&] {
        *result = static_cast<T>(read(Information()));
        return S_OK;
    });
}

template <typename Read>
HRESULT ComInformation::AnswerText(BSTR* result, Read&& read) const
{
    if (!result)
        return E_POINTER;
    return dtm::Guarded([&] {
        CStrPP text;
        read(Information(), text);
        // StoreText puts the converted text into the slot, and its HRESULT becomes the member's
        // answer.
        return StoreText(result, text);
    });
}

template <typename Read>
HRESULT ComInformation::AnswerTextOver(BSTR* result, Read&& read) const
{
    // Unlike AnswerText, a null slot answers E_FAIL here, and the new string is written straight
    // into the slot as TextToBSTR makes it.
    if (!result)
        return E_FAIL;
    return dtm::Guarded([&] {
        CStrPP text;
        read(Information(), text);
        *result = TextToBSTR(text);
        return S_OK;
    });
}

// Each use defines get_<Member>, which reads the device information method of the same name and
// casts the result to the interface's type, for example EDDType to i_enumBusType.
#define DTM_INFORMATION_NUMBER(Member, Type)                                                     \
    HRESULT ComInformation::get_##Member(Type* result)                                           \
    {                                                                                            \
        return AnswerNumber(result, [](IDeviceInformation& information) { return information.Member(); }); \
    }

// Each use defines a BSTR getter that lets the device information method of the same name fill a
// CStrPP, which AnswerText then stores.
#define DTM_INFORMATION_TEXT(Member)                                                             \
    HRESULT ComInformation::get_##Member(BSTR* result)                                           \
    {                                                                                            \
        return AnswerText(result, [](IDeviceInformation& information, CStrPP& text) { information.Member(text); }); \
    }

DTM_INFORMATION_NUMBER(EDDType, i_enumBusType)
DTM_INFORMATION_NUMBER(ManufacturerID, LONG)
DTM_INFORMATION_NUMBER(ManufacturerIconID, LONG)
DTM_INFORMATION_NUMBER(ManufacturerLogoID, LONG)
DTM_INFORMATION_TEXT(ManufacturerName)
DTM_INFORMATION_NUMBER(DeviceID, LONG)
DTM_INFORMATION_NUMBER(DeviceIconID, LONG)
DTM_INFORMATION_NUMBER(DeviceIconImage, LONG)
DTM_INFORMATION_TEXT(DeviceName)
DTM_INFORMATION_TEXT(DeviceDescription)
DTM_INFORMATION_NUMBER(DeviceVersion, LONG)
DTM_INFORMATION_TEXT(ExternalHelpFile)
DTM_INFORMATION_TEXT(AdditionalMenuEntryList)
DTM_INFORMATION_TEXT(DataPath)
DTM_INFORMATION_TEXT(ServerName)
DTM_INFORMATION_TEXT(CompilerVersion)
DTM_INFORMATION_TEXT(ProductVersion)
DTM_INFORMATION_TEXT(DDLVersion)
DTM_INFORMATION_TEXT(CompilationTime)
DTM_INFORMATION_TEXT(TechnicalDescription)

#undef DTM_INFORMATION_NUMBER
#undef DTM_INFORMATION_TEXT

HRESULT ComInformation::get_StandardMenuEntry(i_enumStandardMenu menuId, BSTR* result)
{
    return AnswerTextOver(result, [menuId](IDeviceInformation& information, CStrPP& text) {
        information.StandardMenuEntry(menuId, text);
    });
}

HRESULT ComInformation::get_AdditionalMenuEntry(BSTR name, BSTR* result)
{
    if (!result)
        return E_POINTER;
    return dtm::Guarded([&] {
        // The name is converted inside the outer Guarded. entryName lives until the inner
        // AnswerText has returned; that inner call repeats the slot check and guards its own read.
        const CStrPP entryName = BSTRToText(name);
        return AnswerText(result, [&](IDeviceInformation& information, CStrPP& text) {
            information.AdditionalMenuEntry(entryName, text);
        });
    });
}

HRESULT ComInformation::get_StandardAttributeName(i_enumStandardAttributeName nameId, BSTR* result)
{
    return AnswerTextOver(result, [nameId](IDeviceInformation& information, CStrPP& text) {
        information.StandardAttributeName(nameId, text);
    });
}
