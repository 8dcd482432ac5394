// The type converter's class names by variable type code, through its face.
#include "platform/outside/typeconverter/QVTypeConverter.h"
#include "platform/base/CodePage.h"
#include "platform/com/Bstr.h"
#include "testsupport/platform/ComTest.h"

#include <gtest/gtest.h>

namespace {

class QVTypeConverterTest : public CComTest {};

TEST_F(QVTypeConverterTest, NamesTheDisplayClassOfEveryCode)
{
    struct SCase {
        LONG code;
        const char16_t* progId;
    };
    // Codes 11, 20 and 33 sit just outside the special ranges, and -1 is negative; all four fall
    // through to the static display.
    const SCase cases[] = {
        {0, u"X27Gui.StaticDisplayCtrl"},  {11, u"X27Gui.StaticDisplayCtrl"}, {12, u"X27Gui.EnumDisplayCtrl"},
        {19, u"X27Gui.EnumDisplayCtrl"},   {20, u"X27Gui.StaticDisplayCtrl"}, {28, u"X27Gui.ButtonDisplayCtrl"},
        {29, u"X27Gui.ImageCtrl"},         {30, u"X27Gui.ButtonDisplayCtrl"}, {31, u""},
        {32, u""},                         {33, u"X27Gui.StaticDisplayCtrl"}, {-1, u"X27Gui.StaticDisplayCtrl"},
    };
    const auto converter = plat::CreateComObject<CQVTypeConverter>();
    for (const SCase& c : cases) {
        plat::CBstr progId;
        // The access value 3 is arbitrary, since the converter ignores it.
        EXPECT_EQ(converter->GetControlProgID(c.code, 3, progId.Out()), S_OK) << "code " << c.code;
        EXPECT_EQ(std::u16string(progId.View()), c.progId) << "code " << c.code;
    }
    // A null out pointer is rejected before any name is looked up.
    EXPECT_EQ(converter->GetControlProgID(1, 1, nullptr), E_POINTER) << "no place for the answer";
}

} // namespace
