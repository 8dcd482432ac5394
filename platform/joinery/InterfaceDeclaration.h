#pragma once
// One declarative list per automation interface. A list names each member
// with its kind, dispatch id and parameters, in slot order:
//
//   #define ICDDDefinition_MEMBERS(X)
//       X(CALL, CompareToCDDDefinition, 1, (ICDDDefinition* other, VARIANT_BOOL* result))
//       X(GET, Name, 2, (BSTR* result))
//
// (each line of the list ending in a backslash). The kinds are CALL, GET,
// PUT, PUTREF (put_Name / putref_Name) and VTBL: a method reached through
// the vtable only, for arguments that do not cross IDispatch; it keeps its
// slot but has no dispatch entry. A CALL's result is its last parameter
// when that is its only output (joinery::EResultRule::Inferred); two kinds
// declare a method's result where that rule does not hold:
//
//       X(CALLRET, GetDocumentation, 1, (LONG id, BSTR* data, VARIANT_BOOL* done))
//           the last parameter is the result, after other outputs;
//       X(CALLBYREF, RemoveMsgBox, 6, (IDispatch** collection))
//           no result: every by-reference parameter is an argument.
// Interfaces based on IUnknown have no dispatch list; the number in their
// entries is the slot.
//
// and four macros make everything else of it:
//
//   DTM_DECLARE_INTERFACE(ICDDDefinition, IDispatch, "AD85E048-…", ICDDDefinition_MEMBERS)
//       the C++ abstract class: kIid, Base, one pure virtual member per
//       entry (CALL keeps the name, GET, PUT and PUTREF become get_Name,
//       put_Name and putref_Name);
//   DTM_DECLARE_DISPATCH(ICDDDefinition, IDispatch, ICDDDefinition_MEMBERS)
//       declares its dispatch list (joinery::SDispatchOf), from which every
//       implementer's plat::CDispatchTable comes;
//   DTM_DEFINE_DISPATCH(ICDDDefinition, IDispatch, ICDDDefinition_MEMBERS)
//       defines that list (the base's own members first) in one source of
//       the interface's library; it must follow the declarations of every
//       interface the members name;
//   DTM_DECLARE_SHELL(ICDDDefinition, ICDDDefinition_MEMBERS)
//       dtm::CInterfaceShell<ICDDDefinition>: every member of the list
//       answers E_NOTIMPL (a base interface's members are left to the
//       class that derives from the shell).
//
// Results are the last parameter (a pointer); see joinery::SDispatchOf for
// the parameter types that cross IDispatch.
#include "platform/joinery/InterfaceDispatch.h"

#define DTM_SLOT_CALL(name) name
#define DTM_SLOT_CALLRET(name) name
#define DTM_SLOT_CALLBYREF(name) name
#define DTM_SLOT_GET(name) get_##name
#define DTM_SLOT_PUT(name) put_##name
#define DTM_SLOT_PUTREF(name) putref_##name
#define DTM_SLOT_VTBL(name) name
#define DTM_SLOT(kind, name) DTM_SLOT_##kind(name)

#define DTM_ENTRY_CALL(I, slot, name, dispid) joinery::Method<I, &I::slot>(name, dispid),
#define DTM_ENTRY_CALLRET(I, slot, name, dispid) \
    joinery::Method<I, &I::slot, joinery::EResultRule::Last>(name, dispid),
#define DTM_ENTRY_CALLBYREF(I, slot, name, dispid) \
    joinery::Method<I, &I::slot, joinery::EResultRule::None>(name, dispid),
#define DTM_ENTRY_GET(I, slot, name, dispid) joinery::PropertyGet<I, &I::slot>(name, dispid),
#define DTM_ENTRY_PUT(I, slot, name, dispid) joinery::PropertyPut<I, &I::slot>(name, dispid),
#define DTM_ENTRY_PUTREF(I, slot, name, dispid) joinery::PropertyPutRef<I, &I::slot>(name, dispid),
#define DTM_ENTRY_VTBL(I, slot, name, dispid)

#define DTM_PURE_SLOT(kind, name, dispid, params) virtual HRESULT DTM_SLOT(kind, name) params = 0;
#define DTM_DISPATCH_ENTRY(kind, name, dispid, params) DTM_ENTRY_##kind(I, DTM_SLOT(kind, name), u"" #name, dispid)
#define DTM_SHELL_SLOT(kind, name, dispid, params) \
    HRESULT DTM_SLOT(kind, name) params override { return E_NOTIMPL; }

#define DTM_DECLARE_INTERFACE(Name, BaseInterface, iid, MEMBERS) \
    struct Name : BaseInterface {                                \
        static constexpr IID kIid = plat::MakeGuid(iid);         \
        using Base = BaseInterface;                              \
        MEMBERS(DTM_PURE_SLOT)                                   \
    protected:                                                   \
        ~Name() = default;                                       \
    };

namespace dtm::detail {

// The members of an interface's base, when the base is one of ours.
template <typename I, typename Base>
joinery::CMemberList<I> BaseMembers()
{
    if constexpr (std::is_same_v<Base, IDispatch> || std::is_same_v<Base, IUnknown>)
        return {};
    else
        return joinery::InheritedMembers<I, Base>();
}

} // namespace dtm::detail

// The header declares the list; one source of the interface's library
// defines it, so that the thunks of every member are compiled once rather
// than in every source that includes the interface.
#define DTM_DECLARE_DISPATCH(Name, BaseInterface, MEMBERS)          \
    template <>                                                     \
    struct joinery::SDispatchOf<Name> {                             \
        static constexpr std::u16string_view kName = u"" #Name;     \
        static joinery::CMemberList<Name> Members();                \
    };

#define DTM_DEFINE_DISPATCH(Name, BaseInterface, MEMBERS)                                  \
    joinery::CMemberList<Name> joinery::SDispatchOf<Name>::Members()                       \
    {                                                                                      \
        using I = Name;                                                                    \
        joinery::CMemberList<I> members = dtm::detail::BaseMembers<I, BaseInterface>();    \
        joinery::CMemberList<I> own = {MEMBERS(DTM_DISPATCH_ENTRY)};                       \
        for (joinery::SInterfaceMember<I>& member : own)                                   \
            members.push_back(std::move(member));                                          \
        return members;                                                                    \
    }

// Declares every member of the list as an override, in the class that
// implements the interface.
#define DTM_OVERRIDE_SLOT(kind, name, dispid, params) HRESULT DTM_SLOT(kind, name) params override;
#define DTM_DECLARE_OVERRIDES(MEMBERS) MEMBERS(DTM_OVERRIDE_SLOT)

namespace dtm {

// Specialised by DTM_DECLARE_SHELL: an implementation of I whose members
// all answer E_NOTIMPL, the mark of a class not implemented yet.
template <typename I>
class CInterfaceShell;

} // namespace dtm

#define DTM_DECLARE_SHELL(Name, MEMBERS)                              \
    template <>                                                       \
    class dtm::CInterfaceShell<Name> : public Name {                  \
    public:                                                           \
        _Pragma("GCC diagnostic push")                                \
        _Pragma("GCC diagnostic ignored \"-Wunused-parameter\"")      \
        MEMBERS(DTM_SHELL_SLOT)                                       \
        _Pragma("GCC diagnostic pop")                                 \
    protected:                                                        \
        ~CInterfaceShell() = default;                                 \
    };
