#pragma once
// CDDVariableList: the top object VARIABLE_LIST, a set of members, each
// naming one variable under an ident, with response codes. Its class
// signature (262) lies among those of the lists although it is a top object.
//
// The label and the help have no accessors: they come from the binary form
// and go with copies, assignments and the forms.
//
// Binary form after the object head: the label, the help, the member set
// (frame or 4613), the response codes (frame or 4180).
#include "core/model/DDDefinition.h"
#include "core/model/DDMember.h"
#include "core/model/DDMemberSet.h"
#include "core/model/DDObject.h"
#include "core/model/DDResponseCodeSpecifier.h"
#include "core/values/StrPP.h"

#include <iosfwd>
#include <memory>

class CDDVariableList : public CDDObject {
public:
    static constexpr enumSignatureClassType ClassType = enumDDVariableListSign;

    // The object self-test (core/selftest): builds a fixed instance, copies,
    // compares, serialises and reads it back, reporting each step on `stream`.
    // True, or the exception of the step that failed.
    static bool TestObject(std::ostream& stream);

    // A definition with ID -1, name "unknown" and kind 15; empty texts, an
    // empty member set and a default response-code specifier.
    CDDVariableList();
    explicit CDDVariableList(const CDDDefinition& definition);
    CDDVariableList(const CDDVariableList& other);
    // The definition, the response codes and the member set (each assigned
    // into the held one, a new copy, or absent as in `other`), then the
    // texts; the change levels and the flag stay.
    CDDVariableList& operator=(const CDDVariableList& other);
    ~CDDVariableList() override;

    // Definitions, response codes, member sets (each both absent, or both
    // present and equal), labels and helps.
    bool operator==(const CDDVariableList& other) const;
    using CDDObject::operator<;
    // Orders nothing: false for any two variable lists.
    bool operator<(const CDDVariableList&) const { return false; }

    CDDVariableList* CastToVariableList() override { return HasKind(ddoKVariableListDef) ? this : nullptr; }

    // The owned set, or null when it is absent.
    CDDMemberSet* getMembers() { return m_members.get(); }
    const CDDMemberSet* getcMembers() const { return m_members.get(); }
    void setMembers(std::unique_ptr<CDDMemberSet> members);
    void putMembers(const CDDMemberSet& members);

    // The owned specifier, or null when it is absent.
    CDDResponseCodeSpecifier* getResponseCodes() { return m_responseCodes.get(); }
    const CDDResponseCodeSpecifier* getcResponseCodes() const { return m_responseCodes.get(); }
    void setResponseCodes(std::unique_ptr<CDDResponseCodeSpecifier> responseCodes);
    void putResponseCodes(const CDDResponseCodeSpecifier& responseCodes);

    std::unique_ptr<CDDObject> GetObjectCopy() const override;
    enumDDObjectKind getTopObjectType() const override { return ddoKVariableListDef; }
    // True when `other` is a variable list of kind 15 equal to this one.
    bool CompareTo(const CDDObject& other) const override;

    // Below level 1 empty; else "VARIABLE_LIST_ITEM{Label:<l>, Help:<h>",
    // from level 2 on ", Members:" and the set at level - 1,
    // ", ResponseCode:" and the specifier at level - 1 (each left out when
    // absent), then "}". The definition is not shown.
    CStrPP ToString(int level) const override;
    void FromString(const CStrPP& text) override;
    // <VARIABLE_LIST LABEL = "<l>" HELP = "<h>">, the member set's XML, the
    // response codes' XML, </VARIABLE_LIST>; HELP only for a help text,
    // absent parts left out.
    void ToXML(std::ostream& stream) const override;

    enumSignatureClassType getClassType() const override { return ClassType; }
    int getClassVersion() const override { return 1; }

protected:
    void WriteObject(std::ostream& stream) const override;
    // Reads every field before taking any over.
    void ReadObject(std::istream& stream) override;

private:
    std::unique_ptr<CDDMemberSet> m_members;
    std::unique_ptr<CDDResponseCodeSpecifier> m_responseCodes;
    CStrPP m_label;
    CStrPP m_help;
};
