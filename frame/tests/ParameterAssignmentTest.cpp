// A command line's --set NAME=VALUE applied to the DTM's parameter document.
#include "frame/ParameterAssignment.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

namespace {

using ::testing::HasSubstr;

const std::u16string kDocument =
    u"<FDT><DtmDevice><ExportedVariables><fdt:DtmVariables name=\"Demo\">"
    u"<fdt:DtmVariable name=\"AI_PV_FTIME\"><fdt:Value  writeAccess=\"1\"><fdt:Variant dataType=\"float\">"
    u"<fdt:NumberData number=\"0.5\"/></fdt:Variant></fdt:Value><fdt:Unit><fdt:NumberData number=\"9\"/></fdt:Unit>"
    u"</fdt:DtmVariable>"
    u"<fdt:DtmVariable name=\"TAG_DESC\"><fdt:Value><fdt:Variant dataType=\"string\">"
    u"<fdt:StringData string=\"PT-101\"/></fdt:Variant></fdt:Value></fdt:DtmVariable>"
    u"<fdt:DtmVariable name=\"AI_PV_FTIME_2\"><fdt:Value><fdt:Variant dataType=\"float\">"
    u"<fdt:NumberData number=\"7\"/></fdt:Variant></fdt:Value></fdt:DtmVariable>"
    u"<fdt:DtmVariable name=\"NO_VALUE\"></fdt:DtmVariable>"
    u"<fdt:DtmVariable name=\"LAST\"><fdt:Value><fdt:Variant dataType=\"float\">"
    u"<fdt:NumberData number=\"1\"/></fdt:Variant></fdt:Value></fdt:DtmVariable>"
    u"</fdt:DtmVariables></ExportedVariables></DtmDevice></FDT>";

// The document sets traps for a lookup by name: AI_PV_FTIME has a Unit with its own NumberData
// after its value, AI_PV_FTIME_2 shares its name as a prefix, and TAG_DESC holds its value as
// StringData rather than NumberData.
TEST(ParameterAssignmentTest, TheValueOfTheNamedVariableChangesAndNothingElse)
{
    struct SCase {
        const char* name;
        const char* value;
        const char* before;
        const char* after;
    };
    // TAG_DESC appears twice, once with markup characters and once emptied. The escaped form in
    // the after column shows that ValueIn returns the attribute text as the document holds it,
    // with its entities left in place.
    const SCase cases[] = {
        {"AI_PV_FTIME", "2.0", "0.5", "2.0"},
        {"TAG_DESC", "PT \"7\" <a&b>", "PT-101", "PT &quot;7&quot; &lt;a&amp;b&gt;"},
        {"AI_PV_FTIME_2", "8", "7", "8"},
        {"TAG_DESC", "", "PT-101", ""},
    };
    for (const SCase& test : cases) {
        const CParameterAssignment assignment(test.name, test.value);
        EXPECT_EQ(assignment.ValueIn(kDocument), test.before) << test.name;
        // Apply returns a new string and leaves kDocument as it was, so every case starts from the
        // same text.
        const std::u16string changed = assignment.Apply(kDocument);
        EXPECT_EQ(assignment.ValueIn(changed), test.after) << test.name;
        // Both sides are unsigned, so a value that shrinks wraps on both sides alike. Setting
        // TAG_DESC to "" gives 0 - 6 on each side, which still compares equal. The escaped case
        // grows from 6 to 32 characters, a growth of 26.
        EXPECT_EQ(changed.size() - kDocument.size(), std::strlen(test.after) - std::strlen(test.before))
            << test.name << ": only the value changed";
    }
    // "0.5" and "2.0" are the same length and neither contains a 9, so the first number="9" found
    // must still be the unit's, at its old offset.
    EXPECT_EQ(CParameterAssignment("AI_PV_FTIME", "2.0").Apply(kDocument).find(u"number=\"9\""),
              kDocument.find(u"number=\"9\""))
        << "the unit keeps its number";
}

TEST(ParameterAssignmentTest, WhatTheDocumentCannotTakeIsRefusedWithTheReason)
{
    struct SCase {
        const char* name;
        const char* reason;
    };
    // AI_PV is only a prefix of existing names and must not match either of them. NO_VALUE exists
    // but has no Value element, so it gets a different reason.
    const SCase cases[] = {
        {"NOSUCH", "the DTM has no parameter \"NOSUCH\""},
        {"AI_PV", "the DTM has no parameter \"AI_PV\""},
        {"NO_VALUE", "holds no number or text that can be set"},
    };
    for (const SCase& test : cases) {
        try {
            // "1" is a valid number, so any refusal here comes from the document, not from the
            // value.
            CParameterAssignment(test.name, "1").Apply(kDocument);
            ADD_FAILURE() << test.name << ": taken";
        } catch (const EParameterError& error) {
            EXPECT_THAT(error.what(), HasSubstr(test.reason)) << test.name;
        }
    }
}

} // namespace
