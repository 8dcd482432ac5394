#pragma once
// CDDVariableItem: one item of a write-as-one group: the item's definition
// and, when the processing model has resolved it, a copy of its object.
// The object is normally a variable; an item may also hold an array or a
// record. Either part may be absent; the kind of the definition is not
// checked.
//
// Binary form after the frame head: the definition (frame or 4103), then the
// object's own frame (a variable's, an array's or a record's), or 4119 when
// there is none; an item holding a variable keeps the form it always had.
#include "core/model/DDDefinition.h"
#include "core/model/DDVariable.h"
#include "core/values/DDPersistent.h"
#include "core/values/StrPP.h"

#include <iosfwd>
#include <memory>

class CDDVariableItem : public CDDPersistent {
public:
    static constexpr enumSignatureClassType ClassType = enumDDVariableItemSign;

    // The object self-test (core/selftest): builds a fixed instance, copies,
    // compares, serialises and reads it back, reporting each step on `stream`.
    // True, or the exception of the step that failed.
    static bool TestObject(std::ostream& stream);

    // No definition and no variable.
    CDDVariableItem();
    CDDVariableItem(const CDDVariableItem& other);
    // Each part assigned into the held one, a new copy, or absent as in
    // `other`; only a variable is assigned into a held variable, any other
    // object replaces the held one by a copy.
    CDDVariableItem& operator=(const CDDVariableItem& other);
    ~CDDVariableItem() override;

    // Definitions and variables each both absent, or both present and equal.
    bool operator==(const CDDVariableItem& other) const;
    // By signed definition ID; false when either item has no definition.
    bool operator<(const CDDVariableItem& other) const;

    CDDDefinition* getDefinition() { return m_definition.get(); }
    const CDDDefinition* getcDefinition() const { return m_definition.get(); }
    void setDefinition(std::unique_ptr<CDDDefinition> definition);
    void putDefinition(const CDDDefinition& definition);

    // The held object when it is a variable, else null.
    CDDVariable* getVariable();
    const CDDVariable* getcVariable() const;
    void setVariable(std::unique_ptr<CDDVariable> variable);
    void putVariable(const CDDVariable& variable);

    // The held object of any kind, or null.
    CDDObject* getObject() { return m_object.get(); }
    const CDDObject* getcObject() const { return m_object.get(); }
    // Takes a variable, an array or a record; anything else:
    // ECommonException E_INVALIDARG and the held object stays.
    void setObject(std::unique_ptr<CDDObject> object);

    // Below level 1 empty; else "VARIABLEITEM{Definition:" with the
    // definition at the level ("unknown" without one), from level 2 on
    // ", Variable:" with the held object at the same level, then "}".
    CStrPP ToString(int level) const override;
    void FromString(const CStrPP& text) override;
    // <VARIABLE_MENU_ITEM idref = "<name>" DISPLAY_VALUE = "<label>"
    // READ_ONLY = "1"/>: idref only with a definition, DISPLAY_VALUE only with
    // an object (its label), READ_ONLY only when a variable's handling has
    // its read flag set.
    void ToXML(std::ostream& stream) const override;

    enumSignatureClassType getClassType() const override { return ClassType; }
    int getClassVersion() const override { return 1; }

protected:
    void Write(std::ostream& stream) const override;
    // Both parts are read before either is taken over.
    void Read(std::istream& stream) override;

private:
    static std::unique_ptr<CDDObject> ReadObject(std::istream& stream);

    std::unique_ptr<CDDDefinition> m_definition;
    std::unique_ptr<CDDObject> m_object;
};
