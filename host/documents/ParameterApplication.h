#pragma once
// CParameterApplication: IDtmParameter::SetParameters of the DTM business
// object, which forwards to it: a parameter document from the frame applied
// to the offline data set by clsParameters, guarded in this order: the FDT
// DTM state (5, 6, 7, 8 and 10; else False without a message), the user
// role (an observer gets the standard text 29003), the frame's data-set
// lock (refused: False without a message). The lock is given back after
// every attempt that took it. A document not applied whole gives False and
// the standard text 29004; what was written before the failure stays
// written and the configuration part is not analysed.
#include "host/documents/Parameters.h"

#include <string>
#include <string_view>

class IDocumentsBusinessObject;

class CParameterApplication {
public:
    // Never owned; it owns this object.
    explicit CParameterApplication(IDocumentsBusinessObject& businessObject) : m_businessObject(businessObject) {}

    // Where documents that do not parse are reported; the host library's
    // folder unless set.
    void putReportFolder(std::u16string folder) { m_reportFolder = std::move(folder); }

    // True when the document was applied; the path is not used.
    bool SetParameters(std::u16string_view parameterPath, std::u16string_view document);

private:
    clsParameters MakeBuilder();
    // False when the document is not applied whole.
    bool Apply(clsParameters& builder, std::u16string_view parameterPath, std::u16string_view document);

    IDocumentsBusinessObject& m_businessObject;
    std::u16string m_reportFolder;
};
