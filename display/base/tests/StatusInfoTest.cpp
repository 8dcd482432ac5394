// The texts of a control's hover tips: the status tip from an observed
// status (status code, error code, error text in the item's language), the
// block line of the label tip from a block reference and the GUI model's
// block label, and the variable line.
#include "display/base/BaseDisplayCtrl.h"
#include "display/base/ModelItem.h"
#include "display/base/VariantVector.h"
#include "platform/com/AutomationError.h"
#include "platform/com/SafeArray.h"
#include "testsupport/RecordingGuiModel.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using display::CBaseDisplayCtrl;
using display::CVariantVector;
using guimodel::EGuiModelOperation;
using plat::CVariant;

// Checks the tip texts the base display control builds, using a recording GUI model that is given
// German as its language and prefixes for the error text and the error code, attached to the
// control and read into a model item. SetStateInfo returns a VT_I4 status as it is. A
// one-dimensional array of at least three elements, whose first two convert to numbers, returns
// its first element and writes the status tip. Any other status returns 1 without writing the tip.
// AppendBlockInfo and AppendVariableInfo each add one line to a text, after a blank line when the
// text is not empty.
constexpr char16_t kUntouched[] = u"earlier tip";

class StatusInfoTest : public ::testing::Test {
protected:
    StatusInfoTest()
    {
        m_model->SetText(u"toolInfoStateErrorText", u"Device error: ");
        m_model->SetText(u"toolInfoStateErrorCode", u"Error code: ");
        m_model->SetLanguage(u"de");
        m_control.SetGuiModel(m_model.Get());
        m_item.ReadLanguage(m_model.Get());
    }

    const std::u16string& StatusTip() { return m_control.GetStatusTip().GetToolText(); }

    plat::CComPtr<CRecordingGuiModel> m_model = plat::CreateComObject<CRecordingGuiModel>();
    CBaseDisplayCtrl m_control;
    display::CModelItem m_item;
};

plat::CVariant TwoDimensions()
{
    // Three elements by one, both counted from zero: there are enough elements, so only the
    // dimension check can turn this status down.
    const SAFEARRAYBOUND bounds[2] = {{3, 0}, {1, 0}};
    return CVariant::Array(VT_VARIANT, SafeArrayCreate(VT_VARIANT, 2, bounds));
}

} // namespace

TEST_F(StatusInfoTest, TheStatusGivesItsCodeAndTheDevicesErrorBecomesTheStatusTip)
{
    struct SCase {
        const char* what;
        CVariant status;
        bool withItem;
        LONG result;
        std::u16string tip;
    };
    // The error text follows the model's error-text prefix and the code follows its error-code
    // prefix, and the two lines are joined by CR LF.
    const std::u16string broken = u"Device error: Sensor broken\r\nError code: 12";
    // Error code 0 writes an empty tip. An array counted from 1 and a fourth element change
    // nothing, and numbers given as texts are converted. With an item, "Broken|de|Defekt" yields
    // the German part because of the fixture's language; without one it yields the leading English
    // part. A null error text leaves only the prefix.
    const SCase cases[] = {
        {"a VT_I4 status", CVariant(7), true, 7, kUntouched},
        {"error code 0", CVariantVector::Make({CVariant(5), CVariant(0), CVariant(u"x")}), true, 5, u""},
        {"an error", CVariantVector::Make({CVariant(5), CVariant(12), CVariant(u"Sensor broken")}), true, 5, broken},
        {"counted from 1", CVariantVector::Make({CVariant(5), CVariant(12), CVariant(u"Sensor broken")}, 1), true, 5,
         broken},
        {"a fourth element", CVariantVector::Make({CVariant(5), CVariant(12), CVariant(u"Sensor broken"), CVariant(9)}),
         true, 5, broken},
        {"numbers as texts", CVariantVector::Make({CVariant(u"5"), CVariant(u"12"), CVariant(u"Sensor broken")}), true,
         5, broken},
        {"a text of several languages, in the item's language",
         CVariantVector::Make({CVariant(5), CVariant(12), CVariant(u"Broken|de|Defekt")}), true, 5,
         u"Device error: Defekt\r\nError code: 12"},
        {"a text of several languages, in English without an item",
         CVariantVector::Make({CVariant(5), CVariant(12), CVariant(u"Broken|de|Defekt")}), false, 5,
         u"Device error: Broken\r\nError code: 12"},
        {"an error text without a text form", CVariantVector::Make({CVariant(5), CVariant(-3), CVariant::Null()}), true,
         5, u"Device error: \r\nError code: -3"},
        {"two elements", CVariantVector::Make({CVariant(5), CVariant(12)}), true, 1, kUntouched},
        {"two dimensions", TwoDimensions(), true, 1, kUntouched},
        {"a VT_BSTR status", CVariant(u"5"), true, 1, kUntouched},
        {"VT_EMPTY", CVariant(), true, 1, kUntouched},
        {"a status code that is no number", CVariantVector::Make({CVariant(u"ok"), CVariant(12), CVariant(u"x")}), true,
         1, kUntouched},
        {"an error code that is no number", CVariantVector::Make({CVariant(5), CVariant(u"e12"), CVariant(u"x")}), true,
         1, kUntouched},
    };
    for (const SCase& c : cases) {
        // The tip is reset before each case, so a case that leaves it alone can be told apart from
        // one that writes it.
        m_control.GetStatusTip().SetToolText(kUntouched);
        EXPECT_EQ(m_control.SetStateInfo(c.withItem ? &m_item : nullptr, c.status), c.result) << c.what;
        EXPECT_EQ(StatusTip(), c.tip) << c.what;
    }
}

TEST_F(StatusInfoTest, AFailingModelTextEndsTheCallAndAnErrorOfZeroNeedsNoText)
{
    // Every text lookup now fails. Error code 0 looks nothing up and still returns 5, while a
    // nonzero code needs the error text, so the failure comes out of SetStateInfo as an automation
    // error.
    m_model->AnswerWith(EGuiModelOperation::TextByKey, E_FAIL);
    EXPECT_EQ(m_control.SetStateInfo(&m_item, CVariantVector::Make({CVariant(5), CVariant(0), CVariant(u"")})), 5)
        << "error code 0 looks up no text";
    EXPECT_THROW(m_control.SetStateInfo(&m_item, CVariantVector::Make({CVariant(5), CVariant(12), CVariant(u"x")})),
                 plat::EAutomationError)
        << "the model's failure";
}

TEST_F(StatusInfoTest, ABlockReferenceAppendsTheBlocksLabelCountedFromOne)
{
    // Labels are keyed by "_._LABEL_." followed by the block, a dot, the index and a dot, so
    // "BLK.0.PARAM" finds "Temp". A block without a label shows the key itself.
    m_model->SetLabel(u"_._LABEL_.BLK.0.", u"Temp");
    m_model->SetLabel(u"_._LABEL_.AI.12.", u"Analog input");
    struct SCase {
        const char* what;
        std::u16string reference;
        std::u16string text;
        LONG result;
        std::u16string appended;
    };
    // AI.12 is shown as [13]. An empty index reads as 0 and so finds the BLK.0 label. References
    // that fail to parse return 0 and leave the text as it was, including one with text before it
    // and no dot.
    const SCase cases[] = {
        {"a block with a label", u"BLK.0.PARAM", u"", 1, u"Block: Temp [1]"},
        {"after a text", u"BLK.0.PARAM", u"Label", 1, u"Label\r\n\r\nBlock: Temp [1]"},
        {"index 12", u"AI.12.OUT", u"", 1, u"Block: Analog input [13]"},
        {"a block without a label", u"TB.3.X", u"", 1, u"Block: _._LABEL_.TB.3."},
        {"an empty index is 0", u"BLK..PARAM", u"", 1, u"Block: Temp [1]"},
        {"nothing after the second dot", u"BLK.0.", u"", 1, u"Block: Temp [1]"},
        {"a leading dot", u".A.B", u"", 0, u""},
        {"one dot", u"A.B", u"", 0, u""},
        {"a letter in the index", u"A.x.B", u"", 0, u""},
        {"a sign in the index", u"A.-1.B", u"", 0, u""},
        {"an index beyond 32 bits", u"A.2147483648.B", u"", 0, u""},
        {"no dot", u"PARAM", u"x", 0, u"x"},
    };
    for (const SCase& c : cases) {
        std::u16string text = c.text;
        EXPECT_EQ(m_control.AppendBlockInfo(c.reference, text), c.result) << c.what;
        EXPECT_EQ(text, c.appended) << c.what;
    }
    std::u16string text;
    // 2147483647 is the largest index accepted; counting from one shows 2147483648, so the shown
    // number does not wrap to a negative one.
    m_model->SetLabel(u"_._LABEL_.B.2147483647.", u"Last");
    m_control.AppendBlockInfo(u"B.2147483647.P", text);
    EXPECT_EQ(text, u"Block: Last [2147483648]") << "the largest index counted from 1";
}

TEST_F(StatusInfoTest, ABlockReferenceSplitsIntoBlockIndexAndRest)
{
    std::u16string block, rest;
    LONG index = -1;
    // The leading zero is read as decimal 7, and everything after the second dot, further dots
    // included, stays in the rest.
    ASSERT_TRUE(CBaseDisplayCtrl::ParseBlockReference(u"TB.07.PV.VALUE", block, index, rest));
    EXPECT_EQ(block, u"TB") << "the block";
    EXPECT_EQ(index, 7) << "the index";
    EXPECT_EQ(rest, u"PV.VALUE") << "the rest";
}

TEST(VariableInfoTest, TheVariableLineNamesTheVariable)
{
    display::CDisplayItem item(1);
    std::u16string text;
    item.AppendVariableInfo(text);
    EXPECT_EQ(text, u"Variable: ") << "also an empty name";
    item.SetVariableName(u"PV_TEMP");
    text = u"Temperature";
    item.AppendVariableInfo(text);
    EXPECT_EQ(text, u"Temperature\r\n\r\nVariable: PV_TEMP") << "after an empty line";
}
