#pragma once
// CDDBitEnumerator: one entry of a bit-enumerated type: the bit's mask value,
// its label and help, the method to run for the bit, its status class and its
// variable class. The three owned members are present from construction; they
// become absent only when set to null or read as their null markers, and
// every form treats an absent member as left out.
//
// Binary form after the frame head: int32 value, the description, the help,
// then the method (frame or 4103), the variable class (frame or 4102) and the
// status class (frame or 4101): the variable class comes first.
#include "core/model/DDDefinition.h"
#include "core/model/DDStatusClass.h"
#include "core/model/DDVariableClass.h"
#include "core/values/DDPersistent.h"
#include "core/values/StrPP.h"

#include <cstdint>
#include <iosfwd>
#include <memory>

class CDDBitEnumerator : public CDDPersistent {
public:
    static constexpr enumSignatureClassType ClassType = enumDDBitEnumeratorSign;

    // The object self-test (core/selftest): builds a fixed instance, copies,
    // compares, serialises and reads it back, reporting each step on `stream`.
    // True, or the exception of the step that failed.
    static bool TestObject(std::ostream& stream);

    // Value 0, empty texts, a method definition with ID -1, name "unknown"
    // and kind -1, a default status class and a default variable class.
    CDDBitEnumerator();
    explicit CDDBitEnumerator(std::int32_t value);
    CDDBitEnumerator(const CDDBitEnumerator& other);
    CDDBitEnumerator& operator=(const CDDBitEnumerator& other);
    ~CDDBitEnumerator() override;

    // Methods, status classes, variable classes (each both absent, or both
    // present and equal), helps, descriptions, values.
    bool operator==(const CDDBitEnumerator& other) const;
    // By value, signed.
    bool operator<(const CDDBitEnumerator& other) const { return m_value < other.m_value; }

    // The value comes only from the constructor or from reading.
    std::int32_t getValue() const { return m_value; }
    CStrPP getDescription() const { return m_description; }
    void putDescription(const CStrPP& description) { m_description = description; }
    CStrPP getHelp() const { return m_help; }
    void putHelp(const CStrPP& help) { m_help = help; }

    CDDDefinition* getMethod() { return m_method.get(); }
    const CDDDefinition* getcMethod() const { return m_method.get(); }
    void setMethod(std::unique_ptr<CDDDefinition> method);
    void putMethod(const CDDDefinition& method);

    CDDStatusClass* getStatusClass() { return m_statusClass.get(); }
    const CDDStatusClass* getcStatusClass() const { return m_statusClass.get(); }
    void setStatusClass(std::unique_ptr<CDDStatusClass> statusClass);
    void putStatusClass(const CDDStatusClass& statusClass);

    CDDVariableClass* getVariableClass() { return m_variableClass.get(); }
    const CDDVariableClass* getcVariableClass() const { return m_variableClass.get(); }
    void setVariableClass(std::unique_ptr<CDDVariableClass> variableClass);
    void putVariableClass(const CDDVariableClass& variableClass);

    // Below level 1 empty; level 1 "BITENUMERATOR{Description:<d>}"; from
    // level 2 on "BITENUMERATOR{Description:<d>, Value:<v>, Help:<h>,
    // Class:<variable class>, Status:<status class>, Method:<definition>}",
    // the members at level - 1.
    CStrPP ToString(int level) const override;
    void FromString(const CStrPP& text) override;
    // <BIT_ENUMERATED_ELEMENT INTNUMBER = "<v>" LABEL = "<d>" HELP = "<h>"
    // METHOD_REF = "<method name>">, the variable class's and the status
    // class's XML, </BIT_ENUMERATED_ELEMENT>. LABEL and HELP are escaped,
    // HELP only for a help text; the method name stands as it is, and
    // METHOD_REF is left out without a method.
    void ToXML(std::ostream& stream) const override;

    enumSignatureClassType getClassType() const override { return ClassType; }
    int getClassVersion() const override { return 1; }

protected:
    void Write(std::ostream& stream) const override;
    // Reads every field before taking any over.
    void Read(std::istream& stream) override;

private:
    std::int32_t m_value = 0;
    CStrPP m_description;
    CStrPP m_help;
    std::unique_ptr<CDDDefinition> m_method;
    std::unique_ptr<CDDStatusClass> m_statusClass;
    std::unique_ptr<CDDVariableClass> m_variableClass;
};

// Key functor of the bit enumerator set: the bit value.
struct CDDBitEnumerator_makeKey {
    std::int32_t operator()(const CDDBitEnumerator& enumerator) const { return make_key(enumerator); }
    static std::int32_t make_key(const CDDBitEnumerator& enumerator) { return enumerator.getValue(); }
};
