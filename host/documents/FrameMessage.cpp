/*
 * Sends texts to the frame: Send looks up the IDtmEvents sink of the frame container and, when
 * there is one, passes the system tag and the text as BSTRs to OnErrorMessage.
 */
#include "host/documents/FrameMessage.h"

#include "host/documents/DocumentsBusinessObject.h"
#include "host/documents/StdResources.h"
#include "platform/com/Bstr.h"

plat::CComPtr<IDtmEvents> FrameMessage_Events(IDocumentsBusinessObject& businessObject)
{
    return businessObject.ParentContainer().As<IDtmEvents>();
}

void FrameMessage_Send(IDocumentsBusinessObject& businessObject, std::u16string_view text)
{
    const plat::CComPtr<IDtmEvents> events = FrameMessage_Events(businessObject);
    // Without a sink the message is dropped silently.
    if (!events)
        return;
    const plat::CBstr systemTag(businessObject.SystemTag());
    const plat::CBstr message(text);
    events->OnErrorMessage(systemTag.Get(), message.Get());
}

void FrameMessage_SendStdText(IDocumentsBusinessObject& businessObject, std::uint32_t id)
{
    FrameMessage_Send(businessObject, modStdResources_GetStdText(id));
}
