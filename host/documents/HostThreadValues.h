#pragma once
// Values the host keeps per thread: every apartment of the frame has its
// own, and among the DTMs of one thread the last one that sets a value wins.
#include <string>

// The host language code; "en" until the business object sets it.
const std::u16string& modStdResources_LanguageID();
void modStdResources_SetLanguageID(std::u16string code);

// The folder of the frame's FDT XML schema files; "" until the frame names it.
const std::u16string& HostSchemaPath();
void SetHostSchemaPath(std::u16string folder);
