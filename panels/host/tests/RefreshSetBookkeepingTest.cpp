// A shown object leaves the refresh set when its value arrived: variables
// and arrays by their own availability (an array used to fail here, having
// no variable face), other objects by being shown.
#include "panels/host/RefreshSetBookkeeping.h"

#include "core/automation/tests/AutomationTestSupport.h"
#include "core/model/DDArray.h"
#include "core/model/DDMenu.h"
#include "core/model/DDVariable.h"

#include <gtest/gtest.h>

namespace {

class RefreshSetBookkeepingTest : public CWrapperTest {
protected:
    // Wraps a model object as the given face and queries ICDDObject from it, so every case reaches
    // the functions under test through one interface; the result is null if the query fails.
    template <typename Face, typename Object>
    plat::CComPtr<ICDDObject> Wrap(Object* object)
    {
        const auto wrapped = WrapFresh<Face>(m_registry, object);
        plat::CComPtr<ICDDObject> face;
        wrapped.QueryInterface(face);
        return face;
    }
    plat::CComPtr<ICDDObject> Variable(std::int32_t id, bool available)
    {
        // Every variable holds the int 1; only its id and its availability differ between cases.
        auto* variable = new CDDVariable(CDDDefinition(id, "Var", ddoKVariableDef));
        variable->putTypeInfo(CDDType(ddvTInt));
        variable->putValue(CDDCommonVariant(std::int32_t{1}));
        variable->putAvailable(available);
        return Wrap<ICDDVariable>(variable);
    }
    plat::CComPtr<ICDDObject> Array(std::int32_t id, bool available)
    {
        auto* array = new CDDArray(CDDDefinition(id, "Array", ddoKArrayDef));
        // The array gets an int element type and one element with value 7. The element's id is id
        // + 1, so Array(20) also uses id 21.
        CDDVariable element(CDDDefinition(id + 1, "Element", ddoKVariableDef));
        element.putTypeInfo(CDDType(ddvTInt));
        array->putTypeVariable(element);
        array->putNumberOfElements(1);
        array->putItem(0, CDDCommonVariant(std::int32_t{7}));
        array->putAvailable(available);
        return Wrap<ICDDArray>(array);
    }
    plat::CComPtr<ICDDDefinitionSet> SetOf(std::initializer_list<ICDDObject*> objects)
    {
        // Each object's definition is inserted into a fresh set. A failing insert is reported but
        // does not stop the loop.
        auto set = WrapFresh<ICDDDefinitionSet>(m_registry, new CDDDefinitionSet);
        for (ICDDObject* object : objects) {
            plat::CComPtr<ICDDDefinition> definition;
            EXPECT_EQ(object->get_Definition(definition.Out()), S_OK);
            EXPECT_EQ(set->Insert(definition.Get()), S_OK) << "into the set";
        }
        return set;
    }
    static LONG Count(ICDDDefinitionSet& set)
    {
        // Starts at -1, so a failing get_Count shows up as a count mismatch and not as an empty
        // set.
        LONG count = -1;
        set.get_Count(&count);
        return count;
    }

    CObjectRegistry m_registry;
};

TEST_F(RefreshSetBookkeepingTest, AnAvailableVariableOrArrayLeavesTheSet)
{
    // Each case puts the object into a set together with variable 99. countAfter 1 means the
    // object was dropped and 2 means it stayed. In the last case the set holds 98 and 99, so
    // nothing matching object 30 is dropped and the count stays 2.
    const struct {
        const char* label;
        plat::CComPtr<ICDDObject> object;
        bool inSet;
        LONG countAfter;
    } cases[] = {
        {"available variable", Variable(10, true), true, 1},
        {"variable not available yet", Variable(10, false), true, 2},
        {"available array", Array(20, true), true, 1},
        {"array not available yet", Array(20, false), true, 2},
        {"available variable not in the set", Variable(30, true), false, 2},
    };
    for (const auto& test : cases) {
        // Built anew on each pass, so no case sees another case's set or objects.
        const auto other = Variable(99, true);
        const auto set =
            test.inSet ? SetOf({test.object.Get(), other.Get()}) : SetOf({Variable(98, true).Get(), other.Get()});
        // EXPECT_NO_THROW guards the array cases, which reach the drop through their array face.
        EXPECT_NO_THROW(hostpanels::DropReadDefinition(*set, *test.object)) << test.label;
        EXPECT_EQ(Count(*set), test.countAfter) << test.label;
    }
}

TEST_F(RefreshSetBookkeepingTest, AnObjectWithoutAvailabilityCountsAsReadOnceShown)
{
    const auto menu = Wrap<ICDDMenu>(new CDDMenu(CDDDefinition(40, "Menu", ddoKMenuDef)));
    // A menu has no availability of its own, so it counts as available once shown.
    EXPECT_TRUE(hostpanels::IsShownObjectAvailable(*menu)) << "a menu";
    EXPECT_TRUE(hostpanels::IsShownObjectAvailable(*Array(20, true))) << "an available array";
    EXPECT_FALSE(hostpanels::IsShownObjectAvailable(*Array(20, false))) << "an array waiting";
    const auto empty = SetOf({});
    // An empty set gives the call nothing to drop and must not throw.
    EXPECT_NO_THROW(hostpanels::DropReadDefinition(*empty, *menu)) << "an empty set asks nothing";
}

} // namespace
