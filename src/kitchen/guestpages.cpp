/*
 * Answers the guests' table pages over HTTP and rate-limits them with per-key token buckets.
 * install binds each /t route to a handler. Every handler first calls admit, which spends a token
 * of the phone address's bucket, takes the table from the path, and checks guest ordering and the
 * table's code before any other database read. The handlers turn the guest module's menu, bill and
 * order answers into JSON. A DbError from any of them becomes a 503 through failed, and submit
 * also spends a token of the table's bucket.
 */
#include "guestpages.h"
#include "pagefiles.h"

#include "biz/guest/guestorder.h"
#include "biz/guest/tablecodes.h"
#include "biz/session.h"
#include "common/dberror.h"

#include <QFile>
#include <QHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponse>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <QUrlQuery>
#include <algorithm>

namespace fd::kitchen {

namespace {

using Status = QHttpServerResponse::StatusCode;

QString s(const char16_t* text) { return QString::fromUtf16(text); }

QHttpServerResponse json(const QJsonObject& o, Status status = Status::Ok)
{
    return noStore(QHttpServerResponse(QByteArrayLiteral("application/json; charset=utf-8"),
                                       QJsonDocument(o).toJson(QJsonDocument::Compact), status));
}

QHttpServerResponse plain(const QString& text, Status status)
{
    return noStore(QHttpServerResponse(QByteArrayLiteral("text/plain; charset=utf-8"), text.toUtf8(), status));
}

QHttpServerResponse refusal(const QString& text, Status status)
{
    return json({{QStringLiteral("error"), text}}, status);
}

// Maps the guest module's refusal codes: NoRight gives 403, Invalid and NotFound give 400, and
// every other code gives 409.
Status statusOf(Refusal::Code code)
{
    switch (code) {
    case Refusal::Code::NoRight:
        return Status::Forbidden;
    case Refusal::Code::Invalid:
    case Refusal::Code::NotFound:
        return Status::BadRequest;
    default:
        return Status::Conflict;
    }
}

QJsonObject answerJson(const guest::GuestOrderAnswer& a)
{
    return {{QStringLiteral("order"), a.id},
            {QStringLiteral("state"), a.state},
            {QStringLiteral("note"), a.note},
            {QStringLiteral("lines"), a.lines},
            {QStringLiteral("repeated"), a.repeated}};
}


// The database's explanation goes only to complain; the guest gets a fixed message with 503, so no
// database detail reaches a phone.
QHttpServerResponse failed(const DbError& e)
{
    complain(s(u"扫码点餐：") + explainDbError(e));
    return refusal(s(u"系统忙，请稍后再试"), Status::ServiceUnavailable);
}

} // namespace

// Refills the key's bucket for the time since it was last touched, capped at burst, then spends
// one token if at least one is there. With the client limits (60, then 10 per second), a phone
// that spent all 60 gets 2.5 tokens back after 250 ms, so two more requests pass and the third is
// refused.
bool RateLimit::take(const QString& key)
{
    const qint64 now = clock_.elapsed();
    // Forget the keys that are full again, so the table stays small.
    if (buckets_.size() > 10000)
        buckets_.removeIf([&](QHash<QString, Bucket>::iterator it) {
            // A bucket is dropped once its refill would have reached burst; a later request
            // recreates it full, which is what keeping it would have given. With the table limits,
            // 4000 ms idle gives 4000 × 5 / 1000 = 20, so that bucket goes.
            return double(now - it.value().at) * perSecond_ / 1000 >= burst_;
        });
    auto it = buckets_.find(key);
    // A new key starts full, so its first burst requests all pass.
    if (it == buckets_.end())
        it = buckets_.insert(key, {double(burst_), now});
    Bucket& b = it.value();
    b.tokens = std::min(double(burst_), b.tokens + double(now - b.at) * perSecond_ / 1000);
    // Moving the time to now on every call, refused ones too, keeps the same interval from being
    // credited twice.
    b.at = now;
    if (b.tokens < 1)
        return false;
    b.tokens -= 1;
    return true;
}

// Each /t route ignores the captured table and lets admit read it from the path again; the script
// and stylesheet are served without admit, so no code is needed for them.
void GuestPages::install(QHttpServer& http)
{
    using Method = QHttpServerRequest::Method;
    http.route(QStringLiteral("/t/<arg>"), Method::Get, [this](const QString&, const QHttpServerRequest& r) { return page(r); });
    http.route(QStringLiteral("/t/<arg>/menu"), Method::Get, [this](const QString&, const QHttpServerRequest& r) { return menu(r); });
    http.route(QStringLiteral("/t/<arg>/bill"), Method::Get, [this](const QString&, const QHttpServerRequest& r) { return bill(r); });
    http.route(QStringLiteral("/t/<arg>/order"), Method::Post, [this](const QString&, const QHttpServerRequest& r) { return submit(r); });
    http.route(QStringLiteral("/t/<arg>/order"), Method::Get, [this](const QString&, const QHttpServerRequest& r) { return orderState(r); });
    http.route(QStringLiteral("/guest.js"), [] { return pageFile("guest.js", QByteArrayLiteral("text/javascript; charset=utf-8")); });
    http.route(QStringLiteral("/guest.css"), [] { return pageFile("guest.css", QByteArrayLiteral("text/css; charset=utf-8")); });
}

std::optional<QHttpServerResponse> GuestPages::admit(const QHttpServerRequest& request, QString* table)
{
    // The per-address bucket is spent before any database work, so a flood from one address is
    // turned away without touching the venue.
    if (!perClient_.take(request.remoteAddress().toString()))
        return plain(s(u"请求太频繁，请稍后再试"), Status::TooManyRequests);
    // For "/t/12/menu" the split gives "", "t", "12", "menu", so the table is parts[2]; a path
    // with fewer parts leaves the table empty.
    const QStringList parts = request.url().path(QUrl::FullyDecoded).split(u'/');
    // "", "t", the table[, what]
    *table = parts.size() >= 3 ? parts[2] : QString();
    const QString code = request.query().queryItemValue(QStringLiteral("k"), QUrl::FullyDecoded);
    try {
        // With guest ordering off, every request is forbidden, and by the short-circuit the code
        // is never looked up; otherwise the k code must match the table's.
        if (session_.sz.guestOrdering == GuestOrdering::Off || !guest::tableCodeMatches(session_.venue(), *table, code))
            return QHttpServerResponse(Status::Forbidden);
    } catch (const DbError& e) {
        return failed(e);
    }
    return std::nullopt;
}

QHttpServerResponse GuestPages::page(const QHttpServerRequest& request)
{
    QString table;
    if (auto no = admit(request, &table))
        return std::move(*no);
    return pageFile("guest.html", QByteArrayLiteral("text/html; charset=utf-8"));
}

QHttpServerResponse GuestPages::menu(const QHttpServerRequest& request)
{
    QString table;
    if (auto no = admit(request, &table))
        return std::move(*no);
    try {
        const guest::Menu m = guest::guestMenu(session_.venue(), table);
        QJsonArray dishes;
        for (const guest::MenuDish& d : m.dishes)
            dishes.append(QJsonObject{{QStringLiteral("name"), d.name},
                                      {QStringLiteral("category"), d.category},
                                      {QStringLiteral("pinyin"), d.pinyin},
                                      {QStringLiteral("unit"), d.unit},
                                      {QStringLiteral("price"), d.price.toString()},
                                      {QStringLiteral("soldOut"), d.soldOut}});
        // confirm is true only in the WaiterConfirms mode; every price is sent as Money's string
        // rather than as a JSON number.
        return json({{QStringLiteral("venue"), m.venue},
                     {QStringLiteral("table"), m.tableNo},
                     {QStringLiteral("tableName"), m.tableName},
                     {QStringLiteral("open"), m.open},
                     {QStringLiteral("confirm"), session_.sz.guestOrdering == GuestOrdering::WaiterConfirms},
                     {QStringLiteral("categories"), QJsonArray::fromStringList(m.categories)},
                     {QStringLiteral("tastes"), QJsonArray::fromStringList(m.tastes)},
                     {QStringLiteral("dishes"), dishes}});
    } catch (const DbError& e) {
        return failed(e);
    }
}

QHttpServerResponse GuestPages::bill(const QHttpServerRequest& request)
{
    QString table;
    if (auto no = admit(request, &table))
        return std::move(*no);
    try {
        const guest::Bill b = guest::tableBill(session_.venue(), table);
        QJsonArray lines;
        for (const guest::BillLine& l : b.lines)
            lines.append(QJsonObject{{QStringLiteral("item"), l.item},
                                     {QStringLiteral("qty"), l.quantity.toString()},
                                     {QStringLiteral("price"), l.price.toString()},
                                     {QStringLiteral("amount"), l.amount.toString()},
                                     {QStringLiteral("taste"), l.taste},
                                     {QStringLiteral("sent"), l.committed}});
        // sent carries each line's committed flag, and quantities and amounts go as strings like
        // the menu's prices.
        return json({{QStringLiteral("open"), b.open}, {QStringLiteral("lines"), lines}, {QStringLiteral("total"), b.total.toString()}});
    } catch (const DbError& e) {
        return failed(e);
    }
}

QHttpServerResponse GuestPages::submit(const QHttpServerRequest& request)
{
    QString table;
    if (auto no = admit(request, &table))
        return std::move(*no);
    // The checks run cheapest first: admit, then the body size, then a token of the table's
    // bucket, then the parse. A body too large spends no table token, but a malformed one does.
    if (request.body().size() > limits_.maxBodyBytes)
        return refusal(s(u"订单太大，请分开下单"), Status::PayloadTooLarge);
    if (!perTable_.take(table))
        return refusal(s(u"本桌下单太频繁，请稍后再试"), Status::TooManyRequests);
    QJsonParseError error{};
    // A top-level array parses without error but gives an empty object, so it goes on with no id
    // and no lines.
    const QJsonObject body = QJsonDocument::fromJson(request.body(), &error).object();
    if (error.error != QJsonParseError::NoError)
        return refusal(s(u"订单格式错误，请刷新页面"), Status::BadRequest);
    guest::GuestOrderRequest order;
    order.tableNo = table;
    order.clientOrderId = body.value(QStringLiteral("id")).toString();
    const QJsonArray lines = body.value(QStringLiteral("lines")).toArray();
    if (lines.size() > guest::MaxLines)
        return refusal(s(u"一次最多点%1项").arg(guest::MaxLines), Status::BadRequest);
    for (const QJsonValue& v : lines) {
        const QJsonObject o = v.toObject();
        guest::GuestLine line;
        line.item = o.value(QStringLiteral("item")).toString();
        line.taste = o.value(QStringLiteral("taste")).toString();
        const QJsonValue qty = o.value(QStringLiteral("qty"));
        // A quantity that is no whole number reads as none, which the step refuses.
        line.quantity = qty.isDouble() && qty.toDouble() == double(qty.toInt()) ? Money::fromInt(qty.toInt()) : Money();
        // Fields beyond item, qty and taste are not dropped but named in otherFields, for the
        // order step to judge.
        for (const QString& key : o.keys())
            if (key != u"item" && key != u"qty" && key != u"taste")
                line.otherFields << key;
        order.lines.push_back(std::move(line));
    }
    try {
        // The order is submitted under the guest operator, not under the server's own session.
        Session guestSession = session_.asOperator(guest::guestOperator());
        const Result<guest::GuestOrderAnswer> r = guest::submitGuestOrder(guestSession, order);
        if (!r)
            return refusal(r.text(), statusOf(r.code()));
        // Even when the order went through, each committed message is passed to complain, tagged
        // with the table.
        for (const QString& m : r->committed.messages)
            complain(s(u"扫码点餐（") + table + s(u"）：") + m);
        return json(answerJson(*r));
    } catch (const DbError& e) {
        return failed(e);
    }
}

QHttpServerResponse GuestPages::orderState(const QHttpServerRequest& request)
{
    QString table;
    if (auto no = admit(request, &table))
        return std::move(*no);
    try {
        // The id is the one the page gave with its order; an id not found on this table is
        // answered 404.
        const auto a = guest::guestOrderState(session_.venue(), table,
                                              request.query().queryItemValue(QStringLiteral("id"), QUrl::FullyDecoded));
        if (!a)
            return refusal(s(u"没有这个订单"), Status::NotFound);
        return json(answerJson(*a));
    } catch (const DbError& e) {
        return failed(e);
    }
}

} // namespace fd::kitchen
