#pragma once
// CXMLProcessorWriter: what the XML processor's two document writers share
// (CParameterDocumentWriter, CDocumentationWriter). One writer serves one
// request: it reads the core it is given, writes the document into a memory
// stream of its own and hands the text out once.
//
// Attributes are written as ` name="value"`: a text attribute's value is
// first reduced to the writer's language (FilterLanguageText) and then
// escaped (WriteEscaped); a raw attribute's value stands as it is; an
// integer attribute is the decimal form of a 32-bit number.
//
// The elements both documents carry for a variable (unit, ranges, status)
// and those of its value live here too. They throw EDDXMLException where a
// value cannot be listed; inside a ranges element that error is swallowed
// and the element closed after the ranges written so far.
#include "core/model/DDObject.h"
#include "core/model/DDType.h"
#include "core/processing/CoreEnumerations.h"
#include "core/values/DDOMemoryStream.h"
#include "core/values/StrPP.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

class CDDCommonVariant;
class CDDDefinition;
class CDDMenu;
class CDDEnumeratorSet;
class CDDResponseCode;
class CDDVariable;
class IDeviceInformation;
class ILibraryContext;

// Writes an attribute value's 8-bit text escaped: control characters
// (0x00-0x1F) become a blank; " & ' / < = > their entities ("&quot;",
// "&amp;", "&apos;", "&#47;", "&lt;", "&#61;", "&gt;"); bytes 0x80-0xFF the
// numeric reference of their Windows-1252 character ("\x80" is "&#8364;",
// "\xE4" is "&#228;"); every other byte stands as it is.
void WriteEscaped(std::ostream& out, std::string_view text);

// The text of a date or time value of a type kind (Date, Time, DateAndTime,
// Duration), decoded from the value's wire bytes:
//   Date         "%04d-%02d-%02d"            year, month, day
//   Time         "%02d,%04d"                 days since 1984, milliseconds
//   DateAndTime  "%02d-%02d-%04d %s %02d:%02d,%d"
//                                            day, month, year, weekday name,
//                                            hour, minute, milliseconds
//   Duration     "%02d:%04d"                 days, milliseconds
// Empty for any other kind.
std::string TimeDataText(enumDDVariableType kind, double stored);

class CXMLProcessorWriter {
public:
    // The output stream's first allocation and its growth.
    static constexpr std::int32_t kInitialSize = 1000000;
    static constexpr std::int32_t kGrowth = 500000;

    CXMLProcessorWriter(ILibraryContext& core, CStrPP language, CStrPP fileName);
    virtual ~CXMLProcessorWriter() = default;
    CXMLProcessorWriter(const CXMLProcessorWriter&) = delete;
    CXMLProcessorWriter& operator=(const CXMLProcessorWriter&) = delete;

    // What was written, as UTF-16 read through Windows-1252.
    std::u16string Text() const;

protected:
    ILibraryContext& Core() const { return m_core; }
    IDeviceInformation& Information() const;
    const CStrPP& FileName() const { return m_fileName; }
    std::ostream& Out() { return m_output; }

    void RawAttribute(std::ostream& out, const char* name, std::string_view value) const;
    void TextAttribute(std::ostream& out, const char* name, const CStrPP& value) const;
    void IntegerAttribute(std::ostream& out, const char* name, std::int32_t value) const;

    // The unit element, when the variable has a constant unit text or a unit
    // variable.
    void WriteUnitIfAny(std::ostream& out, const CDDVariable& variable);
    // The ranges element, for the arithmetic kinds with a highest range
    // index above 0.
    void WriteRangesIfAny(std::ostream& out, const CDDVariable& variable);
    void WriteStatus(std::ostream& out, const CDDVariable& variable) const;
    // The response code of the variable's error code in its own response
    // codes, or null.
    static const CDDResponseCode* ErrorResponseCode(const CDDVariable& variable);
    // DATA_ENTRY_WARNING or MISC_WARNING.
    static bool IsWarning(const CDDResponseCode& response);

    // Used by the value element of the parameter document.
    void WriteAccessAttributes(std::ostream& out, const CDDVariable& variable) const;
    void WriteNumber(std::ostream& out, const CDDCommonVariant& value) const;
    void WriteEnumeratorEntry(std::ostream& out, std::int32_t index, const CStrPP& name,
                              const CStrPP& descriptor) const;
    void WriteEnumeratorVariable(std::ostream& out, const CDDEnumeratorSet* enumerators, long value) const;

    // The kind of the variable's type; Undefined without a type.
    static enumDDVariableType TypeKindOf(const CDDVariable& variable);

    // The object as the class `cast` answers for, or null (and the object
    // deleted) when it is none.
    template <typename T>
    static std::unique_ptr<T> TakeAs(std::unique_ptr<CDDObject> object, T* (CDDObject::*cast)())
    {
        if (!object || !((*object).*cast)())
            return nullptr;
        return std::unique_ptr<T>(((*object.release()).*cast)());
    }

    // The items of a menu in order, each by the kind of its definition and
    // in the menu's own access: variables, sub-menus and records; other
    // kinds are skipped, and so is a sub-menu already being written (a menu
    // that contains itself ends there).
    void WriteMenuItems(const CDDMenu& menu);
    virtual void WriteMenuVariable(i_enumDDAccessType access, const CDDDefinition& definition) = 0;
    virtual void WriteSubMenu(i_enumDDAccessType access, const CDDDefinition& definition) = 0;
    virtual void WriteRecordMembers(i_enumDDAccessType access, const CDDDefinition& definition) = 0;

private:
    static bool HasUnit(const CDDVariable& variable);
    void WriteUnit(std::ostream& out, const CDDVariable& variable);
    void WriteRange(std::ostream& out, const CDDVariable& variable, const CDDType& type, std::int32_t index);
    bool IsBeingWritten(const CDDDefinition& definition) const;

    ILibraryContext& m_core;
    CDDOMemoryStream m_output;
    CStrPP m_language;
    CStrPP m_fileName;
    // The menus from the requested one down to the one being written.
    std::vector<const CDDDefinition*> m_menuPath;
};
