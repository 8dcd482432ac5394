#pragma once
// Template files, hexadecimal text and variable labels of the host
// (FDT12Utils).
#include <cstdint>
#include <string>
#include <string_view>

struct IDDContext;
struct ICDDVariable;

namespace plat {
class CXmlDocument;
}

// The whole content of folder\fileName as text (one character per
// Windows-1252 byte), "" when the file cannot be opened or read; a missing
// file is not created. An empty folder stands for the host template folder
// (CHostModule::TemplateFolder), and the caller's variable receives it.
std::u16string FDT12Utils_ReadTextFile(std::u16string_view fileName, std::u16string& folder);

// folder\fileName loaded into the document as an XML file: in the encoding
// its declaration names (UTF-8 without one), its texts as UTF-16, with the
// thread's schema collection attached. False, the document empty, when the
// file is missing or does not load. The folder as for
// FDT12Utils_ReadTextFile.
bool FDT12Utils_LoadXmlFile(std::u16string_view fileName, std::u16string& folder, plat::CXmlDocument& document);

// The text read as a hexadecimal number, most significant digit first: -1
// as soon as a character is not "0"-"9" or upper-case "A"-"F"; "" gives 0.
// A value that does not fit a signed 32-bit number raises the overflow
// error (EHostError, VB error 6).
std::int32_t FDT12Utils_HexToLong(std::u16string_view text);

// The variable's label in the host language; when the command that reads
// it online is addressed by block, the block follows without a blank:
// "Lower range value(Transducer Block 1 - Pressure)" (the " - " and the
// block's label only when it has one). Failures of the context or the
// variable raise EHostError.
std::u16string FDT12Utils_GetVariableLabelWithBlock(IDDContext* context, ICDDVariable* variable);
