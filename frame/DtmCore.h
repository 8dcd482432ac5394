#pragma once
// CDtmCore: the core of one DTM instance as the frame reads it. The DTM
// hands out its core context (IContextProvider::ContextObject); in the
// same process the context gives its native core (IDDContextPointer), whose
// processing model reads menus, values and methods and whose stores hold
// the online values and the offline data set. The frame keeps the context
// while it uses the core.
#include "core/com/ContextInterfaces.h"
#include "core/model/DDDefinition.h"
#include "core/processing/CoreEnumerations.h"
#include "platform/com/ComPtr.h"

#include <memory>
#include <string>

class CDDObject;
class CProcessingModel;
class IDeviceInformation;
class ILibraryContext;

// Throws std::runtime_error naming `what` when an automation member failed.
void CheckFace(HRESULT result, const char* what);

class CDtmCore {
public:
    // Throws std::runtime_error when the DTM gives no live core.
    explicit CDtmCore(IUnknown* dtm);

    // The definition of the description object of that name; throws
    // std::runtime_error naming the object when the description lacks it.
    CDDDefinition Definition(const CStrPP& name) const;
    // The store's copy of the object, or null.
    std::unique_ptr<CDDObject> StoredObject(i_enumDDAccessType access, const CDDDefinition& definition) const;
    // "device, manufacturer" as the device library names them.
    std::string DeviceName() const;

    // The automation faces the context hands out.
    IDDProcessingModel& Faces() const { return *m_faces; }
    plat::CComPtr<IDDStatus> Status(i_enumDDAccessType access) const;
    // The automation face of the description object of that name; throws
    // std::runtime_error naming the object when the description lacks it.
    plat::CComPtr<ICDDDefinition> DefinitionFace(const CStrPP& name) const;

    CProcessingModel& Model() const { return *m_model; }
    IDeviceInformation& Information() const;
    const CStrPP& Language() const;
    IDDContext* Context() const { return m_context.Get(); }

private:
    plat::CComPtr<IDDContext> m_context;
    plat::CComPtr<IDDProcessingModel> m_faces;
    ILibraryContext* m_core = nullptr;
    CProcessingModel* m_model = nullptr;
};
