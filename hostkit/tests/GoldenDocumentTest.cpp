// The golden documents of the sample device (compared with the processor's
// output by the sample device's tests) are well-formed FDT documents.
#include "hostkit/tests/FdtDocumentCheck.h"

#include "platform/xml/XmlDocument.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

TEST(GoldenDocumentTest, EachGoldenDocumentIsWellFormed)
{
    const CFdtDocumentCheck check;
    for (const auto& [file, root] :
         {std::pair{"DemoParameters.xml", u"FDT/DtmDevice/ExportedVariables/fdt:DtmVariables"},
          std::pair{"DemoDocumentation.xml", u"FDT/DocumentVariables"}}) {
        const std::string text = ReadFileBytes(std::filesystem::path(XML_PROCESSOR_GOLDEN_FOLDER) / file);
        ASSERT_FALSE(text.empty()) << file;
        plat::CXmlDocument document;
        EXPECT_EQ(check.Load(plat::Utf8ToUtf16(text), document), "") << file;
        EXPECT_TRUE(document.SelectSingleNode(root)) << file;
    }
}

} // namespace
