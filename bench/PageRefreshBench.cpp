// The standard page's builders on the upload menu of 1,000, 5,000 and
// 20,000 generated variables, in the widget library's real page stack: the
// whole menu built and drawn as a page (a page a user opens; target: within
// 100 ms at 1,000, and no more than 25 times that at 20,000), and one of its
// variables shown again on the pages (the cyclic refresh runs one per
// read; target: within 200 us a call, the same at every size).
//
// BuildUploadMenuPage times the 1,000-row build as the mean of several
// iterations, each on the memory the one before gave back, and the
// 20,000-row build as one iteration on memory the process never touched:
// on a machine where a first touch of a page is dear, its growth is then
// not like for like. The two cases after it time every size alike, with
// the page faults each build took:
//   BuildUploadMenuPageOnFreshMemory  the allocator gives its free memory
//       back to the system before each build, so that every build touches
//       its memory for the first time, as a fresh process does;
//   BuildUploadMenuPageOnWarmHeap     each build follows an untimed build of
//       the same page, so that every build finds its memory already touched.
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

#include <malloc.h>
#include <sys/resource.h>

#include <map>
#include <memory>
#include <string_view>

namespace {

void Settle()
{
    plat::CEventLoop& loop = plat::CEventLoop::Current();
    while (loop.PumpOnce() != 0) {
    }
}

// Made once per size for the whole run.
const generated::CGeneratedDescription& Description(std::int32_t variables)
{
    static std::map<std::int32_t, std::unique_ptr<generated::CGeneratedDescription>> descriptions;
    std::unique_ptr<generated::CGeneratedDescription>& description = descriptions[variables];
    if (!description)
        description = std::make_unique<generated::CGeneratedDescription>(variables);
    return *description;
}

// A copy of the description's object; a variable as a read leaves it.
std::unique_ptr<CDDObject> Copy(const generated::CGeneratedDescription& description, std::int32_t id)
{
    std::unique_ptr<CDDObject> copy = description.Objects().getcItem(id)->getcPtr()->GetObjectCopy();
    if (CDDVariable* variable = copy->CastToVariable()) {
        variable->putAvailable(true);
        variable->putIsChecked(true);
    }
    return copy;
}

// The upload menu with every item's variable, as the core hands it to the page.
CDDMenu* UploadMenu(const generated::CGeneratedDescription& description)
{
    const CDDObjectSet& objects = description.Objects();
    for (auto entry = objects.getcBegin(); entry != objects.getcEnd(); ++entry) {
        const CDDObject& object = *entry->second.getcPtr();
        if (std::string_view(static_cast<const char*>(object.getcDefinition()->getName()))
            != generated::kUploadMenuName)
            continue;
        std::unique_ptr<CDDObject> copy = object.GetObjectCopy();
        CDDMenu* menu = copy.release()->CastToMenu();
        CDDMenuItemList& items = *menu->getMenuItems();
        for (std::int32_t index = 0; index < items.getCount(); ++index)
            items.getItem(index)->setObject(Copy(description, items.getItem(index)->getcDefinition()->getID()));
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
    explicit CStackWithMenu(const generated::CGeneratedDescription& description)
    {
        m_site.Create(CKVXDisplayStack::kProgId, 600 * 15, 800 * 15);
        m_site.Show();
        m_stack = m_site.Object();
        m_menu = Wrapped<ICDDMenu>(m_registry, UploadMenu(description));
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

void BuildUploadMenuPage(benchmark::State& state)
{
    CStackWithMenu stack(Description(static_cast<std::int32_t>(state.range(0))));
    for (auto _ : state) {
        ::BuildMenuPage(stack.Stack(), stack.Menu(), nullptr);
        Settle();
        state.PauseTiming();
        stack.CloseAll();
        Settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BuildUploadMenuPage)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

std::int64_t MinorPageFaults()
{
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The page built and drawn in the timed part of an iteration, after
// Prepare ran untimed; the page faults of the builds as a counter.
template <typename Prepare>
void TimeBuilds(benchmark::State& state, Prepare prepare)
{
    CStackWithMenu stack(Description(static_cast<std::int32_t>(state.range(0))));
    std::int64_t faults = 0;
    for (auto _ : state) {
        state.PauseTiming();
        prepare(stack);
        const std::int64_t faultsBefore = MinorPageFaults();
        state.ResumeTiming();
        ::BuildMenuPage(stack.Stack(), stack.Menu(), nullptr);
        Settle();
        state.PauseTiming();
        faults += MinorPageFaults() - faultsBefore;
        stack.CloseAll();
        Settle();
        state.ResumeTiming();
    }
    state.counters["page_faults"] = benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kAvgIterations);
}

void BuildUploadMenuPageOnFreshMemory(benchmark::State& state)
{
    // Whole free pages go back to the system, their next touch faults again.
    TimeBuilds(state, [](CStackWithMenu&) { malloc_trim(0); });
}
BENCHMARK(BuildUploadMenuPageOnFreshMemory)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

void BuildUploadMenuPageOnWarmHeap(benchmark::State& state)
{
    TimeBuilds(state, [](CStackWithMenu& stack) {
        ::BuildMenuPage(stack.Stack(), stack.Menu(), nullptr);
        Settle();
        stack.CloseAll();
        Settle();
    });
}
BENCHMARK(BuildUploadMenuPageOnWarmHeap)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMillisecond);

void ShowOneVariableOnPages(benchmark::State& state)
{
    const auto variables = static_cast<std::int32_t>(state.range(0));
    const generated::CGeneratedDescription& description = Description(variables);
    CStackWithMenu stack(description);
    ::BuildMenuPage(stack.Stack(), stack.Menu(), nullptr);
    Settle();
    // A variable half-way down the page, a value that changes at every call.
    auto* variable =
        Copy(description, generated::CGeneratedDescription::VariableId(variables / 2 + 1)).release()->CastToVariable();
    const plat::CComPtr<ICDDVariable> wrapped = Wrapped<ICDDVariable>(stack.Registry(), variable);
    plat::CComPtr<ICDDObject> object;
    wrapped.QueryInterface(object);
    float value = 0;
    for (auto _ : state) {
        value += 0.5f;
        variable->putValue(CDDCommonVariant(value));
        ::ShowObjectOnPages(i_ddmaTOnline, stack.Stack(), *object, nullptr, false);
        // The repaint the call asked for comes at the loop's next idle time, outside the call.
        state.PauseTiming();
        Settle();
        state.ResumeTiming();
    }
    state.counters["calls_per_second"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(ShowOneVariableOnPages)->Arg(1000)->Arg(5000)->Arg(20000)->Unit(benchmark::kMicrosecond);

} // namespace
