#pragma once
// CLogbookReader: the device logbook as the logbook page takes it from a
// context, through the reserved names of the device description (Logbook.h).
// Every description object is looked up in the online store; a method is
// run with the object of "Page_logbook", read afresh for each run, and its
// result is not looked at. Values are the online store's as the last method
// run left it; only a message text is read through the processing model.
// Every failure (a name the description lacks, an object that is no
// variable, a value that is no integer or lies outside 16 bits, a failing
// call) raises an automation error (plat::EAutomationError).
#include "core/com/ContextInterfaces.h"
#include "platform/com/ComPtr.h"

#include <functional>
#include <string>

class CLogbookReader {
public:
    // One entry, filled part by part in this order.
    struct SEntry {
        std::u16string time;
        // "ON" or "OFF".
        std::u16string state;
        // The message number's own text, and the number.
        std::u16string messageId;
        SHORT message = 0;
        std::u16string messageText;
    };
    enum class EPart { Time, State, MessageId, MessageText };

    explicit CLogbookReader(IDDContext* context) : m_context(context) { }

    // Runs the method of that name.
    void RunMethod(const char* method);
    // "reset_actual_pr_number": the logbook is read again from its start.
    void Restart() { RunMethod("reset_actual_pr_number"); }
    SHORT EntryCount();
    std::u16string TurnNumber();
    // Runs "method_logbook_single", which leaves the next entry in the store.
    void MoveToNextEntry() { RunMethod("method_logbook_single"); }
    // Takes the parts of the entry the last MoveToNextEntry left; `taken`
    // hears each part as soon as it is in `entry`.
    void TakeEntry(SEntry& entry, const std::function<void(EPart)>& taken = {});
    // MoveToNextEntry, then TakeEntry.
    void ReadNextEntry(SEntry& entry)
    {
        MoveToNextEntry();
        TakeEntry(entry);
    }

private:
    plat::CComPtr<IDDStatus> OnlineStatus();
    plat::CComPtr<ICDDDefinition> Definition(const std::string& name);
    plat::CComPtr<ICDDObject> PageObject();
    plat::CComPtr<ICDDCommonVariant> Value(const std::string& name);
    // The value's Int as a 16-bit integer.
    SHORT Integer(const std::string& name);
    static SHORT Integer16(ICDDCommonVariant* value);

    IDDContext* m_context;
};
