#pragma once
// The core's automation classes not implemented yet: each is listed in
// DTM_OBJECT_SHELLS with the interfaces it serves, in the order of its
// faces, and is made as a dtm::CObjectShell, whose members all answer
// E_NOTIMPL (the faces are dtm::CInterfaceShell, the mark of a class not
// implemented yet). A class that gets its members leaves the list and is
// made by a class of its own; ObjectShellNames() tells which are left.
// Native faces (ICoreGUI, the adaptor's ICoreCommunication) come with the
// classes themselves.
#include "core/com/ContextInterfaces.h"
#include "core/com/ObjectShellNames.h"
#include "platform/com/DispatchTable.h"
#include "platform/com/RefCount.h"

#include <concepts>
#include <string>
#include <type_traits>
#include <vector>

// X(Class, interfaces...)
#define DTM_OBJECT_SHELLS(X) \
    X(DDGUIMarshaler, IDDGUIMarshalManage, IDDGUIMarshal, IDDContext, IDDProcessingModel) \

// The shell of every interface that a listed class serves.
DTM_DECLARE_SHELL(IDDContext, IDDContext_MEMBERS)
DTM_DECLARE_SHELL(IDDCommunication, IDDCommunication_MEMBERS)
DTM_DECLARE_SHELL(IDDCommunicationCallBack, IDDCommunicationCallBack_MEMBERS)
DTM_DECLARE_SHELL(IDDCommunicationManage, IDDCommunicationManage_MEMBERS)
DTM_DECLARE_SHELL(IDDCommunicationMarshal, IDDCommunicationMarshal_MEMBERS)
DTM_DECLARE_SHELL(IEDDCommSilmulatorCallBack, IEDDCommSilmulatorCallBack_MEMBERS)
DTM_DECLARE_SHELL(IDDProcessingModel, IDDProcessingModel_MEMBERS)
DTM_DECLARE_SHELL(IDDProcessingModelMarshal, IDDProcessingModelMarshal_MEMBERS)
DTM_DECLARE_SHELL(IDDGUI, IDDGUI_MEMBERS)
DTM_DECLARE_SHELL(IDDGUIMarshal, IDDGUIMarshal_MEMBERS)
DTM_DECLARE_SHELL(IDDGUIMarshalManage, IDDGUIMarshalManage_MEMBERS)

namespace dtm {

namespace detail {

// The first interface of the list that derives from IDispatch: the one
// whose dispatch table the object serves.
template <typename... Interfaces>
struct SFirstDual;

template <typename First, typename... Rest>
struct SFirstDual<First, Rest...> {
    using type = typename std::conditional_t<std::derived_from<First, IDispatch>, std::type_identity<First>,
                                             SFirstDual<Rest...>>::type;
};

} // namespace detail

// An object serving the shells of its interfaces; IUnknown is the first one.
template <typename... Interfaces>
class CObjectShell final
    : public plat::CDispatchObject<CObjectShell<Interfaces...>, plat::CPlainRefCount, CInterfaceShell<Interfaces>...> {
public:
    using Dual = typename detail::SFirstDual<Interfaces...>::type;

    static const plat::CDispatchTable& DispatchTable() { return joinery::DispatchTableOf<CObjectShell, Dual>(); }
};

} // namespace dtm
