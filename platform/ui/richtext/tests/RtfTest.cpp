/*
 * Tests the RTF reader and writer. The reader turns RTF text into a document, filling anything the
 * RTF leaves unset from a given plain format. It skips unknown control words and destinations,
 * binary data and anything past its depth and size bounds. The writer emits RTF that the reader
 * turns back into an equal document. The sample exercises every attribute the writer knows, and
 * the case tables check text-only results, special characters, escaping and exact font sizes.
 */
#include "platform/ui/richtext/RtfReader.h"
#include "platform/ui/richtext/RtfWriter.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <string_view>

using plat::CRichTextDocument;
using plat::CRtfReader;
using plat::CRtfWriter;
using plat::SRichCharFormat;

namespace {

SRichCharFormat RtfPlain()
{
    SRichCharFormat plain;
    plain.font.face = u"MS Sans Serif";
    // This unusual colour makes it visible when the reader falls back to the plain format's colour
    // for auto colour.
    plain.color = RGB(1, 2, 3);
    return plain;
}

const SRichCharFormat& FirstRunFormat(const CRichTextDocument& document)
{
    return document.Paragraphs().front().runs.front().format;
}

struct SRtfTextCase {
    const char16_t* rtf;
    const char16_t* text;
    const char* label = "";
};

// Each case's RTF reads as its text.
void ExpectTexts(std::span<const SRtfTextCase> cases)
{
    for (const SRtfTextCase& rtfCase : cases) {
        const std::u16string_view rtf(rtfCase.rtf);
        // Only the plain text is compared. Formats are checked by the tests that read the sample.
        EXPECT_EQ(CRtfReader::Read(rtf, RtfPlain()).Text(), rtfCase.text)
            << rtfCase.label << " " << std::string(rtf.begin(), rtf.end());
    }
}

// A document with every attribute the writer knows.
const char16_t* const kRichSample =
    u"{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New Roman;}}"
    u"{\\colortbl ;\\red255\\green0\\blue0;\\red0\\green0\\blue128;}"
    u"\\pard\\qc\\b\\fs28 Title\\b0\\par"
    u"\\pard{\\*\\pn\\pnlvlblt\\pnf0\\pnindent0{\\pntxtb\\'b7}}\\li240\\fi-240\\ri120\\fs20 bullet "
    u"\\cf1 red\\cf0  \\i\\ul\\strike it\\i0\\ulnone\\strike0  x\\up6 2\\up0 \\dn4 low\\dn0\\par"
    u"\\pard\\qr\\f1 Gr\\'fc\\'dfe \\u8364?\\tab \\\\ \\{braces\\}\\par"
    u"\\pard}";

} // namespace

TEST(Rtf, TheSampleReadsWithEveryAttribute)
{
    const CRichTextDocument document = CRtfReader::Read(kRichSample, RtfPlain());
    const auto& paragraphs = document.Paragraphs();
    ASSERT_EQ(paragraphs.size(), 4u);
    EXPECT_EQ(document.Text(), u"Title\r\nbullet red it x2low\r\nGr\u00fc\u00dfe \u20ac\t\\ {braces}\r\n");

    EXPECT_EQ(paragraphs[0].format.alignment, plat::kRichAlignCenter) << "title centred";
    const auto& title = paragraphs[0].runs.at(0).format;
    EXPECT_TRUE(title.font.Bold()) << "title bold";
    // \fs counts half-points, so 28 gives 14 points.
    EXPECT_EQ(title.font.pointSize, 14.0f) << "\\fs28";
    EXPECT_EQ(title.font.face, u"Arial") << "\\deff0";
    EXPECT_EQ(title.color, RGB(1, 2, 3)) << "auto colour: the plain one";

    const auto& bullet = paragraphs[1].format;
    EXPECT_TRUE(bullet.bullet) << "\\pnlvlblt";
    // \li is the left indent and \fi the first-line offset, both in twips. The first line starts
    // at 240 − 240 = 0, and the others stay at 240, so the hanging indent is 240.
    EXPECT_EQ(bullet.indent, 0) << "\\li240\\fi-240: the first line at 0";
    EXPECT_EQ(bullet.hanging, 240) << "the following lines 240 further in";
    EXPECT_EQ(bullet.rightIndent, 120);
    EXPECT_EQ(paragraphs[1].runs.at(1).text, u"red");
    EXPECT_EQ(paragraphs[1].runs.at(1).format.color, RGB(255, 0, 0)) << "\\cf1";
    const auto& styled = paragraphs[1].runs.at(3).format;
    EXPECT_TRUE(styled.font.italic && styled.font.underline && styled.font.strikeout) << "\\i\\ul\\strike";
    EXPECT_EQ(paragraphs[1].runs.at(5).format.offset, 60) << "\\up6: 3 points up";
    EXPECT_EQ(paragraphs[1].runs.at(6).format.offset, -40) << "\\dn4";

    EXPECT_EQ(paragraphs[2].format.alignment, plat::kRichAlignRight);
    EXPECT_EQ(paragraphs[2].runs.at(0).format.font.face, u"Times New Roman") << "\\f1";
    EXPECT_FALSE(paragraphs[3].format.bullet) << "\\pard ends the bullet";
}

TEST(Rtf, WhatWasReadWritesAndReadsBackTheSame)
{
    const CRichTextDocument first = CRtfReader::Read(kRichSample, RtfPlain());
    const std::u16string written = CRtfWriter::Write(first);
    const CRichTextDocument second = CRtfReader::Read(written, RtfPlain());
    EXPECT_EQ(second, first);
    // A second write of the re-read document must be identical, so the writer's output is stable.
    EXPECT_EQ(CRtfWriter::Write(second), written);
}

TEST(Rtf, UnknownWordsAndDestinationsAreSkippedAndTheKnownTextKept)
{
    const SRtfTextCase cases[] = {
        {u"{\\rtf1{\\*\\generator Some writer 1.0;}Hello}", u"Hello"},
        {u"{\\rtf1{\\*\\unknowndest {nested text} more}Kept\\par}", u"Kept\r\n"},
        {u"{\\rtf1{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}}A\\frobnicate42 B}", u"AB"},
        {u"{\\rtf1 a{\\pntext\\'b7\\tab}b}", u"ab"},
        {u"{\\rtf1\\uc2 \\u233\\'65\\'65x}", u"\u00e9x"},
        {u"{\\rtf1 x\\u-3913?y}", u"x\uf0b7y"},
        {u"{\\rtf1 a\\~b\\'zz}", u"a\u00a0bzz"},
    };
    ExpectTexts(cases);
}

TEST(Rtf, MalformedInputReadsAsFarAsItGoes)
{
    EXPECT_EQ(CRtfReader::Read(u"{\\rtf1 abc\\b def", RtfPlain()).Text(), u"abcdef") << "no closing brace";
    EXPECT_EQ(CRtfReader::Read(u"{\\rtf1 abc}def", RtfPlain()).Text(), u"abc") << "text after the document";
    EXPECT_EQ(CRtfReader::Read(u"{\\rtf1 abc\\", RtfPlain()).Text(), u"abc") << "a lone backslash at the end";
    // The huge size must not overflow. It is capped at 1638 points, as the next check expects.
    EXPECT_EQ(CRtfReader::Read(u"{\\rtf1 \\fs999999999999999999 big}", RtfPlain()).Text(), u"big");
    EXPECT_EQ(FirstRunFormat(CRtfReader::Read(u"{\\rtf1 \\fs999999999999999999 big}", RtfPlain())).font.pointSize,
              1638.0f)
        << "sizes are bounded";

    // Opens 100000 groups without closing them. The reader stops taking text past kMaxDepth, so
    // the document stays shorter than twice that bound instead of growing with the input.
    std::u16string deep = u"{\\rtf1 a";
    for (int level = 0; level < 100000; ++level)
        deep += u"{b";
    const CRichTextDocument document = CRtfReader::Read(deep, RtfPlain());
    EXPECT_EQ(document.Text().substr(0, 3), u"abb") << "read up to the bound";
    EXPECT_LT(document.Length(), 2 * CRtfReader::kMaxDepth) << "and no deeper";
}

TEST(Rtf, OnlyTextStartingWithTheRtfGroupIsRtf)
{
    EXPECT_TRUE(CRtfReader::IsRtf(u"{\\rtf1 x}"));
    // Even a leading blank makes the text plain.
    EXPECT_FALSE(CRtfReader::IsRtf(u" {\\rtf1 x}"));
    EXPECT_FALSE(CRtfReader::IsRtf(u"plain"));
}

TEST(Rtf, TheWriterEscapesWhatTheReaderWouldTakeForControls)
{
    CRichTextDocument document;
    SRichCharFormat format = RtfPlain();
    format.font.face = u"Odd;{Face}";
    document.Replace(0, 0, u"a\\b{c}d;\u00e9\u4e2d\x01", format);
    const std::u16string written = CRtfWriter::Write(document);
    EXPECT_NE(written.find(u"a\\\\b\\{c\\}d\\'3b\\'e9\\u20013?\\'01"), std::u16string::npos)
        << std::string(written.begin(), written.end());
    const CRichTextDocument back = CRtfReader::Read(written, SRichCharFormat{});
    EXPECT_EQ(back.Text(), document.Text());
    // The face name's ";" and braces must be escaped in the font table as well, or they would end
    // the entry early.
    EXPECT_EQ(FirstRunFormat(back).font.face, u"Odd;{Face}");
}

TEST(Rtf, DocumentsWithTheHeadersOfCommonWritersReadTheirText)
{
    const SRtfTextCase cases[] = {
        {u"{\\rtf1 A{\\*\\x}\\b B}", u"AB", "a word after a closed unknown starred group"},
        {u"{\\rtf1 A{\\q{\\*\\x y}\\b B}C}", u"ABC", "an unknown starred group in an unknown one"},
        {u"{\\rtf1\\ansi\\ansicpg1252\\deff0\\nouicompat\\deflang1033{\\fonttbl{\\f0\\fnil\\fcharset0 Calibri;}}\r\n"
         u"{\\*\\generator Riched20 10.0.19041}\\viewkind4\\uc1 \r\n"
         u"\\pard\\sa200\\sl276\\slmult1\\f0\\fs22\\lang9 Hello, world.\\par\r\n}\r\n",
         u"Hello, world.\r\n", "generator and view words (a plain-text editor's header)"},
        {u"{\\rtf1\\adeflang1025\\ansi\\ansicpg1252\\uc1\\adeff31507\\deff0"
         u"{\\fonttbl{\\f0\\fbidi \\froman\\fcharset0\\fprq2{\\*\\panose 02020603050405020304}Times New Roman;}"
         u"{\\flomajor\\f31500\\fbidi \\froman\\fcharset0\\fprq2{\\*\\panose 02020603050405020304}Times New Roman;}}"
         u"{\\colortbl;\\red0\\green0\\blue0;}{\\*\\defchp \\f31506\\fs24\\lang1033 }"
         u"{\\*\\defpap \\ql \\li0\\ri0\\widctlpar\\wrapdefault\\aspalpha\\faauto\\adjustright\\rin0\\lin0\\itap0 }"
         u"\\noqfpromote {\\stylesheet{\\ql \\li0\\ri0\\fs24 \\snext0 Normal;}}"
         u"{\\*\\rsidtbl \\rsid1\\rsid2}{\\mmathPr\\mmathFont34\\mbrkBin0}"
         u"{\\info{\\title Note}{\\author Someone}{\\creatim\\yr2024\\mo1\\dy2}}"
         u"{\\*\\xmlnstbl {\\xmlns1 http://example.com/x}}\\paperw12240\\paperh15840"
         u"\\pard\\plain \\ltrpar\\ql \\li0\\ri0\\widctlpar\\rtlch\\fcs1 \\af31507\\afs24 \\ltrch\\fcs0 \\f31506\\fs24 "
         u"{\\rtlch\\fcs1 \\af31507 \\ltrch\\fcs0 \\insrsid1 First}{\\*\\bkmkstart _GoBack}{\\*\\bkmkend _GoBack}"
         u"{\\rtlch\\fcs1 \\af31507 \\ltrch\\fcs0 \\b\\insrsid2 \\par Second}"
         u"{\\*\\themedata 0105000002000000}{\\*\\datastore 01050000}}",
         u"First\r\nSecond", "default character and paragraph properties (a word processor's header)"},
        {u"{\\rtf1 see {\\field{\\*\\fldinst {HYPERLINK \"http://example.com\"}}{\\fldrslt {\\ul here}}}\\b  now}",
         u"see here now", "a field: its instruction hidden, its result shown"},
    };
    ExpectTexts(cases);

    const CRichTextDocument document = CRtfReader::Read(u"{\\rtf1 A{\\*\\x}\\b B}", RtfPlain());
    const auto& runs = document.Paragraphs().front().runs;
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_TRUE(runs[1].format.font.Bold()) << "the word after the starred group takes effect";
}

TEST(Rtf, BinaryDataIsPassedOverWhateverItLooksLike)
{
    // \binN skips the next N characters as data whatever they are, braces included. A missing,
    // zero or negative count skips nothing. A count past the end stops the text there, so "B" is
    // lost.
    const SRtfTextCase cases[] = {
        {u"{\\rtf1 A{\\pict\\bin1 }}B}", u"AB", "a closing brace as data"},
        {u"{\\rtf1 A{\\pict\\wmetafile8\\bin6 {\\b x}}C}", u"AC", "braces and words as data"},
        {u"{\\rtf1 A{\\pict\\bin1}}B}", u"AB", "data delimited by a brace"},
        {u"{\\rtf1 A\\bin4 \\'41B}", u"AB", "data in the text"},
        {u"{\\rtf1\\uc1 \\u8364\\bin2 xyZ}", u"\u20acZ", "data as a \\u's fallback"},
        {u"{\\rtf1 A\\bin B}", u"AB", "no count"},
        {u"{\\rtf1 A\\bin0 B}", u"AB", "count 0"},
        {u"{\\rtf1 A\\bin-5 B}", u"AB", "negative count"},
        {u"{\\rtf1 A{\\pict\\bin99 }}B}", u"A", "count past the end"},
        {u"{\\rtf1 A\\bin99999999999999999999 B}", u"A", "huge count"},
        {u"{\\rtf1 A\\bin1", u"A", "data at the very end"},
    };
    ExpectTexts(cases);
}

TEST(Rtf, SpecialCharacterWordsGiveTheirCharacters)
{
    // Table cells end in a tab, and a row, page or section end gives a paragraph break. The
    // optional hyphen \- adds nothing.
    const SRtfTextCase cases[] = {
        {u"{\\rtf1 don\\rquote t}", u"don\u2019t"},
        {u"{\\rtf1 \\lquote a\\rquote  \\ldblquote b\\rdblquote}", u"\u2018a\u2019 \u201cb\u201d"},
        {u"{\\rtf1 1\\endash 2\\emdash 3}", u"1\u20132\u20143"},
        {u"{\\rtf1 \\bullet\\tab x}", u"\u2022\tx"},
        {u"{\\rtf1 a\\emspace b\\enspace c\\qmspace d}", u"a\u2003b\u2002c\u2005d"},
        {u"{\\rtf1 no\\~break non\\_breaking}", u"no\u00a0break non\u2011breaking"},
        {u"{\\rtf1 \\trowd\\cellx1000\\cellx2000\\intbl A\\cell B\\cell\\row\\pard C}", u"A\tB\t\r\nC"},
        {u"{\\rtf1 one\\page two\\sect\\sectd three}", u"one\r\ntwo\r\nthree"},
        {u"{\\rtf1 hy\\-phen}", u"hyphen"},
    };
    ExpectTexts(cases);
}

TEST(Rtf, FontSizesBetweenHalfPointsWriteAndReadBackExactly)
{
    // The writer rounds to the nearest half-point for \fs and, when the size is not a whole
    // half-point, adds a starred \fsexact with the exact value. For example, 8.25 doubled is 16.5,
    // which rounds to 17. 0.1 still writes \fs1, and sizes that are whole half-points, like 10.5,
    // get no \fsexact.
    const struct {
        float points;
        const char16_t* written;
    } cases[] = {
        {8.25f, u"\\fs17{\\*\\fsexact 8.25}"},
        {9.75f, u"\\fs20{\\*\\fsexact 9.75}"},
        {8.3f, u"\\fs17{\\*\\fsexact 8.3}"},
        {0.1f, u"\\fs1{\\*\\fsexact 0.1}"},
        {10.5f, u"\\fs21\\cf"},
        {1638.0f, u"\\fs3276\\cf"},
    };
    for (const auto& sizeCase : cases) {
        CRichTextDocument document;
        SRichCharFormat format = RtfPlain();
        format.font.pointSize = sizeCase.points;
        document.Replace(0, 0, u"x", format);
        const std::u16string written = CRtfWriter::Write(document);
        EXPECT_NE(written.find(sizeCase.written), std::u16string::npos)
            << sizeCase.points << ": " << std::string(written.begin(), written.end());
        const CRichTextDocument back = CRtfReader::Read(written, RtfPlain());
        EXPECT_EQ(FirstRunFormat(back).font.pointSize, sizeCase.points) << "read back";
        EXPECT_EQ(back, document) << sizeCase.points;
    }

    // \fsexact counts only while it agrees with the \fs before it and no later \fs or \plain
    // replaces it. A non-numeric, infinite, negative or overlong value is ignored, leaving the \fs
    // size: 17 half-points gives 8.5 and 1 gives 0.5.
    const struct {
        const char* label;
        const char16_t* rtf;
        float points;
    } reads[] = {
        {"exact size after its \\fs", u"{\\rtf1\\fs17{\\*\\fsexact 8.25}x}", 8.25f},
        {"kept in a group", u"{\\rtf1\\fs17{\\*\\fsexact 8.25}{\\i x}}", 8.25f},
        {"ended by a later \\fs", u"{\\rtf1\\fs17{\\*\\fsexact 8.25}\\fs17 x}", 8.5f},
        {"ended by \\plain", u"{\\rtf1\\fs17{\\*\\fsexact 8.25}\\plain\\fs17 x}", 8.5f},
        {"disagreeing with its \\fs", u"{\\rtf1\\fs20{\\*\\fsexact 8.25}x}", 10.0f},
        {"not a number", u"{\\rtf1\\fs17{\\*\\fsexact 8.25pt}x}", 8.5f},
        {"not finite", u"{\\rtf1\\fs3276{\\*\\fsexact inf}x}", 1638.0f},
        {"negative", u"{\\rtf1\\fs1{\\*\\fsexact -0.1}x}", 0.5f},
        {"too long", u"{\\rtf1\\fs17{\\*\\fsexact 8.250000000000000000000000000000000}x}", 8.5f},
    };
    for (const auto& readCase : reads)
        EXPECT_EQ(FirstRunFormat(CRtfReader::Read(readCase.rtf, RtfPlain())).font.pointSize, readCase.points)
            << readCase.label;
}
