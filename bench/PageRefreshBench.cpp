// The standard page's builders on the upload menu of 1,000 generated
// variables, in the widget library's real page stack: the whole menu built
// as a page (a page a user opens; target: within 250 ms), and one of its
// variables shown again on the pages (the cyclic refresh runs one per
// read; target: within 200 us a call).
#include "bench/GeneratedDescription.h"
#include "core/automation/ObjectRegistry.h"
#include "core/automation/Wrappers.h"
#include "core/model/DDMenuItem.h"
#include "core/model/DDVariable.h"
#include "pages/stdparam/PageBuilders.h"
#include "platform/loop/EventLoop.h"
#include "platform/ui/host/TopLevelSite.h"
#include "widgets/FieldwidgetsRegistration.h"
#include "widgets/display/KVXDisplayStack.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string_view>

namespace {

constexpr std::int32_t kVariables = 1000;

void Settle()
{
    plat::CEventLoop& loop = plat::CEventLoop::Current();
    while (loop.PumpOnce() != 0) {
    }
}

const generated::CGeneratedDescription& Description()
{
    static const generated::CGeneratedDescription description(kVariables);
    return description;
}

// A copy of the description's object; a variable as a read leaves it.
std::unique_ptr<CDDObject> Copy(std::int32_t id)
{
    std::unique_ptr<CDDObject> copy = Description().Objects().getcItem(id)->getcPtr()->GetObjectCopy();
    if (CDDVariable* variable = copy->CastToVariable()) {
        variable->putAvailable(true);
        variable->putIsChecked(true);
    }
    return copy;
}

// The upload menu with every item's variable, as the core hands it to the page.
CDDMenu* UploadMenu()
{
    const CDDObjectSet& objects = Description().Objects();
    for (auto entry = objects.getcBegin(); entry != objects.getcEnd(); ++entry) {
        const CDDObject& object = *entry->second.getcPtr();
        if (std::string_view(static_cast<const char*>(object.getcDefinition()->getName()))
            != generated::kUploadMenuName)
            continue;
        std::unique_ptr<CDDObject> copy = object.GetObjectCopy();
        CDDMenu* menu = copy.release()->CastToMenu();
        CDDMenuItemList& items = *menu->getMenuItems();
        for (std::int32_t index = 0; index < items.getCount(); ++index)
            items.getItem(index)->setObject(Copy(items.getItem(index)->getcDefinition()->getID()));
        return menu;
    }
    return nullptr;
}

template <typename I, typename Object>
plat::CComPtr<I> Wrapped(CObjectRegistry& registry, Object* object)
{
    return plat::CComPtr<I>::Adopt(WrapAs<I>(object, {.registry = &registry, .owner = object}));
}

// A shown page stack on a top-level window, and the menu to build.
class CStackWithMenu {
public:
    CStackWithMenu()
    {
        m_site.Create(CKVXDisplayStack::kProgId, 600 * 15, 800 * 15);
        m_site.Show();
        m_stack = m_site.Object();
        m_menu = Wrapped<ICDDMenu>(m_registry, UploadMenu());
        Settle();
    }
    ~CStackWithMenu()
    {
        m_stack.Reset();
        m_site.Destroy();
        Settle();
    }

    IDispatch& Stack() { return *m_stack; }
    ICDDMenu& Menu() { return *m_menu; }
    void CloseAll() { dynamic_cast<CKVXDisplayStack&>(*m_site.Control()).ActivatePage(0); }
    CObjectRegistry& Registry() { return m_registry; }

private:
    CFieldwidgetsRegistration m_registration;
    CObjectRegistry m_registry;
    plat::CTopLevelSite m_site;
    plat::CComPtr<IDispatch> m_stack;
    plat::CComPtr<ICDDMenu> m_menu;
};

void BuildMenuPageOfAThousandVariables(benchmark::State& state)
{
    CStackWithMenu stack;
    for (auto _ : state) {
        BuildMenuPage(stack.Stack(), stack.Menu(), nullptr);
        Settle();
        state.PauseTiming();
        stack.CloseAll();
        Settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BuildMenuPageOfAThousandVariables)->Unit(benchmark::kMillisecond);

void ShowObjectOnPagesOfOneVariable(benchmark::State& state)
{
    CStackWithMenu stack;
    BuildMenuPage(stack.Stack(), stack.Menu(), nullptr);
    Settle();
    // A variable half-way down the page, a value that changes at every call.
    auto* variable = Copy(generated::CGeneratedDescription::VariableId(501)).release()->CastToVariable();
    const plat::CComPtr<ICDDVariable> wrapped = Wrapped<ICDDVariable>(stack.Registry(), variable);
    plat::CComPtr<ICDDObject> object;
    wrapped.QueryInterface(object);
    float value = 0;
    for (auto _ : state) {
        value += 0.5f;
        variable->putValue(CDDCommonVariant(value));
        ShowObjectOnPages(i_ddmaTOnline, stack.Stack(), *object, nullptr, false);
        // The repaint the call asked for comes at the loop's next idle time, outside the call.
        state.PauseTiming();
        Settle();
        state.ResumeTiming();
    }
    state.counters["calls_per_second"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(ShowObjectOnPagesOfOneVariable)->Unit(benchmark::kMicrosecond);

} // namespace
