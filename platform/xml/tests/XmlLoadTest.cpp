/*
 * Checks how CXmlDocument turns text and files into a tree. White space between elements is
 * dropped unless xml:space keeps it, and text is decoded by its type: UTF-16 as given, 8-bit as
 * Windows-1252, and files by their own encoding. Failures are reported through ParseError with a
 * code, reason, line, column, source line and path. The tests also cover the limits a load keeps:
 * no external entity or DTD is fetched, entity expansion and nesting depth are bounded, and one
 * document's load leaves nothing behind for the next on the same thread.
 */
#include "platform/xml/XmlDocument.h"
#include "platform/xml/XmlException.h"
#include "platform/xml/XmlResults.h"
#include "platform/xml/XmlText.h"

#include "platform/base/CodePage.h"
#include "testsupport/platform/TempFolder.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>

using namespace plat;

namespace {

// The tabs and line breaks that indent the elements are white-space-only text; the spaces in "
// kept " sit inside Second, next to nothing but the element's own tags.
constexpr std::u16string_view kInterleaved = u"<?xml version=\"1.0\"?>\r\n"
                                             u"<Root>\r\n"
                                             u"\t<First a=\"1\">\r\n"
                                             u"\t\t<Inner/>\r\n"
                                             u"\t</First>\r\n"
                                             u"\t<Second> kept </Second>\r\n"
                                             u"</Root>\r\n";

} // namespace

TEST(XmlLoad, WhiteSpaceBetweenElementsIsDroppedAndTheDeclarationStays)
{
    CXmlDocument doc;
    // Only the size of the reason goes into the failure message.
    ASSERT_TRUE(doc.LoadXml(kInterleaved)) << doc.ParseError().reason.size();
    EXPECT_EQ(doc.ParseError().errorCode, S_OK);

    const CXmlNode declaration = doc.AsNode().FirstChild();
    EXPECT_EQ(declaration.NodeType(), EXmlNodeType::ProcessingInstruction);
    EXPECT_EQ(declaration.NodeName(), u"xml");
    EXPECT_EQ(declaration.NextSibling(), doc.DocumentElement());

    const CXmlElement root = doc.DocumentElement();
    // Two children, First and Second: the white space between them was dropped.
    EXPECT_EQ(root.ChildNodes().Length(), 2u);
    EXPECT_EQ(root.FirstChild().NodeName(), u"First");
    EXPECT_EQ(root.FirstChild().FirstChild().NodeName(), u"Inner");
    EXPECT_EQ(root.LastChild().Text(), u" kept ");
    EXPECT_EQ(doc.Xml(),
              u"<?xml version=\"1.0\"?>\r\n<Root><First a=\"1\"><Inner/></First><Second> kept </Second></Root>\r\n");
}

TEST(XmlLoad, SpacePreservingElementsKeepTheirWhiteSpace)
{
    CXmlDocument doc;
    // b asks to preserve white space, so its blank text and c's tab are kept. d switches back to
    // default, so its single space is dropped, and the blank text around b inside a is dropped as
    // well.
    ASSERT_TRUE(doc.LoadXml(u"<a>\r\n<b xml:space=\"preserve\"> <c>\t</c> <d xml:space=\"default\"> </d></b> </a>"));
    const CXmlNode b = doc.DocumentElement().FirstChild();
    EXPECT_EQ(doc.DocumentElement().ChildNodes().Length(), 1u);
    // The four children are the space before c, c, the space before d, and d.
    EXPECT_EQ(b.ChildNodes().Length(), 4u); // " ", c, " ", d
    EXPECT_EQ(b.FirstChild().NodeType(), EXmlNodeType::Text);
    EXPECT_EQ(b.SelectSingleNode(u"c").Text(), u"\t");
    EXPECT_FALSE(b.SelectSingleNode(u"d").HasChildNodes());
}

TEST(XmlLoad, DecodedTextIgnoresTheEncodingItsDeclarationNames)
{
    // Declarations naming various encodings, with and without a byte order mark. The text is
    // already UTF-16, so it decodes the same whatever the declaration names.
    const std::u16string declarations[] = {u"", u"<?xml version=\"1.0\"?>",
                                           u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>",
                                           u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>",
                                           u"<?xml version=\"1.0\" encoding=\"UTF-16\" standalone=\"yes\"?>",
                                           u"\uFEFF<?xml version=\"1.0\" encoding=\"windows-1252\"?>"};
    for (const auto& declaration : declarations) {
        CXmlDocument doc;
        const std::u16string text = declaration + u"<a t=\"\u20AC\u00E4\U0001F600\">\u0152\u4E2D</a>";
        ASSERT_TRUE(doc.LoadXml(text)) << declaration.size();
        EXPECT_EQ(doc.DocumentElement().GetAttribute(u"t"), u"\u20AC\u00E4\U0001F600");
        EXPECT_EQ(doc.DocumentElement().Text(), u"\u0152\u4E2D");
    }
}

TEST(XmlLoad, DeclarationKeepsVersionAndStandaloneButNotTheEncoding)
{
    CXmlDocument doc;
    ASSERT_TRUE(doc.LoadXml(u"<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><a/>"));
    // The stored declaration keeps version and standalone and drops encoding, and it is written
    // back that way.
    EXPECT_EQ(doc.AsNode().FirstChild().Text(), u"version=\"1.0\" standalone=\"yes\"");
    EXPECT_EQ(doc.Xml(), u"<?xml version=\"1.0\" standalone=\"yes\"?>\r\n<a/>\r\n");
}

TEST(XmlLoad, EightBitTextIsWindows1252)
{
    CXmlDocument doc;
    // Bytes given as 8-bit text are read as Windows-1252 even though the declaration says UTF-8:
    // 0x80 gives U+20AC, 0xE4 gives U+00E4 and 0x9F gives U+0178.
    ASSERT_TRUE(doc.LoadXml(std::string_view("<?xml version=\"1.0\" encoding=\"UTF-8\"?><a n=\"\x80\">\xE4\x9F</a>")));
    EXPECT_EQ(doc.DocumentElement().GetAttribute(u"n"), u"\u20AC");
    EXPECT_EQ(doc.DocumentElement().Text(), u"\u00E4\u0178");
}

TEST(XmlLoad, FilesAreDecodedByTheirOwnEncoding)
{
    const CTempFolder folder;
    // The same two characters are written in UTF-8 with and without a declaration, UTF-8 with a
    // byte order mark, windows-1252, and UTF-16LE with a byte order mark. The UTF-16LE length is
    // given because the bytes contain NULs.
    const struct {
        const char* name;
        std::string bytes;
    } files[] = {
        {"utf8.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xE2\x82\xAC\xC3\xA4</a>"},
        {"nodecl.xml", "<a>\xE2\x82\xAC\xC3\xA4</a>"},
        {"bom.xml", "\xEF\xBB\xBF<a>\xE2\x82\xAC\xC3\xA4</a>"},
        {"ansi.xml", "<?xml version=\"1.0\" encoding=\"windows-1252\"?><a>\x80\xE4</a>"},
        {"utf16.xml", std::string("\xFF\xFE<\0a\0>\0\xAC\x20\xE4\0<\0/\0a\0>\0", 20)},
    };
    for (const auto& file : files) {
        CXmlDocument doc;
        ASSERT_TRUE(doc.Load(folder.Write(file.name, file.bytes))) << file.name;
        EXPECT_EQ(doc.DocumentElement().Text(), u"\u20AC\u00E4") << file.name;
    }
}

TEST(XmlLoad, UndecodableFilesFailWithAReason)
{
    const CTempFolder folder;
    // An unknown encoding name, an invalid UTF-8 sequence (C3 followed by 28), a lone high
    // surrogate in UTF-16, UTF-16 cut off after an odd number of bytes, and an empty file.
    const std::string files[] = {
        "<?xml version=\"1.0\" encoding=\"x-no-such-encoding\"?><a/>",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a>\xC3\x28</a>",
        std::string("\xFF\xFE<\0a\0>\0\x00\xD8<\0/\0a\0>\0", 18),
        std::string("\xFF\xFE<\0a", 5),
        "",
    };
    int n = 0;
    for (const auto& bytes : files) {
        CXmlDocument doc;
        EXPECT_FALSE(doc.Load(folder.Write("f" + std::to_string(++n) + ".xml", bytes))) << n;
        EXPECT_NE(doc.ParseError().errorCode, S_OK) << n;
        EXPECT_FALSE(doc.ParseError().reason.empty()) << n;
        EXPECT_FALSE(doc.DocumentElement()) << n;
    }
}

TEST(XmlLoad, MissingFileIsReportedWithItsPath)
{
    const CTempFolder folder;
    // A pipe of the name is no file: reading it must not wait for a writer.
    const std::filesystem::path pipe = folder.Path() / "pipe.xml";
    // A named pipe with no writer; opening it for reading would block if the load treated it as a
    // file.
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    // A missing file, a directory and the pipe all fail with INET_E_RESOURCE_NOT_FOUND and name
    // the path in url.
    for (const auto& path : {folder.Path() / "missing.xml", folder.Path(), pipe}) {
        CXmlDocument doc;
        EXPECT_FALSE(doc.Load(path));
        EXPECT_EQ(doc.ParseError().errorCode, INET_E_RESOURCE_NOT_FOUND);
        EXPECT_EQ(doc.ParseError().url, path.u16string());
        EXPECT_FALSE(doc.DocumentElement());
    }
}

TEST(XmlLoad, MalformedTextGivesCodeReasonLineColumnAndSourceLine)
{
    // Line breaks here are CR LF, LF alone or CR alone, and each counts as one line. srcText is
    // the offending line without its break.
    const struct {
        std::u16string text;
        std::int32_t line;
        std::u16string srcText;
    } cases[] = {
        {u"<FDT>\r\n\t<ReadResponse errorCode=\"0\">\r\n\t</Read>\r\n</FDT>", 3, u"\t</Read>"},
        {u"<a>\n<b x=1/>\n</a>", 2, u"<b x=1/>"},
        {u"<a>\r<fdt:b/>\r</a>", 2, u"<fdt:b/>"},  // undeclared prefix
        {u"<a><b></a>", 1, u"<a><b></a>"},
        {u"<a/><b/>", 1, u"<a/><b/>"},              // two roots
        {u"<a>x&unknown;</a>", 1, u"<a>x&unknown;</a>"},
        {std::u16string(u"<a>x\u0001</a>"), 1, std::u16string(u"<a>x\u0001</a>")},
        {u"", 1, u""},
        {u"   ", 1, u"   "},
    };
    for (const auto& c : cases) {
        CXmlDocument doc;
        EXPECT_FALSE(doc.LoadXml(c.text));
        const CXmlParseError& error = doc.ParseError();
        // Every load error code lies in the range from XML_E_PARSER_BASE up to 0x1000 above it.
        EXPECT_GE(static_cast<std::uint32_t>(error.errorCode), static_cast<std::uint32_t>(XML_E_PARSER_BASE));
        EXPECT_LT(static_cast<std::uint32_t>(error.errorCode), static_cast<std::uint32_t>(XML_E_PARSER_BASE) + 0x1000u);
        EXPECT_FALSE(error.reason.empty());
        EXPECT_EQ(error.line, c.line);
        EXPECT_GT(error.linepos, 0);
        EXPECT_EQ(error.srcText, c.srcText);
        // A load from text names no url.
        EXPECT_TRUE(error.url.empty());
        EXPECT_FALSE(doc.DocumentElement());
    }
}

TEST(XmlLoad, LineOfTextEndsAtEachKindOfBreakAndIsEmptyPastTheLast)
{
    const struct {
        const char* label;
        std::u16string_view text;
        std::size_t line;
        std::u16string_view expected;
        std::size_t start;
    } cases[] = {
        {"first of one", u"<a/>", 1, u"<a/>", 0},
        {"line 0 as the first", u"<a/>\n<b/>", 0, u"<a/>", 0},
        {"after LF", u"<a>\n<b/>\n</a>", 2, u"<b/>", 4},
        {"after CR", u"<a>\r<b/>\r</a>", 3, u"</a>", 9},
        {"after CR LF, one break", u"<a>\r\n<b/>\r\n</a>", 2, u"<b/>", 5},
        {"LF CR, two breaks", u"<a>\n\r<b/>", 3, u"<b/>", 5},
        {"empty line", u"<a>\n\n</a>", 2, u"", 4},
        {"empty last line", u"<a>\n", 2, u"", 4},
        {"past the last", u"<a>\n<b/>", 3, u"", 8},
        {"far past the last", u"<a>", 40, u"", 3},
        {"empty text", u"", 1, u"", 0},
    };
    for (const auto& c : cases) {
        // A value no case expects, so the test shows that start is always written.
        std::size_t start = 99;
        EXPECT_EQ(LineOfText(c.text, c.line, start), c.expected) << c.label;
        EXPECT_EQ(start, c.start) << c.label << ": start";
    }
}

TEST(XmlLoad, ErrorPositionCountsFromTheStartOfTheText)
{
    CXmlDocument doc;
    const std::u16string_view text = u"<a>\r\n  <b></c>\r\n</a>";
    ASSERT_FALSE(doc.LoadXml(text));
    const CXmlParseError& error = doc.ParseError();
    EXPECT_EQ(error.line, 2);
    EXPECT_EQ(error.filepos, 5 + error.linepos - 1);
    EXPECT_EQ(error.srcText, u"  <b></c>");
}

TEST(XmlLoad, MalformedFileNamesTheFileAndItsLine)
{
    const CTempFolder folder;
    const auto path = folder.Write("bad.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<a>\n<b>\xC3\xA4</a>\n");
    CXmlDocument doc;
    ASSERT_FALSE(doc.Load(path));
    EXPECT_EQ(doc.ParseError().url, path.u16string());
    EXPECT_EQ(doc.ParseError().line, 3);
    EXPECT_EQ(doc.ParseError().srcText, u"<b>\u00E4</a>");
}

TEST(XmlLoad, AFailedLoadEmptiesTheDocumentButNotTheNodesTakenBefore)
{
    CXmlDocument doc;
    ASSERT_TRUE(doc.LoadXml(u"<a><b>old</b></a>"));
    const CXmlNode b = doc.SelectSingleNode(u"a/b");
    // The failed load empties the document, while b still holds the old tree, including its
    // parent.
    EXPECT_FALSE(doc.LoadXml(u"<a>"));
    EXPECT_FALSE(doc.DocumentElement());
    EXPECT_EQ(doc.Xml(), u"");
    EXPECT_EQ(b.Text(), u"old");
    EXPECT_EQ(b.ParentNode().NodeName(), u"a");

    ASSERT_TRUE(doc.LoadXml(u"<c/>"));
    EXPECT_EQ(doc.ParseError().errorCode, S_OK);
    EXPECT_TRUE(doc.ParseError().reason.empty());
    // b belongs to the tree of the earlier load, which counts as another document, so appending it
    // is refused.
    EXPECT_THROW(doc.DocumentElement().AppendChild(b), CXmlException);
}

TEST(XmlLoad, InternalEntitiesAndCharacterReferencesAreExpanded)
{
    CXmlDocument doc;
    // The declared entity and the character references are expanded in both the attribute and the
    // text. &#13; gives a CR that stays in the text, and all of it ends up in one text node.
    ASSERT_TRUE(doc.LoadXml(u"<!DOCTYPE a [<!ENTITY who \"world\">]><a t=\"&who;&#x20AC;\">hello &who;&amp;&#13;</a>"));
    EXPECT_EQ(doc.DocumentElement().GetAttribute(u"t"), u"world\u20AC");
    EXPECT_EQ(doc.DocumentElement().Text(), u"hello world&\r");
    EXPECT_EQ(doc.DocumentElement().ChildNodes().Length(), 1u);
}

TEST(XmlLoad, NothingOutsideTheTextIsEverOpened)
{
    const CTempFolder folder;
    const auto secret = folder.Write("secret.txt", "secret");
    const std::u16string secretUri = u"file://" + secret.u16string();
    // An entity given as a file URI, as a plain path or as an http address, and a parameter
    // entity, are all refused with E_ACCESSDENIED. The written document then contains none of the
    // file's content.
    const std::u16string refused[] = {
        u"<!DOCTYPE a [<!ENTITY e SYSTEM \"" + secretUri + u"\">]><a>&e;</a>",
        u"<!DOCTYPE a [<!ENTITY e SYSTEM \"" + secret.u16string() + u"\">]><a>&e;</a>",
        u"<!DOCTYPE a [<!ENTITY e SYSTEM \"http://127.0.0.1:9/x\">]><a>&e;</a>",
        u"<!DOCTYPE a [<!ENTITY % p SYSTEM \"http://127.0.0.1:9/x.dtd\"> %p;]><a/>",
    };
    for (const auto& text : refused) {
        CXmlDocument doc;
        EXPECT_FALSE(doc.LoadXml(text));
        EXPECT_EQ(doc.ParseError().errorCode, E_ACCESSDENIED);
        EXPECT_NE(doc.ParseError().reason.find(u"External entities are not loaded"), std::u16string::npos);
        EXPECT_EQ(doc.Xml().find(u"secret"), std::u16string::npos);
    }

    // An external DTD is neither fetched nor needed.
    CXmlDocument doc;
    // A DOCTYPE that names an external DTD still loads, and the DTD is not read.
    ASSERT_TRUE(doc.LoadXml(u"<!DOCTYPE a SYSTEM \"http://127.0.0.1:9/a.dtd\"><a>x</a>"));
    EXPECT_EQ(doc.DocumentElement().Text(), u"x");
}

TEST(XmlLoad, EntityExpansionIsBounded)
{
    // e0 is 10 characters long and each level refers ten times to the one below it, so e9 would
    // expand to 10 * 10^9 = 10^10 characters.
    std::u16string text = u"<!DOCTYPE a [<!ENTITY e0 \"xxxxxxxxxx\">";
    for (int level = 1; level <= 9; ++level) {
        const std::u16string previous = u"&e" + std::u16string(1, char16_t(u'0' + level - 1)) + u";";
        text += u"<!ENTITY e" + std::u16string(1, char16_t(u'0' + level)) + u" \"";
        for (int i = 0; i < 10; ++i)
            text += previous;
        text += u"\">";
    }
    text += u"]><a>&e9;</a>";
    CXmlDocument doc;
    EXPECT_FALSE(doc.LoadXml(text));
    EXPECT_NE(doc.ParseError().errorCode, S_OK);
    EXPECT_FALSE(doc.DocumentElement());

    // Predefined entities and character references do not count.
    std::u16string many = u"<!DOCTYPE a [<!ENTITY e \"x\">]><a>";
    for (int i = 0; i < 20000; ++i)
        many += u"&amp;&#65;";
    many += u"&e;&e;</a>";
    ASSERT_TRUE(doc.LoadXml(many)) << doc.ParseError().reason.size();
    EXPECT_EQ(doc.DocumentElement().Text().size(), 40002u);
}

TEST(XmlLoad, NestingIsLimitedTo256Levels)
{
    for (const std::size_t depth : {256, 257, 100000}) {
        std::u16string text;
        for (std::size_t i = 1; i < depth; ++i)
            text += u"<d>\r\n";
        text += u"<d>x";
        for (std::size_t i = 0; i < depth; ++i)
            text += u"</d>\r\n";
        CXmlDocument doc;
        const bool loaded = doc.LoadXml(text);
        EXPECT_EQ(loaded, depth <= 256) << depth;
        if (loaded) {
            EXPECT_EQ(doc.SelectNodes(u"//d").Length(), depth);
            EXPECT_EQ(doc.DocumentElement().Text(), u"x");
        } else {
            EXPECT_EQ(doc.ParseError().line, 257);
            EXPECT_TRUE(doc.ParseError().srcText.starts_with(u"<d>"));
        }
    }
}

namespace {

// What one load produced: whether it succeeded, its error and the written text.
struct SLoadOutcome {
    bool loaded = false;
    CXmlParseError error;
    std::u16string xml;
};

// Loads into a new document on the calling thread, which reuses that thread's parser.
SLoadOutcome Load(std::u16string_view text)
{
    CXmlDocument doc;
    SLoadOutcome outcome;
    outcome.loaded = doc.LoadXml(text);
    outcome.error = doc.ParseError();
    outcome.xml = doc.Xml();
    return outcome;
}

// What the text gives on a thread that has parsed nothing before.
SLoadOutcome LoadOnNewThread(std::u16string_view text)
{
    SLoadOutcome outcome;
    // The thread is joined before returning, so capturing outcome and text by reference stays
    // valid.
    std::thread([&] { outcome = Load(text); }).join();
    return outcome;
}

std::u16string Repeated(std::u16string_view part, std::size_t times)
{
    std::u16string text;
    for (std::size_t i = 0; i < times; ++i)
        text += part;
    return text;
}

// For example, Nested(2) gives "<d><d></d></d>". A depth of 300 is over the nesting limit, while
// 200 is within it.
std::u16string Nested(std::size_t depth)
{
    return Repeated(u"<d>", depth) + Repeated(u"</d>", depth);
}

} // namespace

// Each thread parses with one parser; a document must load exactly as it
// would on a parser that never saw the documents before it.
TEST(XmlLoad, NothingOfOneDocumentReachesTheNext)
{
    // Documents that could leave state in the parser: a mismatched tag, nesting too deep, a
    // refused external entity, a standalone declaration, an x-schema namespace, a declared entity
    // e, and text cut off before its end.
    const std::u16string before[] = {
        u"<a><b></a>",
        Nested(300),
        u"<!DOCTYPE a [<!ENTITY e SYSTEM \"http://127.0.0.1:9/x\">]><a>&e;</a>",
        u"<?xml version=\"1.0\" standalone=\"yes\"?><a/>",
        u"<a xmlns=\"x-schema:none.xml\"/>",
        u"<!DOCTYPE a [<!ENTITY e \"declared before\">]><a>&e;</a>",
        u"<a>\r\n\r\n<b>",
    };
    // "<a>&e;</a>" declares no e, so it must fail even right after a document that declared one.
    const std::u16string after[] = {
        u"<a><b/></a>", u"<a>&e;</a>", Nested(200), u"<a><b/></c>",
    };
    for (const std::u16string& next : after) {
        // The expected outcome comes from a thread whose parser has loaded nothing else.
        const SLoadOutcome fresh = LoadOnNewThread(next);
        for (const std::u16string& first : before) {
            // The result of this load is ignored; it only leaves its traces in this thread's
            // parser.
            Load(first);
            const SLoadOutcome outcome = Load(next);
            const std::string label = "after " + Utf16ToUtf8(first.substr(0, 60)) + ": " +
                                      Utf16ToUtf8(next.substr(0, 60));
            EXPECT_EQ(outcome.loaded, fresh.loaded) << label;
            EXPECT_EQ(outcome.error.errorCode, fresh.error.errorCode) << label;
            EXPECT_EQ(outcome.error.reason, fresh.error.reason) << label;
            EXPECT_EQ(outcome.error.url, fresh.error.url) << label;
            EXPECT_EQ(outcome.error.srcText, fresh.error.srcText) << label;
            EXPECT_EQ(outcome.error.line, fresh.error.line) << label;
            EXPECT_EQ(outcome.error.linepos, fresh.error.linepos) << label;
            EXPECT_EQ(outcome.xml, fresh.xml) << label;
        }
    }

    // The bound on entity expansions counts within one document.
    const std::u16string expanding = u"<!DOCTYPE a [<!ENTITY e \"x\">]><a>" + Repeated(u"&e;", 501) + u"</a>";
    EXPECT_TRUE(Load(expanding).loaded);
    EXPECT_TRUE(Load(expanding).loaded) << "after 501 expansions in the document before";
}
