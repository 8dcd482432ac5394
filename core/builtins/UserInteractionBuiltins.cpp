/*
 * Lets a running method talk to the user and the engineer through dialogs, waits, trace lines and
 * the shell. Each dialog takes the method's message title and a prompt formatted with an id list,
 * then goes through CBuiltinSupport::ShowUserMessage. The id lists are arrays ended by 0, and a
 * null list counts as empty. A wait keeps pumping the current thread's event loop until its time
 * is up. SelectFromList builds a temporary enumerated variable from the option text, so that the
 * dialog can offer the options as choices, and answers the number that was chosen.
 */
#include "core/builtins/UserInteractionBuiltins.h"

#include "core/builtins/BuiltinSupport.h"
#include "core/model/DDArray.h"
#include "core/model/DDEnumeratorSet.h"
#include "core/model/DDVariable.h"
#include "core/processing/CoreTracer.h"
#include "core/processing/DataStoreInterface.h"
#include "core/processing/LibraryContextInterface.h"
#include "platform/base/Clock.h"
#include "platform/base/CodePage.h"
#include "platform/base/Shell.h"
#include "platform/loop/EventLoop.h"

#include <string>

namespace {

// Display's message is shown with this delay, in the same units as the seconds that Delay passes.
constexpr std::int32_t kDisplayDelay = 2;
// Level at which Debug writes its trace text.
constexpr std::int32_t kDebugTraceLevel = 32;
// The thread sleeps only when a pump found no work, so waiting does not spin while posted work
// still runs without delay.
constexpr std::uint32_t kPollIntervalMs = 1;
constexpr char kOptionSeparator = ';';
constexpr char kCommandLineBlank = ' ';

// The method's thread keeps running its loop while it waits, so its windows
// stay responsive and work posted to it goes on.
void WaitServingTheThread(std::uint64_t milliseconds)
{
    plat::CEventLoop& loop = plat::CEventLoop::Current();
    const std::uint64_t end = plat::CClock::NowMs() + milliseconds;
    // The end is fixed before the loop, so long pumps shorten the sleeping rather than stretch the
    // wait.
    while (plat::CClock::NowMs() < end) {
        if (loop.PumpOnce() == 0)
            plat::CClock::Sleep(kPollIntervalMs);
    }
}

// Options are split at ';'. Empty pieces are skipped and use up no number: "A;;B;" gives 0 "A" and
// 1 "B" with a maximum index of 2. An empty option text gives no enumerators and a maximum index
// of 0.
std::unique_ptr<CDDVariable> ChoiceVariable(const CStrPP& options)
{
    auto type = std::make_unique<CDDType>(ddvTEnumerator);
    CDDEnumeratorSet enumerators;
    std::int32_t count = 0;
    const std::string text(static_cast<const char*>(options));
    std::size_t start = 0;
    // The <= bound lets a last piece without a trailing separator be read; start then passes size
    // and the loop ends.
    while (start <= text.size()) {
        std::size_t end = text.find(kOptionSeparator, start);
        if (end == std::string::npos)
            end = text.size();
        if (end > start) {
            CDDEnumerator enumerator(count);
            enumerator.putDescription(CStrPP(text.substr(start, end - start).c_str()));
            enumerators.Add(enumerator);
            ++count;
        }
        start = end + 1;
    }
    type->putEnumeratorSet(enumerators);
    type->putMaxEnumIndex(count);
    // The choice variable has id -1 and an empty name, and it belongs to no store.
    auto variable = std::make_unique<CDDVariable>(CDDDefinition(-1, "", ddoKVariableDef));
    variable->setTypeInfo(std::move(type));
    return variable;
}

} // namespace

CUserInteractionBuiltins::CUserInteractionBuiltins(CBuiltinSupport& support) : m_support(support) { }

// The raw answer is handed back; each caller decides what a cancel means.
std::int32_t CUserInteractionBuiltins::ShowInformation(const CStrPP& prompt, const std::int32_t* ids,
                                                       std::int32_t delay)
{
    const CStrPP title = m_support.MessageTitle();
    const CStrPP text = m_support.FormatPrompt(prompt, ids);
    return m_support.ShowUserMessage(i_ddmIInformation, title, text, nullptr, CStrPP(), delay);
}

void CUserInteractionBuiltins::ShowCancellable(const char* builtin, const CStrPP& prompt, const std::int32_t* ids,
                                               std::int32_t delay)
{
    CBuiltinScope scope(m_support, builtin);
    if (ShowInformation(prompt, ids, delay) == i_BI_ABORT)
        m_support.RequestAbort();
    scope.Exit(0);
}

void CUserInteractionBuiltins::PutMessage(const CStrPP& prompt, const std::int32_t* ids)
{
    ShowCancellable("PutMessage", prompt, ids, CBuiltinSupport::kNoTimeLimit);
}

i_enumDDBuiltinResponses CUserInteractionBuiltins::Acknowledge(const CStrPP& prompt, const std::int32_t* ids)
{
    CBuiltinScope scope(m_support, "Acknowledge");
    if (ShowInformation(prompt, ids, CBuiltinSupport::kNoTimeLimit) == i_BI_ABORT) {
        m_support.RequestAbort();
        scope.Exit(1);
        return i_BI_ABORT;
    }
    scope.Exit(0);
    return i_BI_SUCCESS;
}

void CUserInteractionBuiltins::Delay(std::int32_t seconds, const CStrPP& prompt, const std::int32_t* ids)
{
    ShowCancellable("Delay", prompt, ids, seconds);
}

void CUserInteractionBuiltins::Display(const CStrPP& prompt, const std::int32_t* ids)
{
    CBuiltinScope scope(m_support, "Display");
    try {
        // The answer is ignored. Any exception from the message or from the invalidation marks the
        // method for abort and exits with 1.
        ShowInformation(prompt, ids, kDisplayDelay);
        InvalidateListedVariables(ids);
    } catch (...) {
        m_support.RequestAbort();
        scope.Exit(1);
        return;
    }
    scope.Exit(0);
}

// The shown variables' attributes are worked out again on their next use.
void CUserInteractionBuiltins::InvalidateListedVariables(const std::int32_t* ids)
{
    // Unknown ids and ids that are not variables are skipped; only variables whose access succeeds
    // are marked as not having their attributes.
    for (; ids && *ids != 0; ++ids) {
        const std::unique_ptr<CDDDefinition> definition = m_support.Store().GetDefinitionById(*ids);
        if (!definition || definition->getKind() != ddoKVariableDef)
            continue;
        if (m_support.AccessVariable(definition.get()))
            m_support.Store().SetAttributesAvailable(false, definition.get());
    }
}

// Measured on the millisecond clock: whole seconds would cut a delay short
// by up to a second.
void CUserInteractionBuiltins::DelayTime(std::int32_t seconds)
{
    CBuiltinScope scope(m_support, "DelayTime");
    // Zero or negative seconds return at once.
    if (seconds > 0)
        WaitServingTheThread(static_cast<std::uint64_t>(seconds) * 1000u);
    scope.Exit(0);
}

std::int32_t CUserInteractionBuiltins::SelectFromList(const CStrPP& prompt, const std::int32_t* ids,
                                                      const CStrPP& options)
{
    CBuiltinScope scope(m_support, "SelectFromList");
    // The options are filtered before they are split, so separators are looked for in the filtered
    // text.
    const std::unique_ptr<CDDVariable> choice = ChoiceVariable(m_support.FilterBuiltinText(options));
    const CStrPP title = m_support.MessageTitle();
    const CStrPP text = m_support.FormatPrompt(prompt, ids);
    // A cancel marks the method for abort and answers 0, which cannot be told apart from the first
    // option.
    if (m_support.ShowUserMessage(i_ddmIQuestion, title, text, choice.get(), CStrPP(), CBuiltinSupport::kNoTimeLimit)
        == i_BI_ABORT) {
        m_support.RequestAbort();
        scope.Exit(1);
        return 0;
    }
    try {
        // The chosen value is the enumerator number, counting only the nonempty options from 0; a
        // value that cannot be read answers -1 and exits with 2.
        const std::int32_t chosen = choice->getValue()->getLong();
        scope.Exit(0);
        return chosen;
    } catch (...) {
        scope.Exit(2);
        return -1;
    }
}

void CUserInteractionBuiltins::Debug(const CStrPP& text, const std::int32_t* ids)
{
    CBuiltinScope scope(m_support, "Debug");
    // Without a context or a tracer nothing is traced, and the scope exits with 1.
    ICoreTracer* tracer = m_support.getContext() ? m_support.getContext()->getTracer() : nullptr;
    if (!tracer) {
        scope.Exit(1);
        return;
    }
    CStrPP trace = text;
    // When any id throws, the text gathered so far gets an "ERROR: " prefix and is still traced.
    try {
        for (; ids && *ids != 0; ++ids)
            trace += DebugLine(*ids);
    } catch (...) {
        trace = CStrPP("ERROR: ") + trace;
    }
    tracer->TraceText(kDebugTraceLevel, trace);
    scope.Exit(0);
}

CStrPP CUserInteractionBuiltins::DebugLine(std::int32_t id)
{
    const std::unique_ptr<CDDDefinition> definition = m_support.Store().GetDefinitionById(id);
    std::unique_ptr<CDDObject> object;
    // Variables and arrays go through the access; any other definition is read from the store. An
    // unknown id gives "{not defined}".
    if (definition && definition->getKind() == ddoKVariableDef)
        object = m_support.AccessVariable(definition.get());
    else if (definition && definition->getKind() == ddoKArrayDef)
        object = m_support.AccessArray(definition.get());
    else if (definition)
        object = m_support.Store().ReadObject(*definition);
    if (!object)
        return CStrPP("\n") + CStrPP(static_cast<long>(id)) + " - {not defined}";
    // The object's text is as detailed as the tracer's trace info level.
    return CStrPP("\n") + object->ToString(m_support.getContext()->getTracer()->GetTraceInfoLevel());
}

bool CUserInteractionBuiltins::GetDictionaryString(const CStrPP& key, CStrPP& text, std::int32_t maximumLength)
{
    CBuiltinScope scope(m_support, "GetDictionaryString");
    // The key itself comes back as the text, cut to maximumLength (a negative maximum gives an
    // empty text); the answer is always false.
    text = key;
    if (text.Length() > maximumLength)
        text.SetSize(maximumLength < 0 ? 0 : maximumLength);
    scope.Exit(0);
    return false;
}

std::int32_t CUserInteractionBuiltins::VARID(const CStrPP& name)
{
    CBuiltinScope scope(m_support, "VARID");
    // An unknown name answers -1 and exits with 1; otherwise the answer is the definition's id
    // once the access succeeds.
    const std::unique_ptr<CDDDefinition> definition = m_support.Store().GetDefinition(name);
    if (!definition) {
        scope.Exit(1);
        return -1;
    }
    try {
        m_support.AccessVariable(definition.get(), name);
    } catch (...) {
        // Reported to the user already; the method learns of it by -1.
        scope.Exit(2);
        return -1;
    }
    scope.Exit(0);
    return definition->getID();
}

void CUserInteractionBuiltins::ShellExecute(const CStrPP& commandLine)
{
    CBuiltinScope scope(m_support, "ShellExecute");
    // The text is converted from code page 1252 to UTF-8 before it is split. "app a.txt b" opens
    // "app" with the parameters "a.txt b", and a line without a blank is opened with no
    // parameters.
    const std::string line = plat::Cp1252ToUtf8(static_cast<const char*>(commandLine));
    const std::size_t blank = line.find(kCommandLineBlank);
    if (blank == std::string::npos)
        plat::CShell::Open(line, std::string());
    else
        plat::CShell::Open(line.substr(0, blank), line.substr(blank + 1));
    scope.Exit(0);
}
