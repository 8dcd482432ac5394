/*
 * Sends one trace line to the outside viewer, looking for the viewer's window first so that no
 * object is made while nobody watches.
 */
#include "widgets/edit/DebugTrace.h"

#include "platform/com/CallByName.h"
#include "platform/com/ClassTable.h"
#include "platform/com/ComPtr.h"
#include "platform/ui/Windowing.h"
#include "widgets/edit/FieldwidgetsLib.h"

#include <string>

void DebugTrace_Trace(std::u16string_view text, std::int32_t level)
{
    // Without this window the line is dropped before any object is created.
    if (!FindWindowW(nullptr, kDebugTraceCaption))
        return;
    plat::CComPtr<IDispatch> viewer;
    if (FAILED(plat::CreateInstanceByName(kDebugTraceProgId, IDispatch::kIid, viewer.OutVoid())) || !viewer)
        return;
    const std::u16string label = std::u16string(fieldwidgets::kLibraryName) + u": ";
    plat::CallByName(*viewer, u"ShowData", {plat::CVariant(std::u16string_view(label)), plat::CVariant(INT{level}),
                                            plat::CVariant(text)});
}
