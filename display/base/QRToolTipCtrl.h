#pragma once
// QRToolTipCtrl: the first base of every display control's plain part, so
// that the part is polymorphic from its first byte on; it holds nothing the
// library reads.

namespace display {

class QRToolTipCtrl {
public:
    virtual ~QRToolTipCtrl() = default;

protected:
    QRToolTipCtrl() = default;
    QRToolTipCtrl(const QRToolTipCtrl&) = default;
    QRToolTipCtrl& operator=(const QRToolTipCtrl&) = default;
};

} // namespace display
