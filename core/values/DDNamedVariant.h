#pragma once
// CDDNamedVariant: a typed value with a name, for named parameters and for
// sets of values reached by name. It is a typed value in every respect (its
// conversions and operators are the typed value's); only its class signature,
// its debug text and its equality, which also compares the names, are its own.
//
// The name is not part of the binary form: writing leaves it out and reading
// keeps the name the instance has. A set of named values therefore stores
// each value under the name it reads as the key, while the value itself keeps
// its default name "unknown".
#include "core/values/DDCommonVariant.h"
#include "core/values/StrPP.h"

class CDDNamedVariant : public CDDCommonVariant {
public:
    static constexpr enumSignatureClassType ClassType = enumDDNamedVariantSign;

    // A Null value named "unknown".
    CDDNamedVariant();
    CDDNamedVariant(const CStrPP& name, const CDDCommonVariant& value);
    // The value the typed value's constructor makes from the argument.
    CDDNamedVariant(const CStrPP& name, int value);
    CDDNamedVariant(const CStrPP& name, long value);
    CDDNamedVariant(const CStrPP& name, unsigned long value);
    CDDNamedVariant(const CStrPP& name, bool value);
    CDDNamedVariant(const CStrPP& name, char value);
    CDDNamedVariant(const CStrPP& name, float value);
    CDDNamedVariant(const CStrPP& name, double value);
    CDDNamedVariant(const CStrPP& name, long double value);
    CDDNamedVariant(const CStrPP& name, const CStrPP& text);
    CDDNamedVariant(const CStrPP& name, const char* text);
    // A Boolean: whether the address is set. The address itself is not kept.
    CDDNamedVariant(const CStrPP& name, void* address);

    // Names equal by the string class's comparison setting and equal values
    // (the other's value on the left of the typed value's ==). Values under
    // different names are not compared.
    bool operator==(const CDDNamedVariant& other) const;

    CStrPP getName() const { return m_name; }
    CStrPP getcName() const { return m_name; }
    // Names a value that has none yet: only an empty name is replaced.
    void putName(const CStrPP& name);

    // "NamedVariant{Name:<name>, Value:<value text>}"; empty below level 0.
    CStrPP ToString(int level) const override;

    enumSignatureClassType getClassType() const override { return ClassType; }

private:
    CStrPP m_name;
};

// Key functor of the set of named values: the key is the element's name.
struct CDDNamedVariant_makeKey {
    CStrPP operator()(const CDDNamedVariant& element) const { return element.getcName(); }
    CStrPP make_key(const CDDNamedVariant& element) const { return element.getcName(); }
};
