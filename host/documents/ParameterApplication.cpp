/*
 * Applies a parameter document from the frame to the offline data set. SetParameters checks the
 * FDT state and the user role, builds a clsParameters over the business object's context, takes
 * the data-set lock, and then has Apply run the builder. The business object analyses the
 * configuration part only after the whole document went in. A scoped guard holds the lock, so
 * every return after it was granted gives the lock back.
 */
#include "host/documents/ParameterApplication.h"

#include "core/text/StringConstants.h"
#include "host/documents/DocumentsBusinessObject.h"
#include "host/documents/FrameMessage.h"
#include "host/documents/HostThreadValues.h"
#include "host/documents/ParameterDocument.h"
#include "host/documents/Parameters.h"

#include <exception>
#include <optional>

namespace {

// Gives the frame's data-set lock back however the attempt ends.
class CDataSetLock {
public:
    // The lock is requested while the guard is built, and m_taken records whether the business
    // object granted it; only a granted lock is released by the destructor.
    explicit CDataSetLock(IDocumentsBusinessObject& businessObject)
        : m_businessObject(businessObject), m_taken(businessObject.TakeDataSetLock())
    {
    }
    ~CDataSetLock()
    {
        if (m_taken)
            m_businessObject.ReleaseDataSetLock();
    }
    // Copying is removed so that exactly one guard owns each release; a copy would release the
    // lock a second time.
    CDataSetLock(const CDataSetLock&) = delete;
    CDataSetLock& operator=(const CDataSetLock&) = delete;

    bool Taken() const { return m_taken; }

private:
    IDocumentsBusinessObject& m_businessObject;
    bool m_taken;
};

} // namespace

bool CParameterApplication::SetParameters(std::u16string_view parameterPath, std::u16string_view document)
{
    if (!CParameterDocument::IsParameterAccessAllowed(m_businessObject.GetFdtDtmState()))
        return false;
    if (m_businessObject.IsObserverUser()) {
        FrameMessage_SendStdText(m_businessObject, idErrUserRoleTooLow);
        return false;
    }
    // The builder sits in an optional because MakeBuilder may throw. It is made before the lock is
    // taken, so a failure here never holds the lock.
    std::optional<clsParameters> builder;
    try {
        builder = MakeBuilder();
    } catch (const std::exception&) {
        // Without a context nothing can be applied.
        FrameMessage_SendStdText(m_businessObject, idErrSetParametersFailed);
        return false;
    }
    // The lock is taken only after the state, the role and the builder have passed. A refused lock
    // ends the attempt without a message.
    const CDataSetLock lock(m_businessObject);
    if (!lock.Taken())
        return false;
    const bool applied = Apply(*builder, parameterPath, document);
    if (!applied)
        FrameMessage_SendStdText(m_businessObject, idErrSetParametersFailed);
    return applied;
}

clsParameters CParameterApplication::MakeBuilder()
{
    clsParameters builder;
    builder.putDDComponents(m_businessObject.GetContext().Get());
    builder.putFDTBusinessObject(&m_businessObject);
    builder.putSchemaPath(HostSchemaPath());
    builder.putReportFolder(m_reportFolder);
    builder.putBusMasterConfigurationPart(m_businessObject.ComposeBusMasterConfigurationPart());
    return builder;
}

bool CParameterApplication::Apply(clsParameters& builder, std::u16string_view parameterPath,
                                  std::u16string_view document)
{
    try {
        // The business object analyses the builder's configuration part only when the builder
        // reports the whole document applied; on a false return or an exception that part is left
        // unanalysed.
        if (!builder.SetParameters(parameterPath, document))
            return false;
        m_businessObject.AnalyzeBusMasterConfigurationPart(builder.BusMasterConfigurationPart());
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
