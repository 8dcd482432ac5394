/*
 * Tests reading and writing registry text against a CRegistryStore. Read parses text into a store
 * and returns the lines it could not use, Write turns a store back into text, and LoadFile and
 * Save do the same through a file the store remembers. The sample covers the default value,
 * escaped quotes and backslashes, a hex value continued onto a second line, an empty hex value, a
 * typed hex value and an empty string.
 */
#include "platform/registry/RegFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

using namespace plat;

namespace {

// The sample ends its lines with CRLF, but Write emits plain LF, so round trips compare Write
// output with Write output. The blank lines and the continuation "  10,20" each count as a line,
// which makes fifteen lines in all.
const char* const kSample =
    "Windows Registry Editor Version 5.00\r\n"
    "\r\n"
    "; configuration of the engine\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kavex\\EDD]\r\n"
    "@=\"default text\"\r\n"
    "\"MarshalMode\"=dword:00000002\r\n"
    "\"Path\"=\"C:\\\\Program Files\\\\Kavex \\\"quoted\\\"\"\r\n"
    "\"Umlaut\"=\"Gr\xC3\xBC\xC3\x9F\x65 \xE2\x82\xAC\"\r\n"
    "\"Blob\"=hex:01,02,ff,\\\r\n"
    "  10,20\r\n"
    "\"Empty\"=hex:\r\n"
    "\"Multi\"=hex(7):61,00,00,00,00,00\r\n"
    "\r\n"
    "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kavex\\EDD\\Tracer]\r\n"
    "\"ClassName\"=\"\"\r\n";

// EXPECT rather than ASSERT lets a test go on past a missing value. The caller then gets a default
// value of type None with no bytes, so its own check fails too.
CRegistryValue Get(const CRegistryStore& store, const char16_t* path, const char16_t* name)
{
    CRegistryValue value;
    EXPECT_EQ(store.GetValue(path, name, value), ERegistryResult::Ok) << "value missing";
    return value;
}

} // namespace

TEST(RegFile, ReadsStringsDwordsAndBinaryExactly)
{
    CRegistryStore store;
    const auto errors = CRegFile::Read(kSample, store);
    // Google Test builds the streamed message only when the check fails, so errors.front() is
    // never reached on an empty list.
    EXPECT_TRUE(errors.empty()) << errors.front().line << ": " << errors.front().message;

    const char16_t* edd = u"SOFTWARE\\Kavex\\EDD";
    EXPECT_EQ(Get(store, edd, u"").Text(), u"default text");
    const auto mode = Get(store, edd, u"MarshalMode");
    EXPECT_EQ(mode.Type(), ERegistryType::DWord);
    EXPECT_EQ(mode.DWord(), 2u);
    EXPECT_EQ(Get(store, edd, u"Path").Text(), u"C:\\Program Files\\Kavex \"quoted\"");
    EXPECT_EQ(Get(store, edd, u"Umlaut").Text(), u"Grüße €");
    const auto blob = Get(store, edd, u"Blob");
    EXPECT_EQ(blob.Type(), ERegistryType::Binary);
    // The backslash at the end of the Blob line joins the next line, so its two bytes follow the
    // first three.
    EXPECT_EQ(blob.Bytes(), (std::vector<std::uint8_t>{0x01, 0x02, 0xFF, 0x10, 0x20}));
    EXPECT_EQ(Get(store, edd, u"Empty").Size(), 0u);
    EXPECT_EQ(Get(store, edd, u"Multi").Type(), ERegistryType::MultiString);
    const auto empty = Get(store, u"SOFTWARE\\Kavex\\EDD\\Tracer", u"ClassName");
    EXPECT_EQ(empty.Size(), 2u) << "an empty string still holds its terminator";
}

TEST(RegFile, WrittenTextReadsBackToTheSameStore)
{
    CRegistryStore store;
    CRegFile::Read(kSample, store);
    store.CreateKey(u"SOFTWARE\\Odd");
    store.SetValue(u"SOFTWARE\\Odd", u"Lines", CRegistryValue::FromString(u"one\r\ntwo"));
    store.SetValue(u"SOFTWARE\\Odd", u"NoTerminator", CRegistryValue(ERegistryType::String, {0x41, 0x00}));
    store.SetValue(u"SOFTWARE\\Odd", u"ShortDword", CRegistryValue(ERegistryType::DWord, {0x01, 0x02}));

    const std::string text = CRegFile::Write(store);
    CRegistryStore again;
    // Reading the written text must report no errors and must write the same text again, so one
    // pass reaches a fixed point. A CRLF inside a string, a string without terminator and a
    // two-byte DWord cannot come from the sample, and they must keep their type and exact size.
    EXPECT_TRUE(CRegFile::Read(text, again).empty());
    EXPECT_EQ(CRegFile::Write(again), text);
    EXPECT_EQ(Get(again, u"SOFTWARE\\Odd", u"Lines").Text(), u"one\r\ntwo");
    EXPECT_EQ(Get(again, u"SOFTWARE\\Odd", u"NoTerminator").Size(), 2u);
    EXPECT_EQ(Get(again, u"SOFTWARE\\Odd", u"ShortDword").Type(), ERegistryType::DWord);
    EXPECT_EQ(Get(again, u"SOFTWARE\\Odd", u"ShortDword").Size(), 2u);
    EXPECT_NE(text.find("\"MarshalMode\"=dword:00000002\n"), std::string::npos);
    EXPECT_NE(text.find("[HKEY_LOCAL_MACHINE\\SOFTWARE\\Kavex\\EDD]\n@=\"default text\"\n"), std::string::npos);
}

// The header under another root is reported once, and the value under it is dropped without an
// error of its own. A header missing its bracket creates no key, and the next good header resumes
// loading. A bad value line loses only that value, so Good2 still lands in A.
TEST(RegFile, MalformedLinesAreReportedWithTheirNumbersAndTheRestLoads)
{
    const char* text =
        "Windows Registry Editor Version 5.00\n"   // 1
        "\"Orphan\"=dword:1\n"                     // 2 value outside a key
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\A]\n"      // 3
        "\"Good1\"=dword:0000002a\n"               // 4
        "\"Bad\"=dword:123456789\n"                // 5 nine digits
        "\"Unclosed=\"x\"\n"                       // 6 name never closed properly
        "NoQuotes=1\n"                             // 7
        "\"BadHex\"=hex:01,zz\n"                   // 8
        "\"BadEscape\"=\"a\\qb\"\n"                // 9
        "\"Good2\"=\"kept\"\n"                     // 10
        "[HKEY_CURRENT_USER\\Software\\X]\n"       // 11 other root
        "\"Skipped\"=dword:1\n"                    // 12 silently skipped with its key
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\B\n"       // 13 missing ]
        "[HKEY_LOCAL_MACHINE\\SOFTWARE\\C]\n"      // 14
        "\"What\"=qword:1\n"                       // 15
        "\"Good3\"=hex:07\n";                      // 16
    CRegistryStore store;
    const auto errors = CRegFile::Read(text, store);
    std::vector<int> lines;
    for (const auto& error : errors) {
        lines.push_back(error.line);
        EXPECT_FALSE(error.message.empty());
    }
    EXPECT_EQ(lines, (std::vector<int>{2, 5, 6, 7, 8, 9, 11, 13, 15}));
    EXPECT_EQ(Get(store, u"SOFTWARE\\A", u"Good1").DWord(), 42u);
    EXPECT_EQ(Get(store, u"SOFTWARE\\A", u"Good2").Text(), u"kept");
    EXPECT_EQ(Get(store, u"SOFTWARE\\C", u"Good3").Bytes(), std::vector<std::uint8_t>{7});
    CRegistryValue value;
    EXPECT_EQ(store.GetValue(u"SOFTWARE\\A", u"Bad", value), ERegistryResult::ValueMissing);
    EXPECT_FALSE(store.KeyExists(u"SOFTWARE\\B"));
}

// "v"=- removes one value and leaves its neighbour. [-path] removes a key with its subtree, so
// deleting A also removes B.
TEST(RegFile, DeletionLinesRemoveKeysAndValues)
{
    CRegistryStore store;
    CRegFile::Read("[HKEY_LOCAL_MACHINE\\SOFTWARE\\A\\B]\n\"v\"=dword:1\n\"w\"=dword:2\n"
                   "[HKEY_LOCAL_MACHINE\\SOFTWARE\\A\\B]\n\"v\"=-\n"
                   "[-HKEY_LOCAL_MACHINE\\SOFTWARE\\A\\C]\n",
                   store);
    CRegistryValue value;
    EXPECT_EQ(store.GetValue(u"SOFTWARE\\A\\B", u"v", value), ERegistryResult::ValueMissing);
    EXPECT_EQ(store.GetValue(u"SOFTWARE\\A\\B", u"w", value), ERegistryResult::Ok);
    CRegFile::Read("[-HKEY_LOCAL_MACHINE\\SOFTWARE\\A]\n", store);
    EXPECT_FALSE(store.KeyExists(u"SOFTWARE\\A"));
}

TEST(RegFile, StoreSavesToAndLoadsFromItsFile)
{
    const auto path = (std::filesystem::temp_directory_path() / "dtm_registry_test.reg").string();
    std::filesystem::remove(path);
    {
        std::ofstream file(path, std::ios::binary);
        file << kSample << "garbage line\n";
    }
    CRegistryStore store;
    std::vector<SRegistryLoadError> lineErrors;
    std::string error;
    // LoadFile returns true even when lines fail, because bad lines go to lineErrors. Only a file
    // that cannot be read returns false with text in error. The appended line is the sixteenth,
    // after the sample's fifteen.
    ASSERT_TRUE(store.LoadFile(path, lineErrors, error)) << error;
    ASSERT_EQ(lineErrors.size(), 1u);
    EXPECT_EQ(lineErrors[0].line, 16);
    store.SetValue(u"SOFTWARE\\Kavex\\EDD", u"Added", CRegistryValue::FromDWord(7));
    // Save takes no path and writes to the file the store was loaded from. It writes only what the
    // store holds, so the garbage line is gone on reload.
    ASSERT_TRUE(store.Save(error)) << error;

    CRegistryStore reloaded;
    ASSERT_TRUE(reloaded.LoadFile(path, lineErrors, error));
    // lineErrors still holds the earlier error when it is passed in again, so this check holds
    // only because LoadFile replaces its contents.
    EXPECT_TRUE(lineErrors.empty());
    EXPECT_EQ(Get(reloaded, u"SOFTWARE\\Kavex\\EDD", u"Added").DWord(), 7u);
    EXPECT_EQ(CRegFile::Write(reloaded), CRegFile::Write(store));
    std::filesystem::remove(path);

    CRegistryStore missing;
    EXPECT_FALSE(missing.LoadFile(path, lineErrors, error));
    EXPECT_FALSE(error.empty());
}
