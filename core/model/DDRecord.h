#pragma once
// CDDRecord: the top object RECORD, several variables grouped under one name
// in a fixed order: each member of its list names one variable under an
// ident. The processing model attaches each member's current variable when it
// resolves the record (CDDMember::setVariable).
//
// Binary form after the object head: the label, the help, the member list
// (frame or 4369), the response codes (frame or 4180).
#include "core/model/DDDefinition.h"
#include "core/model/DDMember.h"
#include "core/model/DDMemberList.h"
#include "core/model/DDObject.h"
#include "core/model/DDResponseCodeSpecifier.h"
#include "core/values/StrPP.h"

#include <iosfwd>
#include <memory>

class CDDRecord : public CDDObject {
public:
    static constexpr enumSignatureClassType ClassType = enumDDRecordSign;

    // The object self-test (core/selftest): builds a fixed instance, copies,
    // compares, serialises and reads it back, reporting each step on `stream`.
    // True, or the exception of the step that failed.
    static bool TestObject(std::ostream& stream);

    // A definition with ID -1, name "unknown" and kind 13; empty texts, an
    // empty member list and a default response-code specifier.
    CDDRecord();
    explicit CDDRecord(const CDDDefinition& definition);
    CDDRecord(const CDDRecord& other);
    // The definition, the member list and the response codes (each assigned
    // into the held one, a new copy, or absent as in `other`), then the
    // texts; the change levels and the flag stay.
    CDDRecord& operator=(const CDDRecord& other);
    ~CDDRecord() override;

    // Member lists, definitions (each both absent, or both present and
    // equal), labels, helps, then response codes (the same).
    bool operator==(const CDDRecord& other) const;
    using CDDObject::operator<;
    // Orders nothing: true for any two records. Never sort or key by it.
    bool operator<(const CDDRecord&) const { return true; }

    CDDRecord* CastToRecord() override { return HasKind(ddoKRecordDef) ? this : nullptr; }

    CStrPP getLabel() const { return m_label; }
    void putLabel(const CStrPP& label) { m_label = label; }
    CStrPP getHelp() const { return m_help; }
    void putHelp(const CStrPP& help) { m_help = help; }

    // The owned list, or null when it is absent.
    CDDMemberList* getMembers() { return m_members.get(); }
    const CDDMemberList* getcMembers() const { return m_members.get(); }
    void setMembers(std::unique_ptr<CDDMemberList> members);
    void putMembers(const CDDMemberList& members);
    // Calls visit(member, variable) for each member that holds a variable.
    template <class Visit> void ForEachMemberVariable(Visit visit)
    {
        for (std::int32_t i = 0; m_members && i < m_members->getCount(); ++i) {
            if (CDDVariable* variable = m_members->getItem(i)->getVariable())
                visit(*m_members->getItem(i), *variable);
        }
    }

    // The owned specifier, or null when it is absent.
    CDDResponseCodeSpecifier* getResponseCodes() { return m_responseCodes.get(); }
    const CDDResponseCodeSpecifier* getcResponseCodes() const { return m_responseCodes.get(); }
    void setResponseCodes(std::unique_ptr<CDDResponseCodeSpecifier> responseCodes);
    void putResponseCodes(const CDDResponseCodeSpecifier& responseCodes);

    std::unique_ptr<CDDObject> GetObjectCopy() const override;
    enumDDObjectKind getTopObjectType() const override { return ddoKRecordDef; }
    // True when `other` is a record of kind 13 equal to this one.
    bool CompareTo(const CDDObject& other) const override;

    // Below level 1 empty; else "RECORD{Definition:" and the definition at
    // the same level, from level 2 on ", Label:<l>, Help:<h>, Members:" and
    // the list at level - 1, ", ResponseCodes:" and the specifier at
    // level - 1 (each left out when absent), then "}".
    CStrPP ToString(int level) const override;
    void FromString(const CStrPP& text) override;
    // <RECORD LABEL = "<l>" HELP = "<h>">, the member list's XML, the
    // response codes' XML, </RECORD>; HELP only for a help text, absent
    // parts left out.
    void ToXML(std::ostream& stream) const override;

    enumSignatureClassType getClassType() const override { return ClassType; }
    int getClassVersion() const override { return 1; }

protected:
    void WriteObject(std::ostream& stream) const override;
    // Reads every field before taking any over.
    void ReadObject(std::istream& stream) override;

private:
    CStrPP m_help;
    CStrPP m_label;
    std::unique_ptr<CDDMemberList> m_members;
    std::unique_ptr<CDDResponseCodeSpecifier> m_responseCodes;
};
