/*
 * Free functions that copy the caller's variable or array, set its flags and value on the copy,
 * and hand the copy to the processing model or the store. The variable functions return the
 * model's PutVariableToStore answer. The array functions write under a store lock themselves and
 * then ask the model to run the attribute dependencies.
 */
#include "core/processing/StoreAssignments.h"

#include "core/model/DDArray.h"
#include "core/model/DDVariable.h"
#include "core/processing/DataStoreInterface.h"
#include "core/processing/LibraryContextInterface.h"
#include "core/processing/ObjectLock.h"
#include "core/processing/ProcessingModelInterface.h"

std::int32_t PutVariable(ILibraryContext& context, i_enumDDAccessType access, CDDVariable& variable)
{
    return context.getProcessingModel()->PutVariableToStore(access, variable);
}

std::int32_t AssignVariableValue(ILibraryContext& context, i_enumDDAccessType access, const CDDVariable& variable,
                                 const CDDCommonVariant& value)
{
    // The copy keeps the caller's variable untouched; only the copy is changed and stored.
    CDDVariable copy(variable);
    // With Write handling and no LOCAL class the copy is marked to be written; otherwise the value
    // still changes, but the flag stays as it was copied.
    if (copy.getHandling(ddvhTWrite) && !IsOfClass(copy, ddvCLocal))
        copy.putToBeWritten(true);
    copy.putValue(value);
    return PutVariable(context, access, copy);
}

std::int32_t InvalidateVariable(ILibraryContext& context, i_enumDDAccessType access, const CDDVariable& variable)
{
    CDDVariable copy(variable);
    // Only a non-LOCAL variable with Read handling loses its value's availability.
    if (copy.getHandling(ddvhTRead) && !IsOfClass(copy, ddvCLocal))
        copy.putAvailable(false);
    // The attributes are marked unavailable in every case.
    copy.putAttributesAvailable(false);
    return PutVariable(context, access, copy);
}

bool PutArray(ILibraryContext& context, i_enumDDAccessType access, CDDArray& array)
{
    const CDDDefinition* definition = array.getcDefinition();
    if (!definition)
        return false;
    IDataStore* store = context.getDataStore(access);
    {
        // The lock is held in this inner scope so that it is released before the dependencies run.
        std::unique_ptr<CObjectLock> lock = store->LockObject(*definition);
        if (!lock)
            return false;
        store->WriteObject(*lock, array);
    }
    context.getProcessingModel()->ExecuteAttributeDependecies(access, *definition);
    return true;
}

bool AssignArrayItem(ILibraryContext& context, i_enumDDAccessType access, const CDDArray& array, std::int32_t index,
                     const CDDCommonVariant& value)
{
    CDDArray copy(array);
    // Arrays have no handling check: any non-LOCAL array is marked to be written.
    if (!IsOfClass(copy, ddvCLocal))
        copy.putToBeWritten(true);
    copy.putItem(index, value);
    return PutArray(context, access, copy);
}
