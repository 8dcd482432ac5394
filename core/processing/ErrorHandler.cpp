/*
 * Routes each interpreter error through the library context to its tracer and GUI. A report takes
 * the call-stack text, picks its handler result, tells the tracer and, where the result and the
 * silent mode allow, shows a critical message. That message has a caption loaded by id and
 * filtered, and a prompt built from ObjectTitle or the report's own text. Tracer, GUI and Language
 * answer null or empty without a context, and every report reaches the context only through them,
 * so no report checks the context itself. ObjectTitle is static and works only from the object's
 * definition kind, so it can title objects outside a report.
 */
#include "core/processing/ErrorHandler.h"

#include "core/text/MessageText.h"
#include "core/model/DDArray.h"
#include "core/model/DDBlock.h"
#include "core/model/DDCollection.h"
#include "core/model/DDEditDisplay.h"
#include "core/model/DDItemArray.h"
#include "core/model/DDMenu.h"
#include "core/model/DDMethod.h"
#include "core/model/DDRecord.h"
#include "core/model/DDResponseCode.h"
#include "core/model/DDTransactionDef.h"
#include "core/model/DDVariable.h"
#include "core/model/DDWriteAsOne.h"
#include "core/processing/CoreGUI.h"
#include "core/processing/CoreTracer.h"
#include "core/processing/LibraryContextInterface.h"

namespace {

// Put straight before the tracer's stack text, with no separator, and only when that text is not
// empty.
constexpr const char* kCallStackHeading = "Call Stack Information:";

template <class T>
CStrPP LabelOf(const T* object)
{
    // A null object, such as a cast that did not match, gives an empty label, so ObjectTitle still
    // writes the kind and the name.
    return object ? object->getLabel() : CStrPP();
}

CStrPP DescriptionOf(const CDDWriteAsOne* writeAsOne)
{
    return writeAsOne ? writeAsOne->getDescription() : CStrPP();
}

CStrPP TransactionTitle(const CStrPP& name, const CDDTransactionDef* transaction)
{
    // Example: name Read with transaction number 3 gives "TRANSACTION Read, 3: ", and without a
    // transaction "TRANSACTION Read: ". Unlike the other titles, this text is not filtered by
    // language.
    CStrPP title = "TRANSACTION " + name;
    if (transaction)
        title << ", " << static_cast<int>(transaction->getTransNumber());
    return title + ": ";
}

i_enumHandlerResult ObjectErrorResult(std::int32_t code)
{
    switch (code) {
    case i_oeCyclicEvaluationOfCommand:
    case i_oecyclicEvaluationOfVariable:
        return i_ddhrFireError;
    case i_oeVariableIsNotValid:
    case i_oeVariableIsNotValid2:
    case i_oeMethodIsNotValid:
        return i_ddhrDoNotDisplay;
    // Codes not listed, the device and edit problems among them, answer i_ddhrStandard and are
    // shown. Code 4, for example, takes this branch.
    default:
        return i_ddhrStandard;
    }
}

bool IsErrorKind(const CDDResponseCode* responseCode)
{
    // Null counts as no error, so ResponseCodeError calls responseCode->getDescription() only on a
    // non-null code.
    if (!responseCode)
        return false;
    const enumDDResponseCodeType kind = responseCode->getKind();
    // Relies on the error kinds lying next to each other in enumDDResponseCodeType, from the
    // data-entry error to the misc error inclusive.
    return kind >= ddrcTDATA_ENTRY_ERROR && kind <= ddrcTMISC_ERROR;
}

} // namespace

CStrPP CErrorHandler::ObjectTitle(CDDObject* object, const CStrPP& language)
{
    const CDDDefinition* definition = object ? object->getcDefinition() : nullptr;
    // Without an object or a definition there is no name to title with.
    if (!definition)
        return CStrPP();
    const CStrPP name = definition->getName();
    // Joins the keyword, the name, ": " and the text filtered to the language. The kinds without a
    // label pass no text. name is captured by reference and outlives every call.
    const auto titled = [&](const char* keyword, const CStrPP& text = CStrPP()) {
        return keyword + name + ": " + FilterLanguageText(text, language);
    };
    switch (definition->getKind()) {
    case ddoKVariableDef:
        return titled("VARIABLE ", LabelOf(object->CastToVariable()));
    case ddoKCommandDef:
        return titled("COMMAND ");
    case ddoKMenuDef:
        return titled("MENU ", LabelOf(object->CastToMenu()));
    case ddoKEditDisplayDef:
        return titled("EDIT_DISPLAY ", LabelOf(object->CastToEditDisplay()));
    case ddoKMethodDef:
        return titled("METHOD ", LabelOf(object->CastToMethod()));
    case ddoKRefreshDef:
        return titled("REFRESH ");
    case ddoKUnitDef:
        return titled("UNIT ");
    case ddoKWriteAsOneDef:
        return titled("WRITE_AS_ONE ", DescriptionOf(object->CastToWriteAsOne()));
    case ddoKArrayDef:
        return titled("ARRAY ", LabelOf(object->CastToArray()));
    case ddoKCollectionDef:
        return titled("COLLECTION ", LabelOf(object->CastToCollection()));
    case ddoKItemArrayDef:
        return titled("ITEM_ARRAY ", LabelOf(object->CastToItemArray()));
    case ddoKConnectionDef:
        return titled("CONNECTION ");
    case ddoKBlockDef:
        return titled("BLOCK ", LabelOf(object->CastToBlock()));
    case ddoKRecordDef:
        return titled("RECORD ", LabelOf(object->CastToRecord()));
    case ddoKDomainDef:
        return titled("DOMAIN ");
    case ddoKVariableListDef:
        return titled("VARIABLE_LIST ");
    case ddoKProgramDef:
        return titled("PROGRAM ");
    case ddoKTransactionDefDef:
        return TransactionTitle(name, object->CastToTransactionDef());
    case ddoKResponseCodesDef:
        return titled("RESPONSE_CODES ");
    // A kind not listed gives an empty title, so the prompt begins with the newline.
    default:
        return CStrPP();
    }
}

i_enumHandlerResult CErrorHandler::ObjectError(CDDObject* object, std::int32_t code, const CStrPP& message)
{
    const CStrPP callStack = CallStackText();
    // Chosen before the silent-mode check, so silent callers still get i_ddhrFireError for a
    // cyclic evaluation.
    const i_enumHandlerResult result = ObjectErrorResult(code);
    if (m_silentMode)
        return result;
    if (ICoreTracer* tracer = Tracer())
        tracer->ObjectError(object, code, message);
    if (result != i_ddhrDoNotDisplay)
        Show(Caption(kObjectErrorCaption),
             ObjectTitle(object, Language()) + "\n" + Filtered(message),
             callStack);
    return result;
}

i_enumHandlerResult CErrorHandler::ResponseCodeError(CDDObject* transaction, CDDResponseCode* responseCode)
{
    const CStrPP callStack = CallStackText();
    // Worked out once, before tracing. It both gates the message and chooses the answer.
    const bool isError = IsErrorKind(responseCode);
    // A null transaction reaches the tracer as null.
    if (ICoreTracer* tracer = Tracer())
        tracer->ResponseCodeError(transaction ? transaction->CastToTransactionDef() : nullptr, responseCode);
    if (isError && !m_silentMode)
        Show(Caption(kResponseCodeErrorCaption),
             ObjectTitle(transaction, Language()) + "\n" + Filtered(responseCode->getDescription()),
             callStack);
    return isError ? i_ddhrStandard : i_ddhrDoNotDisplay;
}

i_enumHandlerResult CErrorHandler::EvaluationError(const CStrPP& message)
{
    const CStrPP callStack = CallStackText();
    if (ICoreTracer* tracer = Tracer())
        tracer->EvaluationError(message);
    if (!m_silentMode)
        Show(Caption(kEvaluationErrorCaption), Filtered(message), callStack);
    return i_ddhrStandard;
}

i_enumHandlerResult CErrorHandler::RuntimeError(std::int32_t number, const CStrPP& source, const CStrPP& description)
{
    const CStrPP callStack = CallStackText();
    CStrPP prompt = "Runtime Error ";
    // The number is converted to unsigned before it is written, so -1 becomes 4294967295. The
    // tracer gets the raw description, while the user sees it filtered.
    prompt << static_cast<unsigned int>(number) << " in " << source << ":\n" << Filtered(description);
    if (ICoreTracer* tracer = Tracer())
        tracer->RuntimeError(number, source, description);
    Show(Caption(kRuntimeErrorCaption), prompt, callStack);
    return i_ddhrStandard;
}

ICoreTracer* CErrorHandler::Tracer() const
{
    // Null without a context; every caller checks for that before use.
    return m_context ? m_context->getTracer() : nullptr;
}

ICoreGUI* CErrorHandler::GUI() const
{
    return m_context ? m_context->getGUI() : nullptr;
}

CStrPP CErrorHandler::CallStackText() const
{
    ICoreTracer* tracer = Tracer();
    // Without a tracer, or with an empty stack, the help text is empty and carries no heading.
    const CStrPP stack = tracer ? tracer->StackInformation() : CStrPP();
    return stack.Length() > 0 ? kCallStackHeading + stack : CStrPP();
}

CStrPP CErrorHandler::Language() const
{
    // Filtering uses this language, which is empty once the context is gone.
    return m_context ? m_context->getLanguage() : CStrPP();
}

CStrPP CErrorHandler::Filtered(const CStrPP& text) const
{
    return FilterLanguageText(text, Language());
}

CStrPP CErrorHandler::Caption(std::uint32_t id) const
{
    // The id is one of the k...Caption constants. The loaded text is filtered like every prompt.
    return Filtered(LoadStdString(id));
}

void CErrorHandler::Show(const CStrPP& caption, const CStrPP& prompt, const CStrPP& callStack) const
{
    // Without a GUI the message is dropped, while the report still answers its result.
    if (ICoreGUI* gui = GUI())
        gui->ShowUserMessage(i_ddmICritical, caption, prompt, nullptr, callStack, -1);
}

std::unique_ptr<CErrorHandler> NewErrorHandler()
{
    // A new handler has no context and silent mode off, so it traces and shows nothing until
    // Initialize.
    return std::make_unique<CErrorHandler>();
}
