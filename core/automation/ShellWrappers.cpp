// The wrapper classes not implemented yet: each answers E_NOTIMPL from
// every member of its own interface (an object-shape shell answers the
// members of ICDDObject), and is listed here and nowhere else. A
// class that gets its members leaves the list and defines its own
// WrapCDD<Class>; ShellWrapperNames() tells which are left.
#include "core/automation/ObjectMembers.h"

// X(Class, base interface, shape)
#define DTM_SHELL_WRAPPERS(X) \
    X(Argument, IDispatch, PLAIN) \
    X(BitArray, IDispatch, PLAIN) \
    X(Block, ICDDObject, OBJECT) \
    X(Collection, ICDDObject, OBJECT) \
    X(EditDisplay, ICDDObject, OBJECT) \
    X(EditDisplayItem, IDispatch, PLAIN) \
    X(Index, IDispatch, PLAIN) \
    X(Member, IDispatch, PLAIN) \
    X(Menu, ICDDObject, OBJECT) \
    X(MenuItem, IDispatch, PLAIN) \
    X(Method, ICDDObject, OBJECT) \
    X(MethodClass, IDispatch, PLAIN) \
    X(Parameter, IDispatch, PLAIN) \
    X(Record, ICDDObject, OBJECT) \
    X(Reference, IDispatch, PLAIN) \
    X(ReferencePath, IDispatch, PLAIN) \
    X(VariableItem, IDispatch, PLAIN) \
    X(VariableList, ICDDObject, OBJECT) \
    X(WriteAsOne, ICDDObject, OBJECT)

// An object-shape shell answers ICDDObject's members (CObjectMembers): only
// its own members are left to answer E_NOTIMPL.
#define DTM_DECLARE_WRAPPER_SHELL(Class, BaseInterface, shape) DTM_DECLARE_SHELL(ICDD##Class, ICDD##Class##_MEMBERS)
DTM_SHELL_WRAPPERS(DTM_DECLARE_WRAPPER_SHELL)

namespace {

template <typename I>
class CShellPlainWrapper final : public CPlainWrapper<CShellPlainWrapper<I>, I, dtm::CInterfaceShell<I>> {
public:
    explicit CShellPlainWrapper(typename SWrappedClass<I>::Type* object)
        : CPlainWrapper<CShellPlainWrapper<I>, I, dtm::CInterfaceShell<I>>(object)
    {
    }
};

template <typename I>
class CShellObjectWrapper final : public CObjectMembers<CShellObjectWrapper<I>, I, dtm::CInterfaceShell<I>> {
public:
    explicit CShellObjectWrapper(typename SWrappedClass<I>::Type* object)
        : CObjectMembers<CShellObjectWrapper<I>, I, dtm::CInterfaceShell<I>>(object)
    {
    }
};

} // namespace

#define DTM_SHELL_WRAPPER_PLAIN CShellPlainWrapper
#define DTM_SHELL_WRAPPER_OBJECT CShellObjectWrapper
#define DTM_DEFINE_SHELL_WRAP(Class, BaseInterface, shape)                                         \
    ICDD##Class* WrapCDD##Class(CDD##Class* object, const SWrapBinding& binding)                    \
    {                                                                                              \
        return MakeWrapper<DTM_SHELL_WRAPPER_##shape<ICDD##Class>>(object, binding);     \
    }
DTM_SHELL_WRAPPERS(DTM_DEFINE_SHELL_WRAP)

std::vector<std::u16string> ShellWrapperNames()
{
#define DTM_SHELL_NAME(Class, BaseInterface, shape) u"ICDD" #Class,
    return {DTM_SHELL_WRAPPERS(DTM_SHELL_NAME)};
#undef DTM_SHELL_NAME
}
