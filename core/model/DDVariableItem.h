#pragma once
// CDDVariableItem: one variable of a write-as-one group: the variable's
// definition and, when the processing model has resolved it, a copy of the
// variable itself. Either may be absent; the kind of the definition is not
// checked.
//
// Binary form after the frame head: the definition (frame or 4103), then the
// variable (frame or 4119).
#include "core/model/DDDefinition.h"
#include "core/model/DDVariable.h"
#include "core/values/DDPersistent.h"
#include "core/values/StrPP.h"

#include <iosfwd>
#include <memory>

class CDDVariableItem : public CDDPersistent {
public:
    static constexpr enumSignatureClassType ClassType = enumDDVariableItemSign;

    // No definition and no variable.
    CDDVariableItem();
    CDDVariableItem(const CDDVariableItem& other);
    // Each part assigned into the held one, a new copy, or absent as in
    // `other`.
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

    CDDVariable* getVariable() { return m_variable.get(); }
    const CDDVariable* getcVariable() const { return m_variable.get(); }
    void setVariable(std::unique_ptr<CDDVariable> variable);
    void putVariable(const CDDVariable& variable);

    // Below level 1 empty; else "VARIABLEITEM{Definition:" with the
    // definition at the level ("unknown" without one), from level 2 on
    // ", Variable:" with the held variable at the same level, then "}".
    CStrPP ToString(int level) const override;
    void FromString(const CStrPP& text) override;
    // <VARIABLE_MENU_ITEM idref = "<name>" DISPLAY_VALUE = "<label>"
    // READ_ONLY = "1"/>: idref only with a definition, DISPLAY_VALUE only with
    // a variable, READ_ONLY only when that variable's handling has its read
    // flag set.
    void ToXML(std::ostream& stream) const override;

    enumSignatureClassType getClassType() const override { return ClassType; }
    int getClassVersion() const override { return 1; }

protected:
    void Write(std::ostream& stream) const override;
    // Both parts are read before either is taken over.
    void Read(std::istream& stream) override;

private:
    std::unique_ptr<CDDDefinition> m_definition;
    std::unique_ptr<CDDVariable> m_variable;
};
