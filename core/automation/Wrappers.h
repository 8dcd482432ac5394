#pragma once
// The wrap functions of the 74 wrapper classes: WrapCDD<Class>(object,
// registry, owner) gives the interface ICDD<Class> over `object` with one
// reference held by the caller; a null object gives null, with nothing
// made and nothing counted. WrapAs<I> reaches the same function by
// interface, for templates.
//
// A binding may also hold the node of a list element (CDDCommonList::
// getNode), which keeps the element alive after its list lets go of it.
//
// The owner rule: a fresh object (a factory's, a copy, a result of the
// processing model) is its own owner; a sub-object (an attribute, an
// element, a cast, a definition) takes the registry and owner of the
// wrapper whose member produced it.
#include "core/automation/Wrapper.h"
#include "core/model/DDArgument.h"
#include "core/model/DDArgumentList.h"
#include "core/model/DDArray.h"
#include "core/model/DDBitArray.h"
#include "core/model/DDBitEnumerator.h"
#include "core/model/DDBitEnumeratorSet.h"
#include "core/model/DDBlock.h"
#include "core/model/DDCollection.h"
#include "core/model/DDCommand.h"
#include "core/model/DDConnection.h"
#include "core/model/DDDataItem.h"
#include "core/model/DDDataItemList.h"
#include "core/model/DDDedicatedValue.h"
#include "core/model/DDDedicatedValueSet.h"
#include "core/model/DDDefinition.h"
#include "core/model/DDDefinitionList.h"
#include "core/model/DDDefinitionSet.h"
#include "core/model/DDDomain.h"
#include "core/model/DDEditDisplay.h"
#include "core/model/DDEditDisplayItem.h"
#include "core/model/DDEditDisplayItemList.h"
#include "core/model/DDElement.h"
#include "core/model/DDElementList.h"
#include "core/model/DDElementSet.h"
#include "core/model/DDEnumerator.h"
#include "core/model/DDEnumeratorSet.h"
#include "core/model/DDIndex.h"
#include "core/model/DDItemArray.h"
#include "core/model/DDMember.h"
#include "core/model/DDMemberList.h"
#include "core/model/DDMemberSet.h"
#include "core/model/DDMenu.h"
#include "core/model/DDMenuItem.h"
#include "core/model/DDMenuItemList.h"
#include "core/model/DDMethod.h"
#include "core/model/DDMethodClass.h"
#include "core/model/DDNamedVariantSet.h"
#include "core/model/DDObject.h"
#include "core/model/DDObjectPtr.h"
#include "core/model/DDObjectSet.h"
#include "core/model/DDObjectVariable.h"
#include "core/model/DDOutputStatusClass.h"
#include "core/model/DDOutputStatusClassSet.h"
#include "core/model/DDParameter.h"
#include "core/model/DDParameterList.h"
#include "core/model/DDProgram.h"
#include "core/model/DDRecord.h"
#include "core/model/DDReference.h"
#include "core/model/DDReferencePath.h"
#include "core/model/DDRefresh.h"
#include "core/model/DDResponseCode.h"
#include "core/model/DDResponseCodeSet.h"
#include "core/model/DDResponseCodeSpecifier.h"
#include "core/model/DDResponseCodes.h"
#include "core/model/DDSlot.h"
#include "core/model/DDStatusClass.h"
#include "core/model/DDStringOption.h"
#include "core/model/DDStringOptionSet.h"
#include "core/model/DDSubType.h"
#include "core/model/DDTransaction.h"
#include "core/model/DDTransactionDef.h"
#include "core/model/DDTransactionDefSet.h"
#include "core/model/DDTransactionSet.h"
#include "core/model/DDType.h"
#include "core/model/DDUnit.h"
#include "core/model/DDVariable.h"
#include "core/model/DDVariableClass.h"
#include "core/model/DDVariableDefinitionSet.h"
#include "core/model/DDVariableItem.h"
#include "core/model/DDVariableItemList.h"
#include "core/model/DDVariableList.h"
#include "core/model/DDWriteAsOne.h"
#include "core/values/DDCommonVariant.h"
#include "core/values/DDNamedVariant.h"

#define DTM_WRAPPED_CLASS(Class, BaseInterface, iid, shape) \
    template <>                                             \
    struct SWrappedClass<ICDD##Class> {                     \
        using Type = CDD##Class;                            \
    };
DTM_WRAPPER_CLASSES(DTM_WRAPPED_CLASS)

#define DTM_DECLARE_WRAP_FUNCTION(Class, BaseInterface, iid, shape)                                          \
    ICDD##Class* WrapCDD##Class(CDD##Class* object, const SWrapBinding& binding);                            \
    inline ICDD##Class* WrapCDD##Class(CDD##Class* object, CObjectRegistry* registry, CDDPersistent* owner)   \
    {                                                                                                        \
        return WrapCDD##Class(object, SWrapBinding{.registry = registry, .owner = owner});                   \
    }
DTM_WRAPPER_CLASSES(DTM_DECLARE_WRAP_FUNCTION)

template <typename I>
I* WrapAs(typename SWrappedClass<I>::Type* object, const SWrapBinding& binding);

#define DTM_WRAP_AS(Class, BaseInterface, iid, shape)                                         \
    template <>                                                                               \
    inline ICDD##Class* WrapAs<ICDD##Class>(CDD##Class * object, const SWrapBinding& binding) \
    {                                                                                         \
        return WrapCDD##Class(object, binding);                                               \
    }
DTM_WRAPPER_CLASSES(DTM_WRAP_AS)

