/*
 * Builds the purchase-return window as a picked form of kind Return, whose amount captions read
 * 应收帐款 and 实收帐款 instead of payable ones.
 */
#include "tfcaigou_tuihuo.h"

namespace fd {

namespace {
const DocumentForm::Texts ReturnTexts{u"采购退货", u"填写退货单", u"退货单查询", u"应收帐款", u"实收帐款",
                                      u"退货完毕！！", u"退货数据不正确！！"};
}

TFcaigou_tuihuo::TFcaigou_tuihuo(Session& session, QWidget* parent)
    : PickedForm(session, inventory::DocKind::Return, ReturnTexts, parent)
{
    setObjectName(QStringLiteral("TFcaigou_tuihuo"));
}

} // namespace fd
