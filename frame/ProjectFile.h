#pragma once
// CProjectFile: the frame's project, its DTM instances kept in a file of
// ours. Each instance is its system tag and the entries of the property bag
// its DTM saved itself into (IPersistPropertyBag::Save), in the bag's order,
// each with its VARIANT type:
//
//   <?xml version="1.0" encoding="UTF-8"?>
//   <DtmFrameProject version="1">
//     <Instance systemTag="PT-101">
//       <Property name="DTMDataVersion" type="VT_R8" value="0.1"/>
//       <Property name="DTMOfflineStatus" type="VT_ARRAY|VT_UI1" value="0A1B..."/>
//     </Instance>
//   </DtmFrameProject>
//
// The types and their values:
//   VT_EMPTY          no value attribute
//   VT_I2, VT_I4      decimal, "-" for a negative number
//   VT_R8             the shortest decimal that reads back as the same
//                     double ("inf", "-inf", "nan" for the others)
//   VT_BOOL           "true" or "false"
//   VT_BSTR           the text
//   VT_ARRAY|VT_UI1   the bytes in hexadecimal, two digits each (a byte
//                     array of one dimension; its lower bound is not kept)
//
// Save writes the whole project into a new file beside the target and
// renames it over the target only when it is complete, so a failed save
// leaves the old project as it was. Load reads everything before it gives
// anything back: a missing, unreadable or damaged file throws
// EProjectFileError, loads nothing and is left as it is. Damaged is any
// text that is not this document exactly: not UTF-8, not well-formed,
// another root, version or element, an attribute too many or missing, an
// empty or repeated system tag, an empty property name or one repeated in
// its instance (compared as the bag compares names, without regard to
// case), an unknown type, or a value that does not read as its type.
//
// Threads: no state besides the path.
#include "platform/com/PropertyBag.h"
#include "platform/com/Variant.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// A project that cannot be saved or loaded; what() is the reason, naming
// the file.
class EProjectFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One DTM instance of the project.
struct SProjectInstance {
    using CProperties = std::vector<std::pair<std::u16string, plat::CVariant>>;

    std::u16string systemTag;
    CProperties properties;

    // The instance as its DTM saved itself into `bag`.
    static SProjectInstance FromBag(std::u16string systemTag, const plat::CPropertyBag& bag);
    // A new bag holding the properties, for the DTM to load itself from.
    plat::CComPtr<plat::CPropertyBag> NewBag() const;
};

class CProjectFile {
public:
    static constexpr char16_t kRootElement[] = u"DtmFrameProject";
    static constexpr char16_t kVersion[] = u"1";

    explicit CProjectFile(std::filesystem::path path) : m_path(std::move(path)) { }

    const std::filesystem::path& Path() const { return m_path; }

    // Throws EProjectFileError when a property cannot be written (a type
    // the file does not carry, text XML cannot hold) or the file cannot be
    // written; the target is unchanged then.
    void Save(const std::vector<SProjectInstance>& instances) const;
    std::vector<SProjectInstance> Load() const;

    // The document as UTF-8 text; throws EProjectFileError (the reason
    // without a file name) for a property it cannot carry.
    static std::string Write(const std::vector<SProjectInstance>& instances);
    // The instances the text holds; throws EProjectFileError (the reason
    // without a file name) when it is damaged.
    static std::vector<SProjectInstance> Read(std::string_view utf8Text);

private:
    void WriteFile(const std::string& text) const;
    [[noreturn]] void Fail(const std::string& what, const std::string& reason) const;

    std::filesystem::path m_path;
};
