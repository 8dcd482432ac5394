/*
 * Defines the members of CDDSharedMember that make sub-objects, and explicitly instantiates the
 * class for each sub-object kind listed below. Every shared sub-object and its count is therefore
 * made by this module's code.
 */
#include "core/model/DDSharedMember.h"

#include "core/model/DDBitArray.h"
#include "core/model/DDBlock.h"
#include "core/model/DDDefinition.h"
#include "core/model/DDDefinitionList.h"
#include "core/model/DDIndex.h"
#include "core/model/DDNamedVariantList.h"
#include "core/model/DDObjectVariable.h"
#include "core/model/DDReference.h"
#include "core/model/DDResponseCode.h"
#include "core/model/DDResponseCodeSet.h"
#include "core/model/DDResponseCodeSpecifier.h"
#include "core/model/DDSlot.h"
#include "core/model/DDTransactionSet.h"
#include "core/model/DDType.h"
#include "core/model/DDVariableClass.h"
#include "core/model/DDVariableDefinitionSet.h"
#include "core/values/StrPP.h"

template <class T>
CDDSharedMember<T>::CDDSharedMember(std::unique_ptr<T> owned) : m_shared(std::move(owned))
{
}

template <class T>
CDDSharedMember<T>& CDDSharedMember<T>::operator=(std::unique_ptr<T> owned)
{
    // An empty unique_ptr leaves the member empty.
    m_shared = std::move(owned);
    return *this;
}

template <class T>
void CDDSharedMember<T>::Put(const T& value)
{
    // Other owners keep the old sub-object; only this owner moves to the new copy.
    m_shared = std::make_shared<T>(value);
}

template <class T>
void CDDSharedMember<T>::Put(T&& value)
{
    m_shared = std::make_shared<T>(std::move(value));
}

template <class T>
CDDSharedMember<T> CDDSharedMember<T>::SharedDefault()
{
    // The default is made once, on the first call for each T. Every call returns a member sharing
    // it, so the first non-const access through any of them gives that owner its own T.
    static const CDDSharedMember defaultMember(std::make_unique<T>());
    return defaultMember;
}

template <class T>
void CDDSharedMember<T>::Unshare()
{
    // This is called only from get(), with a non-null pointer that more than one owner shares; the
    // old sub-object stays with the others.
    m_shared = std::make_shared<T>(*m_shared);
}

// The kinds of sub-object that description objects share.
template class CDDSharedMember<CDDBitArray>;
template class CDDSharedMember<CDDBlock>;
template class CDDSharedMember<CDDDefinition>;
template class CDDSharedMember<CDDDefinitionList>;
template class CDDSharedMember<CDDIndex>;
template class CDDSharedMember<CDDNamedVariantList>;
template class CDDSharedMember<CDDReference>;
template class CDDSharedMember<CDDResponseCode>;
template class CDDSharedMember<CDDResponseCodeSet>;
template class CDDSharedMember<CDDResponseCodeSpecifier>;
template class CDDSharedMember<CDDSlot>;
template class CDDSharedMember<CDDTransactionSet>;
template class CDDSharedMember<CDDType>;
template class CDDSharedMember<CDDVariableClass>;
template class CDDSharedMember<CDDVariableDefinitionSet>;
template class CDDSharedMember<SVariableDescription>;
template class CDDSharedMember<CStrPP>;
