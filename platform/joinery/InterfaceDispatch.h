#pragma once
// Dispatch tables for declared interfaces. An interface lists its members
// once, as pointers to its member functions:
//
//   template <> struct joinery::SDispatchOf<ISDKObserver> {
//       static constexpr std::u16string_view kName = u"ISDKObserver";
//       static joinery::CMemberList<ISDKObserver> Members()
//       {
//           return {joinery::Method<ISDKObserver, &ISDKObserver::Attach>(u"Attach", 1), ...};
//       }
//   };
//
// and any class implementing it gets its plat::CDispatchTable with
// joinery::DispatchTableOf<CMyClass, ISDKObserver>(). Parameter types and
// the thunks come from the member function's signature: LONG, SHORT,
// VARIANT_BOOL (VT_BOOL), BSTR, VARIANT, const VARIANT* (an [in] VARIANT*),
// COptionalVariant (an [in, optional] one), HWND and interface pointers are
// inputs; LONG*, SHORT*, VARIANT_BOOL*, BSTR*, VARIANT* and interface out
// pointers (I**) are outputs; so are BYTE, ULONG, FLOAT, DOUBLE and
// enumerations (crossing as 32-bit integers), and their pointers.
//
// Which parameter is the member's result ([out, retval]) follows the
// member's EResultRule. By default (Inferred) a last output that is the
// member's only one is its result, and other outputs are by-reference
// parameters, an interface out pointer among them an [in, out] reference
// (which does not keep the last output from being the result). A member
// declared otherwise says so: Last for an [out, retval] after other
// outputs (GetDocumentation(functionId, printType, [out] printData,
// [out, retval] done)), None for a member whose by-reference parameters
// are all arguments (RemoveMsgBox([in, out] collection)).
//
// A by-reference argument may come as scripts pass it (the dispatch table
// binds it): as a reference of its own type, as a variable (a reference to
// a VARIANT, coerced to the type and given back what the member leaves
// there) or as a value (coerced into a temporary whose changes are
// dropped). The member thus receives a value in every by-reference
// parameter: it frees a text, VARIANT or object that it replaces.
//
// Dispatch ids number an interface's members from 1 in slot order; the get
// and put of a property share one id, and a placeholder slot keeps its
// number although it has no entry.
#include "platform/com/ComPtr.h"
#include "platform/com/DispatchTable.h"
#include "platform/ui/WindowTypes.h"

#include <concepts>
#include <functional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace joinery {

// An optional argument passed by reference ([in, optional] VARIANT*). A
// caller that leaves it out passes VT_ERROR DISP_E_PARAMNOTFOUND
// (plat::CVariant::Missing()), as automation clients do; IDispatch passes
// the same for an argument left out of a call.
class COptionalVariant {
public:
    // Implicit, so that direct callers pass a VARIANT* as for any [in] VARIANT*.
    COptionalVariant(const VARIANT* value) : m_value(value) {}
    const VARIANT* Get() const { return m_value; }

private:
    const VARIANT* m_value;
};

// One member of interface I; its thunk is called on the interface itself.
template <typename I>
struct SInterfaceMember {
    std::u16string name;
    DISPID dispid = DISPID_UNKNOWN;
    plat::EDispKind kind = plat::EDispKind::Method;
    std::vector<plat::SDispParam> params = {};
    VARTYPE resultType = VT_EMPTY;
    std::function<HRESULT(I& self, plat::CDispArgs& args, VARIANT* result)> invoke = {};
};

template <typename I>
using CMemberList = std::vector<SInterfaceMember<I>>;

// Which parameter of a member crosses IDispatch as its result.
enum class EResultRule {
    // The last parameter when it is the member's only output.
    Inferred,
    // The last parameter, an output, whatever outputs come before it.
    Last,
    // No parameter: every output is a by-reference argument.
    None,
};

// Specialised beside each interface's declaration: kName and Members().
template <typename I>
struct SDispatchOf;

namespace detail {

template <typename T>
concept Interface = std::derived_from<T, IUnknown>;

// How one C++ parameter type crosses IDispatch. Inputs: Take reads the
// coerced argument into a holder that lives through the call. Outputs:
// Bind points the holder at the caller's by-reference storage, BindResult
// at the member's result.
template <typename T>
struct SParam;

template <typename T, VARTYPE Vt, T VARIANT::*Field>
struct SScalarIn {
    static constexpr bool kOut = false;
    static constexpr VARTYPE kVt = Vt;
    using Holder = T;
    static HRESULT Take(VARIANT& argument, Holder& holder)
    {
        holder = argument.*Field;
        return S_OK;
    }
    static T Pass(Holder& holder) { return holder; }
};

template <>
struct SParam<LONG> : SScalarIn<LONG, VT_I4, &VARIANT::lVal> {};
template <>
struct SParam<ULONG> : SScalarIn<ULONG, VT_UI4, &VARIANT::ulVal> {};
template <>
struct SParam<BYTE> : SScalarIn<BYTE, VT_UI1, &VARIANT::bVal> {};
template <>
struct SParam<FLOAT> : SScalarIn<FLOAT, VT_R4, &VARIANT::fltVal> {};
template <>
struct SParam<DOUBLE> : SScalarIn<DOUBLE, VT_R8, &VARIANT::dblVal> {};

template <typename E>
    requires std::is_enum_v<E>
struct SParam<E> {
    static constexpr bool kOut = false;
    static constexpr VARTYPE kVt = VT_I4;
    using Holder = E;
    static HRESULT Take(VARIANT& argument, Holder& holder)
    {
        holder = static_cast<E>(argument.lVal);
        return S_OK;
    }
    static E Pass(Holder& holder) { return holder; }
};
template <>
struct SParam<SHORT> : SScalarIn<SHORT, VT_I2, &VARIANT::iVal> {};
template <>
struct SParam<VARIANT_BOOL> : SScalarIn<VARIANT_BOOL, VT_BOOL, &VARIANT::boolVal> {};
template <>
struct SParam<BSTR> : SScalarIn<BSTR, VT_BSTR, &VARIANT::bstrVal> {};

template <>
struct SParam<VARIANT> {
    static constexpr bool kOut = false;
    static constexpr VARTYPE kVt = VT_VARIANT;
    using Holder = VARIANT;
    // The arguments own the value; the member copies what it keeps.
    static HRESULT Take(VARIANT& argument, Holder& holder)
    {
        holder = argument;
        return S_OK;
    }
    static VARIANT Pass(Holder& holder) { return holder; }
};

// An [in] VARIANT*: the member reads the caller's value (IDispatch hands it
// over with a by-reference value already taken through its reference).
template <>
struct SParam<const VARIANT*> {
    static constexpr bool kOut = false;
    static constexpr VARTYPE kVt = VT_VARIANT;
    using Holder = const VARIANT*;
    static HRESULT Take(VARIANT& argument, Holder& holder)
    {
        holder = &argument;
        return S_OK;
    }
    static const VARIANT* Pass(Holder& holder) { return holder; }
};

template <>
struct SParam<COptionalVariant> : SParam<const VARIANT*> {
    static constexpr bool kOptional = true;
    static COptionalVariant Pass(Holder& holder) { return holder; }
};

// Window handles are pointer-sized: they cross as 64-bit integers.
template <>
struct SParam<HWND> {
    static constexpr bool kOut = false;
    static constexpr VARTYPE kVt = VT_I8;
    using Holder = HWND;
    static HRESULT Take(VARIANT& argument, Holder& holder)
    {
        holder = reinterpret_cast<HWND>(static_cast<INT_PTR>(argument.llVal));
        return S_OK;
    }
    static HWND Pass(Holder& holder) { return holder; }
};

template <Interface I>
struct SParam<I*> {
    static constexpr bool kOut = false;
    static constexpr VARTYPE kVt = VT_UNKNOWN;
    using Holder = plat::CComPtr<I>;
    // A null object passes as null; an object without I is a type mismatch.
    static HRESULT Take(VARIANT& argument, Holder& holder)
    {
        if (!argument.punkVal)
            return S_OK;
        return FAILED(argument.punkVal->QueryInterface(I::kIid, holder.OutVoid())) ? DISP_E_TYPEMISMATCH : S_OK;
    }
    static I* Pass(Holder& holder) { return holder.Get(); }
};

template <typename T, VARTYPE Vt, T* VARIANT::*RefField, T VARIANT::*ValueField>
struct SScalarOut {
    static constexpr bool kOut = true;
    static constexpr VARTYPE kVt = Vt;
    using Holder = T*;
    static void Bind(VARIANT& argument, Holder& holder) { holder = argument.*RefField; }
    static void BindResult(VARIANT* result, Holder& holder)
    {
        result->vt = Vt;
        result->*ValueField = T{};
        holder = &(result->*ValueField);
    }
    static void Finish(Holder&, VARIANT*) {}
    static T* Pass(Holder& holder) { return holder; }
};

template <>
struct SParam<LONG*> : SScalarOut<LONG, VT_I4, &VARIANT::plVal, &VARIANT::lVal> {};
template <>
struct SParam<SHORT*> : SScalarOut<SHORT, VT_I2, &VARIANT::piVal, &VARIANT::iVal> {};
template <>
struct SParam<VARIANT_BOOL*> : SScalarOut<VARIANT_BOOL, VT_BOOL, &VARIANT::pboolVal, &VARIANT::boolVal> {};
template <>
struct SParam<ULONG*> : SScalarOut<ULONG, VT_UI4, &VARIANT::pulVal, &VARIANT::ulVal> {};
template <>
struct SParam<BYTE*> : SScalarOut<BYTE, VT_UI1, &VARIANT::pbVal, &VARIANT::bVal> {};
template <>
struct SParam<FLOAT*> : SScalarOut<FLOAT, VT_R4, &VARIANT::pfltVal, &VARIANT::fltVal> {};
template <>
struct SParam<DOUBLE*> : SScalarOut<DOUBLE, VT_R8, &VARIANT::pdblVal, &VARIANT::dblVal> {};

// An enumeration crosses as a 32-bit integer, by reference as
// VT_BYREF | VT_I4. The member writes into its own enumeration value,
// which is copied out after the call.
template <typename E>
    requires std::is_enum_v<E>
struct SParam<E*> {
    static constexpr bool kOut = true;
    static constexpr VARTYPE kVt = VT_I4;
    struct Holder {
        E value{};
        LONG* target = nullptr;
    };
    static void Bind(VARIANT& argument, Holder& holder)
    {
        holder.target = argument.plVal;
        holder.value = static_cast<E>(*holder.target);
    }
    static void BindResult(VARIANT* result, Holder& holder)
    {
        result->vt = VT_I4;
        result->lVal = 0;
        holder.target = &result->lVal;
    }
    static void Finish(Holder& holder, VARIANT*) { *holder.target = static_cast<LONG>(holder.value); }
    static void Settle(Holder& holder) { *holder.target = static_cast<LONG>(holder.value); }
    static E* Pass(Holder& holder) { return &holder.value; }
};

template <>
struct SParam<BSTR*> : SScalarOut<BSTR, VT_BSTR, &VARIANT::pbstrVal, &VARIANT::bstrVal> {};

// A window handle out, pointer-sized as the handle going in.
template <>
struct SParam<HWND*> {
    static constexpr bool kOut = true;
    static constexpr VARTYPE kVt = VT_I8;
    struct Holder {
        HWND value = nullptr;
        LONGLONG* target = nullptr;
    };
    static void Bind(VARIANT& argument, Holder& holder) { holder.target = argument.pllVal; }
    static void BindResult(VARIANT* result, Holder& holder)
    {
        result->vt = VT_I8;
        result->llVal = 0;
        holder.target = &result->llVal;
    }
    static void Finish(Holder& holder, VARIANT*) { Settle(holder); }
    static void Settle(Holder& holder) { *holder.target = static_cast<LONGLONG>(reinterpret_cast<INT_PTR>(holder.value)); }
    static HWND* Pass(Holder& holder) { return &holder.value; }
};

template <>
struct SParam<VARIANT*> {
    static constexpr bool kOut = true;
    static constexpr VARTYPE kVt = VT_VARIANT;
    using Holder = VARIANT*;
    static void Bind(VARIANT& argument, Holder& holder) { holder = argument.pvarVal; }
    static void BindResult(VARIANT* result, Holder& holder) { holder = result; }
    static void Finish(Holder&, VARIANT*) {}
    static VARIANT* Pass(Holder& holder) { return holder; }
};

// As a member's result, the reference the member hands out goes into it.
// Before the result, an [in, out] reference: the member receives the
// caller's object (as I) and may put another in its place (releasing the
// one it was given), which then goes back into the caller's storage
// (VT_BYREF | VT_DISPATCH, or VT_UNKNOWN for an interface that is no
// IDispatch) in place of the caller's old object.
template <Interface I>
struct SParam<I**> {
    static constexpr bool kOut = true;
    static constexpr bool kInterfaceReference = true;
    static constexpr VARTYPE kVt = std::derived_from<I, IDispatch> ? VT_DISPATCH : VT_UNKNOWN;
    using Stored = std::conditional_t<kVt == VT_DISPATCH, IDispatch, IUnknown>;
    struct Holder {
        I* value = nullptr;
        I* given = nullptr;
        Stored** target = nullptr;
    };
    static void BindResult(VARIANT*, Holder& holder) { holder.value = nullptr; }
    static void Finish(Holder& holder, VARIANT* result)
    {
        result->vt = kVt;
        if constexpr (kVt == VT_DISPATCH)
            result->pdispVal = holder.value;
        else
            result->punkVal = holder.value;
    }
    static void Bind(VARIANT& argument, Holder& holder)
    {
        if constexpr (kVt == VT_DISPATCH)
            holder.target = argument.ppdispVal;
        else
            holder.target = argument.ppunkVal;
        if (holder.target && *holder.target)
            (*holder.target)->QueryInterface(I::kIid, reinterpret_cast<void**>(&holder.value));
        holder.given = holder.value;
    }
    // The reference the holder keeps passes to the caller when the member
    // put another object in; else it is let go.
    static void Settle(Holder& holder)
    {
        if (holder.value == holder.given || !holder.target) {
            if (holder.value)
                holder.value->Release();
            return;
        }
        if (*holder.target)
            (*holder.target)->Release();
        *holder.target = holder.value;
    }
    static I** Pass(Holder& holder) { return &holder.value; }
};

template <typename T>
concept InterfaceReference = requires { SParam<T>::kInterfaceReference; };

template <typename T>
constexpr bool IsOptional()
{
    if constexpr (requires { SParam<T>::kOptional; })
        return SParam<T>::kOptional;
    else
        return false;
}

template <typename Pmf>
struct SMemberTraits;

template <typename C, typename... Args>
struct SMemberTraits<HRESULT (C::*)(Args...)> {
    using Class = C;
    using Params = std::tuple<Args...>;
};

// The outputs that rule out a result: [in, out] interface references do
// not count.
template <typename... Args>
constexpr std::size_t OutCount()
{
    return (std::size_t{0} + ... + (SParam<Args>::kOut && !InterfaceReference<Args> ? 1 : 0));
}

template <typename... Args>
constexpr bool LastIsResult()
{
    if constexpr (sizeof...(Args) == 0) {
        return false;
    } else {
        using Last = std::tuple_element_t<sizeof...(Args) - 1, std::tuple<Args...>>;
        return SParam<Last>::kOut && OutCount<Args...>() == (InterfaceReference<Last> ? 0 : 1);
    }
}

template <EResultRule Rule, typename... Args>
constexpr bool HasResult()
{
    if constexpr (Rule == EResultRule::Last) {
        static_assert(sizeof...(Args) > 0, "a result needs a parameter");
        static_assert(SParam<std::tuple_element_t<sizeof...(Args) - 1, std::tuple<Args...>>>::kOut,
                      "the result must be an output");
        return true;
    } else if constexpr (Rule == EResultRule::None) {
        return false;
    } else {
        return LastIsResult<Args...>();
    }
}

template <typename I, auto Pmf, EResultRule Rule, typename... Args>
struct SThunk {
    static constexpr bool kHasResult = HasResult<Rule, Args...>();
    static constexpr std::size_t kLast = sizeof...(Args) - 1;

    template <std::size_t N, typename T>
    static HRESULT Prepare(plat::CDispArgs& args, VARIANT* result, typename SParam<T>::Holder& holder)
    {
        if constexpr (kHasResult && N == kLast) {
            SParam<T>::BindResult(result, holder);
            return S_OK;
        } else if constexpr (SParam<T>::kOut) {
            SParam<T>::Bind(args[N], holder);
            return S_OK;
        } else {
            return SParam<T>::Take(args[N], holder);
        }
    }

    // By-reference outputs that the member fills in a holder of their own
    // are copied to the caller's storage.
    template <std::size_t N, typename T>
    static void Settle(typename SParam<T>::Holder& holder)
    {
        if constexpr (SParam<T>::kOut && !(kHasResult && N == kLast) && requires { SParam<T>::Settle(holder); })
            SParam<T>::Settle(holder);
    }

    // A call that does not reach the member lets go of the references its
    // [in, out] interface arguments took.
    template <std::size_t N, typename T>
    static void LetGo(typename SParam<T>::Holder& holder)
    {
        if constexpr (InterfaceReference<T> && !(kHasResult && N == kLast))
            SParam<T>::Settle(holder);
    }

    template <std::size_t... N>
    static HRESULT Call(I& self, plat::CDispArgs& args, VARIANT* result, std::index_sequence<N...>)
    {
        std::tuple<typename SParam<Args>::Holder...> holders{};
        HRESULT hr = S_OK;
        ((hr = SUCCEEDED(hr) ? Prepare<N, Args>(args, result, std::get<N>(holders)) : hr), ...);
        if (FAILED(hr)) {
            (LetGo<N, Args>(std::get<N>(holders)), ...);
            return hr;
        }
        hr = (self.*Pmf)(SParam<Args>::Pass(std::get<N>(holders))...);
        (Settle<N, Args>(std::get<N>(holders)), ...);
        if constexpr (kHasResult) {
            using Last = std::tuple_element_t<kLast, std::tuple<Args...>>;
            if (SUCCEEDED(hr))
                SParam<Last>::Finish(std::get<kLast>(holders), result);
        }
        return hr;
    }

    static HRESULT Invoke(I& self, plat::CDispArgs& args, VARIANT* result)
    {
        return Call(self, args, result, std::index_sequence_for<Args...>{});
    }

    static std::vector<plat::SDispParam> Params()
    {
        std::vector<plat::SDispParam> params;
        std::size_t index = 0;
        ((kHasResult && index++ == kLast
              ? void()
              : params.push_back({.name = {},
                                  .vt = SParam<Args>::kVt,
                                  .byRef = SParam<Args>::kOut,
                                  .optional = IsOptional<Args>()})),
         ...);
        return params;
    }

    static VARTYPE ResultType()
    {
        if constexpr (kHasResult)
            return SParam<std::tuple_element_t<kLast, std::tuple<Args...>>>::kVt;
        else
            return VT_EMPTY;
    }
};

template <typename I, auto Pmf, EResultRule Rule, typename... Args>
SInterfaceMember<I> MakeMember(std::u16string name, DISPID dispid, plat::EDispKind kind, std::tuple<Args...>*)
{
    using Thunk = SThunk<I, Pmf, Rule, Args...>;
    return {.name = std::move(name),
            .dispid = dispid,
            .kind = kind,
            .params = Thunk::Params(),
            .resultType = Thunk::ResultType(),
            .invoke = &Thunk::Invoke};
}

template <typename I, auto Pmf, EResultRule Rule = EResultRule::Inferred>
SInterfaceMember<I> MakeMember(std::u16string name, DISPID dispid, plat::EDispKind kind)
{
    using Traits = SMemberTraits<decltype(Pmf)>;
    static_assert(std::derived_from<I, typename Traits::Class>, "the member must belong to the interface");
    return MakeMember<I, Pmf, Rule>(std::move(name), dispid, kind, static_cast<typename Traits::Params*>(nullptr));
}

} // namespace detail

template <typename I, auto Pmf, EResultRule Rule = EResultRule::Inferred>
SInterfaceMember<I> Method(std::u16string name, DISPID dispid)
{
    return detail::MakeMember<I, Pmf, Rule>(std::move(name), dispid, plat::EDispKind::Method);
}

// A property's get: one output, its result.
template <typename I, auto Pmf>
SInterfaceMember<I> PropertyGet(std::u16string name, DISPID dispid)
{
    return detail::MakeMember<I, Pmf>(std::move(name), dispid, plat::EDispKind::PropertyGet);
}

// A property's put: the new value is its last parameter.
template <typename I, auto Pmf>
SInterfaceMember<I> PropertyPut(std::u16string name, DISPID dispid)
{
    return detail::MakeMember<I, Pmf>(std::move(name), dispid, plat::EDispKind::PropertyPut);
}

// A property's put by reference: the new object is its last parameter.
template <typename I, auto Pmf>
SInterfaceMember<I> PropertyPutRef(std::u16string name, DISPID dispid)
{
    return detail::MakeMember<I, Pmf>(std::move(name), dispid, plat::EDispKind::PropertyPutRef);
}

// The members of Base as members of the interface D that extends it, for
// the start of D's list.
template <typename D, typename Base>
CMemberList<D> InheritedMembers()
{
    static_assert(std::derived_from<D, Base>, "the interface must extend its base");
    CMemberList<D> members;
    for (SInterfaceMember<Base>& member : SDispatchOf<Base>::Members()) {
        auto invoke = std::move(member.invoke);
        members.push_back({.name = std::move(member.name),
                           .dispid = member.dispid,
                           .kind = member.kind,
                           .params = std::move(member.params),
                           .resultType = member.resultType,
                           .invoke = [invoke](D& self, plat::CDispArgs& args, VARIANT* result) {
                               return invoke(static_cast<Base&>(self), args, result);
                           }});
    }
    return members;
}

// The dispatch members of interface I for implementing class T (T derives
// from I): the dispatch object hands the thunks its T*, which they see as
// the I inside.
template <typename T, typename I>
std::vector<plat::SDispMember> DispatchMembersOf()
{
    static_assert(std::derived_from<T, I>, "the class must implement the interface");
    std::vector<plat::SDispMember> members;
    for (SInterfaceMember<I>& member : SDispatchOf<I>::Members()) {
        auto invoke = std::move(member.invoke);
        members.push_back({.name = std::move(member.name),
                           .dispid = member.dispid,
                           .kind = member.kind,
                           .params = std::move(member.params),
                           .resultType = member.resultType,
                           .invoke = [invoke](void* self, plat::CDispArgs& args, VARIANT* result) {
                               return invoke(static_cast<I&>(*static_cast<T*>(self)), args, result);
                           }});
    }
    return members;
}

// The table of interface I for implementing class T, named after the interface.
template <typename T, typename I>
const plat::CDispatchTable& DispatchTableOf()
{
    static const plat::CDispatchTable table(I::kIid, std::u16string(SDispatchOf<I>::kName), DispatchMembersOf<T, I>());
    return table;
}

} // namespace joinery
