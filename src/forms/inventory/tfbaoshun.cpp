/*
 * Builds the loss-report window as a picked form of kind Loss, leaving null the fifth text that
 * other kinds use for a paid amount.
 */
#include "tfbaoshun.h"

namespace fd {

namespace {
const DocumentForm::Texts LossTexts{u"库存报损", u"报损报溢", u"报损报溢查询", u"报损金额", nullptr,
                                    u"报损完毕！！", u"报损数据不正确！！"};
}

TFbaoshun::TFbaoshun(Session& session, QWidget* parent)
    : PickedForm(session, inventory::DocKind::Loss, LossTexts, parent)
{
    setObjectName(QStringLiteral("TFbaoshun"));
}

} // namespace fd
