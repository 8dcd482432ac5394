#pragma once
// CParameterAssignment: one --set NAME=VALUE of the command line, applied to
// the DTM's parameter document. The variable is the document's
// fdt:DtmVariable of that name; its value is the "number" of its
// fdt:NumberData or the "string" of its fdt:StringData, the first one inside
// its fdt:Variant. The new value is written as an attribute value, escaped;
// whether the device description takes it is the DTM's answer to
// SetParameters.
#include <stdexcept>
#include <string>
#include <string_view>

// An assignment the document cannot take: no such parameter, or none with
// a number or text value.
class EParameterError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CParameterAssignment {
public:
    CParameterAssignment(std::string name, std::string value) : m_name(std::move(name)), m_value(std::move(value)) {}

    // Throws EParameterError unless the document has the parameter and the
    // value fits it: a number for a parameter that holds a number.
    void Check(std::u16string_view document) const;
    // Whether the document's parameter holds a number (else a text); throws
    // EParameterError as Check.
    bool HoldsNumber(std::u16string_view document) const { return Find(document).number; }
    // The document with the variable's value replaced.
    std::u16string Apply(std::u16string_view document) const;
    // The variable's value in the document.
    std::string ValueIn(std::u16string_view document) const;

    const std::string& Name() const { return m_name; }
    const std::string& Value() const { return m_value; }

private:
    struct SPlace {
        std::size_t start;
        std::size_t length;
        bool number;
    };
    // Where the value attribute's text stands in the document.
    SPlace Find(std::u16string_view document) const;

    std::string m_name;
    std::string m_value;
};
