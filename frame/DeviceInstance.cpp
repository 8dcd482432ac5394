/*
 * Wraps one core device session for the console frame. The constructor hands the session the
 * addresses of the console GUI, tracer and error handler, which are built before it, and then
 * loads the device library. The other methods look up description objects, read a store's copy of
 * an object, and copy an online object into the offline data set.
 */
#include "frame/DeviceInstance.h"

#include "core/model/DDObject.h"
#include "core/processing/ObjectLock.h"
#include "frame/ConsoleText.h"

#include <stdexcept>

CDeviceInstance::CDeviceInstance(const CStrPP& deviceLibrary, ICoreCommunication* communication,
                                 std::ostream& out, bool verbose)
    : m_gui(out),
      m_tracer(out, verbose),
      m_errors(out),
      m_session({.gui = &m_gui, .tracer = &m_tracer, .errorHandler = &m_errors, .communication = communication})
{
    // Loading here means a library that fails to load makes the constructor throw, so no instance
    // exists without a loaded library.
    m_session.LoadDeviceLibrary(deviceLibrary);
}

bool CDeviceInstance::GoOnline()
{
    return m_session.GoOnline();
}

CDDDefinition CDeviceInstance::Definition(const CStrPP& name)
{
    const std::unique_ptr<CDDDefinition> definition = m_session.FindDefinition(name);
    if (!definition)
        throw std::runtime_error("the device description has no object \"" + ConsoleText(name) + "\"");
    // The caller gets its own copy of the definition; the session's allocation is freed when
    // `definition` goes out of scope.
    return *definition;
}

std::unique_ptr<CDDObject> CDeviceInstance::StoredObject(i_enumDDAccessType access, const CDDDefinition& definition)
{
    return m_session.Store(access).ReadObject(definition);
}

void CDeviceInstance::TakeIntoDataSet(const CDDDefinition& definition)
{
    const std::unique_ptr<CDDObject> online = Model().getObject(i_ddmaTOnline, definition);
    // The offline object is locked before the write; the lock is held until the function returns.
    const std::unique_ptr<CObjectLock> lock = m_session.Offline().LockObject(definition);
    // Both are required: the online store may lack a value for the object, or the offline store
    // may refuse the lock.
    if (!online || !lock)
        throw std::runtime_error("\"" + ConsoleText(definition.getName()) + "\" cannot be taken into the data set");
    Model().WriteObjectToStore(m_session.Offline(), *lock, *online);
}
