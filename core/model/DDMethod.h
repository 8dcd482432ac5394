#pragma once
// CDDMethod: the top object that describes a procedure of the device
// description: its label and help, whether it is valid, its numeric UID,
// whether it is meant for online or offline use, and the method classes it
// belongs to. The program code is not held here; the processing model calls
// methods by their definition and keeps these attributes up to date.
//
// Binary form after the CDDObject head: the label, the help, uint8 validity,
// int32 UID, int32 access, then the method class in its own frame or its
// null marker 4150.
#include "core/model/DDAccessType.h"
#include "core/model/DDMethodClass.h"
#include "core/model/DDObject.h"
#include "core/values/StrPP.h"

#include <cstdint>
#include <iosfwd>
#include <memory>

class CDDMethod : public CDDObject {
public:
    static constexpr enumSignatureClassType ClassType = enumDDMethodSign;

    // The object self-test (core/selftest): builds a fixed instance, copies,
    // compares, serialises and reads it back, reporting each step on `stream`.
    // True, or the exception of the step that failed.
    static bool TestObject(std::ostream& stream);

    // A definition with ID -1, name "unknown" and kind 4. Every constructor
    // but the copy gives a method class with no class set, empty texts,
    // validity true, UID 0 and offline access.
    CDDMethod();
    explicit CDDMethod(const CDDDefinition& definition);
    CDDMethod(const CDDMethod& other);
    // Leaves the change levels and the attributes flag as they were.
    CDDMethod& operator=(const CDDMethod& other);
    ~CDDMethod() override;

    // Equal method classes, definitions, validity, labels, helps and UIDs;
    // the access does not count.
    bool operator==(const CDDMethod& other) const;

    CStrPP getLabel() const { return m_label; }
    void putLabel(const CStrPP& label) { m_label = label; }
    CStrPP getHelp() const { return m_help; }
    void putHelp(const CStrPP& help) { m_help = help; }
    bool getValidity() const { return m_validity; }
    void putValidity(bool validity) { m_validity = validity; }
    std::int32_t getUID() const { return m_uid; }
    void putUID(std::int32_t uid) { m_uid = uid; }
    enumDDAccessType getAccess() const { return m_access; }
    // Any value is stored as it is.
    void putAccess(enumDDAccessType access) { m_access = access; }

    // The owned method class, or null when the method has none.
    CDDMethodClass* getClass() { return m_class.get(); }
    const CDDMethodClass* getcClass() const { return m_class.get(); }
    // Null leaves the method without a method class.
    void setClass(std::unique_ptr<CDDMethodClass> methodClass);
    void putClass(const CDDMethodClass& methodClass);

    CDDMethod* CastToMethod() override { return HasKind(ddoKMethodDef) ? this : nullptr; }

    std::unique_ptr<CDDObject> GetObjectCopy() const override;
    enumDDObjectKind getTopObjectType() const override { return ddoKMethodDef; }
    bool CompareTo(const CDDObject& other) const override;

    // Below level 1 empty; level 1 "METHOD{Definition:<definition>}"; from
    // level 2 on the label, help, validity (1 or 0), UID and, when held, the
    // method class at level - 1 follow the definition. The access is not
    // written.
    CStrPP ToString(int level) const override;
    void FromString(const CStrPP& text) override;
    // <METHOD  LABEL = "<label>" VALIDITY = "1" ACCESS = "OFFLINE"
    // HELP = "<help>">, the method class's XML, </METHOD>. ACCESS is written
    // only for online and offline access, HELP only when not empty.
    void ToXML(std::ostream& stream) const override;

    enumSignatureClassType getClassType() const override { return ClassType; }
    int getClassVersion() const override { return 1; }

protected:
    void WriteObject(std::ostream& stream) const override;
    void ReadObject(std::istream& stream) override;

private:
    std::unique_ptr<CDDMethodClass> m_class;
    CStrPP m_label;
    CStrPP m_help;
    bool m_validity = true;
    std::int32_t m_uid = 0;
    enumDDAccessType m_access = ddmaTOffline;
};
