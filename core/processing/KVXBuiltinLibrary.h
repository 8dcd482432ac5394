#pragma once
// IKVXBuiltinLibrary: the builtin function library through which one running
// device-description method reaches the system. Compiled device methods call
// its operations by their position, so the order of the declarations is
// binding. The library context hands out a new one per method run
// (ILibraryContext::getBuiltinLibrary); the caller binds it with Initialize
// and deletes it when the method has ended.
#include "core/processing/CoreEnumerations.h"

class CDDDefinition;
class CDDObject;
class ILibraryContext;

class IKVXBuiltinLibrary {
public:
    virtual ~IKVXBuiltinLibrary() = default;

    // Component protocol. Initialize binds the library to one method run:
    // the access mode, the context, the running method's definition and the
    // object the method runs on (may be null).
    virtual void Initialize(i_enumDDAccessType access, ILibraryContext* context, const CDDDefinition& method,
                            CDDObject* object) = 0;
    // Always true, even while a method runs.
    virtual bool QueryDisconnect() = 0;
    virtual void Disconnect() = 0;
};

// The core's factory of builtin libraries, exported by name from the core
// module: a new library in its initial state, owned by the caller.
using BuiltinLibraryFactory = IKVXBuiltinLibrary* (*)();
inline constexpr const char* kBuiltinLibraryFactoryName = "GetBuiltinLibrary";
