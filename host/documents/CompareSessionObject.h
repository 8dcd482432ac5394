#pragma once
// The public interface of a compare session between two DTMs' offline data
// sets (_clsDiagnosis), and CCompareSessionObject<T>, what every class
// serving it keeps and hands out alike: the compared DTM's system tag, and
// the core context and compare menu of each side, side 0 the own DTM.
// InitCompare replaces all five, ReleaseCompare empties them; index 0 of
// ComponentModel and UploadMenu gives side 0, 1 side 1, any other nothing.
// Compare is each class's own.
#include "core/com/ContextInterfaces.h"
#include "platform/com/Bstr.h"
#include "platform/com/ComPtr.h"
#include "platform/com/DispatchTable.h"
#include "platform/joinery/InterfaceDeclaration.h"

#include <string>

#define clsDiagnosis_MEMBERS(X) \
    X(GET, SystemTag, 0x68030002, (BSTR* result)) \
    X(CALL, Compare, 0x60030005, (VARIANT_BOOL* result)) \
    X(CALL, InitCompare, 0x60030006, (BSTR SystemTag, IDDContext* ComponentModel1, IDDContext* ComponentModel2, \
                                      ICDDMenu* UploadVariableMenu1, ICDDMenu* UploadVariableMenu2)) \
    X(CALL, ReleaseCompare, 0x60030007, ()) \
    X(GET, ComponentModel, 0x68030001, (LONG index, IDDContext** result)) \
    X(GET, UploadMenu, 0x68030000, (LONG index, ICDDMenu** result))

// Not fixed by a document of ours: the public interface's identifier.
DTM_DECLARE_INTERFACE(_clsDiagnosis, IDispatch, "6B0E53D2-4C7A-4F0B-9E2D-51A7C3E8D914", clsDiagnosis_MEMBERS)
DTM_DECLARE_DISPATCH(_clsDiagnosis, IDispatch, clsDiagnosis_MEMBERS)

template <typename T>
class CCompareSessionObject : public plat::CDispatchObject<T, plat::CPlainRefCount, _clsDiagnosis> {
public:
    HRESULT get_SystemTag(BSTR* result) override
    {
        if (!result)
            return E_POINTER;
        *result = plat::AllocBstr(m_systemTag);
        return S_OK;
    }

    HRESULT InitCompare(BSTR systemTag, IDDContext* componentModel1, IDDContext* componentModel2,
                        ICDDMenu* uploadVariableMenu1, ICDDMenu* uploadVariableMenu2) override
    {
        m_systemTag = plat::BstrView(systemTag);
        m_componentModel1 = componentModel1;
        m_componentModel2 = componentModel2;
        m_uploadMenu1 = uploadVariableMenu1;
        m_uploadMenu2 = uploadVariableMenu2;
        return S_OK;
    }

    HRESULT ReleaseCompare() override
    {
        m_uploadMenu1.Reset();
        m_uploadMenu2.Reset();
        m_componentModel1.Reset();
        m_componentModel2.Reset();
        m_systemTag.clear();
        return S_OK;
    }

    HRESULT get_ComponentModel(LONG index, IDDContext** result) override
    {
        return FirstOrSecond(index, m_componentModel1, m_componentModel2, result);
    }

    HRESULT get_UploadMenu(LONG index, ICDDMenu** result) override
    {
        return FirstOrSecond(index, m_uploadMenu1, m_uploadMenu2, result);
    }

protected:
    plat::CComPtr<ICDDMenu> m_uploadMenu1;
    plat::CComPtr<ICDDMenu> m_uploadMenu2;
    plat::CComPtr<IDDContext> m_componentModel1;
    plat::CComPtr<IDDContext> m_componentModel2;
    std::u16string m_systemTag;

private:
    template <typename I>
    static HRESULT FirstOrSecond(LONG index, const plat::CComPtr<I>& first, const plat::CComPtr<I>& second,
                                 I** result)
    {
        if (!result)
            return E_POINTER;
        *result = nullptr;
        if (index == 0)
            return first.CopyTo(result);
        if (index == 1)
            return second.CopyTo(result);
        return S_OK;
    }
};
