/*
 * Maps class signatures to creator functions through one process-wide table behind a shared mutex.
 * Table builds the map from TopObjectClasses on its first call. Create and Signatures read it
 * under a shared lock, and Exchange changes one entry under an exclusive lock. A CRegistration
 * uses Exchange at construction to install its creator and keep the one it replaced (null for
 * none), and again at destruction to put that one back. IsTopObjectSignature checks only the fixed
 * signature array, never the table, so a registration cannot widen the set of signatures that may
 * be registered.
 */
#include "core/model/DDObjectFactory.h"

#include "core/model/DDArray.h"
#include "core/model/DDBlock.h"
#include "core/model/DDCollection.h"
#include "core/model/DDCommand.h"
#include "core/model/DDConnection.h"
#include "core/model/DDDomain.h"
#include "core/model/DDEditDisplay.h"
#include "core/model/DDItemArray.h"
#include "core/model/DDMenu.h"
#include "core/model/DDMethod.h"
#include "core/model/DDObject.h"
#include "core/model/DDProgram.h"
#include "core/model/DDRecord.h"
#include "core/model/DDRefresh.h"
#include "core/model/DDResponseCodes.h"
#include "core/model/DDTransactionDef.h"
#include "core/model/DDUnit.h"
#include "core/model/DDVariable.h"
#include "core/model/DDVariableList.h"
#include "core/model/DDWriteAsOne.h"
#include "core/values/CommonException.h"
#include "platform/base/HResult.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <mutex>
#include <shared_mutex>

namespace {

using Creator = CDDObjectFactory::Creator;

// The signatures of the nineteen top-object classes, in the order of their
// values.
constexpr enumSignatureClassType kTopObjectSignatures[] = {
    enumDDArraySign, enumDDCollectionSign, enumDDConnectionSign, enumDDCommandSign, enumDDBlockSign,
    enumDDVariableSign, enumDDMenuSign, enumDDTransactionDefSign, enumDDDomainSign, enumDDEditDisplaySign,
    enumDDItemArraySign, enumDDUnitSign, enumDDMethodSign, enumDDProgramSign, enumDDRecordSign, enumDDRefreshSign,
    enumDDWriteAsOneSign, enumDDResponseCodesSign, enumDDVariableListSign};
// Checked at compile time, so adding or dropping a signature without changing the count stops the
// build.
static_assert(std::size(kTopObjectSignatures) == 19);

// The top-object classes the factory creates, one line each of the form
// {CDDUnit::ClassType, &MakeDDObject<CDDUnit>}, with the class's header
// included above.
std::map<std::int32_t, Creator> TopObjectClasses()
{
    // Builds a fresh map on every call; Table calls it only once, when its static is initialised.
    // std::map keeps the ClassType keys ascending, and that is the order Signatures reports.
    return {
        {CDDArray::ClassType, &MakeDDObject<CDDArray>},
        {CDDBlock::ClassType, &MakeDDObject<CDDBlock>},
        {CDDCollection::ClassType, &MakeDDObject<CDDCollection>},
        {CDDCommand::ClassType, &MakeDDObject<CDDCommand>},
        {CDDConnection::ClassType, &MakeDDObject<CDDConnection>},
        {CDDDomain::ClassType, &MakeDDObject<CDDDomain>},
        {CDDEditDisplay::ClassType, &MakeDDObject<CDDEditDisplay>},
        {CDDItemArray::ClassType, &MakeDDObject<CDDItemArray>},
        {CDDMenu::ClassType, &MakeDDObject<CDDMenu>},
        {CDDMethod::ClassType, &MakeDDObject<CDDMethod>},
        {CDDProgram::ClassType, &MakeDDObject<CDDProgram>},
        {CDDRecord::ClassType, &MakeDDObject<CDDRecord>},
        {CDDRefresh::ClassType, &MakeDDObject<CDDRefresh>},
        {CDDResponseCodes::ClassType, &MakeDDObject<CDDResponseCodes>},
        {CDDTransactionDef::ClassType, &MakeDDObject<CDDTransactionDef>},
        {CDDUnit::ClassType, &MakeDDObject<CDDUnit>},
        {CDDVariable::ClassType, &MakeDDObject<CDDVariable>},
        {CDDVariableList::ClassType, &MakeDDObject<CDDVariableList>},
        {CDDWriteAsOne::ClassType, &MakeDDObject<CDDWriteAsOne>},
    };
}

// The mutex guards classes: lookups share it, and Exchange holds it alone.
struct CClassTable {
    std::shared_mutex mutex;
    std::map<std::int32_t, Creator> classes = TopObjectClasses();
};

CClassTable& Table()
{
    // A function-local static is initialised once and thread-safely on first use, so a
    // CRegistration in another translation unit finds the table built, whatever the order of
    // static initialisation.
    static CClassTable table;
    return table;
}

// Returns the creator the signature had, or null, and installs the new one; a null creator erases
// the entry. Example: the table holds B and a registration passes A, so Exchange returns B; at its
// end the registration passes B, which puts B back. Had there been no entry, it would pass null,
// which erases A.
Creator Exchange(enumSignatureClassType signature, Creator creator)
{
    CClassTable& table = Table();
    const std::unique_lock lock(table.mutex);
    const auto found = table.classes.find(signature);
    // Taken before the write, because the assignment below overwrites the entry that found points
    // at.
    const Creator previous = found == table.classes.end() ? nullptr : found->second;
    if (creator)
        table.classes[signature] = creator;
    else
        table.classes.erase(signature);
    return previous;
}

} // namespace

// The creator is copied under the shared lock and called after the lock is released, so building
// the object never runs while the table is locked.
std::unique_ptr<CDDObject> CDDObjectFactory::Create(std::int32_t signature)
{
    Creator creator = nullptr;
    {
        CClassTable& table = Table();
        const std::shared_lock lock(table.mutex);
        const auto found = table.classes.find(signature);
        if (found != table.classes.end())
            creator = found->second;
    }
    // An unknown signature, or one whose entry was erased, gives null; CDDObjectPtr::Read turns
    // that into an exception.
    return creator ? creator() : nullptr;
}

// Linear search over the fixed nineteen signatures; registrations do not affect the answer.
bool CDDObjectFactory::IsTopObjectSignature(std::int32_t signature)
{
    return std::find(std::begin(kTopObjectSignatures), std::end(kTopObjectSignatures), signature)
        != std::end(kTopObjectSignatures);
}

// A snapshot taken under the shared lock; later registrations do not change the returned vector.
std::vector<enumSignatureClassType> CDDObjectFactory::Signatures()
{
    CClassTable& table = Table();
    const std::shared_lock lock(table.mutex);
    std::vector<enumSignatureClassType> signatures;
    for (const auto& entry : table.classes)
        signatures.push_back(static_cast<enumSignatureClassType>(entry.first));
    return signatures;
}

CDDObjectFactory::CRegistration::CRegistration(enumSignatureClassType signature, Creator creator)
    : m_signature(signature)
{
    // Checked before Exchange, so a throwing constructor leaves the table untouched, and no
    // destructor runs to restore anything.
    if (!IsTopObjectSignature(signature) || !creator)
        throw ECommonException(static_cast<std::uint32_t>(E_INVALIDARG), "CDDObjectFactory::CRegistration",
                               "Only a top object class can be registered.");
    m_previous = Exchange(signature, creator);
}

CDDObjectFactory::CRegistration::~CRegistration()
{
    // Puts back what the signature held before this registration. Registrations for the same
    // signature must end in reverse order: if the earlier one ends first, the later one restores
    // the earlier one's creator.
    Exchange(m_signature, m_previous);
}
