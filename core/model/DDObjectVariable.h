#pragma once
// CDDObjectVariable: the base of the two top objects that hold device values,
// variables and arrays. It holds what they share in the device description
// (class, units, label, help, response codes, relations, the six action
// lists) and the run-time state the processing model keeps for each value
// (time-outs, validity, the last response code with its error code and text,
// when the value was last made available, and four flags).
//
// The owned parts other than the unit variable are present after every
// constructor; they are absent only after a set operation was given none or
// a read met their null marker. Everything that uses them treats an absent
// part as absent: copies leave it out, put operations store a new copy.
//
// Two binary forms:
//   - full form (WriteObject, after the CDDObject head): the class (frame or
//     4102), help, label, constant unit, variable unit, the unit variable
//     (frame or 4103), the response codes (frame or 4180), the last response
//     code (frame or 4137), uint8 available, int32 availability, dynamic and
//     static availability, uint8 to be written, to be edited, validity, is
//     checked, the error text, int32 error code, uint32 last set time, int32
//     read and write time-outs, the relations (frame or 4614), the six action
//     lists pre-edit .. post-write (each frame or 4353), then the concrete
//     class's fields (WriteObjectVariable);
//   - run-time form (WriteObjectData), the record of the offline data set:
//     int32 class signature, the concrete class's run-time data
//     (WriteObjectVariableData), the definition (frame or 4103), the unit
//     variable (frame or 4103), uint8 available, uint8 to be written, int32
//     error code, uint32 last set time.
// Both readers read the whole form before they take anything over: a read
// that fails leaves the object as it was.
//
// Availability expires on the process clock (plat::CClock::TickCount): a
// value made available by putAvailable(true) stays available for the dynamic
// availability (class Dynamic) or the static availability (neither Dynamic
// nor Local) in milliseconds, for ever when that is negative; a Local value
// never expires.
#include "core/model/DDBitArray.h"
#include "core/model/DDDefinition.h"
#include "core/model/DDDefinitionList.h"
#include "core/model/DDObject.h"
#include "core/model/DDResponseCode.h"
#include "core/model/DDResponseCodeSpecifier.h"
#include "core/model/DDSharedMember.h"
#include "core/model/DDType.h"
#include "core/model/DDVariableClass.h"
#include "core/model/DDVariableDefinitionSet.h"
#include "core/values/StrPP.h"

#include <cstdint>
#include <iosfwd>
#include <memory>

// The run-time flags of a variable or array that a data store keeps apart
// from an object it shares with other instances.
struct SVariableRunState {
    bool available = false;
    bool isChecked = true;
    bool toBeWritten = false;
    std::int32_t availability = -1;
    std::int32_t dynamicAvailability = -1;
    std::int32_t staticAvailability = -1;
    std::uint32_t lastSetTime = 0;

    // Setting the flag stamps the last set time with the current tick count.
    void putAvailable(bool flag);
    // The same with the tick count read by the caller, once for many flags.
    void putAvailableAt(bool flag, std::uint32_t now)
    {
        available = flag;
        if (flag)
            lastSetTime = now;
    }
};

// The parts of a variable or array that come with the device description and
// change only through a setter. The copies of an object share one block of
// them, so a copy, an assignment or a teardown touches one count for all;
// the first change through one copy gives it a block of its own, whose parts
// stay shared with the other block's until one of them changes too.
struct SVariableDescription {
    CDDSharedMember<CDDVariableClass> variableClass;
    CDDSharedMember<CDDDefinition> unitVariable;
    CDDSharedMember<CDDResponseCodeSpecifier> responseCodes;
    CDDSharedMember<CDDDefinitionList> preEditActions;
    CDDSharedMember<CDDDefinitionList> postEditActions;
    CDDSharedMember<CDDDefinitionList> preReadActions;
    CDDSharedMember<CDDDefinitionList> postReadActions;
    CDDSharedMember<CDDDefinitionList> preWriteActions;
    CDDSharedMember<CDDDefinitionList> postWriteActions;
    CDDSharedMember<CDDVariableDefinitionSet> relations;
    CDDSharedMember<CStrPP> constantUnit;
    CDDSharedMember<CStrPP> help;
    CDDSharedMember<CStrPP> label;
    // A variable's own; an array has neither.
    CDDSharedMember<CDDType> type;
    CDDSharedMember<CDDBitArray> handling;
};

class CDDObjectVariable : public CDDObject {
public:
    ~CDDObjectVariable() override;

    // Assigns every field of this class (absent parts made absent); the
    // change levels and the attributes-available flag stay.
    CDDObjectVariable& operator=(const CDDObjectVariable& other);
    // Definitions, response codes, last response codes, classes, error texts
    // and codes, units, unit variables, help, label, the six action lists,
    // time-outs, validity, the available flag, the three availabilities, the
    // last set time, to be written, is checked and to be edited. Relations,
    // change levels and the attributes-available flag do not count.
    bool operator==(const CDDObjectVariable& other) const;
    // Orders nothing: true for any two objects. Never sort or key by it.
    bool operator<(const CDDObjectVariable&) const { return true; }

    CDDObjectVariable* CastToObjectVariable() override;
    CDDObject* CastToObject() { return this; }

    // Whether the two still share one block of description parts: neither
    // has changed a part since one was copied from the other.
    bool SharesPartsWith(const CDDObjectVariable& other) const { return m_parts.get() == other.m_parts.get(); }
    // Shares the other's description parts in place of its own.
    void SharePartsOf(const CDDObjectVariable& other) { m_parts = other.m_parts; }

    CDDVariableClass* getClass() { return OwnPart(&SVariableDescription::variableClass); }
    const CDDVariableClass* getcClass() const { return Parts().variableClass.get(); }
    void putClass(const CDDVariableClass& variableClass);
    void setClass(std::unique_ptr<CDDVariableClass> variableClass);

    CDDDefinition* getUnitVariable() { return OwnPart(&SVariableDescription::unitVariable); }
    const CDDDefinition* getcUnitVariable() const { return Parts().unitVariable.get(); }
    void putUnitVariable(const CDDDefinition& unitVariable);
    void setUnitVariable(std::unique_ptr<CDDDefinition> unitVariable);

    CDDResponseCodeSpecifier* getResponseCodes() { return OwnPart(&SVariableDescription::responseCodes); }
    const CDDResponseCodeSpecifier* getcResponseCodes() const { return Parts().responseCodes.get(); }
    void putResponseCodes(const CDDResponseCodeSpecifier& responseCodes);
    void setResponseCodes(std::unique_ptr<CDDResponseCodeSpecifier> responseCodes);

    // Both store the response code; one of an error kind (3 and above) then
    // gives the error text its description and the error code its value.
    CDDResponseCode* getLastResponseCode() { return m_lastResponseCode.get(); }
    const CDDResponseCode* getcLastResponseCode() const { return m_lastResponseCode.get(); }
    void putLastResponseCode(const CDDResponseCode& responseCode);
    // putLastResponseCode for a code that many variables take at once, as
    // the outcome of one reply: the variable shares the very code given.
    void putSharedLastResponseCode(const CDDSharedMember<CDDResponseCode>& responseCode);
    void setLastResponseCode(std::unique_ptr<CDDResponseCode> responseCode);

    CDDDefinitionList* getPreEditActions() { return OwnPart(&SVariableDescription::preEditActions); }
    const CDDDefinitionList* getcPreEditActions() const { return Parts().preEditActions.get(); }
    void putPreEditActions(const CDDDefinitionList& actions);
    void setPreEditActions(std::unique_ptr<CDDDefinitionList> actions);
    CDDDefinitionList* getPostEditActions() { return OwnPart(&SVariableDescription::postEditActions); }
    const CDDDefinitionList* getcPostEditActions() const { return Parts().postEditActions.get(); }
    void putPostEditActions(const CDDDefinitionList& actions);
    void setPostEditActions(std::unique_ptr<CDDDefinitionList> actions);
    CDDDefinitionList* getPreReadActions() { return OwnPart(&SVariableDescription::preReadActions); }
    const CDDDefinitionList* getcPreReadActions() const { return Parts().preReadActions.get(); }
    void putPreReadActions(const CDDDefinitionList& actions);
    void setPreReadActions(std::unique_ptr<CDDDefinitionList> actions);
    CDDDefinitionList* getPostReadActions() { return OwnPart(&SVariableDescription::postReadActions); }
    const CDDDefinitionList* getcPostReadActions() const { return Parts().postReadActions.get(); }
    void putPostReadActions(const CDDDefinitionList& actions);
    void setPostReadActions(std::unique_ptr<CDDDefinitionList> actions);
    CDDDefinitionList* getPreWriteActions() { return OwnPart(&SVariableDescription::preWriteActions); }
    const CDDDefinitionList* getcPreWriteActions() const { return Parts().preWriteActions.get(); }
    void putPreWriteActions(const CDDDefinitionList& actions);
    void setPreWriteActions(std::unique_ptr<CDDDefinitionList> actions);
    CDDDefinitionList* getPostWriteActions() { return OwnPart(&SVariableDescription::postWriteActions); }
    const CDDDefinitionList* getcPostWriteActions() const { return Parts().postWriteActions.get(); }
    void putPostWriteActions(const CDDDefinitionList& actions);
    void setPostWriteActions(std::unique_ptr<CDDDefinitionList> actions);

    CDDVariableDefinitionSet* getRelations() { return OwnPart(&SVariableDescription::relations); }
    const CDDVariableDefinitionSet* getcRelations() const { return Parts().relations.get(); }
    void putRelations(const CDDVariableDefinitionSet& relations);
    void setRelations(std::unique_ptr<CDDVariableDefinitionSet> relations);

    CStrPP getConstantUnit() const { return *Parts().constantUnit; }
    void putConstantUnit(const CStrPP& unit) { OwnParts().constantUnit.Put(unit); }
    CStrPP getVariableUnit() const { return m_variableUnit; }
    void putVariableUnit(const CStrPP& unit) { m_variableUnit = unit; }
    CStrPP getHelp() const { return *Parts().help; }
    void putHelp(const CStrPP& help) { OwnParts().help.Put(help); }
    CStrPP getLabel() const { return *Parts().label; }
    void putLabel(const CStrPP& label) { OwnParts().label.Put(label); }

    std::int32_t getReadTimeOut() const { return m_readTimeOut; }
    void putReadTimeOut(std::int32_t timeOut) { m_readTimeOut = timeOut; }
    std::int32_t getWriteTimeOut() const { return m_writeTimeOut; }
    void putWriteTimeOut(std::int32_t timeOut) { m_writeTimeOut = timeOut; }

    bool getValidity() const { return m_validity; }
    void putValidity(bool validity) { m_validity = validity; }
    std::int32_t getErrorCode() const { return m_errorCode; }
    void putErrorCode(std::int32_t code) { m_errorCode = code; }
    const CStrPP& getErrorText() const { return m_errorText; }
    void putErrorText(CStrPP text) { m_errorText = text; }

    bool getIsChecked() const { return m_isChecked; }
    void putIsChecked(bool checked) { m_isChecked = checked; }
    bool getToBeWritten() const { return m_toBeWritten; }
    void putToBeWritten(bool toBeWritten) { m_toBeWritten = toBeWritten; }
    bool getToBeEdited() const { return m_toBeEdited; }
    void putToBeEdited(bool toBeEdited) { m_toBeEdited = toBeEdited; }

    // The available flag with expiry: reading it clears a flag whose time
    // has run out, and it stays clear until it is set again. A variable
    // answers for its own handling too, so ask through this operation.
    virtual bool getAvailable() const;
    // What getAvailable answers when the flags are the given ones: it clears
    // the state's flag whose time has run out.
    virtual bool AvailableIn(SVariableRunState& state) const;
    bool getAvailablePlain() const { return m_available; }
    // Stores the flag; setting it also stamps the last set time with the
    // current tick count.
    void putAvailable(bool available);
    void putAvailablePlain(bool available) { m_available = available; }

    // Stored, copied, compared and written; the processing model gives it
    // its meaning.
    std::int32_t getAvailability() const { return m_availability; }
    void putAvailability(std::int32_t availability) { m_availability = availability; }
    std::int32_t getDynamicAvailability() const { return m_dynamicAvailability; }
    void putDynamicAvailability(std::int32_t availability) { m_dynamicAvailability = availability; }
    std::int32_t getStaticAvailability() const { return m_staticAvailability; }
    void putStaticAvailability(std::int32_t availability) { m_staticAvailability = availability; }

    std::uint32_t getLastSetTime() const { return m_lastSetTime; }
    void putLastSetTime(std::uint32_t tickCount) { m_lastSetTime = tickCount; }

    SVariableRunState getRunState() const;
    void putRunState(const SVariableRunState& state);

    // The run-time form, its class signature first.
    void WriteObjectData(std::ostream& stream) const;
    // The run-time form with the flags of the given state in place of the
    // object's own.
    void WriteObjectData(std::ostream& stream, const SVariableRunState& state) const;
    // Reads the run-time form whose class signature the caller has read
    // already (1 an array, otherwise a variable). Only the fields of that
    // form change, the definition included.
    void ReadObjectData(std::istream& stream);

protected:
    // A definition with ID -1, name "unknown" and the kind, or a copy of the
    // definition; new empty class, response codes, last response code, lists
    // and relations, no unit variable, empty texts, time-outs and
    // availabilities -1, last set time 0, validity and is checked true, the
    // other flags false, error code 0.
    explicit CDDObjectVariable(enumDDObjectKind kind);
    explicit CDDObjectVariable(const CDDDefinition& definition);
    CDDObjectVariable(const CDDObjectVariable& other);

    // The description parts to read, and to change: the latter first gives
    // this object a block of its own when it shares one.
    const SVariableDescription& Parts() const { return *m_parts; }
    SVariableDescription& OwnParts() { return *m_parts; }
    // A part to change through a non-const getter; an absent part leaves
    // the block shared.
    template <class T>
    T* OwnPart(CDDSharedMember<T> SVariableDescription::*part)
    {
        return (Parts().*part) ? (OwnParts().*part).get() : nullptr;
    }
    // Starts sharing `parts` in place of the block the constructor gave.
    void ShareParts(const CDDSharedMember<SVariableDescription>& parts) { m_parts = parts; }

    // The class's run-time data as ReadObjectVariableData read it, held
    // apart from the object until the whole run-time form has been read.
    using CObjectData = std::unique_ptr<CDDPersistent>;

    void WriteObject(std::ostream& stream) const override;
    void ReadObject(std::istream& stream) override;

    // The concrete class's fields at the end of the full form. They are the
    // last thing read, so ReadObjectVariable takes its fields over as soon
    // as it has read them all; this class takes its own over afterwards.
    virtual void WriteObjectVariable(std::ostream& stream) const = 0;
    virtual void ReadObjectVariable(std::istream& stream) = 0;
    // The concrete class's part of the run-time form. Reading changes
    // nothing; TakeObjectVariableData takes over what was read.
    virtual void WriteObjectVariableData(std::ostream& stream) const = 0;
    virtual CObjectData ReadObjectVariableData(std::istream& stream) const = 0;
    virtual void TakeObjectVariableData(CObjectData data) = 0;

    // The XML of the six action lists: <PRE_EDIT_ACTIONS><PRE_EDIT_ACTION
    // id = "name"/>...</PRE_EDIT_ACTIONS> and so on; absent lists left out.
    void ActionListsToXML(std::ostream& stream) const;
    // ", ##ACTIONS#Actions:" and each present list's text at `level`.
    void AppendActionListsText(CStrPP& text, int level) const;

private:
    struct CActionList {
        CDDSharedMember<CDDDefinitionList> SVariableDescription::*member;
        // The element of one list entry; the list's element adds an S.
        const char* xmlName;
    };
    // The six lists in the order of every form: pre-edit, post-edit,
    // pre-read, post-read, pre-write, post-write.
    static const CActionList kActionLists[6];

    // The error text and code of a response code of an error kind.
    void TakeErrorOf(const CDDResponseCode& responseCode);

    CDDSharedMember<SVariableDescription> m_parts;
    // Run-time state from here on; the last response code stays shared with
    // the copies that hold it until another one is put.
    CDDSharedMember<CDDResponseCode> m_lastResponseCode;
    CStrPP m_variableUnit;
    std::int32_t m_readTimeOut = -1;
    std::int32_t m_writeTimeOut = -1;
    bool m_validity = true;
    CStrPP m_errorText;
    std::int32_t m_errorCode = 0;
    bool m_isChecked = true;
    bool m_toBeWritten = false;
    bool m_toBeEdited = false;
    // Cleared by getAvailable once its time has run out.
    mutable bool m_available = false;
    std::int32_t m_availability = -1;
    std::int32_t m_dynamicAvailability = -1;
    std::int32_t m_staticAvailability = -1;
    std::uint32_t m_lastSetTime = 0;

    // Whether an available flag set at the time still holds under the
    // class's limit.
    bool HoldsAvailability(std::int32_t dynamicLimit, std::int32_t staticLimit, std::uint32_t lastSetTime) const;
};
