#pragma once
// Messages of the host's FDT entry points to the frame: a text shown to the
// user through the frame's event sink (IDtmEvents::OnErrorMessage) under the
// DTM's system tag. A frame without an event sink gets nothing.
#include "platform/com/ComPtr.h"
#include "platform/fdt/DtmEvents.h"

#include <cstdint>
#include <string_view>

class IDocumentsBusinessObject;

// The event sink of the business object's frame container; null without one.
plat::CComPtr<IDtmEvents> FrameMessage_Events(IDocumentsBusinessObject& businessObject);
void FrameMessage_Send(IDocumentsBusinessObject& businessObject, std::u16string_view text);
// The standard text of that id in the host language.
void FrameMessage_SendStdText(IDocumentsBusinessObject& businessObject, std::uint32_t id);
