// The record, member, bit-array, reference and variable-item wrappers over
// hand-built objects: removal of repeated members, wrappers that outlive the
// record's and the lists' changes, the bit mask, the path chain and the
// variable put.
#include "core/automation/tests/AutomationTestSupport.h"
#include "platform/com/Bstr.h"

#include <memory>
#include <string>

namespace {

// Fixture for the record-family wrappers, with helpers that build members and wrap heap copies.
class RecordWrapperTest : public CWrapperTest {
protected:
    static CDDMember Member(const char* ident, std::int32_t id)
    {
        // The ident also names the definition and the description, and the id tells members apart.
        CDDMember member(ident);
        member.putDefinition(CDDDefinition(id, ident, ddoKVariableDef));
        member.putDescription(CStrPP("the ") << ident);
        return member;
    }

    template <typename I>
    plat::CComPtr<I> Element(typename SWrappedClass<I>::Type value)
    {
        // SWrappedClass maps the interface to its model class. The value is moved into a heap
        // object that is handed to WrapFresh.
        return WrapFresh<I>(m_registry, new typename SWrappedClass<I>::Type(std::move(value)));
    }

    static std::u16string Ident(ICDDMember* member)
    {
        plat::CBstr ident;
        // Returns "<failed>" on a failed get, so a comparison fails with a readable value.
        return member->get_Ident(ident.Out()) == S_OK ? ident.Text() : u"<failed>";
    }

    CObjectRegistry m_registry;
};

TEST_F(RecordWrapperTest, RemoveOfARepeatedMemberRemovesTheFirstAndFindFirstMovesByOne)
{
    auto record = WrapFresh<ICDDRecord>(m_registry, new CDDRecord);
    plat::CComPtr<ICDDMemberList> members;
    ASSERT_EQ(record->get_Members(members.Out()), S_OK);
    auto twice = Element<ICDDMember>(Member("TWICE", 2));
    ASSERT_EQ(members->Insert(twice.Get()), S_OK);
    ASSERT_EQ(members->Insert(Element<ICDDMember>(Member("OTHER", 3)).Get()), S_OK);
    // The list now reads TWICE, OTHER, TWICE at positions 0, 1 and 2.
    ASSERT_EQ(members->Insert(twice.Get()), S_OK);
    LONG found = -1;
    ASSERT_EQ(members->FindFirst(twice.Get(), &found), S_OK);
    EXPECT_EQ(found, 0);

    // Only position 0 goes. The list now reads OTHER, TWICE, so the count is 2 and FindFirst gives
    // 1.
    ASSERT_EQ(members->Remove(twice.Get()), S_OK);
    LONG count = 0;
    ASSERT_EQ(members->get_Count(&count), S_OK);
    EXPECT_EQ(count, 2) << "only the first went";
    ASSERT_EQ(members->FindFirst(twice.Get(), &found), S_OK);
    EXPECT_EQ(found, 1) << "the second, one place nearer";
    plat::CComPtr<ICDDMember> beyond;
    // Index count, here 2, is one past the end and answers S_OK with null.
    ASSERT_EQ(members->get_Item(count, beyond.Out()), S_OK);
    EXPECT_EQ(beyond.Get(), nullptr);
}

TEST_F(RecordWrapperTest, AMemberWrapperOutlivesTheRecordsWrappersAndItsListsChanges)
{
    int deletions = 0;
    auto* record = new CCounted<CDDRecord>(deletions);
    record->getMembers()->Add(Member("FIRST", 1));
    auto wrapped = WrapFresh<ICDDRecord>(m_registry, record);
    plat::CComPtr<ICDDMemberList> members;
    ASSERT_EQ(wrapped->get_Members(members.Out()), S_OK);
    plat::CComPtr<ICDDMember> held;
    // held wraps the member at position 0 of the record's own list.
    ASSERT_EQ(members->get_Item(0, held.Out()), S_OK);

    auto more = Element<ICDDMember>(Member("MORE", 2));
    // A hundred inserts grow the list well past its first element, so its storage may move.
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(members->Insert(more.Get()), S_OK);
    EXPECT_EQ(Ident(held.Get()), u"FIRST") << "after the list grew";
    ASSERT_EQ(members->Remove(held.Get()), S_OK);
    EXPECT_EQ(Ident(held.Get()), u"FIRST") << "after its removal";

    wrapped.Reset();
    members.Reset();
    // With the record and list wrappers dropped, held still counts the record as its owner.
    EXPECT_EQ(deletions, 0) << "the member keeps the record";
    plat::CComPtr<ICDDDefinition> definition;
    ASSERT_EQ(held->get_Definition(definition.Out()), S_OK);
    EXPECT_EQ(Unwrap(definition.Get())->getID(), 1);
    plat::CComPtr<ICDDVariable> variable;
    EXPECT_EQ(held->get_Variable(variable.Out()), S_OK);
    EXPECT_EQ(variable.Get(), nullptr) << "a member without a variable";
    held.Reset();
    definition.Reset();
    // held and the definition taken from it were the record's last users, so releasing both
    // deletes the record.
    EXPECT_EQ(deletions, 1);
}

TEST_F(RecordWrapperTest, MemberSetNamesMatchCaseSensitively)
{
    auto* list = new CDDVariableList;
    // The variable list's members form a set keyed by name.
    auto wrapped = WrapFresh<ICDDVariableList>(m_registry, list);
    plat::CComPtr<ICDDMemberSet> members;
    ASSERT_EQ(wrapped->get_Members(members.Out()), S_OK);
    ASSERT_EQ(members->Insert(Element<ICDDMember>(Member("Value", 1)).Get()), S_OK);
    const struct {
        const char16_t* name;
        bool found;
    } cases[] = {{u"Value", true}, {u"value", false}, {u"VALUE", false}, {u"Valu", false}};
    for (const auto& c : cases) {
        // Narrows each char16_t to char for the label, which fits the ASCII names used here.
        const std::string label(c.name, c.name + std::char_traits<char16_t>::length(c.name));
        plat::CBstr name(c.name);
        plat::CComPtr<ICDDMember> member;
        // A name that misses answers S_OK with a null member.
        ASSERT_EQ(members->get_Item(name.Get(), member.Out()), S_OK) << label;
        EXPECT_EQ(member.Get() != nullptr, c.found) << label;
        VARIANT_BOOL inSet = static_cast<VARIANT_BOOL>(7);
        ASSERT_EQ(members->IsInSet(name.Get(), &inSet), S_OK) << label;
        EXPECT_EQ(inSet, c.found ? VARIANT_TRUE : VARIANT_FALSE) << label;
    }
}

// A wrapper taken from the group's modified list stays readable after the list grows, after the
// item is removed and after the list is emptied.
TEST_F(RecordWrapperTest, VariableItemWrappersOutliveInsertAndRemove)
{
    auto* group = new CDDWriteAsOne;
    auto wrapped = WrapFresh<ICDDWriteAsOne>(m_registry, group);
    plat::CComPtr<ICDDVariableItemList> items;
    ASSERT_EQ(wrapped->get_Modified(items.Out()), S_OK);
    CDDVariableItem first;
    first.putDefinition(CDDDefinition(1, "FIRST", ddoKVariableDef));
    ASSERT_EQ(items->Insert(Element<ICDDVariableItem>(first).Get()), S_OK);
    plat::CComPtr<ICDDVariableItem> held;
    ASSERT_EQ(items->get_Item(0, held.Out()), S_OK);
    CDDVariableItem other;
    other.putDefinition(CDDDefinition(2, "OTHER", ddoKVariableDef));
    auto more = Element<ICDDVariableItem>(other);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(items->Insert(more.Get()), S_OK);
    ASSERT_EQ(items->Remove(held.Get()), S_OK);
    // resize(0) empties the model list directly, bypassing the wrapper.
    group->getModified()->resize(0);
    plat::CComPtr<ICDDDefinition> definition;
    ASSERT_EQ(held->get_Definition(definition.Out()), S_OK);
    EXPECT_EQ(Unwrap(definition.Get())->getID(), 1) << "after growth, removal and the list emptied";
}

// put_Variable assigns the argument's content into the variable the item already holds, or gives
// an empty item a copy. A null argument gives E_FAIL.
TEST_F(RecordWrapperTest, TheVariablePutAssignsIntoTheItemsVariable)
{
    auto* item = new CDDVariableItem;
    item->putVariable(CDDVariable(CDDDefinition(5, "V", ddoKVariableDef)));
    auto wrapped = WrapFresh<ICDDVariableItem>(m_registry, item);
    plat::CComPtr<ICDDVariable> earlier;
    // earlier wraps the item's variable as it was before the put.
    ASSERT_EQ(wrapped->get_Variable(earlier.Out()), S_OK);

    auto* source = new CDDVariable(CDDDefinition(5, "V", ddoKVariableDef));
    source->putLabel("new");
    auto argument = WrapFresh<ICDDVariable>(m_registry, source);
    ASSERT_EQ(wrapped->put_Variable(argument.Get()), S_OK);
    // Changed after the put. The item took the content at the time of the put, so this change does
    // not reach it.
    source->putLabel("later");

    plat::CBstr label;
    ASSERT_EQ(earlier->get_Label(label.Out()), S_OK);
    EXPECT_EQ(label.Text(), u"new") << "the earlier wrapper shows the new content, not the later change";
    EXPECT_EQ(wrapped->put_Variable(nullptr), E_FAIL);

    auto* empty = new CDDVariableItem;
    auto emptyWrapped = WrapFresh<ICDDVariableItem>(m_registry, empty);
    // empty has no variable yet; after the put it holds one, and that one is not source itself.
    ASSERT_EQ(emptyWrapped->put_Variable(argument.Get()), S_OK);
    ASSERT_NE(empty->getVariable(), nullptr);
    EXPECT_NE(empty->getVariable(), source) << "an item without a variable gets a copy";
}

TEST_F(RecordWrapperTest, BitArrayMaskAndSingleBits)
{
    auto* bits = new CDDBitArray;
    bits->SetArraySize(16);
    bits->SetAt(0, true);
    bits->SetAt(9, true);
    auto wrapped = WrapFresh<ICDDBitArray>(m_registry, bits);
    plat::CBstr mask;
    ASSERT_EQ(wrapped->get_StringMask(mask.Out()), S_OK);
    // Each group of 8 bits is written with its lowest bit on the left, and groups are separated by
    // a space. Bit 0 is the first character and bit 9 is the second character of the second group.
    EXPECT_EQ(mask.Text(), u"10000000 01000000");

    auto* spare = new CDDBitArray;
    spare->SetArraySize(4);
    spare->SetAt(6, true); // the storage's byte has room for it
    auto shortArray = WrapFresh<ICDDBitArray>(m_registry, spare);
    // get_At answers "1" for a set bit. It answers an empty string for a clear bit or for any
    // index below 0 or at or beyond the size. Bit 6 of spare is set in storage but lies beyond
    // size 4, so it reads empty.
    const struct {
        const char* label;
        ICDDBitArray* array;
        LONG bit;
        const char16_t* text;
    } cases[] = {
        {"set bit 0", wrapped.Get(), 0, u"1"},     {"set bit 9", wrapped.Get(), 9, u"1"},
        {"clear bit 1", wrapped.Get(), 1, u""},    {"below 0", wrapped.Get(), -1, u""},
        {"at the size", wrapped.Get(), 16, u""},   {"far beyond", wrapped.Get(), 1 << 30, u""},
        {"a spare bit", shortArray.Get(), 6, u""},
    };
    for (const auto& c : cases) {
        plat::CBstr at;
        ASSERT_EQ(c.array->get_At(c.bit, at.Out()), S_OK) << c.label;
        // Even the empty answer is an allocated string, not a null BSTR.
        EXPECT_FALSE(at.IsNull()) << c.label << ": a string, empty or not";
        EXPECT_EQ(at.Text(), c.text) << c.label;
    }
}

TEST_F(RecordWrapperTest, AReferencePathChainEndsInNull)
{
    // Builds a chain: the reference with id 1 holds path B with id 2, which holds path C with id
    // 3. Each unique_ptr moves ownership into its parent.
    auto last = std::make_unique<CDDReferencePath>();
    last->setDefinition(std::make_unique<CDDDefinition>(3, "C", ddoKVariableDef));
    auto middle = std::make_unique<CDDReferencePath>();
    middle->setDefinition(std::make_unique<CDDDefinition>(2, "B", ddoKRecordDef));
    middle->setReferencePath(std::move(last));
    auto* reference = new CDDReference(CDDDefinition(1, "A", ddoKCollectionDef));
    reference->setReferencePath(std::move(middle));
    auto wrapped = WrapFresh<ICDDReference>(m_registry, reference);

    std::vector<std::int32_t> steps;
    plat::CComPtr<ICDDReferencePath> step;
    ASSERT_EQ(wrapped->get_ReferencePath(step.Out()), S_OK);
    // Follows get_ReferencePath until it answers S_OK with null, recording the definition id of
    // each step.
    while (step.Get()) {
        plat::CComPtr<ICDDDefinition> definition;
        ASSERT_EQ(step->get_Definition(definition.Out()), S_OK);
        steps.push_back(Unwrap(definition.Get())->getID());
        plat::CComPtr<ICDDReferencePath> next;
        ASSERT_EQ(step->get_ReferencePath(next.Out()), S_OK);
        step = std::move(next);
    }
    // The reference's own id 1 is not among the steps; the path starts at its first step.
    EXPECT_EQ(steps, (std::vector<std::int32_t>{2, 3}));

    auto plain = WrapFresh<ICDDReference>(m_registry, new CDDReference(CDDDefinition(1, "A", ddoKVariableDef)));
    ASSERT_EQ(plain->get_ReferencePath(step.Out()), S_OK);
    EXPECT_EQ(step.Get(), nullptr) << "a plain reference has no path";
}

} // namespace
