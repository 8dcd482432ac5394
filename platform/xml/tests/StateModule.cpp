// A module built like a device library that answers with the schema
// collection of the calling thread as it sees it.
#include "platform/xml/XmlSchemaCollection.h"

extern "C" __attribute__((visibility("default"))) const void* ModuleSchemaCollection()
{
    return plat::CXmlSchemaCollection::ForThisThread().get();
}
