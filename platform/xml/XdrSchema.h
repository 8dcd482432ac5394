#pragma once
// XML Data (XDR) schemas, as the schema collection takes them: files whose
// root element is "Schema", in the XDR namespace. The build reads the
// namespace from this file for the schema files it writes itself
// (CMakeLists.txt: DTM_XDR_SCHEMA_NAMESPACE).
#include <string>
#include <string_view>

namespace plat {

inline constexpr std::string_view kXdrSchemaNamespace = "urn:schemas-microsoft-com:xml-data";

// A schema file without declarations, enough for a document that names it
// to load: documents are not validated against their schemas.
inline std::string EmptyXdrSchemaText()
{
    return "<Schema xmlns=\"" + std::string(kXdrSchemaNamespace) + "\"/>";
}

} // namespace plat
