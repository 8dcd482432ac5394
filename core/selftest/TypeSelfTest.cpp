/*
 * Runs one pass per variable kind, from ddvTFloat through kLastSelfTestKind, each on a fresh type.
 * A pass sets the kind, then adds whatever that kind needs: size, ranges, values, scaling and
 * formats, enumerators or an item array. It copies the type and checks the copy, then changes the
 * original and checks a second copy of it. Only the first heap copy is printed and serialized. One
 * enumerator and one bit enumerator are shared by every pass.
 */
#include "core/model/DDType.h"

#include "core/model/DDBitEnumeratorSet.h"
#include "core/model/DDEnumeratorSet.h"
#include "core/model/DDItemArray.h"
#include "core/selftest/SelfTestReport.h"

#include <memory>
#include <ostream>

namespace {

// Inclusive upper bound of the kind loop in TestObject.
constexpr int kLastSelfTestKind = 14;

// The ranges, values, scaling and formats of the arithmetic kinds 0 to 3.
void BuildArithmeticType(CSelfTestReport& report, CDDType& type1)
{
    // Two range entries, 0 and 1, each get a minimum and a maximum below.
    type1.putMaxRangeNo(2);
    report.GuardedStep("Type1.putMinValues(0, CDDCommonVariant(1.5))",
                       [&] { type1.putMinValues(0, CDDCommonVariant(1.5)); });
    report.GuardedStep("Type1.putMaxValues(0, CDDCommonVariant(2.6))",
                       [&] { type1.putMaxValues(0, CDDCommonVariant(2.6)); });
    report.GuardedStep("Type1.putMinValues(1, CDDCommonVariant(5))",
                       [&] { type1.putMinValues(1, CDDCommonVariant(5)); });
    report.GuardedStep("Type1.putMaxValues(1, CDDCommonVariant(123.4567))",
                       [&] { type1.putMaxValues(1, CDDCommonVariant(123.4567)); });
    report.GuardedStep("Type1.putInitialValue(1.2)", [&] { type1.putInitialValue(CDDCommonVariant(1.2)); });
    report.GuardedStep("Type1.putDefaultValue(2.2)", [&] { type1.putDefaultValue(CDDCommonVariant(2.2)); });
    report.GuardedStep("Type1.putScalingFactor(1.2)", [&] { type1.putScalingFactor(1.2); });
    report.GuardedStep(R"(Type1.putDisplayFormat("%d"))", [&] { type1.putDisplayFormat("%d"); });
    report.GuardedStep(R"(Type1.putEditFormat("%f"))", [&] { type1.putEditFormat("%f"); });
}

// The sub-objects of the kinds that have one: enumerators, bit enumerators
// and the item array of an index.
void BuildTypeParts(CSelfTestReport& report, CDDType& type1, int kind, const CDDEnumerator& enumer,
                    const CDDBitEnumerator& bitEnumer)
{
    // Kinds other than these three add no parts.
    if (kind == ddvTEnumerator) {
        report.GuardedStep("Type1.putMaxEnumIndex(4)", [&] { type1.putMaxEnumIndex(4); });
        report.GuardedStep("Type1.getEnumeratorSet()->Add(Enumer)", [&] { type1.getEnumeratorSet()->Add(enumer); });
    } else if (kind == ddvTBitEnumerator) {
        report.GuardedStep("Type1.putMaxBitEnumIndex(4)", [&] { type1.putMaxBitEnumIndex(4); });
        report.GuardedStep("Type1.getBitEnumeratorSet()->Add(BitEnumer)",
                           [&] { type1.getBitEnumeratorSet()->Add(bitEnumer); });
    } else if (kind == ddvTIndex) {
        // Arr stays owned by this unique_ptr and is freed when the function returns.
        std::unique_ptr<CDDItemArray> arr;
        report.GuardedStep("Arr = new CDDItemArray()", [&] { arr = std::make_unique<CDDItemArray>(); });
        report.GuardedStep("Type1.putArrayObject(*Arr)", [&] { type1.putArrayObject(*arr); });
    }
}

void RunTypeKindPass(CSelfTestReport& report, int kind, const CDDEnumerator& enumer, const CDDBitEnumerator& bitEnumer)
{
    // A new Type1 for each pass, so no setting carries over from the previous kind.
    CDDType type1;
    report.Stream() << "--------========= CDDType(" << kind << ") =========--------" << std::endl;
    report.GuardedStep("Type1.putKind(static_cast<enumDDVariableType>(i))",
                       [&] { type1.putKind(static_cast<enumDDVariableType>(kind)); });
    // Only kinds in the span from ddvTInt to ddvTBitString get a size of 3.
    if (kind >= ddvTInt && kind <= ddvTBitString)
        report.GuardedStep("Type1.putSize(3)", [&] { type1.putSize(3); });
    // With the loop starting at ddvTFloat, this covers the kinds from ddvTFloat through
    // ddvTUnsigned.
    if (kind <= ddvTUnsigned)
        BuildArithmeticType(report, type1);
    BuildTypeParts(report, type1, kind, enumer, bitEnumer);

    const std::unique_ptr<CDDType> type2 = report.CopyStep("Type2 = new CDDType(Type1)", type1);
    report.CheckEqualObjects(*type2, type1);
    // Type1 changes after the copy; the copy keeps what it had.
    if (kind <= ddvTDouble)
        report.GuardedStep("Type1.putScalingFactor(1.3)", [&] { type1.putScalingFactor(1.3); });
    else if (kind <= ddvTBitString)
        report.GuardedStep("Type1.putSize(4)", [&] { type1.putSize(4); });
    report.WriteTextForm("Type2", *type2);
    // A second copy, taken after the change, must equal the changed Type1.
    const CDDType type3(type1);
    report.CheckEqualObjects(type1, type3);
    // Only Type2, which holds the state before the change, is serialized; it is freed when the
    // pass ends.
    report.SerializationSection(*type2);
}

} // namespace

bool CDDType::TestObject(std::ostream& stream)
{
    // Both are built with 1 and reused by every pass whose kind needs them.
    const CDDEnumerator enumer(1);
    const CDDBitEnumerator bitEnumer(1);
    CSelfTestReport report(stream);
    report.WriteReportHeader(CSelfTestReport::EHeaderStyle::H57Bare, "Checking CDDType");
    // Each pass writes its own kind banner first, so the report groups its steps by kind.
    for (int kind = ddvTFloat; kind <= kLastSelfTestKind; ++kind)
        RunTypeKindPass(report, kind, enumer, bitEnumer);
    return true;
}
