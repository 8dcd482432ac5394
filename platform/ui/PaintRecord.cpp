#include "platform/ui/PaintRecord.h"

namespace plat {

std::vector<CDrawOp> CPaintRecord::OfKind(EDrawOp kind) const
{
    std::vector<CDrawOp> result;
    for (const CDrawOp& op : m_ops)
        if (op.kind == kind)
            result.push_back(op);
    return result;
}

std::vector<std::u16string> CPaintRecord::Texts() const
{
    std::vector<std::u16string> result;
    for (const CDrawOp& op : m_ops)
        if (op.kind == EDrawOp::Text)
            result.push_back(op.text);
    return result;
}

} // namespace plat
