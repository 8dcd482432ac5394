#pragma once
// The observer manager's neighbours as doubles: a definition of a given ID
// and kind, an object observer's update face and the manager's callback
// face (both recording their calls in a CCallRecorder), and an object
// identity. The definition and the update face count their live objects,
// so that a test sees every reference given back.
#include "sdk/tests/SDKTestShells.h"
#include "testsupport/CallRecorder.h"

#include <string>

namespace sdktest {

// Live objects of class T, counted from construction to destruction.
template <typename T>
class CLiveCounted {
public:
    static long Live() { return s_live; }

protected:
    CLiveCounted() { ++s_live; }
    ~CLiveCounted() { --s_live; }

private:
    static inline long s_live = 0;
};

class CCountedDefinition final
    : public plat::CDispatchObject<CCountedDefinition, plat::CPlainRefCount, dtm::CInterfaceShell<ICDDDefinition>>,
      public CLiveCounted<CCountedDefinition> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CCountedDefinition, ICDDDefinition>();
    }

    HRESULT get_ID(LONG* result) override
    {
        *result = id;
        return S_OK;
    }
    HRESULT get_Kind(i_enumDDObjectKind* result) override
    {
        *result = kind;
        return S_OK;
    }

    LONG id = 0;
    i_enumDDObjectKind kind = i_ddoKVariableDef;
};

inline plat::CComPtr<CCountedDefinition> MakeDefinition(LONG id)
{
    plat::CComPtr<CCountedDefinition> definition = plat::CreateComObject<CCountedDefinition>();
    definition->id = id;
    return definition;
}

// Calls recorded as "Update(object)" and "Initialize(id, parent, manager,
// context)", an object given by its address as text ("null" for none).
class CRecordingObserverUpdate final
    : public plat::CDispatchObject<CRecordingObserverUpdate, plat::CPlainRefCount, ISDKObjectObserverUpdate>,
      public CLiveCounted<CRecordingObserverUpdate> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CRecordingObserverUpdate, ISDKObjectObserverUpdate>();
    }

    HRESULT Update(ICDDObject* object) override
    {
        calls.Record("Update", {ObjectText(object)}, {object});
        return S_OK;
    }
    HRESULT Initialize(ISDKDDObjectID* objectId, LONG parentHandle, ISDKObserverManagerCB* manager,
                       IDDContext* context) override
    {
        calls.Record("Initialize",
                     {ObjectText(objectId), std::to_string(parentHandle), ObjectText(manager), ObjectText(context)},
                     {objectId, manager, context});
        return S_OK;
    }

    static std::string ObjectText(const void* object) { return object ? "object" : "null"; }

    CCallRecorder calls;
};

// Calls recorded as "Attach(handle, access)" and so on.
class CRecordingObserverManagerCB final
    : public plat::CDispatchObject<CRecordingObserverManagerCB, plat::CPlainRefCount, ISDKObserverManagerCB> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CRecordingObserverManagerCB, ISDKObserverManagerCB>();
    }

    HRESULT Attach(LONG handle, i_enumDDAccessType access) override { return Record("Attach", handle, access); }
    HRESULT Enable(LONG handle, i_enumDDAccessType access) override { return Record("Enable", handle, access); }
    HRESULT Disable(LONG handle, i_enumDDAccessType access) override { return Record("Disable", handle, access); }
    HRESULT Detach(LONG handle, i_enumDDAccessType access) override { return Record("Detach", handle, access); }

    CCallRecorder calls;

private:
    HRESULT Record(std::string name, LONG handle, i_enumDDAccessType access)
    {
        calls.Record(std::move(name), {std::to_string(handle), std::to_string(access)});
        return S_OK;
    }
};

class CTestObjectID final : public plat::CDispatchObject<CTestObjectID, plat::CPlainRefCount, ISDKDDObjectID> {
public:
    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CTestObjectID, ISDKDDObjectID>();
    }

    HRESULT put_AccessType(LONG value) override
    {
        accessType = value;
        return S_OK;
    }
    HRESULT get_AccessType(LONG* result) override
    {
        *result = accessType;
        return S_OK;
    }
    HRESULT put_ID(LONG value) override
    {
        id = value;
        return S_OK;
    }
    HRESULT get_ID(LONG* result) override
    {
        *result = id;
        return S_OK;
    }

    LONG accessType = 0;
    LONG id = 0;
};

} // namespace sdktest
