#pragma once
// The console's side of guests ordering from their phones: "桌台二维码" and
// "扫码订单", and the count of guests' orders waiting for the counter on the
// "扫码订单" button, with each new one said in the status bar.
#include <QObject>

namespace fd {

class Session;
class Tmain;

void wireGuestOrdering(QObject* owner, Session& session, Tmain& main);

} // namespace fd
