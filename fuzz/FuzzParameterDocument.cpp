// Any text as a parameter document from the frame, through SetParameters
// into the offline data set of one Context of the sample device, made once
// for the whole run and put back as it was when fresh after every document.
// Hostile text must be applied or refused, never crash, and the data-set
// lock, which the business object always grants, must be given back after
// every document.
#include "fuzz/DemoParameterDtm.h"
#include "host/documents/ParameterApplication.h"
#include "platform/base/CodePage.h"

#include <sanitizer/asan_interface.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// The document's text, converted into memory kept for the whole run (a
// new block of a few KB for every input cost a tenth of the run): all of
// it but the text of the input being applied is poisoned, so that a read
// past the text's end, or of the text after it was applied, still shows.
class CDocumentText {
public:
    CDocumentText() = default;
    CDocumentText(const CDocumentText&) = delete;
    CDocumentText& operator=(const CDocumentText&) = delete;
    ~CDocumentText() { Unpoison(); }

    std::u16string_view Take(std::string_view bytes)
    {
        Unpoison();
        plat::Cp1252ToUtf16(bytes, m_text);
        const std::size_t end = m_text.size() + 1; // after the closing zero
        ASAN_POISON_MEMORY_REGION(m_text.data() + end, (m_text.capacity() + 1 - end) * sizeof(char16_t));
        return m_text;
    }
    void GiveBack() { ASAN_POISON_MEMORY_REGION(m_text.data(), (m_text.capacity() + 1) * sizeof(char16_t)); }

private:
    void Unpoison() { ASAN_UNPOISON_MEMORY_REGION(m_text.data(), (m_text.capacity() + 1) * sizeof(char16_t)); }

    std::u16string m_text;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static CDemoParameterDtm dtm;
    static CDocumentText text;
    CParameterApplication application(dtm);
    application.putReportFolder(dtm.ReportFolder());
    application.SetParameters(u"", text.Take(std::string_view(reinterpret_cast<const char*>(data), size)));
    text.GiveBack();
    if (!dtm.LockGivenBack())
        std::abort();
    dtm.Reset();
    return 0;
}
