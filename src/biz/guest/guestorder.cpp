/*
 * Serves the guest-facing ordering page and the counter's handling of the orders it sends.
 * guestMenu and tableBill read the menu and the open table's bill for the page. submitGuestOrder
 * checks a request and records it in 扫码订单 under the page's client id, so a repeated submit gets
 * the first answer back. Depending on the venue setting, the order then commits the dishes at once
 * or stores its lines for an operator to accept or refuse. orderAndCommit is the commit path both
 * routes share: inside the caller's transaction it locks stock, reads the dishes, checks them
 * again, inserts rows, lowers stock and estimates and records screen tickets. Kitchen printing
 * only happens after the commit.
 */
#include "guestorder.h"

#include "biz/basedata/items.h"
#include "biz/dinein/ordering.h"
#include "biz/printing/unprinted.h"
#include "biz/session.h"
#include "biz/stock/stock.h"
#include "data/database.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace fd::guest {

namespace {

QString s(const char16_t* text) { return QString::fromUtf16(text); }

// The state words stored in 扫码订单.状态.
const QString Waiting = QStringLiteral("待确认");
const QString Ordered = QStringLiteral("已下单");
const QString Refused = QStringLiteral("已拒绝");
// Dishes of this category are never offered to or accepted from a guest.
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
        // A table marked 占用 but with no 主牌 counts as closed, because ordered rows need a main tag
        // to attach to.
        t.occupied = q.text(s(u"使用状态")) == u"占用" && !t.mainTag.isEmpty();
    }
    return t;
}

QSet<QString> staffCategories(Db& db)
{
    // The categories whose dishes need a staff member; guestMenu leaves them out, and checkDishes
    // refuses them.
    const QStringList list = db.texts(s(u"select 类别 from 美容类别 where 是否需要服务生=:需要"), {{s(u"需要"), u"需要"}});
    return QSet<QString>(list.begin(), list.end());
}

// A page makes its own ids: letters, digits and dashes, long enough not to meet another's.
bool validClientId(const QString& id)
{
    // The id must be 16 to 64 characters long; any other character refuses the whole id.
    if (id.size() < 16 || id.size() > 64)
        return false;
    for (QChar c : id)
        if (!(c.isDigit() || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || c == u'-'))
            return false;
    return true;
}

bool wholeInRange(Money m)
{
    // A raw value that divides evenly by Scale has no fractional part. So 2 passes, 2.5 is
    // refused, and 0 or MaxQuantity + 1 is out of range.
    return m.raw() % Money::Scale == 0 && m >= Money::fromInt(1) && m <= Money::fromInt(MaxQuantity);
}

std::vector<GuestLine> orderLines(Db& db, qlonglong id)
{
    std::vector<GuestLine> lines;
    Sql q(db, s(u"select 消费项目, 消费数量, 口味 from 扫码订单明细 where 单号=:单号 order by id"));
    q.bind(s(u"单号"), id).exec();
    // Lines come back in the order they were stored. otherFields stays empty because the table
    // does not keep it.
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
    // Only reached for an order that already exists, so the answer is marked as a repeat.
    a.repeated = true;
    return a;
}

// The order's lines as the counter will accept them, in one statement.
void insertOrderLines(Db& db, qlonglong id, const std::vector<GuestLine>& lines)
{
    QStringList values;
    // Each line gets placeholders numbered by its index, so ten lines need one statement, not ten.
    // checkRequest has already made sure there is at least one line, which the VALUES list needs.
    for (size_t i = 0; i < lines.size(); ++i)
        values << s(u"(:单号,:消费项目%1,:消费数量%1,:口味%1)").arg(i);
    Sql q(db, s(u"insert into 扫码订单明细 (单号,消费项目,消费数量,口味) values ") + values.join(u','));
    q.bind(s(u"单号"), id);
    for (size_t i = 0; i < lines.size(); ++i) {
        const QString k = QString::number(i);
        q.bind(s(u"消费项目") + k, lines[i].item).bind(s(u"消费数量") + k, lines[i].quantity).bind(s(u"口味") + k, lines[i].taste);
    }
    q.exec();
}

// Tells the counters listening on the server that an order waits; the notice
// goes out when the transaction commits. On SQLite the counter sees the file's
// data version change instead.
void announceWaiting(Db& db, const QString& tableNo)
{
    // Only PostgreSQL gets the notice, which carries the table number on WaitingChannel.
    if (db.engine() == Engine::PostgreSQL)
        db.exec(s(u"select pg_notify(:channel, :table)"),
                {{s(u"channel"), QString::fromLatin1(WaitingChannel)}, {s(u"table"), tableNo}});
}

// An order's own checks, before the database is asked anything.
std::optional<Refusal> checkRequest(const std::vector<GuestLine>& lines)
{
    if (lines.empty())
        return invalid(s(u"请先选择菜品"));
    if (int(lines.size()) > MaxLines)
        return invalid(s(u"一次最多点%1项").arg(MaxLines));
    // Extra fields or a negative quantity are checked before the range. So -1 gets the NoRight
    // refusal, while 0 or 2.5 gets the Invalid quantity message.
    for (const GuestLine& l : lines)
        if (!l.otherFields.isEmpty() || l.quantity < Money())
            return refuse(Refusal::Code::NoRight, s(u"扫码点餐只能点菜，退菜、赠送、打折和改价请联系服务员"));
    for (const GuestLine& l : lines)
        if (!wholeInRange(l.quantity))
            return invalid(s(u"每项数量应为1到%1").arg(MaxQuantity));
    return std::nullopt;
}

// A dish of the order as it stands in the caller's transaction.
struct Dish {
    qlonglong id = 0; // the row of 服务项目 its stock and estimate are kept on
    dinein::ItemInfo item;
    dinein::Category category;
    bool needsStaff = false;
    Money pending; // ordered on the table and not sent to the kitchen yet
};

struct Dishes {
    QHash<QString, Dish> byName;
    // The venue's stock mode. Every row of the query carries the same value.
    dinein::StockMode stock;
};

// Every dish of the order with its category, what the table holds of it
// unsent, and the stock mode, in one statement: the display server answers
// one guest at a time, and each statement is a round trip to the server.
Dishes readDishes(Db& db, const QString& tableNo, const std::vector<GuestLine>& lines)
{
    QStringList names;
    // Repeated names are dropped so the IN list holds each dish once.
    for (const GuestLine& l : lines)
        if (!names.contains(l.item))
            names << l.item;
    Sql q(db, s(u"select 服务项目.id as id, 服务项目.项目名称 as 项目名称, 服务项目.项目编号 as 项目编号, "
                u"服务项目.项目类别 as 项目类别, 服务项目.项目价格 as 项目价格, 服务项目.单位成本 as 单位成本, "
                u"服务项目.当前库存 as 当前库存, 服务项目.参与库存计算 as 参与库存计算, "
                u"美容类别.是否需要服务生 as 是否需要服务生, 美容类别.是否参与打折 as 是否参与打折, 美容类别.后厨打印机 as 后厨打印机, "
                u"(select sum(消费数量) from 店内消费记录 where 店内消费记录.手牌号=:手牌号 and "
                u"店内消费记录.消费项目=服务项目.项目名称 and 店内消费记录.新老=:新单) as 未送, "
                u"(select min(模式) from 库存减少模式) as 模式, (select min(允许负数) from 库存减少模式) as 允许负数 "
                u"from 服务项目 left join 美容类别 on 美容类别.类别=服务项目.项目类别 where 服务项目.项目名称 in (") +
                  Sql::listMarks(s(u"菜"), names.size()) + s(u") order by 服务项目.id"));
    q.bind(s(u"手牌号"), tableNo).bind(s(u"新单"), u"新单");
    q.bindList(s(u"菜"), names).exec();
    Dishes out;
    while (q.next()) {
        out.stock = {q.text(s(u"模式")), q.text(s(u"允许负数"))};
        const QString name = q.text(s(u"项目名称"));
        if (out.byName.contains(name))
            continue; // the first item of a name, as the ordering window takes it
        Dish d;
        d.id = q.integer(s(u"id"));
        d.item.name = name;
        d.item.code = q.text(s(u"项目编号"));
        d.item.category = q.text(s(u"项目类别"));
        d.item.price = q.money(s(u"项目价格"));
        d.item.unitCost = q.money(s(u"单位成本"));
        d.item.stock = q.money(s(u"当前库存"));
        d.item.stockTracked = q.text(s(u"参与库存计算")) == u"是";
        d.needsStaff = q.text(s(u"是否需要服务生")) == u"需要";
        d.category.needsStaff = d.needsStaff;
        // Any value other than 否, null included, counts as taking part in discounts.
        d.category.discount = q.text(s(u"是否参与打折")) == u"否" ? s(u"否") : s(u"是");
        d.category.printer = q.text(s(u"后厨打印机"));
        d.pending = q.money(s(u"未送"));
        out.byName.insert(name, std::move(d));
    }
    return out;
}

// The dish's sold-out estimate when one limits it.
std::optional<Money> limitedEstimate(const Dish& d)
{
    // An estimate limits only dishes that are not stock-tracked, are not the room charge and do
    // not hold the count that stands for unlimited. For those dishes 当前库存 serves as the estimate.
    if (d.item.stockTracked || d.item.name == QStringView(basedata::RoomChargeItem) || stock::unlimitedSoldOut(d.item.stock))
        return std::nullopt;
    return d.item.stock;
}

// The lines against the menu, the tastes, the estimates and the stock as they
// stand in the caller's transaction, as the ordering step checks a line.
std::optional<Refusal> checkDishes(Db& db, const std::vector<GuestLine>& lines, const Dishes& dishes)
{
    const bool anyTaste = std::any_of(lines.begin(), lines.end(), [](const GuestLine& l) { return !l.taste.isEmpty(); });
    // The taste list is only read when some line has a taste, which saves a round trip.
    const QStringList tastes = anyTaste ? dinein::tastes(db) : QStringList();
    QHash<QString, Money> wanted;
    QStringList order;
    // Lines naming the same dish are added up in `wanted`. `order` keeps first-seen order, so a
    // refusal names the earliest dish that fails.
    for (const GuestLine& l : lines) {
        if (!l.taste.isEmpty() && !tastes.contains(l.taste))
            return invalid(s(u"没有这个口味：") + l.taste);
        const auto it = dishes.byName.constFind(l.item);
        // A dish that is missing, an ingredient or the room charge is refused as not found.
        if (it == dishes.byName.cend() || it->item.category == Ingredients ||
            it->item.name == QStringView(basedata::RoomChargeItem))
            return refuse(Refusal::Code::NotFound, s(u"没有这个菜品：") + l.item);
        if (it->needsStaff)
            return invalid(s(u"%1请联系服务员点单").arg(l.item));
        if (it->item.code.isEmpty())
            return invalid(s(u"该项目编号为空"));
        if (!wanted.contains(l.item))
            order << l.item;
        wanted[l.item] += l.quantity;
    }
    for (const QString& name : order) {
        const Dish& d = dishes.byName[name];
        const Money want = wanted.value(name);
        // Past the stock is a question for an operator; a guest's order stops.
        if (d.item.stockTracked && want > d.item.stock)
            return refuse(Refusal::Code::Conflict, s(u"%1库存不足").arg(name));
        if (const auto estimate = limitedEstimate(d)) {
            // What the table already ordered but has not sent counts against the estimate. With an
            // estimate of 5, 3 pending and 3 wanted, left is 2 and the refusal reads "只剩2份"; with
            // left at 0 or less it reads "已估清".
            const Money left = *estimate - d.pending;
            if (want > left)
                return refuse(Refusal::Code::Conflict, left <= Money() ? s(u"%1已估清").arg(name)
                                                                       : s(u"%1只剩%2份").arg(name, left.toString()));
        }
    }
    return std::nullopt;
}

// The kitchen tickets of rows committed, and at most one message about them.
void printTickets(Session& session, const QString& tableNo, const std::vector<dinein::OrderedRow>& rows,
                  const QDateTime& now, dinein::Committed& result)
{
    // Fills the caller's result. A message is only added when printing produced one.
    result.newRows = int(rows.size());
    dinein::kitchenTicketDispatch(session, tableNo, rows, false, now, result);
    if (const QString m = printing::printingMessage(result.printing, result.ticketsKept); !m.isEmpty())
        result.messages << m;
}

// The lines ordered at the table and committed with them, inside the caller's
// transaction: the rows written "老单" in one statement, their stock and
// sold-out estimates lowered and their screen tickets written, as the order
// commit does. The stock is locked before the dishes are read, so what the
// checks saw is what the updates change.
Result<std::vector<dinein::OrderedRow>> orderAndCommit(Session& session, const QString& tableNo, const QString& mainTag,
                                                       const std::vector<GuestLine>& lines)
{
    Db& db = session.venue();
    // The stock is locked first, so what readDishes and checkDishes see cannot change before the
    // updates below.
    stock::lockStock(db);
    const Dishes dishes = readDishes(db, tableNo, lines);
    if (auto no = checkDishes(db, lines, dishes))
        return *no;
    const QDateTime now = session.now();
    std::vector<dinein::NewRow> rows;
    // One row per line, even when two lines name the same dish. Each row is written as already
    // committed.
    for (const GuestLine& l : lines) {
        const Dish& d = dishes.byName[l.item];
        dinein::NewRow row;
        row.tableNo = tableNo;
        row.mainTag = mainTag;
        row.item = d.item;
        row.quantity = l.quantity;
        row.category = d.category;
        row.now = now;
        row.tick = session.clock().tickCount();
        row.taste = l.taste;
        row.committed = true;
        rows.push_back(std::move(row));
    }
    // The returned ids line up with `rows` by index.
    const std::vector<qlonglong> ids = dinein::insertRows(db, rows);
    std::vector<dinein::OrderedRow> ordered;
    std::vector<stock::Usage> used;
    QHash<qlonglong, Money> estimates; // by the item's row: what the order takes of its estimate
    QHash<qlonglong, QString> estimateNames;
    for (size_t i = 0; i < rows.size(); ++i) {
        const dinein::NewRow& r = rows[i];
        dinein::OrderedRow o;
        o.id = ids[i];
        o.item = r.item.name;
        o.quantity = r.quantity;
        o.price = r.item.price;
        o.amount = dinein::rowAmounts(r.item.price, r.quantity, r.item.unitCost, Money()).amount;
        o.taste = r.taste;
        o.printer = r.category.printer;
        o.orderedAt = now;
        ordered.push_back(std::move(o));
        used.push_back({r.item.name, r.quantity});
        const Dish& d = dishes.byName[r.item.name];
        // Estimates are added up per item row, so two lines of one dish lower its estimate once,
        // by their sum.
        if (limitedEstimate(d)) {
            estimates[d.id] += r.quantity;
            estimateNames[d.id] = d.item.name;
        }
    }
    try {
        // When the mode is 结帐, stock is left for the checkout to lower.
        if (dishes.stock.mode != u"结帐") // else the checkout lowers the stock
            stock::stockDeduction(db, used, session.sz.ingredientSoldOutMethod);
    } catch (const MoneyError& e) {
        throw DbError(e.text); // an amount out of range stops the order like a database error
    }
    if (!estimates.isEmpty()) {
        // Every estimate the order uses in one update, each only while enough is left.
        QString take = s(u"case id");
        QString enough = s(u"case id");
        QStringList idMarks;
        int i = 0;
        for (auto it = estimates.cbegin(); it != estimates.cend(); ++it, ++i) {
            // Each branch an expression of the column, so the server knows the value's type.
            take += s(u" when :id%1 then coalesce(当前库存,:零)-:数%1").arg(i);
            enough += s(u" when :id%1 then coalesce(当前库存,:零)>=:数%1").arg(i);
            idMarks << s(u":id%1").arg(i);
        }
        Sql u(db, s(u"update 服务项目 set 当前库存=") + take + s(u" end where id in (") + idMarks.join(u',') +
                      s(u") and (") + enough + s(u" end) and coalesce(当前库存,:零)<:无限"));
        u.bind(s(u"零"), Money()).bind(s(u"无限"), basedata::unlimitedSoldOutCount());
        i = 0;
        for (auto it = estimates.cbegin(); it != estimates.cend(); ++it, ++i)
            u.bind(s(u"id%1").arg(i), it.key()).bind(s(u"数%1").arg(i), it.value());
        u.exec();
        // A row that had too little is not updated, so fewer affected rows than estimates means a
        // shortfall. The refusal returns before the caller commits, so the caller's transaction is
        // not committed.
        if (u.rowsAffected() != int(estimates.size())) {
            const QString name = estimateNames.cbegin().value();
            return refuse(Refusal::Code::Conflict,
                          stock::soldOutRefusal(name, stock::soldOutEstimate(db, name).value_or(Money())));
        }
    }
    // Screen tickets are written in the same transaction as the rows.
    kitchen::recordTickets(db, dinein::screenTickets(tableNo, ordered, session.sz, now));
    return ordered;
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
    // An unknown table gets an empty menu with open left false.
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
        // Staff-only categories are skipped, and so are later rows with an already-seen name. Rows
        // run in id order, so the first item of a name is kept, as readDishes does.
        if (staffOnly.contains(d.category) || seen.contains(d.name))
            continue;
        seen.insert(d.name);
        d.price = q.money(price);
        d.pinyin = q.text(pinyin);
        d.unit = q.text(unit);
        const Money estimate = q.money(count);
        // Only untracked dishes with a limited estimate of zero or less show as sold out.
        d.soldOut = q.text(stocked) != u"是" && !stock::unlimitedSoldOut(estimate) && estimate <= Money();
        // Categories keep the order in which their first dish appears.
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
    // A closed table gets an empty bill with total zero.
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
    // Cheap checks come first: right, mode, client id and the request's own rules, all before the
    // database is asked anything.
    if (!session.hasRight(dinein::OrderGroup, dinein::AddRight))
        return refuse(Refusal::Code::NoRight, s(u"扫码点餐只能点菜，退菜、赠送、打折和改价请联系服务员"));
    const GuestOrdering mode = session.sz.guestOrdering;
    if (mode == GuestOrdering::Off)
        return refuse(Refusal::Code::Conflict, s(u"本店未开启扫码点餐"));
    if (!validClientId(r.clientOrderId))
        return invalid(s(u"下单编号无效，请刷新页面"));
    if (auto no = checkRequest(r.lines))
        return *no;
    Db& db = session.venue();
    const QDateTime now = session.now();
    // The transaction takes its write lock at the start.
    Transaction tx(db, Transaction::Immediate);
    // In Direct mode the order is recorded as already placed, with the operator's name and the
    // time. Otherwise it waits with no handler and a null time.
    const QString state = mode == GuestOrdering::Direct ? Ordered : Waiting;
    // Written first, behind the unique index: a repeat racing this one on
    // another connection waits for it and then inserts nothing; a refusal
    // below rolls it back with the rest.
    GuestOrderAnswer answer;
    {
        Sql ins(db, db.dialect().insertIgnore(s(u"扫码订单"), s(u"客户单号,手牌号,状态,下单时间,行数,处理人,处理时间"),
                                              s(u":客户单号,:手牌号,:状态,:下单时间,:行数,:处理人,:处理时间"), s(u"客户单号")) +
                        s(u" returning id"));
        ins.bind(s(u"客户单号"), r.clientOrderId)
            .bind(s(u"手牌号"), r.tableNo)
            .bind(s(u"状态"), state)
            .bind(s(u"下单时间"), now)
            .bind(s(u"行数"), qlonglong(r.lines.size()))
            .bind(s(u"处理人"), mode == GuestOrdering::Direct ? session.op.name : QString())
            .bind(s(u"处理时间"), mode == GuestOrdering::Direct ? SqlValue(now) : SqlValue::null())
            .exec();
        // When the client id already exists, the insert-ignore returns no row and the id stays 0.
        answer.id = ins.next() ? ins.integer(0) : 0;
    }
    if (answer.id == 0) {
        tx.rollback();
        // The repeat gets the stored answer. Stale only comes back when no row for the id can be
        // read.
        if (auto first = readAnswer(db, r.clientOrderId))
            return *first;
        return refuse(Refusal::Code::Stale, s(u"请重新下单"));
    }
    answer.state = state;
    answer.lines = int(r.lines.size());
    // The table is checked after the order row is written. A refusal from here on returns without
    // commit, which undoes that row.
    const TableState table = readTable(db, r.tableNo);
    if (!table.found)
        return refuse(Refusal::Code::NotFound, s(u"没有这个餐台"));
    if (!table.occupied)
        return refuse(Refusal::Code::Conflict, s(u"请联系服务员开台"));

    std::vector<dinein::OrderedRow> committed;
    // Direct mode commits the dishes now. The other modes only check them, without locking stock,
    // and leave the commit to acceptGuestOrder.
    if (mode == GuestOrdering::Direct) {
        auto done = orderAndCommit(session, r.tableNo, table.mainTag, r.lines);
        if (!done)
            return done.refusal();
        committed = std::move(*done);
    } else if (auto no = checkDishes(db, r.lines, readDishes(db, r.tableNo, r.lines))) {
        return *no;
    }
    // The lines are stored in both modes, so the order can be viewed later.
    insertOrderLines(db, answer.id, r.lines);
    if (mode == GuestOrdering::WaiterConfirms)
        announceWaiting(db, r.tableNo);
    tx.commit();
    // Tickets print only after the commit, so a printing failure cannot undo the order.
    if (!committed.empty())
        printTickets(session, r.tableNo, committed, now, answer.committed);
    return answer;
}

std::optional<GuestOrderAnswer> guestOrderState(Db& db, const QString& tableNo, const QString& clientOrderId)
{
    Sql q(db, s(u"select 手牌号 from 扫码订单 where 客户单号=:客户单号"));
    q.bind(s(u"客户单号"), clientOrderId).exec();
    // A client id under another table reads as unknown, so a page only sees its own table's
    // orders.
    if (!q.next() || q.text(s(u"手牌号")) != tableNo)
        return std::nullopt;
    return readAnswer(db, clientOrderId);
}

std::vector<PendingOrder> pendingOrders(Db& db)
{
    std::vector<PendingOrder> out;
    Sql q(db, s(u"select 扫码订单.id as id, 扫码订单.手牌号 as 手牌号, 手牌表.名称 as 名称, 扫码订单.下单时间 as 下单时间 "
                u"from 扫码订单 left join 手牌表 on 手牌表.手牌号=扫码订单.手牌号 where 扫码订单.状态=:状态 order by 扫码订单.id"));
    // Waiting orders, oldest first. Each order's lines are read in a second pass, one query per
    // order, once the first query has been read to its end.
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
    // For example "A3 扫码下单 2 项".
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
    // The state changes first and only from 待确认. If two operators accept the same order, the
    // second updates no row and is refused.
    if (db.exec(s(u"update 扫码订单 set 状态=:已下单, 处理人=:处理人, 处理时间=:处理时间 where id=:id and 状态=:待确认"),
                {{s(u"已下单"), Ordered}, {s(u"处理人"), session.op.name}, {s(u"处理时间"), now}, {s(u"id"), id}, {s(u"待确认"), Waiting}})
        != 1)
        return refuse(Refusal::Code::Conflict, s(u"该扫码订单已经处理过了"));
    const TableState table = readTable(db, tableNo);
    // A table closed since the order was placed is refused. Nothing is committed, so the order
    // stays waiting and can be refused instead.
    if (!table.occupied)
        return refuse(Refusal::Code::Conflict, s(u"餐台%1已不在使用，请拒绝该订单").arg(tableNo));
    const std::vector<GuestLine> lines = orderLines(db, id);
    // The stored lines go through the same commit path as Direct mode, and their tickets print
    // after the commit.
    auto done = orderAndCommit(session, tableNo, table.mainTag, lines);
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
    // The reason is required and stored trimmed.
    const QString why = reason.trimmed();
    if (why.isEmpty())
        return invalid(s(u"请填写拒绝原因"));
    Db& db = session.venue();
    // A single conditional update, with no transaction. It only changes an order still 待确认, so an
    // order already handled is refused.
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
