/*
 * Builds an item from the host's spec at a given depth and recognises indexed-menu ids.
 */
#include "display/containers/TreeListItem.h"

namespace display {

// indexedId reads the moved-in id; that works only because id is declared before indexedId.
CTreeListItem::CTreeListItem(STreeListItemSpec spec, int itemLevel)
    : level(itemLevel),
      iconCode(spec.iconCode),
      id(std::move(spec.id)),
      menuVisible(spec.menuVisible),
      parent(spec.parent),
      indexedId(IsIndexedId(id)),
      type(spec.type)
{
    texts[kLabelColumn] = std::move(spec.label);
}

bool CTreeListItem::IsIndexedId(std::u16string_view text)
{
    return text.size() > 2 && text.starts_with(u"__") && text[2] >= u'0' && text[2] <= u'9';
}

} // namespace display
