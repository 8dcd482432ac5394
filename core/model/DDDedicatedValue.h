#pragma once
// CDDDedicatedValue: a named value of a numeric or text type: the value with
// a description and a help text. A dedicated value set keys it by the
// value's text at level 1.
//
// Binary form after the frame head: the value in its own frame (signature
// 49), the description, the help.
#include "core/values/DDCommonVariant.h"
#include "core/values/DDPersistent.h"
#include "core/values/StrPP.h"

#include <iosfwd>

class CDDDedicatedValue : public CDDPersistent {
public:
    static constexpr enumSignatureClassType ClassType = enumDDDedicatedValueSign;

    // The object self-test of this class writes nothing and returns true.
    static bool TestObject(std::ostream& stream);

    // A Null value, empty texts.
    CDDDedicatedValue();
    explicit CDDDedicatedValue(const CDDCommonVariant& value);

    // Values by the typed value's == (which may throw EVariantException),
    // then descriptions and helps by the string comparison.
    bool operator==(const CDDDedicatedValue& other) const;

    CDDCommonVariant* getValue() { return &m_value; }
    const CDDCommonVariant* getValue() const { return &m_value; }
    void putValue(const CDDCommonVariant& value) { m_value = value; }
    CStrPP getDescription() const { return m_description; }
    void putDescription(const CStrPP& description) { m_description = description; }
    CStrPP getHelp() const { return m_help; }
    void putHelp(const CStrPP& help) { m_help = help; }

    // Below level 1 empty; level 1 "VARIANTEX{Variant:<value>}"; from level 2
    // on "VARIANTEX{Variant: <value>, Description: "<d>", Help: "<h>"}".
    CStrPP ToString(int level) const override;
    // ECommonException E_NOTIMPL "CDDDedicatedValue::FromString"
    // "Not yet implemented.".
    void FromString(const CStrPP& text) override;
    // <VARIANT_EX>, then the Description and Help attributes (each only for
    // a text) as text content, </VARIANT_EX>: the typed value writes no XML.
    void ToXML(std::ostream& stream) const override;

    enumSignatureClassType getClassType() const override { return ClassType; }
    int getClassVersion() const override { return 1; }

protected:
    void Write(std::ostream& stream) const override;
    // The value must come in its own frame, else ESerializeException
    // 0x80005000 "CDDDedicatedValue::Deserialize" "CDDDedicatedValue".
    // Reads every field before taking any over.
    void Read(std::istream& stream) override;

private:
    CDDCommonVariant m_value;
    CStrPP m_description;
    CStrPP m_help;
};

// Key functor of the dedicated value set: the value's text at level 1.
struct CDDDedicatedValue_makeKey {
    CStrPP operator()(const CDDDedicatedValue& value) const { return make_key(value); }
    static CStrPP make_key(const CDDDedicatedValue& value) { return value.getValue()->ToString(1); }
};
