#pragma once
// IDataStore: the run-time copies of every description object for one access
// mode: the online store (the device, access 0) and the offline store (the
// data set, access 1). Every user reaches a store through the library
// context's getDataStore; some call its operations by position, so their
// order is binding.
#include <memory>

class ILibraryContext;

class IDataStore {
public:
    virtual ~IDataStore() = default;

    // Component protocol. QueryDisconnect agrees while no object is locked.
    virtual void Initialize(ILibraryContext* context) = 0;
    virtual bool QueryDisconnect() = 0;
    virtual void Disconnect() = 0;
};

// The two stores of a context, made with their access mode set.
std::unique_ptr<IDataStore> NewOnlineDataStore();
std::unique_ptr<IDataStore> NewOfflineDataStore();
