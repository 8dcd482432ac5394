/*
 * Keeps the core's numbered texts in one constant array and finds a text by its id. A compile-time
 * check holds the array strictly ascending by id, so Find can binary-search it with
 * std::lower_bound and then confirm the id it lands on. Find returns the stored bytes as they are,
 * with all language segments, separators and LF breaks; choosing a language and converting line
 * ends is left to the callers. Some texts carry placeholders. The "%{s}", "%{s1}" and "%{s2}"
 * forms are DDPrintF key selectors, so 1008 can name s2 before s1 and still get each value by key,
 * while "{EXPECTED}", "%TITLE%" and "%USER%" are not in that form.
 */
#include "core/text/MessageTable.h"

#include <algorithm>
#include <iterator>

namespace {

// The numbered texts of the core, ids ascending. Each is the English text,
// then "|<language>|<text>" for every further language. The bytes are
// Windows-1252; "\n" is a line break stored in the text.
constexpr SMessageEntry kEntries[] = {
    {100, "Devlore"},
    {101, "TraceConnector-Class"},
    {103, "AsyncCallBack-Class"},
    {104, "ComGUI-Class"},
    {105, "CommSimConnector-Class"},
    {900, "Process Aborted|de|Process Aborted|fr|Process Aborted|it|Process Aborted|es|Process Aborted"},
    {1001, "DD Syntax Error: Wrong context!"},
    {1002, "DD Syntax Error: Variable \"%{s}\" has the wrong type!"},
    {1003, "DD Syntax Error: Variable \"%{s}\" is not of class device!"},
    {1004, "DD Syntax Error: Comm status \"%{s}\" not found!"},
    {1005, "DD Syntax Error: Device status \"%{s}\" not found!"},
    {1006, "DD Syntax Error: Command \"%{s}\" not found!"},
    {1007, "DD Syntax Error: Response code \"%{s1}\" for command \"%{s2}\" not found!"},
    {1008, "DD Syntax Error: Status \"%{s2}\" in status variable \"%{s1}\" not found!"},
    {1009, "DD Syntax Error: Response code \"%{s2}\" in status variable \"%{s1}\" not found!"},
    {1010, "DD Syntax Error: Masked command request byte not completed!"},
    {1011, "DD Syntax Error: Variable \"%{s}\" has an unsupported type!"},
    {1012, "DD Syntax Error: Variable \"%{s}\" not enough bytes received!"},
    {1013, "DD Syntax Error: Method \"%{s}\" not in list!"},
    {1014, "DD Syntax Error: Message string \"%{s}\" has a wrong format!"},
    {1015, "DD Syntax Error: Invalid VARID %{s}!"},
    {1051, "Cannot establish a connection|de|Cannot establish a connection"},
    {1100, "Communication error"
        "|de|Communication error"
        "|fr|Communication error"
        "|it|Communication error"
        "|es|Communication error"},
    {1101, "Buffer overflow|fr|Buffer overflow|de|Buffer overflow|kt|Buffer overflow"},
    {1103, "Longitudinal parity error|fr|Longitudinal parity error|de|Longitudinal parity error"},
    {1104, "Framing error|fr|Framing error|de|Framing error|kt|Framing error"},
    {1105, "Overrun error|fr|Overrun error|de|Overrun error|kt|Overrun error"},
    {1106, "Vertical parity error|fr|Vertical parity error|de|Vertical parity error"},
    {1107, "Message Time-out|fr|Message Time-out|de|Message Time-out|kt|Message Time-out"},
    {1108, "Failed to load persistent data|de|Failed to load persistent data"},
    {1154, "Hardware Device Status"
        "|fr|Hardware Device Status"
        "|de|Hardware Device Status"
        "|kt|Hardware Device Status"},
    {1155, "Process applied to the primary variable is outside the operating limits of the field "
        "device"
        "|fr|Process applied to the primary variable is outside the operating limits of the "
        "field device"
        "|de|Process applied to the primary variable is outside the operating limits of the "
        "field device"
        "|kt|Process applied to the primary variable is outside the operating limits of the "
        "field device"},
    {1156, "Process applied to the non-primary variable is outside the operating limits of the "
        "field device"
        "|fr|Process applied to the non-primary variable is outside the operating limits of the "
        "field device"
        "|de|Process applied to the non-primary variable is outside the operating limits of the "
        "field device"
        "|kt|Process applied to the non-primary variable is outside the operating limits of the "
        "field device"},
    {1157, "Analog output 1 and its digital representation are outside the operating range limits, "
        "and not responding to input"
        "|fr|Analog output 1 and its digital representation are outside the operating range "
        "limits, and not responding to input"
        "|de|Analog output 1 and its digital representation are outside the operating range "
        "limits, and not responding to input"
        "|kt|Analog output 1 and its digital representation are outside the operating range "
        "limits, and not responding to input"},
    {1158, "Analog output 1 and its digital representation are in fixed mode, and not responsive to "
        "input changes"
        "|fr|Analog output 1 and its digital representation are in fixed mode, and not "
        "responsive to input changes"
        "|de|Analog output 1 and its digital representation are in fixed mode, and not "
        "responsive to input changes"
        "|kt|Analog output 1 and its digital representation are in fixed mode, and not "
        "responsive to input changes"},
    {1159, "Field device has more status available"
        "|fr|Field device has more status available"
        "|de|Field device has more status available"
        "|kt|Field device has more status available"},
    {1160, "A reset or self test of the field device has occurred, or power has been removed and "
        "reapplied"
        "|fr|A reset or self test of the field device has occurred, or power has been removed "
        "and reapplied"
        "|de|A reset or self test of the field device has occurred, or power has been removed "
        "and reapplied"
        "|kt|A reset or self test of the field device has occurred, or power has been removed "
        "and reapplied"},
    {1161, "A modification has been made to the configuration of the field device"
        "|fr|A modification has been made to the configuration of the field device"
        "|de|A modification has been made to the configuration of the field device"},
    {1162, "Field device has malfunctioned due to a hardware error or failure"
        "|fr|Field device has malfunctioned due to a hardware error or failure"
        "|de|Field device has malfunctioned due to a hardware error or failure"
        "|kt|Field device has malfunctioned due to a hardware error or failure"},
    {1198, "cyclic evaluation of command"},
    {1199, "cyclic evaluation of variable"},
    {1200, "Object Error"},
    {1201, "impossible to read variable from device"},
    {1202, "impossibe to communicate with device"},
    {1203, "variable is not valid"},
    {1204, "impossible to write variable to device"},
    {1205, "variable cannot be written"},
    {1206, "variable is not valid"},
    {1207, "unknown menu item"},
    {1208, "display item must be variable"},
    {1209, "edit item must be variable or write-as-one relation"},
    {1210, "only edit items can be edited in Edit Displays"},
    {1211, "highlighted variables must be all checked"},
    {1212, "method is not valid"},
    {1213, "variable cannot be currently edited"},
    {1300, "value changed by user|de|value changed by user"},
    {1301, "has to be edited|de|has to be edited"},
    {1302, "dynamic value|de|dynamic value"},
    {1303, "value is read only|de|value is read only"},
    {1304, "click the icon or press <F1>"
        "|de|Klicken Sie das Icon oder dr\xFC" "cken Sie F1, um mehr Hilfe zu erhalten."},
    {1305, "initial value|de|initial value"},
    {1350, "specific error|de|specific error"},
    {1351, "data type error|de|data type error"},
    {1352, "syntax error|de|syntax error"},
    {1353, "range check failed|de|range check failed"},
    {1354, "to many chanracters|de|to many chanracters"},
    {1355, "string contains a non legal character|de|string contains a non legal character"},
    {1356, "Action|de|Action"},
    {1357, "Parameter|de|Parameter"},
    {1358, "Value|de|Value"},
    {1359, "Status"},
    {1360, "normal"},
    {1361, "Description|de|Description"},
    {1362, "OK"},
    {1363, "Cancel Method|de|Abbruch Methode"},
    {1364, "Error|de|Error"},
    {1365, "Help|de|Help"},
    {1400, "Command Error|de|Command Error"},
    {1401, "Response Code|de|Response Code"},
    {1402, "unknown error!|de|unknown error!"},
    {1500, "Communication|de|Kommunikation"},
    {1501, "Offline Parameters|de|Offline Parameters"},
    {1502, "Online Parameterize|de|Online Parameterize"},
    {1503, "Observe|de|Observe"},
    {1504, "Status Information|de|Zustandsinformation"},
    {1505, "Simulation|de|Simulation"},
    {1506, "Compare|de|Compare"},
    {1507, "Hot key|fr|Hot key|de|Hot key|kt|Hot key"},
    {1508, "Device setup|fr|Device setup|de|Device setup|kt|Device setup"},
    {1509, "Diag/Service|fr|Diag/Service|de|Diag/Service|kt|Diag/Service"},
    {1510, "Test device|fr|Test device|de|Test device|kt|Test device"},
    {1511, "Calibration|fr|Calibration|de|Calibration|kt|Calibration"},
    {1512, "Process Variables|de|Process Variables"},
    {1513, "Process Trend|de|Trenddarstellung"},
    {1514, "Simulation"},
    {1515, "Status"},
    {1516, "Reset|de|Reset"},
    {1517, "Lock/Unlock"},
    {1601, "Refresh Time (dynamic)|de|Aktualisierungsintervall (dynamisch)"},
    {1602, "timer interval for refresh of dynamic variables"
        "|de|Zeitintervall f\xFCr die Aktualisierung dynamischer Variablen"},
    {1603, "Load from Device|de|Laden vom Ger\xE4t"},
    {1604, "load the complete data set from the device|de|Laden des gesamten Datensatzes vom Ger\xE4t"},
    {1605, "Save to Device|de|Speichern im Ger\xE4t"},
    {1606, "save the complete data set to the device|de|Speichern des gesamten Datensatzes im Ger\xE4t"},
    {1607, "Write Changes to Device|de|Schreiben der \xC4nderungen"},
    {1608, "write all changes to the device|de|Schreiben aller ge\xE4nderten Daten in das Ger\xE4t"},
    {1609, "Print Data|de|Print Data"},
    {1610, "print data associated with the current dialog|de|print data associated with the current dialog"},
    {1611, "Set Devault Values|de|Set Devault Values"},
    {1612, "set all persistent variables to the default value"
        "|de|set all persistent variables to the default value"},
    {1613, "Help|de|Help"},
    {1614, "Open the DTM Manual|de|Open the DTM Manual"},
    {1615, "Refresh Time (static)|de|Aktualisierungsintervall (static)"},
    {1616, "timer interval for refresh of static variables"
        "|de|Zeitintervall f\xFCr die Aktualisierung statischer Variablen"},
    {1617, "Bus Address|de|Bus-Adresse"},
    {1618, "defines the communication address for the device|de|entspricht der Bus-Addresse des Ger\xE4ts"},
    {1700, "Data Response Codes|fr|Data Response Codes|de|Data Response Codes|kt|Data Response Codes"},
    {1701, "(undefined)"},
    {1702, "Invalid selection|fr|Invalid selection|de|Invalid selection|kt|Invalid selection"},
    {1703, "Value was too high|fr|Value was too high|de|Value was too high|kt|Value was too high"},
    {1704, "Value was too low|fr|Value was too low|de|Value was too low|kt|Value was too low"},
    {1705, "Too few data bytes received"
        "|fr|Too few data bytes received"
        "|de|Too few data bytes received"
        "|kt|Too few data bytes received"},
    {1706, "Field device specific error"
        "|fr|Field device specific error"
        "|de|Field device specific error"
        "|kt|Field device specific error"},
    {1707, "In write protect mode"
        "|fr|In write protect mode"
        "|de|In write protect mode"
        "|kt|In write protect mode"},
    {1716, "Access restricted|fr|Access restricted|de|Access restricted|kt|Access restricted"},
    {1732, "Device is busy|de|Device is busy"},
    {1764, "Command not implemented|de|Command not implemented"},
    {1800, "Progress|fr|Progr\xE8s|de|Vortschritt"},
    {1801, "Action|fr|Action|de|Aktion"},
    {1802, "Step|fr|\xC9tape|de|Schritt"},
    {1803, "Offline Parameters|de|Offline Parameters"},
    {1804, "Process variables|fr|Process variables|de|Process variables|kt|Process variables"},
    {1805, "Transmitter Status"},
    {1806, "Status|fr|Status|de|Status|kt|Status"},
    {1807, "Online Mode|de|Online Modus"},
    {1808, "Offline"},
    {1809, "Online"},
    {1810, "Online Synchronous|de|Online Synchronous"},
    {1811, "No Connection"},
    {1812, "Not Connected"},
    {1813, "No Device"},
    {1814, "Wrong Device"},
    {1815, "Connecting..."},
    {1816, "Check Connection..."},
    {1817, "Prepare to Disconnect ..."},
    {1818, "Disconnecting..."},
    {1819, "Connected"},
    {2000, "This Dialog can only be used, if a connection to the device is established!"
        "|de|This Dialog can only be used, if a connection to the device is established!"},
    {2001, "The DTM is currently busy and cannot close the user interface. Please try later."
        "|de|The DTM is currently busy and cannot close the user interface. Please try later."},
    {4000, "Undefined"},
    {4001, "Upload Menu"},
    {4002, "Download Menu"},
    {4003, "Online Parameterize|de|Online Parameterize"},
    {4004, "Online Compare|de|Online Compare"},
    {4005, "Offline Parameterize|de|Offline Parameterize"},
    {4006, "Offline Compare|de|Offline Compare"},
    {4007, "Observe|de|Observe"},
    {4008, "Management|de|Management"},
    {4009, "Force|de|Force"},
    {4010, "Diagnosis|de|Diagnosis"},
    {4011, "Configuration|de|Configuration"},
    {4012, "Audit Trail|de|Audit Trail"},
    {4013, "Asset Management|de|Asset Management"},
    {4014, "Adjust Set Value|de|Adjust Set Value"},
    {4015, "Configuration|de|Konfiguration"},
    {4021, "About|de|\xDC" "ber"},
    {4022, "Trend|de|Trend"},
    {4023, "Reset|de|Zur\xFC" "cksetzen"},
    {4024, "Alarm Status"},
    {4025, "Device Status|de|Ger\xE4te Status"},
    {4026, "Lock/Unlock|de|Sperren/Freigeben"},
    {5001, "Synchronization in progress"},
    {5002, "Synchronization"},
    {5003, "Wrong Device"},
    {5004, "No Device"},
    {5005, "Communicating..."},
    {5006, "About|de|\xDC" "ber"},
    {5007, "Version"},
    {5008, "CopyRights"},
    {5009, "Generated|de|Generatet"},
    {5010, "Read From Device|de|Lesen vom Ger\xE4t"},
    {5011, "Write To Device|de|Schreiben zum Ger\xE4t"},
    {5012, "Wrong Connect Response"},
    {5013, "Wrong DisConnect Response"},
    {5014, "Wrong Transaction Response"},
    {5015, "Download was aborted.|de|Download wurde nicht durchgef\xFChrt."},
    {11001, "Syntax error|de|Syntax error|fr|Syntax error|it|Syntax error|es|Syntax error"},
    {11002, "Syntax error in DDL declaration"
        "|de|Syntax error in DDL declaration"
        "|fr|Syntax error in DDL declaration"
        "|it|Syntax error in DDL declaration"
        "|es|Syntax error in DDL declaration"},
    {11003, "Critical Error|de|Critical Error|fr|Critical Error|it|Critical Error|es|Critical Error"},
    {11004, "Critical syntax error in DDL declaration. Aborting current action!"},
    {11005, "Message|de|Message|fr|Message|it|Message|es|Message"},
    {11006, "Input Message|de|Input Message|fr|Input Message|it|Input Message|es|Input Message"},
    {11007, "DD - Evaluation Error|de|DD - Evaluierungsfehler"},
    {11008, "Runtime Erro|de|Laufzeitfehler"},
    {11009, "DD-Object Error|de|DD-Objektfehler"},
    {11010, "Response Code Error|de|Kommunikationsfehler"},
    {11011, "Response Code Warning|de|Warnung"},
    {11012, "WARNING: Parametrisation is not  possible because \"%TITLE\" is openned."
        "|de|ACHTUNG: Parametrierung nicht m\xF6glich w\xE4hrend \"%TITLE\" ge\xF6" "ffnet ist."},
    {11301, "Please check the XML configuration file for SDK"
        "|de|Please check the XML configuration file for SDK"},
    {21504, "Device|de|Device|fr|Device"},
    {21505, "Manufacturer|de|Manufacturer|fr|Manufacturer"},
    {21506, "Version|de|Version|fr|Version"},
    {21507, "Device Description Version|de|Device Description Version|fr|Device Description Version"},
    {21508, "Install Path|de|Install Path|fr|Install Path"},
    {21509, "StandardCode|de|StandardCode|fr|StandardCode"},
    {21510, "Device Code|de|Device Code|fr|Device Code"},
    {21511, "This DTM was automatically generated with"
        "|de|This DTM was automatically generated with"
        "|fr|This DTM was automatically generated with"},
    {21600, "Wrong \"MANUFACTURER_ID\""},
    {21601, "The connected device does not match with associated DTM!\n"
        "The \"MANUFACTURER_ID\" is not correct.\n"
        "DTM(expected): {EXPECTED}\n"
        "Device(read): {READED}\n"
        "Connection to device could not be established."
        "|de|The connected device does not match with associated DTM!\n"
        "The \"MANUFACTURER_ID\" is not correct.\n"
        "DTM(expected): {EXPECTED}\n"
        "Device(read): {READED}\n"
        "Connection to device could not be established."},
    {21602, "Wrong \"DEVICE_ID\""},
    {21603, "The connected device does not match with associated DTM!\n"
        "The \"DEVICE_ID\" is not correct.\n"
        "DTM(expected): {EXPECTED}\n"
        "Device(read): {READED}\n"
        "Connection to device could not be established."
        "|de|The connected device does not match with associated DTM!\n"
        "The \"DEVICE_ID\" is not correct.\n"
        "DTM(expected): {EXPECTED}\n"
        "Device(read): {READED}\n"
        "Connection to device could not be established."},
    {21604, "Wrong \"DEVICE_IDENT_NUMBER\""},
    {21605, "The connected device does not match with associated DTM!\n"
        "The \"DEVICE_IDENT_NUMBER\" is not correct.\n"
        "DTM(expected): {EXPECTED}\n"
        "Device(read): {READED}\n"
        "Connection to device could not be established."
        "|de|The connected device does not match with associated DTM!\n"
        "The \"DEVICE_IDENT_NUMBER\" is not correct.\n"
        "DTM(expected): {EXPECTED}\n"
        "Device(read): {READED}\n"
        "Connection to device could not be established."},
    {21606, "Wrong \"SOFTWARE_REVISION\""},
    {21607, "The connected device does not match with associated DTM!\n"
        "The \"SOFTWARE_REVISION\" is not correct.\n"
        "DTM(expected): {EXPECTED}\n"
        "Device(read): {READED}\n"
        "Do you want to establish connection to device?"
        "|de|The connected device does not match with associated DTM!\n"
        "The \"SOFTWARE_REVISION\" is not correct.\n"
        "DTM(expected): {EXPECTED}\n"
        "Device(read): {READED}\n"
        "Do you want to establish connection to device?"},
    {21608, "Wrong \"HARDWARE_REVISION\""},
    {21609, "The connected device does not match with associated DTM!\n"
        "The \"HARDWARE_REVISION\" is not correct.\n"
        "DTM(expected): {EXPECTED}\n"
        "Device(read): {READED}\n"
        "Do you want to establish connection to device?"
        "|de|The connected device does not match with associated DTM!\n"
        "The \"HARDWARE_REVISION\" is not correct.\n"
        "DTM(expected): {EXPECTED}\n"
        "Device(read): {READED}\n"
        "Do you want to establish connection to device?"},
    {21610, "Wrong PROFILE_REV"},
    {21611, "The connected device does not match with associated DTM!\n"
        "The \"PROFILE_REV\" is not correct.\n"
        "DTM(expected): {EXPECTED}\n"
        "Device(read): {READED}\n"
        "Connection to device could not be established."
        "|de|The connected device does not match with associated DTM!\n"
        "The \"PROFILE_REV\" is not correct.\n"
        "DTM(expected): {EXPECTED}\n"
        "Device(read): {READED}\n"
        "Connection to device could not be established."},
    {22000, "Write Error"},
    {22001, "Read Error"},
    {22002, "Communication Error"},
    {27136, "Response from Device: \"Application Error - Read Error"},
    {27137, "Response from Device:\"Application Error - Write Error"},
    {27138, "Response from Device: \"Application Error - Module Failure"},
    {27144, "Response from Device: \"Application Error - Version Conflict"},
    {27145, "Response from Device: \"Application Error - Feature Not Supported"},
    {27392, "Response from Device: \"Access Error - Invalid Index"},
    {27393, "Response from Device: \"Access Error - Write Length Error"},
    {27394, "Response from Device: \"Access Error - Invalid Slot"},
    {27395, "Response from Device: \"Access Error - Type Conflict"},
    {27396, "Response from Device: \"Access Error - Invalid Area"},
    {27397, "Response from Device: \"Access Error - Sate Conflict"},
    {27398, "Response from Device: \"Access Error - Access Denied"},
    {27399, "Response from Device: \"Access Error - Invalid Range"},
    {27400, "Response from Device: \"Access Error - Invalid Parameter"},
    {27401, "Response from Device: \"Access Error - Invalid Type"},
    {27648, "Response from Device: \"Resource Error - Read Constrain Conflict"},
    {27649, "Response from Device: \"Resource Error - Write Constrain Conflict"},
    {27650, "Response from Device: \"Resource Error - Resource Busy"},
    {27651, "Response from Device: \"Resource Error - Resource Unavailable"},
    {28000, "Transaction Request Failed"},
    {28001, "Connect Request Failed"},
    {28002, "Disconnect Request Failed"},
    {28003, "Cannot communicate with the communication DTM. The communication reference is empty."},
    {28004, "The communication DTM sent abort.|de|The communication DTM sent abort."},
    {29000, "Please close the function \"%TITLE%\" first.|de|Please close the function \"%TITLE%\" first."},
    {29001, "Cannot unlock dataset!"},
    {29002, "The dataset is locked!"},
    {29003, "The user role is too low to perform this operation."},
    {29004, "The function 'SetParameters' failed."},
    {29005, "The function is not available."
        "|de|Die Funktion ist nicht verf\xFCgbar."
        "|fr|La fonction n'est pas disponible."
        "|it|La funzione non e' disponibile"
        "|es|La funci\xF3n no es disponible"},
    {29006, "The dataset is locked by the user '%USER%'."},
};

// Walks the array once at compile time and is true only when every id is larger than the one
// before it. This one property gives Find both things it relies on. Ascending order lets
// std::lower_bound search correctly, and unique ids make the entry it lands on the only possible
// match. With zero or one entry the loop does not run and the result is true.
constexpr bool IdsAscend()
{
    // Starting at 1 compares each entry with its predecessor exactly once, so n entries take n - 1
    // comparisons and the index never reaches before the first entry.
    for (std::size_t i = 1; i < std::size(kEntries); ++i) {
        // Using >= rejects a repeated id as well as a step down. Two entries under 1206 would
        // fail, while the identical texts of 1203 and 1206 pass, because uniqueness is checked on
        // ids and never on texts. Inserting 1102 between 1101 and 1103 passes; placing it after
        // 1103 fails.
        if (kEntries[i - 1].id >= kEntries[i].id)
            return false;
    }
    // Reached only when no neighbouring pair is equal or out of order.
    return true;
}
// Makes an out-of-order or repeated id a compile error instead of a lookup that quietly misses. On
// an unsorted range, lower_bound can stop before or past the wanted id, and Find would return null
// for a text that is present. A repeated id in sorted order would leave every entry after the
// first under that id unreachable, since lower_bound always lands on the first.
static_assert(IdsAscend(), "the message table must be sorted by id without repeats");

} // namespace

// Looks up one id by binary search over the sorted array, in logarithmic time. The key is 32-bit
// while the stored ids are 16-bit, so any id above 65535 finds no entry. Nothing is decoded: the
// whole stored text comes back. Callers must therefore pick a language by its code, not by
// position, because entries neither list languages in one order (1101 puts fr before de, 11001 de
// before fr) nor all carry the same languages.
const char* CMessageTable::Find(std::uint32_t id)
{
    // The end is kept because lower_bound returns it when every id is below the key, and it must
    // be tested before the result is dereferenced.
    const auto* end = std::end(kEntries);
    // The comparator takes the entry first and the key second, the order lower_bound passes them
    // in, so an entry can be compared with a bare number without building an SMessageEntry.
    const auto* it = std::lower_bound(std::begin(kEntries), end, id, [](const SMessageEntry& entry, std::uint32_t key) {
        // Strictly less, with the 16-bit id widened to 32 bits, so the search stops at the first
        // entry whose id is not below the key. For key 70000 every id is smaller and the result is
        // end; for key 0 the first entry, 100, is already not smaller.
        return entry.id < key;
    });
    // lower_bound gives the first entry not below the key, which is the wanted one only when its
    // id equals the key. Find(1102) lands on 1103 and returns null, and Find(1103) returns its
    // text. Find(70000) lands on end and returns null without touching an entry. The pointer
    // refers to a string literal held by the array for the life of the program, so callers may
    // keep it and must not free it.
    return it != end && it->id == id ? it->text : nullptr;
}
