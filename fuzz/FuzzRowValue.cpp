// The parameter row's value conversion and persistence on any input
// (RowValueInput.h): a row of a fuzzed type, rule, character set, length
// and format reads a fuzzed text as value, text and error and shows them
// again; or a row loads its entries from a bag of fuzzed values and, when
// that worked, saves and loads them again. Nothing may crash or leave an
// exception behind: every call goes through the row's interface.
//
// Making and siting a row costs far more than a value's round, so the
// inputs share rows sited once. The value inputs share one: before each,
// its value control is made again for the input's type and its value
// settings are set back, and the row must then answer as a fresh row set
// back so does; after each, its value control goes again. The bag inputs
// share two, which load the reset bag after each input and must then save
// and answer as a fresh row loaded from it does. A row that does not
// answer so aborts the target. Every input thus starts from the same state
// and gives back the memory it took, so that libFuzzer does not run it
// again to look for leaks.
#include "fuzz/RowValueInput.h"
#include "platform/base/CodePage.h"
#include "platform/com/Bstr.h"
#include "platform/com/ByteArrayAccess.h"
#include "platform/com/ComLocale.h"
#include "platform/com/ErrorInfo.h"
#include "platform/com/PropertyBag.h"
#include "platform/ui/host/TopLevelSite.h"
#include "widgets/FieldwidgetsRegistration.h"
#include "widgets/edit/KVXEdit.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

const plat::CComLocale& CommaLocale()
{
    static const plat::CComLocale locale = [] {
        plat::CComLocale comma;
        comma.decimalSeparator = u',';
        comma.thousandsSeparator = u'.';
        comma.dateSeparator = u'.';
        comma.dateOrder = plat::EDateOrder::DayMonthYear;
        return comma;
    }();
    return locale;
}

// A row sited in a top-level window, as a form holds it (its parts exist
// only once it is sited): new, or loaded from `bag`; null when that failed.
CKVXEdit* SitedRow(plat::CTopLevelSite& site, IPropertyBag* bag = nullptr)
{
    static const CFieldwidgetsRegistration registration;
    if (FAILED(site.Create(CKVXEdit::kProgId, 4500, 315, bag)))
        return nullptr;
    return dynamic_cast<CKVXEdit*>(site.Control());
}

// Lines of the text, the last one running to its end.
std::vector<std::u16string> Fields(std::span<const std::uint8_t> bytes)
{
    const std::u16string text = plat::Cp1252ToUtf16(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    std::vector<std::u16string> fields;
    std::size_t start = 0;
    for (std::size_t end = text.find(u'\n'); end != std::u16string::npos; end = text.find(u'\n', start)) {
        fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    fields.push_back(text.substr(start));
    return fields;
}

// What a row answers about its value: a fresh row's answers are the ones
// the shared row must give after every reset.
struct SValueAnswers {
    kvxValueType type = kvxTypeString;
    LONG maxLength = 0;
    std::u16string rule;
    std::u16string charSet;
    std::u16string format;
    std::u16string text;
    VARTYPE valueType = VT_EMPTY;
    std::u16string valueAsText;
    kvxErrorCode error = kvxErrorNone;
    VARIANT_BOOL changed = VARIANT_FALSE;

    bool operator==(const SValueAnswers&) const = default;
};

std::u16string Text(BSTR text)
{
    std::u16string copy(plat::BstrView(text));
    SysFreeString(text);
    return copy;
}

SValueAnswers AnswersOf(CKVXEdit& row)
{
    SValueAnswers answers;
    BSTR text = nullptr;
    row.get_ValueType(&answers.type);
    row.get_ValueMaxLength(&answers.maxLength);
    row.get_ValueRule(&text);
    answers.rule = Text(std::exchange(text, nullptr));
    row.get_ValueCharSet(&text);
    answers.charSet = Text(std::exchange(text, nullptr));
    row.get_ValueFormat(&text);
    answers.format = Text(std::exchange(text, nullptr));
    row.get_ValueText(&text);
    answers.text = Text(std::exchange(text, nullptr));
    plat::CVariant value;
    row.get_Value(&value);
    answers.valueType = value.vt;
    plat::CVariant asText;
    if (SUCCEEDED(VariantChangeType(&asText, &value, 0, VT_BSTR)))
        answers.valueAsText = plat::BstrView(asText.bstrVal);
    row.get_ValueError(&answers.error);
    row.get_ValueChanged(&answers.changed);
    return answers;
}

// A row sited for the whole run (never destroyed: its windows would
// outlive the window layer at exit), new or loaded from `bag`.
struct SSharedRow {
    plat::CTopLevelSite& site;
    CKVXEdit& row;
};

SSharedRow MakeSharedRow(IPropertyBag* bag = nullptr)
{
    auto* site = new plat::CTopLevelSite;
    CKVXEdit* row = SitedRow(*site, bag);
    if (!row)
        std::abort();
    return {*site, *row};
}

// The row shared by the value inputs.
const SSharedRow& ValueRow()
{
    static const SSharedRow shared = MakeSharedRow();
    return shared;
}

// No type: the value control goes, with whatever it held or carried.
constexpr auto kNoValueType = static_cast<kvxValueType>(255);

// Sets a row back for a value input of `type`: its value control is taken
// away and made again for that type (nothing it held or carried stays), and
// its value settings are those of a fresh row (`base`).
void SetBack(CKVXEdit& row, const SValueAnswers& base, kvxValueType type)
{
    row.put_ValueType(kNoValueType);
    row.put_ValueType(type);
    row.put_ValueMaxLength(base.maxLength);
    row.put_ValueRule(plat::CBstr(base.rule).Get());
    row.put_ValueCharSet(plat::CBstr(base.charSet).Get());
    row.put_ValueFormat(plat::CBstr(base.format).Get());
    // The last value given answers for a special text shown for it.
    row.put_Value(plat::CVariant());
    row.put_ValueChanged(VARIANT_FALSE);
}

// What a fresh row answers once set back for each type: 0 to 11, and none
// (every other byte) last. Made before the first input, so that no input
// fills a cache.
class CFreshAnswers {
public:
    CFreshAnswers()
    {
        plat::CTopLevelSite site;
        CKVXEdit* row = SitedRow(site);
        if (!row)
            std::abort();
        const SValueAnswers base = AnswersOf(*row);
        for (std::size_t slot = 0; slot < kSlots; ++slot) {
            plat::CTopLevelSite freshSite;
            CKVXEdit* fresh = SitedRow(freshSite);
            if (!fresh)
                std::abort();
            SetBack(*fresh, base, slot == kNone ? kNoValueType : static_cast<kvxValueType>(slot));
            m_answers[slot] = AnswersOf(*fresh);
        }
        m_base = base;
    }

    const SValueAnswers& Base() const { return m_base; }

    // Whether the row answers as a fresh row set back for `type` does; the
    // types without a value control differ in the type they answer only.
    bool Match(CKVXEdit& row, kvxValueType type) const
    {
        const bool none = type < 0 || type > kvxTypeHexadecimal;
        SValueAnswers expected = m_answers[none ? kNone : static_cast<std::size_t>(type)];
        expected.type = type;
        return AnswersOf(row) == expected;
    }

private:
    static constexpr std::size_t kNone = kvxTypeHexadecimal + 1;
    static constexpr std::size_t kSlots = kNone + 1;

    SValueAnswers m_base;
    SValueAnswers m_answers[kSlots];
};

const CFreshAnswers& FreshAnswers()
{
    static const CFreshAnswers answers;
    return answers;
}

void RunValue(std::span<const std::uint8_t> input)
{
    if (input.size() < 4)
        return;
    const plat::CComLocale& locale = (input[3] & rowvalue::kCommaLocale) ? CommaLocale() : plat::CComLocale::UnitedStates();
    const CFreshAnswers& fresh = FreshAnswers();
    const SSharedRow& shared = ValueRow();
    CKVXEdit& row = shared.row;
    const auto type = static_cast<kvxValueType>(input[1]);
    SetBack(row, fresh.Base(), type);
    if (!fresh.Match(row, type))
        std::abort();
    plat::CScopedComLocale scope(locale);
    std::vector<std::u16string> fields = Fields(input.subspan(4));
    fields.resize(std::max<std::size_t>(fields.size(), 4));
    row.put_ValueMaxLength(static_cast<std::int8_t>(input[2]));
    row.put_ValueRule(plat::CBstr(fields[0]).Get());
    row.put_ValueCharSet(plat::CBstr(fields[1]).Get());
    row.put_ValueFormat(plat::CBstr(fields[2]).Get());
    for (std::size_t entry = 4; entry < fields.size() && entry < 64; ++entry)
        row.put_ValueNames(static_cast<SHORT>(entry - 4), plat::CVariant(std::u16string_view(fields[entry])));
    plat::CExtender* textBox = row.Controls().Item(u"txtValue");
    if ((input[3] & rowvalue::kSetValue) || !textBox)
        row.put_ValueText(plat::CBstr(fields[3]).Get());
    else
        dynamic_cast<plat::CTextBox&>(*textBox->Control()).SetText(fields[3]);

    plat::CVariant value;
    BSTR text = nullptr;
    kvxErrorCode error = kvxErrorNone;
    VARIANT_BOOL changed = VARIANT_FALSE;
    row.get_Value(&value);
    row.get_ValueText(&text);
    row.get_ValueError(&error);
    row.put_Value(value);
    row.put_ValueText(text);
    row.get_ValueChanged(&changed);
    row.put_ValueChanged(VARIANT_FALSE);
    SysFreeString(text);
    // The row waits without a value control, and with the baseline that an
    // empty value gives an array row whatever the input's type was, so that
    // the next input finds it as this one did.
    row.put_ValueType(kvxTypeArray);
    row.put_Value(plat::CVariant());
    SetBack(row, fresh.Base(), kNoValueType);
    shared.site.ForgetChangedMembers();
}

plat::CVariant EntryValue(rowvalue::EEntryKind kind, std::span<const std::uint8_t> payload)
{
    const auto fixed = [&](auto zero) {
        std::memcpy(&zero, payload.data(), std::min(payload.size(), sizeof(zero)));
        return zero;
    };
    switch (kind) {
    case rowvalue::kLong:
        return plat::CVariant(fixed(INT{0}));
    case rowvalue::kShort:
        return plat::CVariant(fixed(SHORT{0}));
    case rowvalue::kSingle:
        return plat::CVariant(fixed(FLOAT{0}));
    case rowvalue::kDouble:
        return plat::CVariant(fixed(DOUBLE{0}));
    case rowvalue::kBool:
        return plat::CVariant(!payload.empty() && payload[0] != 0);
    case rowvalue::kText:
        return plat::CVariant(std::u16string_view(plat::Cp1252ToUtf16(
            std::string_view(reinterpret_cast<const char*>(payload.data()), payload.size()))));
    case rowvalue::kBytes:
        return plat::ByteArrayVariant(std::vector<BYTE>(payload.begin(), payload.end()));
    default:
        return plat::CVariant::Null();
    }
}

plat::CComPtr<plat::CPropertyBag> BagOf(std::span<const std::uint8_t> input)
{
    plat::CComPtr<plat::CPropertyBag> bag = plat::CreateComObject<plat::CPropertyBag>();
    for (std::size_t at = 1; at + 3 <= input.size();) {
        const std::u16string name(rowvalue::kEntries[input[at] % rowvalue::kEntryCount]);
        const auto kind = static_cast<rowvalue::EEntryKind>(input[at + 1] % rowvalue::kKindCount);
        const std::size_t length = std::min<std::size_t>(input[at + 2], input.size() - at - 3);
        plat::CVariant value = EntryValue(kind, input.subspan(at + 3, length));
        bag->Write(name.c_str(), &value);
        at += 3 + length;
    }
    return bag;
}

// The bag that sets a row back: every entry at its default but the value
// type, an array's, which has no value control (loading it removes the one
// the row had, carrying nothing over) and leaves the row the baseline that
// an empty text gives.
plat::CPropertyBag& ResetBag()
{
    static plat::CPropertyBag* const bag = [] {
        plat::CPropertyBag* made = plat::CreateComObject<plat::CPropertyBag>().Detach();
        plat::CVariant arrayType(static_cast<INT>(kvxTypeArray));
        made->Write(u"ValueType", &arrayType);
        return made;
    }();
    return *bag;
}

// What a row saves and answers: a row set back must give a fresh one's.
struct SRowState {
    std::vector<std::pair<std::u16string, plat::CVariant>> saved;
    SValueAnswers answers;

    bool operator==(const SRowState& other) const
    {
        return answers == other.answers &&
               std::equal(saved.begin(), saved.end(), other.saved.begin(), other.saved.end(),
                          [](const auto& left, const auto& right) {
                              return left.first == right.first && plat::SameSetting(left.second, right.second);
                          });
    }
};

SRowState StateOf(CKVXEdit& row)
{
    plat::CComPtr<plat::CPropertyBag> saved = plat::CreateComObject<plat::CPropertyBag>();
    if (FAILED(row.Save(saved.Get(), FALSE)))
        std::abort();
    return {saved->Entries(), AnswersOf(row)};
}

// The two rows shared by the bag inputs. Between inputs they wait loaded
// from the reset bag, so that every input starts from the same state and
// gives back what it took; what a fresh row loaded from it saves and
// answers is taken once.
class CBagRows {
public:
    CBagRows()
    {
        plat::CTopLevelSite site;
        CKVXEdit* fresh = SitedRow(site, &ResetBag());
        if (!fresh)
            std::abort();
        m_fresh = StateOf(*fresh);
    }

    CKVXEdit& First() { return m_first.row; }
    CKVXEdit& Second() { return m_second.row; }

    // Sets a row back after an input: it loads the reset bag and must then
    // save and answer as the fresh row does (else the target aborts).
    void SetBack(CKVXEdit& row) const
    {
        if (FAILED(row.Load(&ResetBag())) || !(StateOf(row) == m_fresh))
            std::abort();
    }

    // Forgets the notices the rows gave their sites.
    void ForgetNotices()
    {
        m_first.site.ForgetChangedMembers();
        m_second.site.ForgetChangedMembers();
    }

private:
    SRowState m_fresh;
    SSharedRow m_first = MakeSharedRow(&ResetBag());
    SSharedRow m_second = MakeSharedRow(&ResetBag());
};

CBagRows& BagRows()
{
    static CBagRows rows;
    return rows;
}

void RunBag(std::span<const std::uint8_t> input)
{
    CBagRows& rows = BagRows();
    const plat::CComPtr<plat::CPropertyBag> bag = BagOf(input);
    if (SUCCEEDED(rows.First().Load(bag.Get()))) {
        plat::CComPtr<plat::CPropertyBag> saved = plat::CreateComObject<plat::CPropertyBag>();
        if (SUCCEEDED(rows.First().Save(saved.Get(), TRUE))) {
            rows.Second().Load(saved.Get());
            rows.SetBack(rows.Second());
        }
    }
    rows.SetBack(rows.First());
    rows.ForgetNotices();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::span<const std::uint8_t> input(data, size);
    if (input[0] % 2 == 0)
        RunValue(input);
    else
        RunBag(input);
    // The error an input raised last goes with it.
    SetErrorInfo(0, nullptr);
    return 0;
}
