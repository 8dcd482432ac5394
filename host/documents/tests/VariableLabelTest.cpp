// The label of a variable with the block of the command that reads it, over
// the sample device. The context and its processing model are small faces
// of our own that ask the sample device's processing model for the read
// command (or answer a command a case builds), the rest of their members
// left unimplemented.
#include "host/documents/FDT12Utils.h"

#include "core/automation/tests/AutomationTestSupport.h"
#include "core/com/ObjectShells.h"
#include "devices/demo/testsupport/SampleDeviceFixture.h"
#include "host/documents/HostThreadValues.h"
#include "platform/base/CodePage.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace {

// Stands in for the processing model that FDT12Utils_GetVariableLabelWithBlock reaches through the
// context. It forwards to the sample device's CProcessingModel unless Substitute has stored a
// transaction, and wraps the result through the shared registry.
class CReadCommandModel final
    : public plat::CDispatchObject<CReadCommandModel, plat::CPlainRefCount, dtm::CInterfaceShell<IDDProcessingModel>> {
public:
    CReadCommandModel(CProcessingModel& model, CObjectRegistry& wrappers) : m_model(model), m_wrappers(wrappers) { }

    static const plat::CDispatchTable& DispatchTable()
    {
        return joinery::DispatchTableOf<CReadCommandModel, IDDProcessingModel>();
    }

    // Answered instead of the sample device's read command.
    void Substitute(std::optional<CDDTransactionDef> transaction) { m_substitute = std::move(transaction); }

    HRESULT FindReadCommand(i_enumDDAccessType access, ICDDDefinition* definition, ICDDTransactionDef* previous,
                            ICDDTransactionDef** result) override
    {
        const CDDDefinition* wanted = Unwrap(definition);
        // Only a first search is served: a non-null previous transaction, a definition Unwrap
        // cannot resolve, or a null out-pointer each fail with E_FAIL.
        if (!wanted || previous || !result)
            return E_FAIL;
        // The substitute is copied on every call, so one stored transaction can answer any number
        // of lookups.
        std::unique_ptr<CDDTransactionDef> found = m_substitute ? std::make_unique<CDDTransactionDef>(*m_substitute)
                                                                : m_model.FindReadCommand(access, *wanted, nullptr);
        // Released so the unique_ptr does not delete the object handed to the wrapper.
        CDDTransactionDef* fresh = found.release();
        *result = WrapCDDTransactionDef(fresh, &m_wrappers, fresh);
        return S_OK;
    }

private:
    CProcessingModel& m_model;
    CObjectRegistry& m_wrappers;
    std::optional<CDDTransactionDef> m_substitute;
};

class CModelContext final
    : public plat::CDispatchObject<CModelContext, plat::CPlainRefCount, dtm::CInterfaceShell<IDDContext>> {
public:
    explicit CModelContext(IDDProcessingModel* model) : m_model(model) { }

    static const plat::CDispatchTable& DispatchTable() { return joinery::DispatchTableOf<CModelContext, IDDContext>(); }

    HRESULT get_ProcessingModel(IDDProcessingModel** result) override
    {
        if (!result)
            return E_FAIL;
        *result = plat::CComPtr<IDDProcessingModel>(m_model).Detach();
        return S_OK;
    }

private:
    plat::CComPtr<IDDProcessingModel> m_model;
};

class VariableLabelTest : public CSampleDeviceFixture<CActionlessModel> {
protected:
    VariableLabelTest() : CSampleDeviceFixture(DEMO_DEVICE_FOLDER) { }

    std::u16string Label(const char* name, const std::function<void(CDDVariable&)>& change = {})
    {
        // GetDefinition's result is dereferenced unchecked, so the name must exist in the sample
        // device.
        std::unique_ptr<CDDObject> object = m_offline.ReadObject(*m_offline.GetDefinition(name));
        auto* variable = dynamic_cast<CDDVariable*>(object.get());
        // Anything that is not a variable yields this marker text and is deleted with object on
        // return.
        if (!variable)
            return u"(no variable)";
        if (change)
            change(*variable);
        // Ownership leaves the unique_ptr here so the object is not deleted when object goes out
        // of scope, since the wrapper below is given the raw pointer.
        object.release();
        const plat::CComPtr<ICDDVariable> wrapped = WrapFresh<ICDDVariable>(m_wrappers, variable);
        return FDT12Utils_GetVariableLabelWithBlock(m_context.Get(), wrapped.Get());
    }

    // A block that keeps its label is a FOUNDATION Fieldbus one; a PROFIBUS
    // block is only its number and type.
    static CDDTransactionDef BlockRead(enumDDBlockType type, const char* label)
    {
        CDDBlock block(CDDDefinition(900, "SOME_BLOCK", ddoKBlockDef), ddbKFF);
        block.putType(type);
        // Number 1 is what the label shows after the block type, e.g. "Transducer Block 1".
        block.putNumber(1);
        block.putLabel(label);
        CDDCommand command;
        command.putBlock(block);
        return CDDTransactionDef(command, 0);
    }

    // Declared before m_readCommands and m_context because members are built in declaration order
    // and each of these is passed to the next one's constructor.
    CObjectRegistry m_wrappers;
    plat::CComPtr<CReadCommandModel> m_readCommands{plat::CreateComObject<CReadCommandModel>(m_model, m_wrappers)};
    plat::CComPtr<CModelContext> m_context{
        plat::CreateComObject<CModelContext>(static_cast<IDDProcessingModel*>(m_readCommands.Get()))};
};

TEST_F(VariableLabelTest, TheSampleDevicesCommandsAreAddressedBySlot)
{
    EXPECT_EQ(plat::Utf16ToUtf8(Label("PRIMARY_VALUE")), "Pressure") << "read by slot and index";
    EXPECT_EQ(plat::Utf16ToUtf8(Label("PRIMARY_VALUE_MAX")), "Highest pressure") << "read by a slot that a variable gives";
    EXPECT_EQ(plat::Utf16ToUtf8(Label("TRANSDUCER_SLOT")), "Transducer slot") << "never read from the device";
    // Put back to en afterwards so the remaining labels, and anything run later, see English.
    modStdResources_SetLanguageID(u"de");
    EXPECT_EQ(plat::Utf16ToUtf8(Label("PRIMARY_VALUE")), "Druck") << "in the host language";
    modStdResources_SetLanguageID(u"en");
}

TEST_F(VariableLabelTest, ABlockAddressedReadCommandNamesItsBlock)
{
    // The label carries an English text and a German one after "|de|"; the host language picks
    // which appears before the block part.
    const auto lowerRange = [](CDDVariable& v) { v.putLabel("Lower range value|de|Messanfang"); };
    struct SCase {
        const char* label;
        std::optional<CDDTransactionDef> command;
        const char* language;
        std::string expected;
    };
    // Each expected text is the variable's label, then the block type and number in parentheses,
    // then " - " and the block label when it has one. A block of undefined type writes no opening
    // parenthesis or type.
    const SCase cases[] = {
        {"transducer block", BlockRead(ddbTTransducer, "Pressure|de|Druck"), "en",
         "Lower range value(Transducer Block 1 - Pressure)"},
        {"in the host language", BlockRead(ddbTTransducer, "Pressure|de|Druck"), "de",
         "Messanfang(Transducer Block 1 - Druck)"},
        {"physical block without a label", BlockRead(ddbTPhysical, ""), "en", "Lower range value(Physical Block 1)"},
        {"function block", BlockRead(ddbTFunction, "AI"), "en", "Lower range value(Function Block 1 - AI)"},
        {"a block of no known type opens nothing", BlockRead(ddbTUndefined, "Odd"), "en", "Lower range value - Odd)"},
    };
    for (const SCase& c : cases) {
        m_readCommands->Substitute(c.command);
        // Only the first two characters of the language code are taken as the host language ID.
        modStdResources_SetLanguageID(std::u16string(c.language, c.language + 2));
        EXPECT_EQ(plat::Utf16ToUtf8(Label("CAL_POINT_LO", lowerRange)), c.expected) << c.label;
    }
    modStdResources_SetLanguageID(u"en");
    // Clearing the substitute makes FindReadCommand ask the sample device again, whose command for
    // EVENT_TEXT names a physical block without a label.
    m_readCommands->Substitute(std::nullopt);
    EXPECT_EQ(plat::Utf16ToUtf8(Label("EVENT_TEXT")), "Event text(Physical Block 1)") << "the sample device's block command";
}

} // namespace
