/*
 * Tests the message table through LoadStdString and LoadObjectErrorCode, and the language filter
 * FilterLanguageText. The table tests pin exact texts and CR LF line ends. They also pin which ids
 * have entries: 253 in 0 to 0xFFFF, all inside listed ranges. Every entry must give a non-empty
 * text for every language. The filter tests cover two-letter and numeric codes, the fallback to
 * English and then to the default text, segments that break off, and the conversion of every line
 * end to CR LF.
 */
#include "core/text/MessageText.h"

#include "core/text/StringConstants.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace {

std::string Load(std::uint32_t id)
{
    return std::string(LoadStdString(id));
}

std::string Filter(const char* text, const char* language)
{
    return std::string(FilterLanguageText(CStrPP(text), CStrPP(language)));
}

// The default (English) part of a multi-language text.
std::string DefaultPart(const std::string& text)
{
    // Everything before the first bar. A text with no bar is returned whole, since find gives npos
    // and substr then takes the full length.
    return text.substr(0, text.find('|'));
}

} // namespace

TEST(MessageTableTest, QuotedTextsLoadExactly)
{
    const struct {
        std::uint32_t id;
        const char* text;
    } cases[] = {
        {100, "Devlore"},
        {900, "Process Aborted|de|Process Aborted|fr|Process Aborted|it|Process Aborted|es|Process Aborted"},
        {1002, "DD Syntax Error: Variable \"%{s}\" has the wrong type!"},
        {1007, "DD Syntax Error: Response code \"%{s1}\" for command \"%{s2}\" not found!"},
        {1051, "Cannot establish a connection|de|Cannot establish a connection"},
        {1101, "Buffer overflow|fr|Buffer overflow|de|Buffer overflow|kt|Buffer overflow"},
        {1198, "cyclic evaluation of command"},
        {1202, "impossibe to communicate with device"},
        {1304, "click the icon or press <F1>|de|Klicken Sie das Icon oder dr\xFC"
               "cken Sie F1, um mehr Hilfe zu erhalten."},
        {1354, "to many chanracters|de|to many chanracters"},
        {1362, "OK"},
        {1363, "Cancel Method|de|Abbruch Methode"},
        {1500, "Communication|de|Kommunikation"},
        {1611, "Set Devault Values|de|Set Devault Values"},
        {1615, "Refresh Time (static)|de|Aktualisierungsintervall (static)"},
        {1618, "defines the communication address for the device|de|entspricht der Bus-Addresse des Ger\xE4ts"},
        {1800, "Progress|fr|Progr\xE8s|de|Vortschritt"},
        {1802, "Step|fr|\xC9tape|de|Schritt"},
        {1817, "Prepare to Disconnect ..."},
        {4015, "Configuration|de|Konfiguration"},
        {4021, "About|de|\xDC"
               "ber"},
        {4024, "Alarm Status"},
        {5009, "Generated|de|Generatet"},
        {5015, "Download was aborted.|de|Download wurde nicht durchgef\xFChrt."},
        {11008, "Runtime Erro|de|Laufzeitfehler"},
        {11010, "Response Code Error|de|Kommunikationsfehler"},
        {11012, "WARNING: Parametrisation is not  possible because \"%TITLE\" is openned.|de|ACHTUNG: "
                "Parametrierung nicht m\xF6glich w\xE4hrend \"%TITLE\" ge\xF6"
                "ffnet ist."},
        {21508, "Install Path|de|Install Path|fr|Install Path"},
        {21600, "Wrong \"MANUFACTURER_ID\""},
        {21610, "Wrong PROFILE_REV"},
        {27137, "Response from Device:\"Application Error - Write Error"},
        {27397, "Response from Device: \"Access Error - Sate Conflict"},
        {28003, "Cannot communicate with the communication DTM. The communication reference is empty."},
        {29000, "Please close the function \"%TITLE%\" first.|de|Please close the function \"%TITLE%\" first."},
        {29005, "The function is not available.|de|Die Funktion ist nicht verf\xFC"
                "gbar.|fr|La fonction n'est pas disponible.|it|La funzione non e' disponibile|es|La "
                "funci\xF3n no es disponible"},
        {29006, "The dataset is locked by the user '%USER%'."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Load(c.id), c.text) << c.id;
}

TEST(MessageTableTest, StoredLineBreaksComeBackAsCrLf)
{
    // The stored text's line breaks come back from Load as CR LF, and the German part repeats the
    // English one.
    const std::string english = "The connected device does not match with associated DTM!\r\n"
                                "The \"SOFTWARE_REVISION\" is not correct.\r\n"
                                "DTM(expected): {EXPECTED}\r\n"
                                "Device(read): {READED}\r\n"
                                "Do you want to establish connection to device?";
    EXPECT_EQ(Load(idSoftwareVersionNotMatch), english + "|de|" + english);

    // Ids 21601, 21603 and so on up to 21611: six texts, each with a German part equal to its
    // default part.
    for (std::uint32_t id = 21601; id <= 21611; id += 2) {
        const std::string text = Load(id);
        std::size_t lineBreaks = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n') {
                // ASSERT rather than EXPECT, so text[i - 1] is never read when i is 0.
                ASSERT_GT(i, 0u) << id;
                EXPECT_EQ(text[i - 1], '\r') << id;
                ++lineBreaks;
            }
        }
        EXPECT_EQ(lineBreaks, 8u) << id; // four in the English text, four in the German
        // Because both parts are equal, filtering for German gives back exactly the default part.
        EXPECT_EQ(Filter(text.c_str(), "de"), DefaultPart(text)) << id;
    }
}

TEST(MessageTableTest, IdsWithoutEntryGiveEmptyText)
{
    // Named ids such as idErrVarNameNotDefined are included, so having a constant does not mean
    // having an entry.
    const std::uint32_t ids[] = {0,     99,    102,   idErrVarNameNotDefined, idErrSynchronizationFailed,
                                 1102,  1214,  1708,  4016,  65535,
                                 65536 + 900, // only the low 16 bits would name an entry
                                 std::numeric_limits<std::uint32_t>::max()};
    for (const std::uint32_t id : ids)
        EXPECT_EQ(Load(id), "") << id;
}

TEST(MessageTableTest, EntriesPerIdRange)
{
    // Each listed range must hold exactly its count of entries; ids inside a range that lack an
    // entry are allowed, as in 1700 to 1764 with 11.
    const struct {
        std::uint32_t first;
        std::uint32_t last;
        int entries;
    } ranges[] = {
        {100, 105, 5},       {900, 900, 1},       {1001, 1015, 15},    {1051, 1051, 1},     {1100, 1108, 8},
        {1154, 1162, 9},     {1198, 1213, 16},    {1300, 1305, 6},     {1350, 1365, 16},    {1400, 1402, 3},
        {1500, 1517, 18},    {1601, 1618, 18},    {1700, 1764, 11},    {1800, 1819, 20},    {2000, 2001, 2},
        {4000, 4026, 22},    {5001, 5015, 15},    {11001, 11012, 12},  {11301, 11301, 1},   {21504, 21511, 8},
        {21600, 21611, 12},  {22000, 22002, 3},   {27136, 27651, 19},  {28000, 28004, 5},   {29000, 29006, 7},
    };
    int inRanges = 0;
    for (const auto& r : ranges) {
        int found = 0;
        for (std::uint32_t id = r.first; id <= r.last; ++id)
            found += Load(id).empty() ? 0 : 1;
        EXPECT_EQ(found, r.entries) << r.first << " to " << r.last;
        inRanges += found;
    }
    int total = 0;
    // A sweep of every 16-bit id must find 253 entries, which is the sum of the range counts. With
    // inRanges equal to the total, no entry lies outside the listed ranges.
    for (std::uint32_t id = 0; id <= 0xFFFF; ++id)
        total += Load(id).empty() ? 0 : 1;
    EXPECT_EQ(total, 253);
    EXPECT_EQ(inRanges, total);
}

// Every entry is either plain or a well-formed multi-language text: each of
// the table's languages gives a non-empty part, English gives the default.
TEST(MessageTableTest, EveryEntryFiltersCleanly)
{
    for (std::uint32_t id = 0; id <= 0xFFFF; ++id) {
        const std::string text = Load(id);
        if (text.empty())
            continue;
        EXPECT_EQ(Filter(text.c_str(), "en"), DefaultPart(text)) << id;
        // "kt" has a segment only in entry 1101 and "ja" in none. The filter must still give a
        // non-empty text for both through the English or default fallback.
        for (const char* language : {"de", "fr", "it", "es", "kt", "ja"})
            EXPECT_FALSE(Filter(text.c_str(), language).empty()) << id << ' ' << language;
    }
}

TEST(MessageTableTest, ObjectErrorCodesAreOffsetBy1200)
{
    // Codes -2 to 13 map to ids 1198 to 1213, the range that holds 16 entries.
    for (std::int32_t code = -2; code <= 13; ++code)
        EXPECT_EQ(std::string(LoadObjectErrorCode(code)), Load(static_cast<std::uint32_t>(code + 1200))) << code;
    EXPECT_EQ(std::string(LoadObjectErrorCode(-2)), "cyclic evaluation of command");
    EXPECT_EQ(std::string(LoadObjectErrorCode(0)), "Object Error");
    EXPECT_EQ(std::string(LoadObjectErrorCode(13)), "variable cannot be currently edited");
    // Code 14 maps to 1214, which has no entry. Both int32 extremes give the empty text as well.
    EXPECT_EQ(std::string(LoadObjectErrorCode(14)), "");
    EXPECT_EQ(std::string(LoadObjectErrorCode(std::numeric_limits<std::int32_t>::min())), "");
    EXPECT_EQ(std::string(LoadObjectErrorCode(std::numeric_limits<std::int32_t>::max())), "");
}

TEST(FilterLanguageTextTest, PicksTheSegmentOfTheLanguage)
{
    // For "Def|de|Deu" with "d", a one-character language matches no code. "|de|Deu" for fr shows
    // that an empty default text is itself the result. "c\rd\r\ne\r" shows a lone CR, a CR LF and
    // a final CR each becoming one CR LF.
    const struct {
        const char* text;
        const char* language;
        const char* expected;
    } cases[] = {
        // two-letter codes, compared by the language's first two characters, case-sensitive
        {"Def|de|Deu|fr|Fra", "fr", "Fra"},
        {"Def|de|Deu|fr|Fra", "de", "Deu"},
        {"Def|en|Eng|de|Deu", "en-US", "Eng"},
        {"Def|de|Deu", "d", "Def"},
        // the numeric codes
        {"Def|1|Eng|33|Fra|34|Esp|39|Ita|49|Deu", "en", "Eng"},
        {"Def|1|Eng|33|Fra|34|Esp|39|Ita|49|Deu", "fr", "Fra"},
        {"Def|1|Eng|33|Fra|34|Esp|39|Ita|49|Deu", "es", "Esp"},
        {"Def|1|Eng|33|Fra|34|Esp|39|Ita|49|Deu", "it", "Ita"},
        {"Def|1|Eng|33|Fra|34|Esp|39|Ita|49|Deu", "de", "Deu"},
        {"Def|44|Other|49|Deu", "de", "Deu"},
        {"Def|44|Other", "fr", "Def"},
        // a one-digit code keeps the text that follows it
        {"Def|1|English", "en", "English"},
        {"Def|1|E|de|Deu", "en", "E"},
        {"Def|1|E|de|Deu", "de", "Deu"},
        // fallback to the English segment, then to the default text
        {"Def|de|Deu|en|Eng", "fr", "Eng"},
        {"Def|de|Deu|en|Eng", "EN", "Eng"},
        {"Def|de|Deu|en|Eng", "", "Eng"},
        {"Def|de|Deu", "fr", "Def"},
        {"Def|de|Deu", "EN", "Def"},
        {"Def|de|Deu", "", "Def"},
        {"Plain text", "de", "Plain text"},
        // an empty segment is a text of its own
        {"Def|de|", "de", ""},
        // segments that break off give the default text
        {"Def|de", "de", "Def"},
        {"Def|de|Deu|fr", "fr", "Def"},
        {"Def|", "en", "Def"},
        {"|de|Deu", "fr", ""},
        // empty stays empty
        {"", "de", ""},
        {"", "", ""},
        // every line end of the result becomes CR LF
        {"a\nb|de|c\rd\r\ne\r", "en", "a\r\nb"},
        {"a\nb|de|c\rd\r\ne\r", "de", "c\r\nd\r\ne\r\n"},
        {"\n\n", "de", "\r\n\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Filter(c.text, c.language), c.expected) << '"' << c.text << "\" for \"" << c.language << '"';
}

TEST(FilterLanguageTextTest, NumericCodeActsAsItsLetterCode)
{
    // For every language, including one with no segment and the empty language, a text using 49
    // must filter the same as one using de.
    for (const char* language : {"de", "fr", "en", "", "it"})
        EXPECT_EQ(Filter("Yes|49|Ja|fr|Oui", language), Filter("Yes|de|Ja|fr|Oui", language)) << language;
}

TEST(FilterLanguageTextTest, MessageTableTexts)
{
    // "EN", "ja" and the empty language fall back for idStrAbort, and "de-AT" is matched by its
    // first two characters. idDeviceIDNotMatch checks CR LF line ends after filtering.
    const struct {
        std::uint32_t id;
        const char* language;
        const char* expected;
    } cases[] = {
        {idStrAbort, "fr", "Process Aborted"},
        {idStrAbort, "en", "Process Aborted"},
        {idStrAbort, "EN", "Process Aborted"},
        {idStrAbort, "ja", "Process Aborted"},
        {idStrAbort, "", "Process Aborted"},
        {idErrFunctionNotAvailable, "it", "La funzione non e' disponibile"},
        {idErrFunctionNotAvailable, "es", "La funci\xF3n no es disponible"},
        {idErrFunctionNotAvailable, "de-AT", "Die Funktion ist nicht verf\xFCgbar."},
        {idVarProgressValue, "fr", "Progr\xE8s"},
        {idVarProgressValue, "de", "Vortschritt"},
        {idTitleRespWarn, "de", "Warnung"},
        {idTitleObjectErr, "fr", "DD-Object Error"},
        {idTitleObjectErr, "de", "DD-Objektfehler"},
        {idSTitleStatus, "de", "Status"},
        {idDeviceIDNotMatch, "de",
         "The connected device does not match with associated DTM!\r\nThe \"DEVICE_ID\" is not correct.\r\n"
         "DTM(expected): {EXPECTED}\r\nDevice(read): {READED}\r\nConnection to device could not be established."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(FilterLanguageText(LoadStdString(c.id), CStrPP(c.language))), c.expected)
            << c.id << ' ' << c.language;
}
