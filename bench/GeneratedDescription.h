#pragma once
// CGeneratedDescription: a device description of any number of variables,
// made up for measuring the core with a large device. The variables take
// turns among four kinds:
//   n % 4 == 0  Int, 4 bytes, with a range and the constant unit "mm";
//   n % 4 == 1  Float with a range and a constant unit ("kPa", "%" or degree
//               Celsius);
//   n % 4 == 2  Enumerator, 1 byte, three enumerators;
//   n % 4 == 3  Visible string of 16 characters.
// Each has a label and a help text and its own DP-V1 record: slot
// 1 + n / 200, index 16 + n % 200, with a read command and, but for every
// fifth variable (read-only), a write command. One connection and one set
// of response codes serve all commands; the upload menu lists every
// variable, and so does the menu "__KVX__ExportedVariables" (offline) whose
// values the host exports in its parameter document; the download menu
// lists every writable variable. The description is delivered as the demo device library
// delivers its own (CDeliveredDescription).
//
// Two more objects serve the read-path benchmarks:
//   the block record: one read command (ID 3, below every other command, so
//   it is chosen first) whose reply carries the 60 four-byte variables
//   (the Ints and Floats) of n = 200 to 319, 240 bytes at slot 254, index
//   16; it exists when the description has at least 320 variables;
//   the rich variable "RICH_STATUS" (ID 4): a 4-byte BitEnumerator of 32
//   bits, each with a description and a help text, a long label and a long
//   help, read by its own command (ID 5) at slot 254, index 17.
#include "core/model/DDDataItemList.h"
#include "core/model/DDMenu.h"
#include "core/processing/DeliveredDescription.h"
#include "core/values/DDCommonVariant.h"
#include "core/values/StrPP.h"

#include <cstdint>
#include <vector>

namespace generated {

inline constexpr const char* kUploadMenuName = "UPLOAD_MENU";
inline constexpr const char* kExportedVariablesMenuName = "__KVX__ExportedVariables";
inline constexpr const char* kDownloadMenuName = "DOWNLOAD_MENU";

// Where the device keeps a variable.
struct SAddress {
    std::int32_t slot;
    std::int32_t index;
};

class CGeneratedDescription {
public:
    static constexpr std::int32_t kVariablesPerSlot = 200;
    static constexpr std::int32_t kFirstIndex = 16;
    static constexpr std::int32_t kFirstVariableId = 100;
    // Slots run from 1 to 254, so the description holds at most that many
    // slots' worth of variables.
    static constexpr std::int32_t kMaxVariables = 254 * kVariablesPerSlot;

    // 1 to kMaxVariables variables; otherwise std::invalid_argument.
    explicit CGeneratedDescription(std::int32_t variables);

    std::int32_t VariableCount() const { return m_variableCount; }
    const CDDObjectSet& Objects() const { return m_delivered.Objects(); }

    // Of variable n, 0 <= n < VariableCount().
    static std::int32_t VariableId(std::int32_t n) { return kFirstVariableId + n; }
    static CStrPP VariableName(std::int32_t n);
    static SAddress AddressOf(std::int32_t n);
    static bool IsReadOnly(std::int32_t n) { return n % 5 == 4; }
    // The value the description starts with, and another one of the same
    // type, for writes.
    static CDDCommonVariant InitialValue(std::int32_t n);
    static CDDCommonVariant OtherValue(std::int32_t n);
    // The record bytes of a device that holds `value` in variable n, as the
    // frame codec reads them (big-endian numbers, space-padded text).
    static std::vector<std::uint8_t> RecordOf(std::int32_t n, const CDDCommonVariant& value);

    static constexpr std::int32_t kBlockMembers = 60;
    static constexpr std::int32_t kFirstBlockMember = 200;
    static constexpr SAddress kBlockAddress {254, 16};
    static constexpr std::int32_t kRichVariableId = 4;
    static constexpr SAddress kRichAddress {254, 17};
    bool HasBlock() const { return m_variableCount >= kFirstBlockMember + 2 * kBlockMembers; }
    // The variables the block record carries, in record order.
    static std::vector<std::int32_t> BlockMembers();
    // The block record of a device that holds OtherValue in every member.
    static std::vector<std::uint8_t> BlockRecord();

    // The objects and the commands' content lists, as the model's
    // description callbacks take them.
    const CDeliveredDescription& Delivered() const { return m_delivered; }

private:
    void AddShared();
    void AddVariable(std::int32_t n);
    void AddCommand(std::int32_t n, bool reads);
    void AddUploadMenu();
    void AddExportedVariablesMenu();
    void AddDownloadMenu();
    // A menu of the variables n that `listed` takes, in their order.
    void AddMenuOfVariables(const CDDDefinition& definition, const char* label, enumDDMenuStyleType style,
                            enumDDAccessType access, bool (*listed)(std::int32_t n));
    void AddBlockCommand();
    void AddRichVariable();
    // A read command carries `items` in its reply, a write command in its
    // request.
    void AddTransferCommand(const CDDDefinition& definition, bool reads, SAddress address,
                            const CDDDataItemList& items);
    std::int32_t ReadCommandId(std::int32_t n) const { return kFirstVariableId + m_variableCount + n; }
    std::int32_t WriteCommandId(std::int32_t n) const { return kFirstVariableId + 2 * m_variableCount + n; }
    std::int32_t UploadMenuId() const { return kFirstVariableId + 3 * m_variableCount; }
    std::int32_t ExportedVariablesMenuId() const { return UploadMenuId() + 1; }
    std::int32_t DownloadMenuId() const { return UploadMenuId() + 2; }

    std::int32_t m_variableCount;
    CDeliveredDescription m_delivered;
};

} // namespace generated
