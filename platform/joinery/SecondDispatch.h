#pragma once
// joinery::CSecondDispatch<T, I>: the IDispatch members of a second dual
// interface I of class T, answered from I's own member list, so that a
// late-bound client of I sees I's dispatch ids and type information, not
// those of the class's default interface. T derives from it beside its
// plat::CDispatchObject, forwards IUnknown to that one and answers I in its
// FindInterface.
#include "platform/joinery/InterfaceDispatch.h"

namespace joinery {

template <typename T, typename I>
class CSecondDispatch : public I {
public:
    HRESULT GetTypeInfoCount(UINT* count) override { return plat::CDispatchTable::GetTypeInfoCount(count); }
    HRESULT GetTypeInfo(UINT index, LCID, ITypeInfo** typeInfo) override
    {
        return Table().GetTypeInfo(index, typeInfo);
    }
    HRESULT GetIDsOfNames(REFIID, LPOLESTR* names, UINT count, LCID, DISPID* ids) override
    {
        return Table().GetIDsOfNames(names, count, ids);
    }
    HRESULT Invoke(DISPID id, REFIID, LCID, WORD flags, DISPPARAMS* params, VARIANT* result, EXCEPINFO* exception,
                   UINT* argError) override
    {
        return Table().Invoke(static_cast<T*>(this), id, flags, params, result, exception, argError);
    }

protected:
    ~CSecondDispatch() = default;

private:
    static const plat::CDispatchTable& Table() { return DispatchTableOf<T, I>(); }
};

} // namespace joinery
