// Not-a-number and infinity texts, and the shared status-icon width.
#include "testsupport/platform/ComTest.h"
#include "platform/outside/lensroot/QVDtmBase.h"

namespace {

class QVDtmBaseTest : public CComTest {};

TEST_F(QVDtmBaseTest, NotANumberTextsAreRecognisedAndShownInTheirShortForm)
{
    struct SCase {
        const char16_t* text;
        int answer;
        std::u16string_view shown;
    };
    // The last three rows show that the match is exact: a leading blank, a longer word or the long
    // spelling "Infinity" is not recognised.
    const SCase cases[] = {
        {u"1.#INF", 1, CQVDtmBase::ccInfinitePlusShort},
        {u"-1.#INF", 1, CQVDtmBase::ccInfiniteMinusShort},
        {u"1.#QNAN", 1, CQVDtmBase::ccNotANumber},
        {u"-1.#IND", 1, CQVDtmBase::ccNotANumber},
        {u"inf", 1, CQVDtmBase::ccInfinitePlusShort},
        {u"-inf", 1, CQVDtmBase::ccInfiniteMinusShort},
        {u"nan", 1, CQVDtmBase::ccNotANumber},
        {u"-nan", 1, CQVDtmBase::ccNotANumber},
        {u"12.5", 0, {}},
        {u"", 0, {}},
        {u" 1.#INF", 0, {}}, // only the conversions' own texts
        {u"1.#INFINITY", 0, {}},
        {u"Infinity", 0, {}},
    };
    for (const SCase& c : cases) {
        // The case text, made readable for the failure message.
        const std::string label = plat::BstrToAnsi(plat::CBstr(c.text).Get());
        // Starts non-null, so the test proves that isNaN clears the out value on a 0 answer rather
        // than leaving it untouched.
        plat::CBstr shown(u"stale");
        EXPECT_EQ(CQVDtmBase::isNaN(c.text, shown.Out()), c.answer) << label;
        EXPECT_EQ(shown.View(), c.shown) << label;
        EXPECT_EQ(shown.IsNull(), c.answer == 0) << label << ": no text unless recognised";
    }
    // Both pointers may be null: a missing text gives 0 and nothing is written.
    EXPECT_EQ(CQVDtmBase::isNaN(nullptr, nullptr), 0);
    EXPECT_EQ(CQVDtmBase::isNaN(u"1.#INF", nullptr), 1) << "the shown text is optional";
}

TEST_F(QVDtmBaseTest, TheFourInfinitySpellingsDiffer)
{
    const std::u16string_view spellings[] = {CQVDtmBase::ccInfinitePlus, CQVDtmBase::ccInfinitePlusShort,
                                             CQVDtmBase::ccInfiniteMinus, CQVDtmBase::ccInfiniteMinusShort};
    // Compares every pair of the four spellings, which makes six pairs.
    for (std::size_t i = 0; i < std::size(spellings); ++i)
        for (std::size_t j = i + 1; j < std::size(spellings); ++j)
            EXPECT_NE(spellings[i], spellings[j]);
}

TEST_F(QVDtmBaseTest, TheStatusIconWidthIsOneStoreForAll)
{
    // The width is shared by the whole process, so the test puts back the value it found.
    const LONG before = CQVDtmBase::GetDefIcondx();
    CQVDtmBase::SetDefIcondx(20);
    EXPECT_EQ(CQVDtmBase::GetDefIcondx(), 20);
    CQVDtmBase::SetDefIcondx(before);
}

} // namespace
