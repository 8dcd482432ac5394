#pragma once
// Changing a variable or an array of one access mode through the processing
// model of a context, the way the builtins and the method cache do it: the
// caller's object stays the caller's, a changed copy goes to the store.
#include "core/model/DDObjectVariable.h"
#include "core/model/DDVariableClass.h"
#include "core/processing/CoreEnumerations.h"

#include <cstdint>

class CDDArray;
class CDDCommonVariant;
class CDDVariable;
class ILibraryContext;

// Whether the variable or array is of that class (a missing class is none).
// In the header: the store asks it for every variable a reply writes.
inline bool IsOfClass(const CDDObjectVariable& object, enumDDVariableClassType type)
{
    const CDDVariableClass* variableClass = object.getcClass();
    return variableClass && variableClass->getClassInfo(type);
}

// Hands the variable to the processing model, which stores it and runs
// what depends on it; the model's answer is returned.
std::int32_t PutVariable(ILibraryContext& context, i_enumDDAccessType access, CDDVariable& variable);
// The variable with a new value, marked to be written when it is written to
// the device (Write handling) and not LOCAL.
std::int32_t AssignVariableValue(ILibraryContext& context, i_enumDDAccessType access, const CDDVariable& variable,
                                 const CDDCommonVariant& value);
// The variable with its attributes and, when it is read from the device
// (Read handling) and not LOCAL, its value marked unavailable.
std::int32_t InvalidateVariable(ILibraryContext& context, i_enumDDAccessType access, const CDDVariable& variable);
// Writes the array into the store under a lock and re-applies what depends
// on it; false when the array is locked already and nothing was written.
bool PutArray(ILibraryContext& context, i_enumDDAccessType access, CDDArray& array);
// The array with one element changed (an index outside the array changes
// none), marked to be written unless it is LOCAL.
bool AssignArrayItem(ILibraryContext& context, i_enumDDAccessType access, const CDDArray& array, std::int32_t index,
                     const CDDCommonVariant& value);
