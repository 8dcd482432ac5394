// Reads the input bytes as an RTF template file (Windows-1252, as the
// rich-text tooltip loads one), lays the document out, and checks that
// what was read writes and reads back to the same document and text.
#include "platform/base/CodePage.h"
#include "platform/ui/FixedTextMetrics.h"
#include "platform/ui/richtext/RichTextLayout.h"
#include "platform/ui/richtext/RtfReader.h"
#include "platform/ui/richtext/RtfWriter.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Neither holds anything of an input: made once.
    static const plat::SRichCharFormat plain;
    static plat::CFixedTextMetrics metrics;
    const std::u16string rtf = plat::Cp1252ToUtf16(std::string_view(reinterpret_cast<const char*>(data), size));
    const plat::CRichTextDocument first = plat::CRtfReader::Read(rtf, plain);
    plat::CRichTextLayout::Lay(first, 120, plain, metrics);
    const std::u16string written = plat::CRtfWriter::Write(first);
    const plat::CRichTextDocument second = plat::CRtfReader::Read(written, plain);
    if (!(second == first) || plat::CRtfWriter::Write(second) != written)
        std::abort();
    return 0;
}
