#pragma once
// CDDUnit: a unit relation of the device description. It names the variable
// that holds a unit (by its definition) and two sets of variables: those to
// read again (reread) and the modified ones. The sets hold variable
// definitions keyed by ID; any of the three parts may be absent only after a
// set operation was given none or a read met its null marker.
//
// Binary form after the CDDObject head: the reread set (frame or 4614), the
// unit definition (frame or 4103), then the modified set (frame or 4614).
//
// The two sets are shared by the copies of a relation until one of them
// changes its own (CDDSharedMember): the model reads a relation out of the
// store and writes it back several times at every instance's start.
#include "core/model/DDDefinition.h"
#include "core/model/DDObject.h"
#include "core/model/DDSharedMember.h"
#include "core/model/DDVariableDefinitionSet.h"
#include "core/values/StrPP.h"

#include <iosfwd>
#include <memory>

class CDDUnit : public CDDObject {
public:
    static constexpr enumSignatureClassType ClassType = enumDDUnitSign;

    // The object self-test (core/selftest): builds a fixed instance, copies,
    // compares, serialises and reads it back, reporting each step on `stream`.
    // True, or the exception of the step that failed.
    static bool TestObject(std::ostream& stream);

    // A definition with ID -1, name "unknown" and kind 6. Every constructor
    // but the copy gives two empty sets and a unit definition with ID -1,
    // name "unknown" and kind 0 (variable).
    CDDUnit();
    explicit CDDUnit(const CDDDefinition& definition);
    CDDUnit(const CDDUnit& other);
    // Leaves the change levels and the attributes flag as they were.
    CDDUnit& operator=(const CDDUnit& other);
    ~CDDUnit() override;

    // Equal definitions, reread sets, modified sets and unit definitions
    // (absent equals absent).
    bool operator==(const CDDUnit& other) const;
    // By signed definition ID; false when either relation has no definition.
    bool operator<(const CDDUnit& other) const;

    CDDVariableDefinitionSet* getReread() { return m_reread.get(); }
    const CDDVariableDefinitionSet* getcReread() const { return m_reread.get(); }
    // The reread set as this relation holds it, for a caller that keeps it
    // as it stands while the relation may change: a change then gives the
    // relation a copy of its own.
    const CDDSharedMember<CDDVariableDefinitionSet>& getSharedReread() const { return m_reread; }
    void setReread(std::unique_ptr<CDDVariableDefinitionSet> reread);
    void putReread(const CDDVariableDefinitionSet& reread);

    CDDVariableDefinitionSet* getModified() { return m_modified.get(); }
    const CDDVariableDefinitionSet* getcModified() const { return m_modified.get(); }
    void setModified(std::unique_ptr<CDDVariableDefinitionSet> modified);
    void putModified(const CDDVariableDefinitionSet& modified);

    CDDDefinition* getUnit() { return m_unit.get(); }
    const CDDDefinition* getcUnit() const { return m_unit.get(); }
    void setUnit(std::unique_ptr<CDDDefinition> unit);
    void putUnit(const CDDDefinition& unit);

    CDDUnit* CastToUnit() override { return HasKind(ddoKUnitDef) ? this : nullptr; }

    std::unique_ptr<CDDObject> GetObjectCopy() const override;
    enumDDObjectKind getTopObjectType() const override { return ddoKUnitDef; }
    bool CompareTo(const CDDObject& other) const override;

    // Below level 0 empty; else "UNIT{Definition" (no colon) directly
    // followed by the definition at the same level, from level 2 on
    // ", Reread:", ", Modified:" and ", Unit:" with the parts at level - 1
    // (each only when present), then "}". So level 0 gives
    // "UNIT{Definition}".
    CStrPP ToString(int level) const override;
    void FromString(const CStrPP& text) override;
    // <UNIT><REFRESH_LEFT>reread</REFRESH_LEFT><REFRESH_RIGHT>modified
    // </REFRESH_RIGHT></UNIT>; the modified set is written only when it holds
    // an entry, an absent reread set writes nothing, and the unit definition
    // is not written.
    void ToXML(std::ostream& stream) const override;

    enumSignatureClassType getClassType() const override { return ClassType; }
    int getClassVersion() const override { return 1; }

protected:
    void WriteObject(std::ostream& stream) const override;
    void ReadObject(std::istream& stream) override;

private:
    CDDSharedMember<CDDVariableDefinitionSet> m_reread;
    CDDSharedMember<CDDVariableDefinitionSet> m_modified;
    std::unique_ptr<CDDDefinition> m_unit;
};
