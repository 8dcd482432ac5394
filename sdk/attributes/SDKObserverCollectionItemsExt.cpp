/*
 * Builds a table of a collection's members, with one row of four texts per member. BuildPayload
 * walks the member set with ForEachElement and collects MemberRow results, then sizes the table
 * from the set's Count and moves the rows into it. IsNews accepts every built payload, so the Sent
 * check at the start is what limits the table to one dispatch.
 */
#include "sdk/attributes/SDKObserverCollectionItemsExt.h"

#include "sdk/attributes/ObserverPayloads.h"

using namespace observer_payloads;

bool CSDKObserverCollectionItemsExt::Serves(i_enumDDObjectKind kind) const
{
    return kind == i_ddoKCollectionDef;
}

bool CSDKObserverCollectionItemsExt::BuildPayload(ICDDObject& object, plat::CVariant& payload)
{
    if (Sent())
        return false;
    plat::CComPtr<ICDDMemberSet> members = MemberSetOf(object);
    plat::CComPtr<IUnknown> enumeration;
    if (members)
        members->get__NewEnum(enumeration.Out());
    std::vector<std::vector<plat::CVariant>> rows;
    // A null member set leaves the enumeration null, so ForEachElement fails and this branch sends
    // VT_EMPTY before members would be dereferenced below.
    if (!ForEachElement(enumeration.Get(), [&rows](IDispatch* item) { rows.push_back(MemberRow(item)); })) {
        payload.Clear();
        return true;
    }
    LONG count = 0;
    members->get_Count(&count);
    // Rows beyond those the walk collected stay VT_EMPTY. Collected rows past Count are dropped.
    payload = VariantTable(std::max<LONG>(count, 0), 4, [&rows](LONG row) {
        return static_cast<std::size_t>(row) < rows.size() ? std::move(rows[static_cast<std::size_t>(row)])
                                                            : std::vector<plat::CVariant>();
    });
    return true;
}

bool CSDKObserverCollectionItemsExt::IsNews(const VARIANT& /*payload*/)
{
    return true;
}

std::vector<plat::CVariant> CSDKObserverCollectionItemsExt::MemberRow(IDispatch* item)
{
    plat::CComPtr<ICDDMember> member;
    if (item)
        item->QueryInterface(ICDDMember::kIid, member.OutVoid());
    plat::CComPtr<ICDDDefinition> definition;
    if (member)
        member->get_Definition(definition.Out());
    // Without a definition, the row is empty, so every cell of that row stays VT_EMPTY in the
    // table.
    if (!definition)
        return {};
    plat::CBstr ident;
    plat::CBstr description;
    plat::CBstr help;
    member->get_Ident(ident.Out());
    member->get_Description(description.Out());
    member->get_Help(help.Out());
    std::vector<plat::CVariant> cells;
    cells.push_back(plat::CVariant(plat::BstrView(ident.Get())));
    cells.push_back(DefinitionName(definition.Get()));
    cells.push_back(plat::CVariant(plat::BstrView(description.Get())));
    cells.push_back(plat::CVariant(plat::BstrView(help.Get())));
    return cells;
}
