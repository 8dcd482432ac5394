#pragma once
// IDispatch from a declarative member table: one table per interface lists
// each member's name, dispatch id, kind, parameters and a thunk that calls
// the C++ member. The table answers GetIDsOfNames (names compared without
// regard to case) and Invoke (argument counting, named arguments,
// coercion to the declared types, DISP_E_* errors), and backs a minimal
// ITypeInfo. A class implements IDispatch by deriving from
// plat::CDispatchObject and supplying `static const CDispatchTable& DispatchTable()`.
#include "platform/base/CaseFold.h"
#include "platform/com/ComObject.h"
#include "platform/com/Dispatch.h"

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

namespace plat {

enum class EDispKind { Method, PropertyGet, PropertyPut, PropertyPutRef };

struct SDispParam {
    std::u16string name;
    // VT_VARIANT takes any value (by-reference values are dereferenced);
    // any other type is coerced with VariantChangeType.
    VARTYPE vt = VT_VARIANT;
    // The thunk receives VT_BYREF | vt. A caller's VT_BYREF | vt is passed
    // on as it is; a reference to a VARIANT (VT_BYREF | VT_VARIANT) is
    // coerced into a temporary that goes back into that VARIANT after the
    // call; any other value is coerced into a temporary whose changes are
    // dropped.
    bool byRef = false;
    // An omitted optional argument arrives as VT_ERROR DISP_E_PARAMNOTFOUND.
    bool optional = false;
};

// The arguments of one call, in declared order, coerced to their types.
class CDispArgs {
public:
    explicit CDispArgs(std::size_t count) : m_values(count) {}
    UINT Count() const { return static_cast<UINT>(m_values.size()); }
    VARIANT& operator[](UINT index) { return m_values[index]; }
    bool IsMissing(UINT index) const
    {
        return m_values[index].vt == VT_ERROR && m_values[index].scode == DISP_E_PARAMNOTFOUND;
    }

    // Makes argument `index` a reference to a temporary holding `value`
    // (VT_BYREF | its type; a VARIANT itself for VT_VARIANT). With a
    // `writeBack` target, WriteBack hands the temporary over to it;
    // otherwise it is released with the arguments.
    void BindTemporary(UINT index, CVariant value, VARTYPE vt, VARIANT* writeBack);
    // After the member ran: each temporary with a target replaces what its
    // target held.
    void WriteBack();

private:
    struct STemporary {
        CVariant value;
        VARIANT* writeBack = nullptr;
    };

    std::vector<CVariant> m_values;
    // One per argument, made with the first temporary and never resized:
    // the references in m_values point into them.
    std::vector<STemporary> m_temporaries;
};

// Writes the member's result into `result` (VT_EMPTY on entry).
using DispThunk = std::function<HRESULT(void* self, CDispArgs& args, VARIANT* result)>;

// Adapts a callable taking the implementing class: Thunk<CGauge>([](CGauge& g, CDispArgs& a, VARIANT* r) {...}).
template <typename T, typename Fn>
DispThunk Thunk(Fn fn)
{
    return [fn](void* self, CDispArgs& args, VARIANT* result) -> HRESULT {
        return fn(*static_cast<T*>(self), args, result);
    };
}

struct SDispMember {
    std::u16string name;
    DISPID dispid = DISPID_UNKNOWN;
    EDispKind kind = EDispKind::Method;
    // For puts the new value is the last parameter.
    std::vector<SDispParam> params = {};
    // What the member returns, for type information (VT_EMPTY: nothing).
    VARTYPE resultType = VT_EMPTY;
    DispThunk invoke = {};
};

class CDispatchTable {
public:
    CDispatchTable(const IID& iid, std::u16string interfaceName, std::vector<SDispMember> members);

    const IID& Iid() const { return m_iid; }
    const std::u16string& InterfaceName() const { return m_interfaceName; }
    const std::vector<SDispMember>& Members() const { return m_members; }
    // The first member with that id and kind; null when there is none.
    const SDispMember* Find(DISPID id, EDispKind kind) const;
    const SDispMember* FindAny(DISPID id) const;
    // The first member of that name (without regard to case); null when there is none.
    const SDispMember* FindByName(std::u16string_view name) const;

    // names[0] is a member, names[1..] its parameters (ids = their positions).
    HRESULT GetIDsOfNames(LPOLESTR* names, UINT count, DISPID* ids) const;
    // `self` is what the thunks receive. A failing member gives
    // DISP_E_EXCEPTION with `exception` filled from the thread's error
    // information when `exception` is given, else its own code.
    HRESULT Invoke(void* self, DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                   UINT* argError) const;
    // Type information over this table (which must outlive it: tables are statics).
    HRESULT GetTypeInfo(ITypeInfo** typeInfo) const;
    // IDispatch's two members on type information: one ITypeInfo, index 0.
    static HRESULT GetTypeInfoCount(UINT* count);
    HRESULT GetTypeInfo(UINT index, ITypeInfo** typeInfo) const;

private:
    IID m_iid;
    std::u16string m_interfaceName;
    std::vector<SDispMember> m_members;
    // The position of the first member of each name, for GetIDsOfNames.
    std::unordered_map<std::u16string, std::size_t, SHashNoCase, SEqualNoCase> m_firstByName;
};

// The IDispatch members of T through T::DispatchTable().
template <typename T, typename Counter, typename... Interfaces>
class CDispatchObject : public CComObject<Counter, Interfaces...> {
public:
    HRESULT GetTypeInfoCount(UINT* count) override { return CDispatchTable::GetTypeInfoCount(count); }
    HRESULT GetTypeInfo(UINT index, LCID, ITypeInfo** typeInfo) override
    {
        return T::DispatchTable().GetTypeInfo(index, typeInfo);
    }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override
    {
        return T::DispatchTable().GetIDsOfNames(names, count, ids);
    }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                   UINT* argError) override
    {
        return T::DispatchTable().Invoke(static_cast<T*>(this), id, flags, params, result, exception, argError);
    }
};

} // namespace plat
