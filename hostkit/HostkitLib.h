/*
 * Declares the HOSTKITLib type library as X-macro member lists, one per interface.
 * DTM_DECLARE_INTERFACE expands each list into the interface with its IID, and
 * DTM_DECLARE_DISPATCH declares its dispatch support, which HostkitLib.cpp defines from the same
 * list. Each X entry gives the kind (GET, PUT, PUTREF or CALL), the member name, the dispatch id
 * and the parameters; a property's getter and setters share one id. Adding or changing a member
 * therefore means editing only its list. The library id and the four class ids at the end are what
 * the server module registers for the creatable classes.
 */
#pragma once
// The type library HOSTKITLib: the interfaces of the host support objects,
// the four interfaces that the host and the panel host implement and use
// across deliverables, and the identifiers of the four creatable classes.
// Every interface is one member list (platform/joinery/InterfaceDeclaration.h).
#include "core/com/CommunicationInterfaces.h"
#include "core/com/ContextInterfaces.h"
#include "platform/com/Stream.h"
#include "platform/fdt/Fdt.h"
#include "platform/joinery/InterfaceDeclaration.h"

// The three Item accessors share id 0x60030000 and differ only by kind, and every key is a
// VARIANT. Add's key is optional. NewEnum uses DISPID_NEWENUM, the standard automation id for
// enumeration.
#define IVariantCollection_MEMBERS(X)                                                                                  \
    X(GET, Item, 0x60030000, (const VARIANT* key, VARIANT* result))                                                    \
    X(PUTREF, Item, 0x60030000, (const VARIANT* key, const VARIANT* value))                                            \
    X(PUT, Item, 0x60030000, (const VARIANT* key, const VARIANT* value))                                               \
    X(GET, Count, 0x60030001, (LONG * result))                                                                         \
    X(GET, NewEnum, DISPID_NEWENUM, (IUnknown * *result))                                                              \
    X(CALL, Add, 1, (const VARIANT* value, joinery::COptionalVariant key))                                             \
    X(CALL, Remove, 2, (const VARIANT* key))                                                                           \
    X(CALL, RemoveAll, 3, ())                                                                                          \
    X(CALL, Exists, 4, (const VARIANT* key, VARIANT_BOOL* result))

// Same shape as the variant collection, but the items are IFdtChannel pointers, and Item can be
// set only by reference, with no plain PUT.
#define IChannelCollection_MEMBERS(X)                                                                                  \
    X(GET, Item, 0x60030000, (const VARIANT* key, IFdtChannel** result))                                               \
    X(PUTREF, Item, 0x60030000, (const VARIANT* key, IFdtChannel* channel))                                            \
    X(GET, Count, 0x60030001, (LONG * result))                                                                         \
    X(GET, NewEnum, DISPID_NEWENUM, (IUnknown * *result))                                                              \
    X(CALL, Add, 1, (IFdtChannel * channel, joinery::COptionalVariant key))                                            \
    X(CALL, Remove, 2, (const VARIANT* key))                                                                           \
    X(CALL, RemoveAll, 3, ())                                                                                          \
    X(CALL, Exists, 4, (const VARIANT* key, VARIANT_BOOL* result))

// Through IDispatch, Read's buffer is the call's result (its only output).
#define IVBIStream_MEMBERS(X)                                                                                          \
    X(CALL, Read, 1, (IStream * ip, VARIANT * buffer))                                                                 \
    X(CALL, Write, 2, (IStream * ip, VARIANT buffer))

// Initialize must succeed before the two document calls, which read the bound core. Access is the
// store selector passed on as a LONG.
#define IKVXPBXMLProcessor_MEMBERS(X)                                                                                  \
    X(CALL, Initialize, 1, (IDDContext * pContext, BSTR FileName, BSTR LanguageID))                                    \
    X(CALL, GetParameters, 2, (BSTR parameterPath, BSTR * parameters))                                                 \
    X(CALL, GetDocumentation, 3, (LONG Access, BSTR MenuName, BSTR * Documentation))

// All five properties are read-only, with ids counting down from 0x68030004 to 0x68030000.
#define IFdtModelProvider_MEMBERS(X)                                                                                   \
    X(GET, systemTag, 0x68030004, (BSTR * result))                                                                     \
    X(GET, ParentContainer, 0x68030003, (IFdtContainer * *result))                                                     \
    X(GET, ParentComm, 0x68030002, (IFdtCommunication * *result))                                                      \
    X(GET, SchemaPath, 0x68030001, (BSTR * result))                                                                    \
    X(GET, PrivateDialogsEnabled, 0x68030000, (VARIANT_BOOL * result))

// The communication and container properties can be set by reference. IsConnecting, the callback
// and the context can only be read.
#define IFDTCommWrapper_MEMBERS(X)                                                                                     \
    X(GET, FDTCommunication, 0x68030005, (IFdtCommunication * *result))                                                \
    X(PUTREF, FDTCommunication, 0x68030005, (IFdtCommunication * value))                                               \
    X(GET, FDTContainer, 0x68030004, (IFdtContainer * *result))                                                        \
    X(PUTREF, FDTContainer, 0x68030004, (IFdtContainer * value))                                                       \
    X(GET, IsConnecting, 0x68030003, (VARIANT_BOOL * result))                                                          \
    X(GET, KVXCommunicationCallBack, 0x68030006, (IDDCommunicationCallBack * *result))                                 \
    X(GET, KVXContext, 0x68030007, (IDDContext * *result))

// Initialize hands over a model provider. Both properties are read-only, and PrivateDialogsEnabled
// uses the same id, 0x68030000, as in IFdtModelProvider.
#define IFdtDialogProvider_MEMBERS(X)                                                                                  \
    X(CALL, Initialize, 0x60030002, (IFdtModelProvider * modelProvider))                                               \
    X(GET, ModelProvider, 0x68030001, (IFdtModelProvider * *result))                                                   \
    X(GET, PrivateDialogsEnabled, 0x68030000, (VARIANT_BOOL * result))

// Each of the three properties has a GET and a PUT on one id, with no PUTREF, even for the
// dialog-provider pointer.
#define IFdtModalMessage_MEMBERS(X)                                                                                    \
    X(GET, DTMTitle, 0x68030002, (BSTR * result))                                                                      \
    X(PUT, DTMTitle, 0x68030002, (BSTR value))                                                                         \
    X(GET, FdtDialogProvider, 0x68030001, (IFdtDialogProvider * *result))                                              \
    X(PUT, FdtDialogProvider, 0x68030001, (IFdtDialogProvider * value))                                                \
    X(GET, TopmostWindow, 0x68030000, (VARIANT_BOOL * result))                                                         \
    X(PUT, TopmostWindow, 0x68030000, (VARIANT_BOOL value))

// The string is the interface's IID, by which COM clients identify the interface. It must stay
// unique to this interface and its member list.
DTM_DECLARE_INTERFACE(IVariantCollection, IDispatch, "89793D51-111B-40EF-B72B-31E0144D5F58", IVariantCollection_MEMBERS)
DTM_DECLARE_INTERFACE(IChannelCollection, IDispatch, "B3C23995-9685-464B-B694-1B0044018286", IChannelCollection_MEMBERS)
DTM_DECLARE_INTERFACE(IVBIStream, IDispatch, "DAB5BA1E-ACAF-4CAB-8BB6-517E6168C349", IVBIStream_MEMBERS)
DTM_DECLARE_INTERFACE(IKVXPBXMLProcessor, IDispatch, "BD2C4F5A-D18F-465D-BE84-701BFD7FD606", IKVXPBXMLProcessor_MEMBERS)
DTM_DECLARE_INTERFACE(IFdtModelProvider, IDispatch, "13E85419-EF53-47A5-8913-9743E3507EA3", IFdtModelProvider_MEMBERS)
DTM_DECLARE_INTERFACE(IFDTCommWrapper, IDispatch, "CB36D1C2-561C-4E7D-83E3-136CDC2CBA0B", IFDTCommWrapper_MEMBERS)
DTM_DECLARE_INTERFACE(IFdtDialogProvider, IDispatch, "80F37A1D-C08D-4E15-9EB4-3557C9C2B5AF", IFdtDialogProvider_MEMBERS)
DTM_DECLARE_INTERFACE(IFdtModalMessage, IDispatch, "737D74B4-50DD-4BF4-A443-C08B5168DE37", IFdtModalMessage_MEMBERS)

DTM_DECLARE_DISPATCH(IVariantCollection, IDispatch, IVariantCollection_MEMBERS)
DTM_DECLARE_DISPATCH(IChannelCollection, IDispatch, IChannelCollection_MEMBERS)
DTM_DECLARE_DISPATCH(IVBIStream, IDispatch, IVBIStream_MEMBERS)
DTM_DECLARE_DISPATCH(IKVXPBXMLProcessor, IDispatch, IKVXPBXMLProcessor_MEMBERS)
DTM_DECLARE_DISPATCH(IFdtModelProvider, IDispatch, IFdtModelProvider_MEMBERS)
DTM_DECLARE_DISPATCH(IFDTCommWrapper, IDispatch, IFDTCommWrapper_MEMBERS)
DTM_DECLARE_DISPATCH(IFdtDialogProvider, IDispatch, IFdtDialogProvider_MEMBERS)
DTM_DECLARE_DISPATCH(IFdtModalMessage, IDispatch, IFdtModalMessage_MEMBERS)

namespace hostkit {

// Version 1.0.
constexpr GUID LIBID_HOSTKITLib = plat::MakeGuid("6B373480-1D67-4A41-94EB-FD42247F0F05");

// These class ids are registered by the server module through HostkitClass, each with its own
// creation function.
constexpr CLSID CLSID_VariantCollection = plat::MakeGuid("53BC1CC7-7425-416A-ACD0-04BBE7375085");
constexpr CLSID CLSID_ChannelCollection = plat::MakeGuid("8DCF47F0-3DA9-4E5B-96DE-48355FC4C746");
constexpr CLSID CLSID_VBIStream = plat::MakeGuid("B098B052-EDF0-4514-A13D-5D0D27129FB3");
constexpr CLSID CLSID_KVXPBXMLProcessor = plat::MakeGuid("B1067DED-6DCC-4BF7-8576-DD3D6C4C2180");

} // namespace hostkit
