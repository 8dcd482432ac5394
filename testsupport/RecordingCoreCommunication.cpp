/*
 * Test double for the communication adaptor: each method records its name and arguments, keeps any
 * object pointers it receives in the record, and draws its answer from the recorder's script with
 * a fixed or remembered fallback. The address description and the mode are state shared between
 * the setters and getters.
 */
#include "testsupport/RecordingCoreCommunication.h"

void CRecordingCoreCommunication::Initialize(ILibraryContext* core)
{
    Record("Initialize", {ObjectArg(core)}, {core});
}

bool CRecordingCoreCommunication::QueryDisconnect()
{
    Record("QueryDisconnect", {});
    return NextBool("QueryDisconnect", true);
}

void CRecordingCoreCommunication::Disconnect()
{
    Record("Disconnect", {});
}

CDDNamedVariantSet* CRecordingCoreCommunication::GetAddressDescription()
{
    Record("GetAddressDescription", {});
    // Returns the object's own set, so changes the caller makes through the pointer last until the
    // next SetAddressDescription.
    return &m_addressDescription;
}

void CRecordingCoreCommunication::SetAddressDescription(const CDDNamedVariantSet& description)
{
    Record("SetAddressDescription", {NamedValuesArg(description)});
    m_addressDescription = description;
}

bool CRecordingCoreCommunication::ExecuteTransaction(i_enumDDAccessType access, CDDTransactionDef* transaction)
{
    Record("ExecuteTransaction", {NumberArg(access), ObjectArg(transaction)}, {transaction});
    return NextBool("ExecuteTransaction", true);
}

bool CRecordingCoreCommunication::AsyncExecuteTransaction(i_enumDDAccessType access, CDDTransactionDef* transaction)
{
    Record("AsyncExecuteTransaction", {NumberArg(access), ObjectArg(transaction)}, {transaction});
    return NextBool("AsyncExecuteTransaction", true);
}

bool CRecordingCoreCommunication::EstablishConnection()
{
    Record("EstablishConnection", {});
    return NextBool("EstablishConnection", true);
}

bool CRecordingCoreCommunication::DisestablishConnection()
{
    Record("DisestablishConnection", {});
    return NextBool("DisestablishConnection", true);
}

bool CRecordingCoreCommunication::IsOnline()
{
    Record("IsOnline", {});
    return NextBool("IsOnline", false);
}

void CRecordingCoreCommunication::SetCommunicationMode(i_enumCommunicationMode mode)
{
    Record("SetCommunicationMode", {NumberArg(mode)});
    m_mode = mode;
}

i_enumCommunicationMode CRecordingCoreCommunication::GetCommunicationMode()
{
    Record("GetCommunicationMode", {});
    // The remembered mode is the fallback, passed as a number and cast back, so a scripted integer
    // comes back as the enum value it equals.
    return static_cast<i_enumCommunicationMode>(NextInt("GetCommunicationMode", m_mode));
}

std::string NamedValuesArg(const CDDNamedVariantSet& values)
{
    std::string text = "{";
    for (auto entry = values.getcBegin(); entry != values.getcEnd(); ++entry) {
        // A separator is added only once something follows the opening brace, so no separator
        // precedes the first entry and an empty set gives "{}".
        if (text.size() > 1)
            text += ", ";
        // The qualified call uses CDDCommonVariant's own ToString, not any override in the entry's
        // own type.
        text += TextArg(entry->first) + "=" + TextArg(entry->second.CDDCommonVariant::ToString(1));
    }
    return text + "}";
}
