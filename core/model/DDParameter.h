#pragma once
// CDDParameter: one parameter of a block: its name within the block, a
// description and a help text, and the definition of the item it stands for
// (a variable, a record, an array, ...), which may be absent.
//
// Binary form after the frame head: the name, the description, the help,
// then the item in its own frame or its null marker 4103.
#include "core/model/DDDefinition.h"
#include "core/values/DDPersistent.h"
#include "core/values/StrPP.h"

#include <iosfwd>
#include <memory>

class CDDParameter : public CDDPersistent {
public:
    static constexpr enumSignatureClassType ClassType = enumDDParameterSign;

    // The object self-test (core/selftest): builds a fixed instance, copies,
    // compares, serialises and reads it back, reporting each step on `stream`.
    // True, or the exception of the step that failed.
    static bool TestObject(std::ostream& stream);

    // Name "unknown", empty texts, no item.
    CDDParameter();
    CDDParameter(const CDDParameter& other);
    CDDParameter& operator=(const CDDParameter& other);
    ~CDDParameter() override;

    // Equal items (both absent, or both present and equal), then help, name
    // and description by the string class's comparison setting.
    bool operator==(const CDDParameter& other) const;
    // Orders nothing: true for any two parameters. Never sort or key by it.
    bool operator<(const CDDParameter&) const { return true; }

    CStrPP getName() const { return m_name; }
    void putName(const CStrPP& name) { m_name = name; }
    CStrPP getDescription() const { return m_description; }
    void putDescription(const CStrPP& description) { m_description = description; }
    CStrPP getHelp() const { return m_help; }
    void putHelp(const CStrPP& help) { m_help = help; }

    // The owned item, or null when the parameter has none.
    CDDDefinition* getItem() { return m_item.get(); }
    const CDDDefinition* getcItem() const { return m_item.get(); }
    virtual void putItem(const CDDDefinition& item);
    // Null leaves the parameter without an item; the item held before is
    // deleted.
    virtual void setItem(std::unique_ptr<CDDDefinition> item);

    // At level 1 or less "PARAMETER{Name:<name>}"; from level 2 on
    // "PARAMETER{Name:<name>, Description:<text>, Help:<text>, Item:<item at
    // level - 1>}", the item part left out when there is no item.
    CStrPP ToString(int level) const override;
    void FromString(const CStrPP& text) override;
    // <PARAMETER NAME = "<name>" idref = "<item name>"/>, with HELP and
    // DESCRIPTION attributes after idref when their texts are not empty; the
    // idref is empty when there is no item.
    void ToXML(std::ostream& stream) const override;

    enumSignatureClassType getClassType() const override { return ClassType; }
    int getClassVersion() const override { return 1; }

protected:
    void Write(std::ostream& stream) const override;
    // Reads every field before taking any over: a failed read leaves the
    // parameter as it was.
    void Read(std::istream& stream) override;

private:
    CStrPP m_name;
    CStrPP m_description;
    CStrPP m_help;
    std::unique_ptr<CDDDefinition> m_item;
};

// Key functor of parameters: the name. The parameter list keeps its
// parameters by position and does not use it.
struct CDDParameter_makeKey {
    CStrPP operator()(const CDDParameter& parameter) const { return make_key(parameter); }
    static CStrPP make_key(const CDDParameter& parameter) { return parameter.getName(); }
};
