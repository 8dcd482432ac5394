#pragma once
// CDtmCore: the core of one DTM instance as the frame reads it, through the
// automation faces of the core context the DTM hands out
// (IContextProvider::ContextObject): the processing model reads menus,
// values and methods, the status objects hold the online values and the
// offline data set, the information object names the device and its
// standard menus. The frame keeps the context while it uses the core.
#include "core/com/ContextInterfaces.h"
#include "core/processing/CoreEnumerations.h"
#include "core/values/StrPP.h"
#include "platform/com/ComPtr.h"

#include <string>

// Throws std::runtime_error naming `what` when an automation member failed.
void CheckFace(HRESULT result, const char* what);

// The object an automation member gave; throws as CheckFace when the member
// failed or gave none.
template <typename Face>
Face& GivenFace(HRESULT result, const plat::CComPtr<Face>& object, const char* what)
{
    CheckFace(SUCCEEDED(result) && !object ? E_POINTER : result, what);
    return *object;
}

class CDtmCore {
public:
    // Throws std::runtime_error when the DTM gives no core context with a
    // device library loaded.
    explicit CDtmCore(IUnknown* dtm);

    IDDProcessingModel& Faces() const { return *m_faces; }
    IDDInformation& Information() const { return *m_information; }
    plat::CComPtr<IDDStatus> Status(i_enumDDAccessType access) const;
    // The automation face of the description object of that name; null
    // when the description lacks it.
    plat::CComPtr<ICDDDefinition> FindDefinition(const CStrPP& name) const;
    // The automation face of the description object of that name; throws
    // std::runtime_error naming the object when the description lacks it.
    plat::CComPtr<ICDDDefinition> DefinitionFace(const CStrPP& name) const;
    // The description object of a standard menu; throws std::runtime_error
    // naming the menu when the device library names none.
    plat::CComPtr<ICDDDefinition> StandardMenu(i_enumStandardMenu menu, const char* what) const;
    // "device, manufacturer" as the device library names them.
    std::string DeviceName() const;
    // The language the core's multi-language texts are shown in.
    CStrPP Language() const;
    // The address of the native context (IDDContextPointer), by which the
    // core is known while it lives; 0 when the context gives none.
    LONG_PTR ContextAddress() const;

private:
    std::string InformationText(HRESULT (IDDInformation::*member)(BSTR*), const char* what) const;

    plat::CComPtr<IDDContext> m_context;
    plat::CComPtr<IDDProcessingModel> m_faces;
    plat::CComPtr<IDDInformation> m_information;
};
