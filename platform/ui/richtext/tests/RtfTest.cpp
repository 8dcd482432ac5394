#include "platform/ui/richtext/RtfReader.h"
#include "platform/ui/richtext/RtfWriter.h"

#include <gtest/gtest.h>

#include <string>

using plat::CRichTextDocument;
using plat::CRtfReader;
using plat::CRtfWriter;
using plat::SRichCharFormat;

namespace {

SRichCharFormat RtfPlain()
{
    SRichCharFormat plain;
    plain.font.face = u"MS Sans Serif";
    plain.color = RGB(1, 2, 3);
    return plain;
}

const SRichCharFormat& FirstRunFormat(const CRichTextDocument& document)
{
    return document.Paragraphs().front().runs.front().format;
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
    EXPECT_EQ(title.font.pointSize, 14.0f) << "\\fs28";
    EXPECT_EQ(title.font.face, u"Arial") << "\\deff0";
    EXPECT_EQ(title.color, RGB(1, 2, 3)) << "auto colour: the plain one";

    const auto& bullet = paragraphs[1].format;
    EXPECT_TRUE(bullet.bullet) << "\\pnlvlblt";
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
    EXPECT_EQ(CRtfWriter::Write(second), written);
}

TEST(Rtf, UnknownWordsAndDestinationsAreSkippedAndTheKnownTextKept)
{
    const struct {
        const char16_t* rtf;
        const char16_t* text;
    } cases[] = {
        {u"{\\rtf1{\\*\\generator Some writer 1.0;}Hello}", u"Hello"},
        {u"{\\rtf1{\\*\\unknowndest {nested text} more}Kept\\par}", u"Kept\r\n"},
        {u"{\\rtf1{\\stylesheet{\\s0 Normal;}}{\\info{\\title T}}A\\frobnicate42 B}", u"AB"},
        {u"{\\rtf1 a{\\pntext\\'b7\\tab}b}", u"ab"},
        {u"{\\rtf1\\uc2 \\u233\\'65\\'65x}", u"\u00e9x"},
        {u"{\\rtf1 x\\u-3913?y}", u"x\uf0b7y"},
        {u"{\\rtf1 a\\~b\\'zz}", u"a\u00a0bzz"},
    };
    for (const auto& rtfCase : cases)
        EXPECT_EQ(CRtfReader::Read(rtfCase.rtf, RtfPlain()).Text(), rtfCase.text)
            << std::string(rtfCase.rtf, rtfCase.rtf + std::char_traits<char16_t>::length(rtfCase.rtf));
}

TEST(Rtf, MalformedInputReadsAsFarAsItGoes)
{
    EXPECT_EQ(CRtfReader::Read(u"{\\rtf1 abc\\b def", RtfPlain()).Text(), u"abcdef") << "no closing brace";
    EXPECT_EQ(CRtfReader::Read(u"{\\rtf1 abc}def", RtfPlain()).Text(), u"abc") << "text after the document";
    EXPECT_EQ(CRtfReader::Read(u"{\\rtf1 abc\\", RtfPlain()).Text(), u"abc") << "a lone backslash at the end";
    EXPECT_EQ(CRtfReader::Read(u"{\\rtf1 \\fs999999999999999999 big}", RtfPlain()).Text(), u"big");
    EXPECT_EQ(FirstRunFormat(CRtfReader::Read(u"{\\rtf1 \\fs999999999999999999 big}", RtfPlain())).font.pointSize,
              1638.0f)
        << "sizes are bounded";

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
    EXPECT_EQ(FirstRunFormat(back).font.face, u"Odd;{Face}");
}
