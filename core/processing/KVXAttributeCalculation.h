#pragma once
// IKVXAttributeCalculation: computes the attributes (label, help, type,
// validity, handling, menu items, ...) of the run-time objects that the
// processing model hands out. Two implementations take part for every
// object: first the device library's (made by its GetAttributeCalculation
// export), then the core's own. The device library's object lays out its
// operations in this order.
//
// Each object hook receives an object that the caller owns and returns the
// object the caller goes on with. A hook that returns a different object has
// deleted the one it received; the caller owns what comes back.
#include "core/processing/CoreEnumerations.h"

class CDDArray;
class CDDBlock;
class CDDCollection;
class CDDCommand;
class CDDConnection;
class CDDDomain;
class CDDEditDisplay;
class CDDItemArray;
class CDDMenu;
class CDDMethod;
class CDDObject;
class CDDProgram;
class CDDRecord;
class CDDRefresh;
class CDDResponseCodes;
class CDDUnit;
class CDDVariable;
class CDDVariableList;
class CDDWriteAsOne;
class ILibraryContext;

class IKVXAttributeCalculation {
public:
    virtual ~IKVXAttributeCalculation() = default;

    // Component protocol; the result of Initialize is not used by callers.
    virtual bool Initialize(ILibraryContext* context) = 0;
    virtual bool QueryDisconnect() = 0;
    virtual void Disconnect() = 0;

    // Delivers the calculation's objects to the processing model (its
    // description callbacks AddNewDDObject and the content and dependency
    // lists).
    virtual void AddInternalObjects() = 0;

    virtual CDDArray* CalculateAttribute(i_enumDDAccessType access, CDDArray* array) = 0;
    virtual CDDBlock* CalculateAttribute(i_enumDDAccessType access, CDDBlock* block) = 0;
    virtual CDDCollection* CalculateAttribute(i_enumDDAccessType access, CDDCollection* collection) = 0;
    virtual CDDCommand* CalculateAttribute(i_enumDDAccessType access, CDDCommand* command) = 0;
    virtual CDDConnection* CalculateAttribute(i_enumDDAccessType access, CDDConnection* connection) = 0;
    virtual CDDDomain* CalculateAttribute(i_enumDDAccessType access, CDDDomain* domain) = 0;
    virtual CDDEditDisplay* CalculateAttribute(i_enumDDAccessType access, CDDEditDisplay* editDisplay) = 0;
    virtual CDDItemArray* CalculateAttribute(i_enumDDAccessType access, CDDItemArray* itemArray) = 0;
    virtual CDDMenu* CalculateAttribute(i_enumDDAccessType access, CDDMenu* menu) = 0;
    virtual bool CalculateMenuValidity(i_enumDDAccessType access, CDDMenu* menu) = 0;
    virtual CDDMethod* CalculateAttribute(i_enumDDAccessType access, CDDMethod* method) = 0;
    virtual bool CalculateMethodValidity(i_enumDDAccessType access, CDDMethod* method) = 0;
    // Runs a method on an object (may be null); i_BI_ABORT ends the action
    // list the method belongs to. A device library answers i_BI_CONTINUE
    // for a method that is not its own, leaving the core's answer.
    virtual i_enumDDBuiltinResponses ExecuteMethod(i_enumDDAccessType access, CDDMethod* method, CDDObject* object,
                                                   bool isAbort) = 0;
    virtual CDDProgram* CalculateAttribute(i_enumDDAccessType access, CDDProgram* program) = 0;
    virtual CDDRecord* CalculateAttribute(i_enumDDAccessType access, CDDRecord* record) = 0;
    virtual CDDRefresh* CalculateAttribute(i_enumDDAccessType access, CDDRefresh* refresh) = 0;
    virtual CDDUnit* CalculateAttribute(i_enumDDAccessType access, CDDUnit* unit) = 0;
    virtual CDDVariable* CalculateAttribute(i_enumDDAccessType access, CDDVariable* variable) = 0;
    virtual bool CalculateVariableValidity(i_enumDDAccessType access, CDDVariable* variable) = 0;
    virtual CDDVariableList* CalculateAttribute(i_enumDDAccessType access, CDDVariableList* variableList) = 0;
    virtual CDDWriteAsOne* CalculateAttribute(i_enumDDAccessType access, CDDWriteAsOne* writeAsOne) = 0;
    virtual CDDResponseCodes* CalculateAttribute(i_enumDDAccessType access, CDDResponseCodes* responseCodes) = 0;
};
