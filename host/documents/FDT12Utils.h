#pragma once
// Template files and hexadecimal text of the host (FDT12Utils).
#include <cstdint>
#include <string>
#include <string_view>

// The whole content of folder\fileName as text (one character per
// Windows-1252 byte), "" when the file cannot be opened or read; a missing
// file is not created. An empty folder stands for the host template folder
// (CHostModule::TemplateFolder), and the caller's variable receives it.
std::u16string FDT12Utils_ReadTextFile(std::u16string_view fileName, std::u16string& folder);

// The text read as a hexadecimal number, most significant digit first: -1
// as soon as a character is not "0"-"9" or upper-case "A"-"F"; "" gives 0.
// A value that does not fit a signed 32-bit number raises the overflow
// error (EHostError, VB error 6).
std::int32_t FDT12Utils_HexToLong(std::u16string_view text);
