#pragma once
// CDDRefresh: a refresh relation of the device description. It names two
// sets of variables: those to read again (reread) and the changed ones. Both
// sets hold variable definitions keyed by ID; either may be absent only after
// a set operation was given none or a read met its null marker.
//
// Binary form after the CDDObject head: the reread set, then the changed
// set, each in its own frame or its null marker 4614.
#include "core/model/DDObject.h"
#include "core/model/DDVariableDefinitionSet.h"
#include "core/values/StrPP.h"

#include <iosfwd>
#include <memory>

class CDDRefresh : public CDDObject {
public:
    static constexpr enumSignatureClassType ClassType = enumDDRefreshSign;

    // The object self-test (core/selftest): builds a fixed instance, copies,
    // compares, serialises and reads it back, reporting each step on `stream`.
    // True, or the exception of the step that failed.
    static bool TestObject(std::ostream& stream);

    // A definition with ID -1, name "unknown" and kind 5. Every constructor
    // but the copy gives two empty sets.
    CDDRefresh();
    explicit CDDRefresh(const CDDDefinition& definition);
    CDDRefresh(const CDDRefresh& other);
    // Leaves the change levels and the attributes flag as they were.
    CDDRefresh& operator=(const CDDRefresh& other);
    ~CDDRefresh() override;

    // Equal definitions, reread sets and changed sets (absent equals absent).
    bool operator==(const CDDRefresh& other) const;
    // By signed definition ID; false when either relation has no definition.
    bool operator<(const CDDRefresh& other) const;

    CDDVariableDefinitionSet* getReread() { return m_reread.get(); }
    const CDDVariableDefinitionSet* getcReread() const { return m_reread.get(); }
    void setReread(std::unique_ptr<CDDVariableDefinitionSet> reread);
    void putReread(const CDDVariableDefinitionSet& reread);

    CDDVariableDefinitionSet* getChanged() { return m_changed.get(); }
    const CDDVariableDefinitionSet* getcChanged() const { return m_changed.get(); }
    void setChanged(std::unique_ptr<CDDVariableDefinitionSet> changed);
    void putChanged(const CDDVariableDefinitionSet& changed);

    CDDRefresh* CastToRefresh() override { return HasKind(ddoKRefreshDef) ? this : nullptr; }

    std::unique_ptr<CDDObject> GetObjectCopy() const override;
    enumDDObjectKind getTopObjectType() const override { return ddoKRefreshDef; }
    bool CompareTo(const CDDObject& other) const override;

    // Below level 1 empty; else "REFRESH{Definition:<definition>", from
    // level 2 on ", Reread:" and ", Changed:" with the sets at level - 1 (each
    // only when present), then "}".
    CStrPP ToString(int level) const override;
    void FromString(const CStrPP& text) override;
    // <REFRESH><REFRESH_LEFT>reread</REFRESH_LEFT><REFRESH_RIGHT>changed
    // </REFRESH_RIGHT></REFRESH>, an absent set writing nothing.
    void ToXML(std::ostream& stream) const override;

    enumSignatureClassType getClassType() const override { return ClassType; }
    int getClassVersion() const override { return 1; }

protected:
    void WriteObject(std::ostream& stream) const override;
    void ReadObject(std::istream& stream) override;

private:
    std::unique_ptr<CDDVariableDefinitionSet> m_reread;
    std::unique_ptr<CDDVariableDefinitionSet> m_changed;
};
