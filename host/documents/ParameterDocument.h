#pragma once
// CParameterDocument: IDtmParameter::GetParameters of the DTM business
// object, which forwards to it. It checks the FDT state, has clsParameters
// build the document over the business object's context and the menu
// "__KVX__ExportedVariables", then puts the description's own bus
// categories and languages in.
//
// Towards the frame the request never fails: a refused state and any
// failure give the empty text.
#include "core/processing/CoreEnumerations.h"

#include <string>
#include <string_view>

class IDocumentsBusinessObject;

class CParameterDocument {
public:
    static constexpr char16_t kExportedVariablesMenu[] = u"__KVX__ExportedVariables";

    // Never owned; it owns this object.
    explicit CParameterDocument(IDocumentsBusinessObject& businessObject) : m_businessObject(businessObject) {}

    // The states 5 (configured), 6, 7, 8 and 10 (communication set).
    static bool IsParameterAccessAllowed(i_enumFDTDTMState state);

    // The whole document; the path is not used.
    std::u16string GetParameters(std::u16string_view parameterPath);

private:
    std::u16string BuildDocument(std::u16string_view parameterPath);

    IDocumentsBusinessObject& m_businessObject;
};
