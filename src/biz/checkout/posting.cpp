#include "posting.h"

namespace fd::checkout {

PostResult postCheckout(Db& /*db*/, const CheckoutRequest& /*request*/)
{
    PostResult r;
    r.message = QStringLiteral("结帐入账尚未开通，账单没有任何改动");
    return r;
}

PostResult printCheckoutReceipt(Db& /*db*/, const CheckoutRequest& /*request*/)
{
    PostResult r;
    r.message = QStringLiteral("结帐小票打印尚未开通");
    return r;
}

} // namespace fd::checkout
