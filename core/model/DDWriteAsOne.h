#pragma once
// CDDWriteAsOne: the top object WRITE_AS_ONE: variables that have to be
// written to the device together, with a help and a description. The
// processing model sets the in-progress and complete flags while it steps
// through the group; they are copied, compared and written with it.
//
// Binary form after the CDDObject head: uint8 in progress, uint8 complete,
// the item list (frame or 4359), the help, the description.
#include "core/model/DDDefinition.h"
#include "core/model/DDObject.h"
#include "core/model/DDVariableItemList.h"
#include "core/values/StrPP.h"

#include <iosfwd>
#include <memory>

class CDDWriteAsOne : public CDDObject {
public:
    static constexpr enumSignatureClassType ClassType = enumDDWriteAsOneSign;

    // The object self-test (core/selftest): builds a fixed instance, copies,
    // compares, serialises and reads it back, reporting each step on `stream`.
    // True, or the exception of the step that failed.
    static bool TestObject(std::ostream& stream);

    // A definition with ID -1, name "unknown" and kind 7. Every constructor
    // but the copy gives an empty item list, empty texts and both flags
    // clear.
    CDDWriteAsOne();
    explicit CDDWriteAsOne(const CDDDefinition& definition);
    CDDWriteAsOne(const CDDWriteAsOne& other);
    // The definition and the item list each assigned into the held one, a
    // new copy, or absent as in `other`; then the flags and the texts. The
    // change levels and the attributes flag stay.
    CDDWriteAsOne& operator=(const CDDWriteAsOne& other);
    ~CDDWriteAsOne() override;

    // Equal definitions and item lists (each both absent, or both present
    // and equal), flags and texts.
    bool operator==(const CDDWriteAsOne& other) const;
    using CDDObject::operator<;
    // By signed definition ID; false when either group has no definition.
    bool operator<(const CDDWriteAsOne& other) const;

    CDDWriteAsOne* CastToWriteAsOne() override { return HasKind(ddoKWriteAsOneDef) ? this : nullptr; }

    // The owned item list, or null when it is absent.
    CDDVariableItemList* getModified() { return m_modified.get(); }
    const CDDVariableItemList* getcModified() const { return m_modified.get(); }
    void setModified(std::unique_ptr<CDDVariableItemList> modified);
    void putModified(const CDDVariableItemList& modified);

    bool getInProgress() const { return m_inProgress; }
    void putInProgress(bool inProgress) { m_inProgress = inProgress; }
    bool getIsComplete() const { return m_isComplete; }
    void putIsComplete(bool isComplete) { m_isComplete = isComplete; }
    // The texts come from the device description, through the binary form.
    CStrPP getHelp() const { return m_help; }
    CStrPP getcHelp() const { return m_help; }
    CStrPP getDescription() const { return m_description; }
    CStrPP getcDescription() const { return m_description; }

    std::unique_ptr<CDDObject> GetObjectCopy() const override;
    enumDDObjectKind getTopObjectType() const override { return ddoKWriteAsOneDef; }
    bool CompareTo(const CDDObject& other) const override;

    // Below level 1 empty; else "WRITE_AS_ONE{InProgress:true,
    // IsComplete:false", from level 2 on ", Modified:" with the present item
    // list at level - 1, then "}". The definition is not written.
    CStrPP ToString(int level) const override;
    void FromString(const CStrPP& text) override;
    // <WRITE_AS_ONE>, each item's XML, </WRITE_AS_ONE>.
    void ToXML(std::ostream& stream) const override;

    enumSignatureClassType getClassType() const override { return ClassType; }
    int getClassVersion() const override { return 1; }

protected:
    void WriteObject(std::ostream& stream) const override;
    void ReadObject(std::istream& stream) override;

private:
    std::unique_ptr<CDDVariableItemList> m_modified;
    CStrPP m_help;
    CStrPP m_description;
    bool m_inProgress = false;
    bool m_isComplete = false;
};
