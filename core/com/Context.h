#pragma once
// CContext ("Devlore.Context"): the automation object that owns the run-time
// context of one device instance. The host makes one per device instance,
// calls Init with the device name, then InitProcessingModel, and from then
// on reaches every service of the core through it. Three faces:
//
// - IDDContext: Init builds the library context (the core) with its
//   components, which this object owns: the communication adaptor, the error
//   handler, the offline and online stores and the processing model; then
//   the tracer, the GUI dispatcher and the optional SDK manager
//   ("Sidecar.SDKManager"); last it loads the device library. Every read of
//   TypesFactory, ProcessingModel, ErrorHandler, Information, Status and
//   Communication makes a new object that holds a counted reference on this
//   Context (so the core stays while the object lives); the Context keeps
//   none of them. Every member answers E_FAIL before Init and for an
//   exception.
// - IDDContextMarshal: which IDDContext a client of a thread is to use, by
//   the registry value "MarshalMode" (SOFTWARE\Kavex\EDD, read once; 1 when
//   missing): 1 this Context for every thread; 2 the GUI marshaler the
//   thread advised, else none; any other value this Context for its own
//   thread, the advised marshaler or none for the others. Advise records one
//   marshaler per thread (the first stays) and registers each advised
//   marshaler's IDDGUIMarshal face with the GUI dispatcher.
// - IDDContextPointer: the core's address for the host support objects of
//   the same process, which check it with LiveLibraryContext.
//
// The GUI dispatcher holds the Context from Init until Disconnect, so a
// host disconnects a Context before releasing it. Destruction releases the
// SDK manager, disconnects the core and deletes its components and then the
// core, lets go of the GUI dispatcher, closes the object registry (which
// lives on while wrappers hold objects in it) and releases the tracer and
// the advised marshalers.
#include "core/com/ContextInterfaces.h"
#include "platform/com/ClassEntry.h"
#include "platform/com/DispatchTable.h"
#include "platform/com/RefCount.h"
#include "platform/joinery/SecondDispatch.h"

#include <cstdint>
#include <map>
#include <memory>

class CCommunicationAdaptor;
class CObjectRegistry;
class CTraceConnector;
class ComGUI;
class IDataStore;
class IErrorHandler;
class ILibraryContext;
class IProcessingModel;

class CContext final : public plat::CDispatchObject<CContext, plat::CPlainRefCount, IDDContext>,
                       public joinery::CSecondDispatch<CContext, IDDContextMarshal>,
                       public joinery::CSecondDispatch<CContext, IDDContextPointer> {
    using CObject = plat::CDispatchObject<CContext, plat::CPlainRefCount, IDDContext>;

public:
    static constexpr const char* kSettingsKey = "SOFTWARE\\Kavex\\EDD";
    static constexpr const char* kMarshalModeValue = "MarshalMode";
    static constexpr std::uint32_t kDefaultMarshalMode = 1;
    static constexpr std::uint32_t kAlwaysMarshalMode = 2;
    static constexpr const char16_t* kSDKManagerClassName = u"Sidecar.SDKManager";

    static const plat::CDispatchTable& DispatchTable();

    // Reads MarshalMode and takes the calling thread as the Context's own.
    CContext();
    ~CContext() override;

    HRESULT QueryInterface(REFIID iid, void** object) override { return CObject::QueryInterface(iid, object); }
    ULONG AddRef() override { return CObject::AddRef(); }
    ULONG Release() override { return CObject::Release(); }

    // IDDContext. A second Init answers E_FAIL and changes nothing; a device
    // library that cannot be loaded gives E_FAIL with the components made
    // so far kept.
    HRESULT Init(BSTR deviceName) override;
    HRESULT InitProcessingModel() override;
    HRESULT QueryDisconnect(VARIANT_BOOL* result) override;
    HRESULT Disconnect() override;
    HRESULT SetMainCommunicationObject(IDDCommunication* communication) override;
    HRESULT get_TypesFactory(IKVXPBTypesFactory** result) override;
    HRESULT get_ProcessingModel(IDDProcessingModel** result) override;
    HRESULT get_DDDTMGUI(IDDGUI** result) override;
    HRESULT get_ErrorHandler(IDDError** result) override;
    HRESULT get_Information(IDDInformation** result) override;
    // Mode 0 the online store, any other value the offline one.
    HRESULT get_Status(i_enumDDAccessType mode, IDDStatus** result) override;
    HRESULT get_Tracer(IDDTracer** result) override;
    HRESULT get_Communication(IDDCommunication** result) override;
    HRESULT put_LanguageIdentifier(BSTR value) override;
    HRESULT get_LanguageIdentifier(BSTR* result) override;
    // Null with S_OK when no SDK manager could be made.
    HRESULT get_SDKManager(ISDK2StdCode** result) override;

    // IDDContextMarshal
    HRESULT Request(LONG threadId, IDDContext** result) override;
    HRESULT Advise(LONG threadId, IDDContext* marshaler, LONG* adviseId) override;
    HRESULT Unadvise(LONG threadId, LONG adviseId) override;

    // IDDContextPointer: 0 before Init.
    HRESULT GetContextPtr(LONG_PTR* address) override;

    std::uint32_t MarshalMode() const { return m_marshalMode; }

private:
    void* FindInterface(REFIID iid) override;
    void FinalRelease() override;

    // Runs a member's body once the core exists: E_FAIL before Init and for
    // an exception.
    template <typename Body>
    HRESULT WithCore(Body&& body);
    // As WithCore, with E_POINTER for a null result slot after the core's
    // E_FAIL.
    template <typename T, typename Body>
    HRESULT WithCoreInto(T* result, Body&& body);
    // A getter of an object: the body answers it through its own slot,
    // which reaches the caller's only on success.
    template <typename I, typename Body>
    HRESULT Answer(I** result, Body&& body);

    void BuildCore(BSTR deviceName);
    void CreateComponents();
    void ConnectTracer();
    void ConnectGUI();
    void CreateSDKManager();
    void DestroyCore();
    // The GUI dispatcher's management face; null before Init.
    plat::CComPtr<IDDGUIManage> GUIManage() const;

    plat::CComPtr<ISDK2StdCode> m_sdkManager;
    std::unique_ptr<ILibraryContext> m_core;
    std::unique_ptr<CCommunicationAdaptor> m_adaptor;
    std::unique_ptr<IErrorHandler> m_errorHandler;
    std::unique_ptr<IDataStore> m_offlineStore;
    std::unique_ptr<IDataStore> m_onlineStore;
    std::unique_ptr<IProcessingModel> m_processingModel;
    // Closed, not deleted, when the Context goes (wrappers may outlive it).
    CObjectRegistry* m_registry;
    plat::CComPtr<ComGUI> m_gui;
    plat::CComPtr<CTraceConnector> m_tracer;
    std::map<LONG, plat::CComPtr<IDDContext>> m_marshalers;
    std::uint32_t m_marshalMode;
    std::uint32_t m_threadId;
};

// The library context at `address` when it is the core of a live Context
// (what IDDContextPointer::GetContextPtr answers); null for any other
// address, 0 included.
ILibraryContext* LiveLibraryContext(LONG_PTR address);

// The class-table entry of "Devlore.Context".
const plat::SClassEntry& ContextClassEntry();
