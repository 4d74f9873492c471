#include "guestorder.h"

#include "biz/basedata/items.h"
#include "biz/dinein/ordering.h"
#include "biz/printing/unprinted.h"
#include "biz/session.h"
#include "biz/stock/stock.h"
#include "data/database.h"

#include <QHash>
#include <QSet>

namespace fd::guest {

namespace {

QString s(const char16_t* text) { return QString::fromUtf16(text); }

const QString Waiting = QStringLiteral("待确认");
const QString Ordered = QStringLiteral("已下单");
const QString Refused = QStringLiteral("已拒绝");
const QString Ingredients = QStringLiteral("配料");

Refusal invalid(const QString& text) { return refuse(Refusal::Code::Invalid, text); }

struct TableState {
    bool found = false;
    QString name;
    QString mainTag;
    bool occupied = false;
};

TableState readTable(Db& db, const QString& tableNo)
{
    TableState t;
    Sql q(db, s(u"select 名称, 主牌, 使用状态 from 手牌表 where 手牌号=:手牌号"));
    q.bind(s(u"手牌号"), tableNo).exec();
    if (q.next()) {
        t.found = true;
        t.name = q.text(s(u"名称"));
        t.mainTag = q.text(s(u"主牌"));
        t.occupied = q.text(s(u"使用状态")) == u"占用" && !t.mainTag.isEmpty();
    }
    return t;
}

QSet<QString> staffCategories(Db& db)
{
    const QStringList list = db.texts(s(u"select 类别 from 美容类别 where 是否需要服务生=:需要"), {{s(u"需要"), u"需要"}});
    return QSet<QString>(list.begin(), list.end());
}

// A page makes its own ids: letters, digits and dashes, long enough not to meet another's.
bool validClientId(const QString& id)
{
    if (id.size() < 16 || id.size() > 64)
        return false;
    for (QChar c : id)
        if (!(c.isDigit() || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'-'))
            return false;
    return true;
}

bool wholeInRange(Money m)
{
    return m.raw() % Money::Scale == 0 && m >= Money::fromInt(1) && m <= Money::fromInt(MaxQuantity);
}

std::vector<GuestLine> orderLines(Db& db, qlonglong id)
{
    std::vector<GuestLine> lines;
    Sql q(db, s(u"select 消费项目, 消费数量, 口味 from 扫码订单明细 where 单号=:单号 order by id"));
    q.bind(s(u"单号"), id).exec();
    while (q.next())
        lines.push_back({q.text(s(u"消费项目")), q.money(s(u"消费数量")), q.text(s(u"口味")), {}});
    return lines;
}

std::optional<GuestOrderAnswer> readAnswer(Db& db, const QString& clientOrderId)
{
    Sql q(db, s(u"select id, 手牌号, 状态, 行数, 说明 from 扫码订单 where 客户单号=:客户单号"));
    q.bind(s(u"客户单号"), clientOrderId).exec();
    if (!q.next())
        return std::nullopt;
    GuestOrderAnswer a;
    a.id = q.integer(s(u"id"));
    a.state = q.text(s(u"状态"));
    a.lines = int(q.integer(s(u"行数")));
    a.note = q.text(s(u"说明"));
    a.repeated = true;
    return a;
}

// The checks of the lines before anything is written: the request itself, then
// each dish against the menu, the tastes, the estimates and the stock as they
// stand in the caller's transaction.
std::optional<Refusal> checkLines(Db& db, const QString& tableNo, const std::vector<GuestLine>& lines)
{
    if (lines.empty())
        return invalid(s(u"请先选择菜品"));
    if (int(lines.size()) > MaxLines)
        return invalid(s(u"一次最多点%1项").arg(MaxLines));
    for (const GuestLine& l : lines)
        if (!l.otherFields.isEmpty() || l.quantity < Money())
            return refuse(Refusal::Code::NoRight, s(u"扫码点餐只能点菜，退菜、赠送、打折和改价请联系服务员"));
    for (const GuestLine& l : lines)
        if (!wholeInRange(l.quantity))
            return invalid(s(u"每项数量应为1到%1").arg(MaxQuantity));
    const QStringList tastes = dinein::tastes(db);
    const QSet<QString> staffOnly = staffCategories(db);
    QHash<QString, Money> wanted;
    QStringList order;
    for (const GuestLine& l : lines) {
        if (!l.taste.isEmpty() && !tastes.contains(l.taste))
            return invalid(s(u"没有这个口味：") + l.taste);
        const auto item = dinein::readItem(db, l.item);
        if (!item || item->category == Ingredients || item->name == QStringView(basedata::RoomChargeItem))
            return refuse(Refusal::Code::NotFound, s(u"没有这个菜品：") + l.item);
        if (staffOnly.contains(item->category))
            return invalid(s(u"%1请联系服务员点单").arg(l.item));
        if (!wanted.contains(l.item))
            order << l.item;
        wanted[l.item] += l.quantity;
    }
    const dinein::StockMode mode = dinein::readStockMode(db);
    for (const QString& name : order) {
        const auto item = dinein::readItem(db, name);
        const Money want = wanted.value(name);
        if (item->stockTracked) {
            if (mode.mode == u"点单" && mode.allowNegative == u"否" && want > item->stock)
                return refuse(Refusal::Code::Conflict, s(u"%1库存不足").arg(name));
        } else if (const auto left = stock::soldOutLeft(db, name, tableNo); left && want > *left) {
            return refuse(Refusal::Code::Conflict, *left <= Money() ? s(u"%1已估清").arg(name)
                                                                    : s(u"%1只剩%2份").arg(name, left->toString()));
        }
    }
    return std::nullopt;
}

// The kitchen tickets of rows committed, and at most one message about them.
void printTickets(Session& session, const QString& tableNo, const std::vector<dinein::OrderedRow>& rows,
                  const QDateTime& now, dinein::Committed& result)
{
    result.newRows = int(rows.size());
    dinein::kitchenTicketDispatch(session, tableNo, rows, false, now, result);
    if (const QString m = printing::printingMessage(result.printing, result.ticketsKept); !m.isEmpty())
        result.messages << m;
}

// The lines through the ordering step (each added as `session`'s operator, with
// its taste) and the order commit, inside the caller's transaction.
Result<std::vector<dinein::OrderedRow>> orderAndClaim(Session& session, const QString& tableNo, const QString& mainTag,
                                                      const std::vector<GuestLine>& lines)
{
    std::vector<qlonglong> ids;
    for (const GuestLine& l : lines) {
        dinein::AddRowRequest add;
        add.tableNo = tableNo;
        add.mainTag = mainTag;
        add.itemName = l.item;
        add.quantity = l.quantity;
        const Result<dinein::AddedRow> added = dinein::addRow(session, add);
        if (!added) {
            // Past the stock estimate is a question for an operator; a guest's order stops.
            if (added.code() == Refusal::Code::Stale)
                return refuse(Refusal::Code::Conflict, s(u"%1库存不足").arg(l.item));
            return added.refusal();
        }
        if (!l.taste.isEmpty())
            if (const Result<void> t = dinein::setTaste(session, {added->id, l.taste}); !t)
                return t.refusal();
        ids.push_back(added->id);
    }
    return dinein::claimRows(session, tableNo, ids, session.now());
}

} // namespace

Operator guestOperator()
{
    Operator op;
    op.name = s(u"扫码点餐");
    // An empty rights text would hold every right: each group says no to all.
    const QString none(64, u'0');
    op.rights.fill(none);
    op.rights[size_t(dinein::OrderGroup - 1)][dinein::AddRight - 1] = u'1';
    return op;
}

Menu guestMenu(Db& db, const QString& tableNo)
{
    Menu m;
    const TableState t = readTable(db, tableNo);
    if (!t.found)
        return m;
    m.tableNo = tableNo;
    m.tableName = t.name;
    m.open = t.occupied;
    m.venue = db.scalar(s(u"select 酒店名称 from 酒店设置")).toString();
    m.tastes = dinein::tastes(db);
    const QSet<QString> staffOnly = staffCategories(db);
    Sql q(db, s(u"select 项目名称, 项目类别, 项目价格, 项目拼音, 计量单位, 参与库存计算, 当前库存 from 服务项目 "
                u"where 项目类别<>:配料 and 项目名称<>:房间费 order by id"));
    q.bind(s(u"配料"), Ingredients).bind(s(u"房间费"), QString::fromUtf16(basedata::RoomChargeItem)).exec();
    const int name = q.column(s(u"项目名称"));
    const int category = q.column(s(u"项目类别"));
    const int price = q.column(s(u"项目价格"));
    const int pinyin = q.column(s(u"项目拼音"));
    const int unit = q.column(s(u"计量单位"));
    const int stocked = q.column(s(u"参与库存计算"));
    const int count = q.column(s(u"当前库存"));
    QSet<QString> seen;
    while (q.next()) {
        MenuDish d;
        d.name = q.text(name);
        d.category = q.text(category);
        if (staffOnly.contains(d.category) || seen.contains(d.name))
            continue;
        seen.insert(d.name);
        d.price = q.money(price);
        d.pinyin = q.text(pinyin);
        d.unit = q.text(unit);
        const Money estimate = q.money(count);
        d.soldOut = q.text(stocked) != u"是" && !stock::unlimitedSoldOut(estimate) && estimate <= Money();
        if (!m.categories.contains(d.category))
            m.categories << d.category;
        m.dishes.push_back(std::move(d));
    }
    return m;
}

Bill tableBill(Db& db, const QString& tableNo)
{
    Bill b;
    b.open = readTable(db, tableNo).occupied;
    if (!b.open)
        return b;
    for (const dinein::OrderRow& r : dinein::tableRows(db, tableNo)) {
        b.lines.push_back({dinein::shownItem(r.item, r.isGift()), r.quantity, r.price, r.amount, r.taste, r.committed()});
        b.total += r.amount;
    }
    return b;
}

Result<GuestOrderAnswer> submitGuestOrder(Session& session, const GuestOrderRequest& r)
{
    if (!session.hasRight(dinein::OrderGroup, dinein::AddRight))
        return refuse(Refusal::Code::NoRight, s(u"扫码点餐只能点菜，退菜、赠送、打折和改价请联系服务员"));
    const GuestOrdering mode = session.sz.guestOrdering;
    if (mode == GuestOrdering::Off)
        return refuse(Refusal::Code::Conflict, s(u"本店未开启扫码点餐"));
    if (!validClientId(r.clientOrderId))
        return invalid(s(u"下单编号无效，请刷新页面"));
    Db& db = session.venue();
    const QDateTime now = session.now();
    Transaction tx(db, Transaction::Immediate);
    if (auto first = readAnswer(db, r.clientOrderId))
        return *first;
    const TableState table = readTable(db, r.tableNo);
    if (!table.found)
        return refuse(Refusal::Code::NotFound, s(u"没有这个餐台"));
    if (!table.occupied)
        return refuse(Refusal::Code::Conflict, s(u"请联系服务员开台"));
    if (auto no = checkLines(db, r.tableNo, r.lines))
        return *no;

    const QString state = mode == GuestOrdering::Direct ? Ordered : Waiting;
    // Behind the unique index: a repeat racing this one on another connection
    // waits for it and then inserts nothing.
    const int inserted = db.exec(
        db.dialect().insertIgnore(s(u"扫码订单"), s(u"客户单号,手牌号,状态,下单时间,行数,处理人,处理时间"),
                                  s(u":客户单号,:手牌号,:状态,:下单时间,:行数,:处理人,:处理时间"), s(u"客户单号")),
        {{s(u"客户单号"), r.clientOrderId},
         {s(u"手牌号"), r.tableNo},
         {s(u"状态"), state},
         {s(u"下单时间"), now},
         {s(u"行数"), qlonglong(r.lines.size())},
         {s(u"处理人"), mode == GuestOrdering::Direct ? session.op.name : QString()},
         {s(u"处理时间"), mode == GuestOrdering::Direct ? SqlValue(now) : SqlValue::null()}});
    if (inserted == 0) {
        tx.rollback();
        if (auto first = readAnswer(db, r.clientOrderId))
            return *first;
        return refuse(Refusal::Code::Stale, s(u"请重新下单"));
    }
    GuestOrderAnswer answer;
    answer.id = db.scalar(s(u"select id from 扫码订单 where 客户单号=:客户单号"), {{s(u"客户单号"), r.clientOrderId}})
                    .toLongLong();
    answer.state = state;
    answer.lines = int(r.lines.size());
    for (const GuestLine& l : r.lines)
        db.exec(s(u"insert into 扫码订单明细 (单号,消费项目,消费数量,口味) values (:单号,:消费项目,:消费数量,:口味)"),
                {{s(u"单号"), answer.id}, {s(u"消费项目"), l.item}, {s(u"消费数量"), l.quantity}, {s(u"口味"), l.taste}});
    std::vector<dinein::OrderedRow> claimed;
    if (mode == GuestOrdering::Direct) {
        auto done = orderAndClaim(session, r.tableNo, table.mainTag, r.lines);
        if (!done)
            return done.refusal();
        claimed = std::move(*done);
    }
    tx.commit();
    if (!claimed.empty())
        printTickets(session, r.tableNo, claimed, now, answer.committed);
    return answer;
}

std::optional<GuestOrderAnswer> guestOrderState(Db& db, const QString& tableNo, const QString& clientOrderId)
{
    Sql q(db, s(u"select 手牌号 from 扫码订单 where 客户单号=:客户单号"));
    q.bind(s(u"客户单号"), clientOrderId).exec();
    if (!q.next() || q.text(s(u"手牌号")) != tableNo)
        return std::nullopt;
    return readAnswer(db, clientOrderId);
}

std::vector<PendingOrder> pendingOrders(Db& db)
{
    std::vector<PendingOrder> out;
    Sql q(db, s(u"select 扫码订单.id as id, 扫码订单.手牌号 as 手牌号, 手牌表.名称 as 名称, 扫码订单.下单时间 as 下单时间 "
                u"from 扫码订单 left join 手牌表 on 手牌表.手牌号=扫码订单.手牌号 where 扫码订单.状态=:状态 order by 扫码订单.id"));
    q.bind(s(u"状态"), Waiting).exec();
    while (q.next())
        out.push_back({q.integer(s(u"id")), q.text(s(u"手牌号")), q.text(s(u"名称")),
                       q.value(s(u"下单时间")).toDateTime(), {}});
    for (PendingOrder& o : out)
        o.lines = orderLines(db, o.id);
    return out;
}

QString pendingNotice(const PendingOrder& order)
{
    return s(u"%1 扫码下单 %2 项").arg(order.tableNo).arg(order.lines.size());
}

Result<dinein::Committed> acceptGuestOrder(Session& session, qlonglong id)
{
    if (!session.hasRight(dinein::OrderGroup, dinein::AddRight))
        return refuse(Refusal::Code::NoRight, s(u"该操作员没有该权限"));
    Db& db = session.venue();
    const QDateTime now = session.now();
    Transaction tx(db, Transaction::Immediate);
    const QString tableNo =
        db.scalar(s(u"select 手牌号 from 扫码订单 where id=:id"), {{s(u"id"), id}}).toString();
    if (db.exec(s(u"update 扫码订单 set 状态=:已下单, 处理人=:处理人, 处理时间=:处理时间 where id=:id and 状态=:待确认"),
                {{s(u"已下单"), Ordered}, {s(u"处理人"), session.op.name}, {s(u"处理时间"), now}, {s(u"id"), id}, {s(u"待确认"), Waiting}})
        != 1)
        return refuse(Refusal::Code::Conflict, s(u"该扫码订单已经处理过了"));
    const TableState table = readTable(db, tableNo);
    if (!table.occupied)
        return refuse(Refusal::Code::Conflict, s(u"餐台%1已不在使用，请拒绝该订单").arg(tableNo));
    const std::vector<GuestLine> lines = orderLines(db, id);
    auto done = orderAndClaim(session, tableNo, table.mainTag, lines);
    if (!done)
        return done.refusal();
    tx.commit();
    dinein::Committed committed;
    printTickets(session, tableNo, *done, now, committed);
    return committed;
}

Result<void> refuseGuestOrder(Session& session, qlonglong id, const QString& reason)
{
    if (!session.hasRight(dinein::OrderGroup, dinein::AddRight))
        return refuse(Refusal::Code::NoRight, s(u"该操作员没有该权限"));
    const QString why = reason.trimmed();
    if (why.isEmpty())
        return invalid(s(u"请填写拒绝原因"));
    Db& db = session.venue();
    if (db.exec(s(u"update 扫码订单 set 状态=:已拒绝, 说明=:说明, 处理人=:处理人, 处理时间=:处理时间 where id=:id and 状态=:待确认"),
                {{s(u"已拒绝"), Refused},
                 {s(u"说明"), why},
                 {s(u"处理人"), session.op.name},
                 {s(u"处理时间"), session.now()},
                 {s(u"id"), id},
                 {s(u"待确认"), Waiting}})
        != 1)
        return refuse(Refusal::Code::Conflict, s(u"该扫码订单已经处理过了"));
    return {};
}

} // namespace fd::guest
