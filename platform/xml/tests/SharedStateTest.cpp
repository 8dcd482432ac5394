// Each thread's schema collection exists once in the process: a module
// loaded like a device library adds to the collection the program reads.
#include "platform/base/DynamicLibrary.h"
#include "platform/xml/XmlSchemaCollection.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SharedStateTest, ALoadedModuleSeesTheThreadsSchemaCollection)
{
    std::string error;
    const auto module = plat::CDynamicLibrary::Open(XML_STATE_MODULE, error);
    ASSERT_TRUE(module) << error;
    const auto moduleCollection = module->Function<const void* (*)()>("ModuleSchemaCollection");
    ASSERT_TRUE(moduleCollection);

    EXPECT_EQ(moduleCollection(), plat::CXmlSchemaCollection::ForThisThread().get());
}

} // namespace
