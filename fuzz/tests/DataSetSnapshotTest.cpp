// The checks a fuzz target makes after an input that must not have reached
// the stores of its device: the cheap one every time, the full comparison
// now and then. Each change below is one a stray write could make; the
// table says which check sees it, and together they must see every one.
#include "core/model/DDType.h"
#include "core/model/DDVariable.h"
#include "core/processing/ObjectLock.h"
#include "fuzz/DataSetSnapshot.h"
#include "fuzz/DataSetStores.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>

namespace {

constexpr std::int32_t kSpareId = 20;

CDDDefinition Definition(IDataStore& store, const char* name)
{
    const std::unique_ptr<CDDDefinition> definition = store.GetDefinition(CStrPP(name));
    if (!definition)
        throw std::logic_error(name);
    return *definition;
}

// Writes the stored variable back after `change` changed a copy of it.
void Rewrite(IDataStore& store, const char* name, const std::function<void(CDDVariable&)>& change)
{
    const CDDDefinition definition = Definition(store, name);
    const std::unique_ptr<CDDObject> copy = store.ReadObject(definition);
    auto& variable = dynamic_cast<CDDVariable&>(*copy);
    change(variable);
    const std::unique_ptr<CObjectLock> lock = store.LockObject(definition);
    store.WriteObject(*lock, variable);
}

CDDVariable SpareVariable()
{
    CDDVariable spare(CDDDefinition(kSpareId, "spare", ddoKVariableDef));
    spare.setTypeInfo(std::make_unique<CDDType>(ddvTInt));
    spare.putValue(CDDCommonVariant(5));
    return spare;
}

// The stores of a device with one variable more than the description has,
// watched from here on; the offline store's whole state without that
// variable is kept, to drop it again.
struct SWatchedStores {
    SWatchedStores()
    {
        stores.Offline().WriteState(stateWithoutSpare);
        stores.Offline().AddObject(SpareVariable());
        snapshot.emplace(stores.Online(), stores.Offline());
    }

    CDataSetStores stores;
    std::stringstream stateWithoutSpare;
    std::optional<CDataSetSnapshot> snapshot;
};

struct SChangeCase {
    const char* label;
    std::function<void(SWatchedStores&)> change;
    bool cheapCheckSees;
    bool fullComparisonSees;
};

const SChangeCase kChangeCases[] = {
    {"left as it was", [](SWatchedStores&) {}, false, false},
    {"a value read back unchanged",
     [](SWatchedStores& watched) { Rewrite(watched.stores.Offline(), "pressure", [](CDDVariable&) {}); }, false,
     false},
    {"a changed offline value",
     [](SWatchedStores& watched) {
         Rewrite(watched.stores.Offline(), "pressure",
                 [](CDDVariable& variable) { variable.putValue(CDDCommonVariant(2.5f)); });
     },
     true, true},
    {"a changed online value (the online part saves no values)",
     [](SWatchedStores& watched) {
         Rewrite(watched.stores.Online(), "pressure",
                 [](CDDVariable& variable) { variable.putValue(CDDCommonVariant(2.5f)); });
     },
     true, false},
    {"a changed text",
     [](SWatchedStores& watched) {
         Rewrite(watched.stores.Offline(), "textunit",
                 [](CDDVariable& variable) { variable.putValue(CDDCommonVariant("l/s")); });
     },
     true, true},
    {"a changed dynamic availability",
     [](SWatchedStores& watched) { watched.stores.Online().SetDynamicAvailability(250); }, true, true},
    {"a changed static availability",
     [](SWatchedStores& watched) { watched.stores.Online().SetStaticAvailability(750); }, true, true},
    {"a changed offline availability (the offline part saves none)",
     [](SWatchedStores& watched) { watched.stores.Offline().SetStaticAvailability(750); }, true, false},
    {"an added variable",
     [](SWatchedStores& watched) {
         CDDVariable added(CDDDefinition(kSpareId + 1, "added", ddoKVariableDef));
         added.setTypeInfo(std::make_unique<CDDType>(ddvTInt));
         watched.stores.Offline().AddObject(added);
     },
     false, true},
    {"a dropped variable",
     [](SWatchedStores& watched) { watched.stores.Offline().ReadState(watched.stateWithoutSpare); }, false, true},
    {"a variable marked to be written",
     [](SWatchedStores& watched) {
         const CDDDefinition pressure = Definition(watched.stores.Offline(), "pressure");
         watched.stores.Offline().SetVariableToBeWritten(true, &pressure);
     },
     false, true},
    {"a variable's error code",
     [](SWatchedStores& watched) {
         Rewrite(watched.stores.Offline(), "pressure", [](CDDVariable& variable) { variable.putErrorCode(7); });
     },
     false, true},
    {"a variable made available",
     [](SWatchedStores& watched) {
         const CDDDefinition flow = Definition(watched.stores.Offline(), "flow");
         watched.stores.Offline().SetVariableAvailable(true, &flow);
     },
     false, true},
};

TEST(DataSetSnapshot, EachCheckSeesTheChangesOfItsTable)
{
    for (const SChangeCase& changeCase : kChangeCases) {
        SWatchedStores watched;
        changeCase.change(watched);
        // Saving clears the modified marks: the cheap check goes first.
        EXPECT_EQ(!watched.snapshot->Untouched(), changeCase.cheapCheckSees) << changeCase.label << ": cheap check";
        EXPECT_EQ(!watched.snapshot->SavesAsRestored(), changeCase.fullComparisonSees)
            << changeCase.label << ": full comparison";
    }
}

// A change the cheap check does not see is caught by the full comparison
// of the kFullCheckEvery-th refused input, never later.
TEST(DataSetSnapshot, RefusedInputsCatchEveryChangeWithinOneRound)
{
    for (const SChangeCase& changeCase : kChangeCases) {
        SWatchedStores watched;
        changeCase.change(watched);
        int checks = 1;
        while (checks <= CDataSetSnapshot::kFullCheckEvery && watched.snapshot->CheckRefusedInput())
            ++checks;
        const bool seen = changeCase.cheapCheckSees || changeCase.fullComparisonSees;
        const int expected =
            !seen ? CDataSetSnapshot::kFullCheckEvery + 1 : (changeCase.cheapCheckSees ? 1 : CDataSetSnapshot::kFullCheckEvery);
        EXPECT_EQ(checks, expected) << changeCase.label << ": refused input that caught it";
    }
}

} // namespace
