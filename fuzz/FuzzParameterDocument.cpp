// Any text as a parameter document from the frame, through SetParameters
// into the offline data set of one Context of the sample device, made once
// for the whole run and put back as it was when fresh after every document.
// Hostile text must be applied or refused, never crash, and the data-set
// lock, which the business object always grants, must be given back after
// every document.
#include "fuzz/DemoParameterDtm.h"
#include "host/documents/ParameterApplication.h"
#include "platform/base/CodePage.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CDemoParameterDtm dtm;
    CParameterApplication application(dtm);
    application.putReportFolder(dtm.ReportFolder());
    application.SetParameters(u"", plat::Cp1252ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size)));
    if (!dtm.LockGivenBack())
        std::abort();
    dtm.Reset();
    return 0;
}
