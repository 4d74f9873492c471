/*
 * Answers the handheld ordering terminals. Host::handle dispatches each operation: the list
 * downloads and the bill audit read the venue database and keep a per-terminal snapshot that is
 * served row by row, while the operations that change a bill run under a Session of the operator
 * who logged in on that terminal. A reply is an answer, a refusal whose text the terminal shows,
 * or a silent reply that carries only log lines. Terminals name tables by display name, which is
 * resolved to 手牌号 and main tag. insertLine adds new lines, and orderEnd commits them to kitchen
 * and stock. sendOrder, audit and download expect an OpenList request from a palm before its
 * ListItem requests.
 */
#include "host.h"
#include "biz/console/board.h"
#include "biz/dinein/opening.h"
#include "biz/dinein/ordercommit.h"
#include "biz/dinein/ordering.h"
#include "biz/dinein/regroup.h"
#include "biz/stock/stock.h"
#include "biz/login/login.h"
#include "biz/rightcheck.h"
#include "biz/session.h"
#include "common/gbk.h"
#include "common/inifile.h"
#include "common/paths.h"
#include "common/settings.h"
#include "data/database.h"

#include <QRegularExpression>

namespace fd::handheld {

namespace {

QString s(const char16_t* text) { return QString::fromUtf16(text); }

// The separator between the lines of every multi-line reply.
const QString Crlf = QStringLiteral("\r\n");
// Terminals show the last two lines of a refusal as its buttons.
const char16_t Closed[] = u"该餐台已经结帐，请重新选台!\r\n1\r\n0";

Reply answer(const QString& text)
{
    Reply r;
    r.kind = Reply::Kind::Answer;
    r.text = text;
    return r;
}

Reply refusal(const QString& text)
{
    Reply r;
    r.kind = Reply::Kind::Refusal;
    r.text = text;
    return r;
}

// No reply: the terminal times out and asks again. The reason goes to the log.
Reply silent(const QString& why)
{
    Reply r;
    r.log << why;
    return r;
}

// A terminal takes at most 55 bytes of reply data (a 62-byte frame).
constexpr qsizetype ReplyBytes = 55;

// What a terminal can show of an explanation: its first sentence (what happened)
// without the remarks in brackets, cut to the reply's length.
QString forTerminal(const QString& explanation)
{
    QString text = explanation;
    // Only the text up to and including the first '。' is kept: "数据库忙。请稍后再试" becomes "数据库忙。".
    const qsizetype stop = text.indexOf(u'。');
    if (stop >= 0)
        text.truncate(stop + 1);
    static const QRegularExpression remark(QStringLiteral("（[^）]*）"));
    text.remove(remark);
    // Characters are dropped from the end until the GBK length is at most 55 bytes; two bytes per
    // Chinese character leaves room for 27 of them.
    while (gbkLength(text) > ReplyBytes)
        text.chop(1);
    return text;
}

// A name not found leaves found false and every field empty, including the main tag.
struct Table {
    bool found = false;
    QString no;      // 手牌号
    QString mainTag; // 主牌
    QString state;   // 使用状态
    Money guests;    // 人数
};

// Terminals name a table by its display name.
Table tableByName(Db& db, const QString& name)
{
    Table t;
    // If two tables share a display name, the one with the lowest id is used.
    Sql q(db, s(u"select 手牌号,主牌,使用状态,人数 from 手牌表 where 名称=:名称 order by id"));
    q.bind(s(u"名称"), name).exec();
    if (q.next()) {
        t.found = true;
        t.no = q.text(s(u"手牌号"));
        t.mainTag = q.text(s(u"主牌"));
        t.state = q.text(s(u"使用状态"));
        t.guests = q.money(s(u"人数"));
    }
    return t;
}

struct Item {
    QString name;
    QString category;
    Money price;
    Money stock;
    Money unitCost;
    bool stocked = false; // 参与库存计算 "是"
};

// The lowest id wins when codes repeat; an unknown code gives nullopt.
std::optional<Item> itemByCode(Db& db, const QString& code)
{
    Sql q(db, s(u"select 项目名称,项目价格,项目类别,当前库存,单位成本,参与库存计算 from 服务项目 where 项目编号=:项目编号 "
                u"order by id"));
    q.bind(s(u"项目编号"), code).exec();
    if (!q.next())
        return std::nullopt;
    return Item{q.text(s(u"项目名称")), q.text(s(u"项目类别")), q.money(s(u"项目价格")), q.money(s(u"当前库存")),
                q.money(s(u"单位成本")), q.text(s(u"参与库存计算")) == u"是"};
}

// A line the terminal may not order: beyond a stocked item's stock, or beyond
// what is left on the table of a non-stock item's sold-out estimate.
bool beyondEstimate(Db& db, const Item& item, const QString& tableNo, Money quantity)
{
    // A stocked item is checked against 当前库存: stock 2 with quantity 3 is beyond.
    if (item.stocked)
        return item.stock < quantity;
    const auto left = stock::soldOutLeft(db, item.name, tableNo);
    // Without a sold-out estimate for the item (nullopt), nothing is refused.
    return left && *left < quantity;
}

QString tasteText(Db& db, const QString& code)
{
    // A blank or non-numeric taste code gives no taste; a number is looked up in 口味 by 口味编号.
    if (code.trimmed().isEmpty())
        return {};
    bool ok = false;
    const int n = code.trimmed().toInt(&ok);
    if (!ok)
        return {};
    return db.scalar(s(u"select 口味 from 口味 where 口味编号=:口味编号"), {{s(u"口味编号"), n}}).toString();
}

// Only positive whole numbers count as row ids: " 12 " gives 12, while "0", "-3" or "x" give
// nullopt.
std::optional<qlonglong> rowId(const QString& text)
{
    bool ok = false;
    const qlonglong id = text.trimmed().toLongLong(&ok);
    if (!ok || id <= 0)
        return std::nullopt;
    return id;
}

// What the terminal's order supplies for one new 店内消费记录 row.
struct Line {
    QString tableNo;
    QString mainTag;
    QString code;
    QString name;
    Money price;
    Money unitCost;
    QString category;
    Money quantity;
    QString taste;
};

// A "新单" row as the counter's ordering inserts it, with the terminal's taste;
// one transaction, with the counter's right "开单". Its kitchen ticket and stock
// follow at the table's order end. Refused (Conflict) when the table was settled
// (or moved) since it was read: the guard update holds the table's row until the
// line is in.
Result<qlonglong> insertLine(Session& session, const Line& l)
{
    if (auto right = checkRight(session, dinein::OrderGroup, dinein::AddRight, {}); !right)
        return right.refusal();
    Db& db = session.venue();
    Transaction tx(db, Transaction::Immediate);
    const int open = db.exec(s(u"update 手牌表 set 主牌=:主牌 where 手牌号=:手牌号 and 主牌=:主牌 and 使用状态=:占用"),
                             {{s(u"主牌"), l.mainTag}, {s(u"手牌号"), l.tableNo}, {s(u"占用"), s(u"占用")}});
    // Zero changed rows means the table is no longer occupied under this main tag; the Closed text
    // ends in the two button lines the terminal expects.
    if (open != 1)
        return refuse(Refusal::Code::Conflict, s(Closed));
    dinein::NewRow row;
    row.tableNo = l.tableNo;
    row.mainTag = l.mainTag;
    row.item.name = l.name;
    row.item.code = l.code;
    row.item.category = l.category;
    row.item.price = l.price;
    row.item.unitCost = l.unitCost;
    row.quantity = l.quantity;
    row.category = dinein::readCategory(db, l.category);
    row.now = session.now();
    row.tick = session.tickKey();
    const qlonglong id = dinein::insertRow(db, row);
    if (!l.taste.isEmpty())
        (void)dinein::setTaste(session, {id, l.taste}); // refuses nothing; inside this transaction
    tx.commit();
    return id;
}

QString joined(std::initializer_list<QString> lines)
{
    return QStringList(lines).join(Crlf);
}

// The most rows a snapshot keeps, indexed by its List value; rows beyond this cap are never
// stored.
constexpr std::size_t Capacity[] = {601, 601, 41, 101, 101, 101};

} // namespace

// Money goes to the terminal as whole hundredths: 12.5 becomes "1250".
QString toHundredths(Money value)
{
    return (value * 100).roundedTo(0).toString();
}

// The reverse of toHundredths: "1250" gives 12.50. Decimal text such as "12.5" fails to parse, and
// values outside (−10^12, 10^12) are rejected before scaling.
std::optional<Money> fromHundredths(const QString& text)
{
    bool ok = false;
    const qlonglong n = text.trimmed().toLongLong(&ok);
    if (!ok || n <= -1'000'000'000'000LL || n >= 1'000'000'000'000LL)
        return std::nullopt;
    return Money::fromRaw(n * (Money::Scale / 100));
}

Host::Host(Session& session) : session_(session)
{
    // Kept in sz.ini ([点菜宝管理密码] 端口), never in code alone.
    terminalPassword_ = session.sz.handheldAdminPassword;
}

// Empty until an OpenList sendOrder from that palm has named a table.
QString Host::sendOrderTable(int palm) const
{
    const auto it = sendOrderTables_.find(palm);
    return it == sendOrderTables_.end() ? QString() : it->second;
}

// Reads (login, config, audit and every operation not listed) run with the host's own session; the
// ten listed operations fall through to the per-operator dispatch below.
Reply Host::handle(Op op, const Request& r)
{
    try {
        switch (op) {
        case Op::Login: return login(r);
        case Op::Config: return config(r);
        case Op::Audit: return audit(r);
        case Op::OpenTable:
        case Op::TableChange:
        case Op::Order:
        case Op::OrderItemTemp:
        case Op::SendOrder:
        case Op::OrderEnd:
        case Op::PluDelete:
        case Op::PluPush:
        case Op::SuspendPlu:
        case Op::Note: break;
        default: return download(op, r);
        }
        // A request that changes a bill runs as the terminal's own operator, with
        // his rights: never the counter's.
        const auto who = operators_.find(r.palm);
        // A terminal with nobody logged in on it cannot change a bill.
        if (who == operators_.end())
            return refusal(s(u"请先登录"));
        Session as = session_.asOperator(who->second);
        switch (op) {
        case Op::OpenTable: return openTable(as, r);
        case Op::TableChange: return tableChange(as, r);
        case Op::Order: return order(as, r);
        case Op::OrderItemTemp: return orderItemTemp(as, r);
        case Op::SendOrder: return sendOrder(as, r);
        case Op::OrderEnd: return orderEnd(as, r);
        case Op::PluDelete: return pluDelete(as, r);
        case Op::PluPush: return rowNotice(as, r, true);
        case Op::SuspendPlu: return rowNotice(as, r, false);
        default: return note(as, r);
        }
    } catch (const DbError& e) {
        // The statement's transaction rolled back; the waiter sees why and sends the
        // request again (a refused request is never answered from the link's cache).
        Reply failed = refusal(forTerminal(explainDbError(e)));
        failed.log << s(u"点菜宝请求处理失败：") + e.raw;
        failed.errors << e.text;
        return failed;
    } catch (const MoneyError& e) {
        return silent(s(u"点菜宝请求处理失败：") + e.text);
    }
}

Reply Host::login(const Request& r)
{
    const QString user = r.line(1);
    // The password is never logged. A failed login changes nothing: whoever
    // logged in on the terminal before stays.
    const auto row = login::authenticate(session_, user, r.line(2));
    if (!row) {
        Reply no = refusal(s(u"密码错误"));
        no.log << s(u"点菜宝登录失败：") + user;
        return no;
    }
    // A successful login replaces the palm's operator; the rights are stored as read now and stay
    // the same until the next login on that terminal.
    operators_[r.palm] = Operator{row->user, login::sessionRights(session_.venue(), *row)};
    return answer(user);
}

QString Host::operatorOf(int palm) const
{
    const auto it = operators_.find(palm);
    return it == operators_.end() ? QString() : it->second.name;
}

Reply Host::config(const Request&)
{
    // Four reply lines: the trimmed venue name, the terminal password from sz.ini, "0" and "2".
    return answer(joined({session_.venueInfo.name.trimmed(), terminalPassword_, s(u"0"), s(u"2")}));
}

Reply Host::openTable(Session& session, const Request& r)
{
    Db& db = session.venue();
    const QString name = r.line(1);
    const Table t = tableByName(db, name);
    if (!t.found)
        return silent(s(u"点菜宝开台：没有餐台") + name);
    // The answer repeats the table name on three lines.
    const QString opened = joined({name, name, name});
    if (t.state == u"占用") {
        // A terminal repeating its own opening (or naming no guests) is told the table
        // is open. Another guest count means someone else opened it meanwhile: that
        // waiter is refused rather than having the count dropped.
        const std::optional<Money> guests = Money::tryParse(r.line(4).trimmed());
        // With the table open for 4 guests, "4" or a blank count gets the opened answer, "6" is
        // refused, and a count that does not parse is also answered.
        if (!r.line(4).trimmed().isEmpty() && guests && *guests != t.guests)
            return refusal(dinein::stateRefusal(t.state));
        Reply a = answer(opened);
        a.boardChanged = true;
        return a;
    }
    // A table neither 占用 nor 空闲 gets no reply.
    if (t.state != u"空闲")
        return silent(s(u"点菜宝开台：餐台") + name + s(u"的状态为") + t.state);

    // Only a reservation for today's current slot holds the table; one made for
    // another day or slot does not.
    const QDateTime now = session.now();
    const SlotRule rule = session.sz.reservationSlotRule;
    const QStringList slots_ = board::slotTexts(db, rule);
    const int slot = board::currentSlotIndex(db, rule, now.time());
    // When no current slot is found (index −1 or past the list), no reservation is checked.
    if (slot >= 0 && slot < slots_.size()) {
        const qlonglong held = db.scalar(s(u"select count(*) from 预定信息 where 手牌号=:手牌号 and 预定日期=:预定日期 "
                                           u"and 时间段=:时间段 and (作废 is null or 作废=:作废)"),
                                         {{s(u"手牌号"), t.no},
                                          {s(u"预定日期"), now.date()},
                                          {s(u"时间段"), slots_[slot]},
                                          {s(u"作废"), false}})
                                   .toLongLong();
        if (held > 0)
            return refusal(s(u"已经预定"));
    }

    // A guest count that is no number gets no reply, like any bad number.
    const auto numbers = dinein::readOpenNumbers(r.line(4).trimmed().isEmpty() ? s(u"1") : r.line(4).trimmed(), {});
    if (!numbers)
        return silent(s(u"点菜宝请求处理失败：") + numbers.text());
    dinein::OpenRequest open;
    open.tableNo = t.no;
    open.guests = numbers->guests;
    open.now = now;
    open.tick = session.tickKey();
    const Result<dinein::Opened> done = dinein::openTable(session, open);
    // Invalid input gets no reply; any other refusal is shortened to what the terminal can show.
    if (!done && done.code() == Refusal::Code::Invalid)
        return silent(s(u"点菜宝请求处理失败：") + done.text());
    if (!done)
        return refusal(forTerminal(done.text()));
    Reply a = answer(opened);
    // Only a new opening names the changed table; a repeat only marks the board changed.
    a.changedTable = t.no;
    a.boardChanged = true;
    return a;
}

Reply Host::tableChange(Session& session, const Request& r)
{
    Db& db = session.venue();
    const Table from = tableByName(db, r.line(1));
    // An unknown source table gets no reply, while an unknown target is refused with its name.
    if (!from.found)
        return silent(s(u"点菜宝换台：没有餐台") + r.line(1));
    const Table to = tableByName(db, r.line(2));
    if (!to.found)
        return refusal(s(u"没有餐台") + r.line(2));
    const Result<void> moved = dinein::changeTable(session, {from.no, to.no});
    if (!moved)
        return refusal(moved.refusal().text);
    // The bill's total now stands under the group's main table.
    const QString mainTag = tableByName(db, r.line(2)).mainTag;
    const Money total = db.scalarMoney(s(u"select sum(金额) as cc from 店内消费记录 where 主牌=:主牌"),
                                       {{s(u"主牌"), mainTag}});
    // The answer holds the target name, two empty lines and the group total in hundredths: 88.00
    // gives "8800".
    Reply a = answer(joined({r.line(2), {}, {}, toHundredths(total)}));
    a.changedTable = to.no;
    a.boardChanged = true;
    return a;
}

Reply Host::order(Session& session, const Request& r)
{
    Db& db = session.venue();
    const QString name = r.line(1);
    const QString code = r.line(2);
    if (code.isEmpty())
        return silent(s(u"点菜宝点菜：没有项目编号"));
    Reply a;
    a.log << s(u"点菜传来的项目编号：") + code;
    const auto item = itemByCode(db, code);
    // An unknown code returns the empty-kind reply that silent() also gives, carrying both log
    // lines.
    if (!item) {
        a.log << s(u"没有这个项目编号：") + code;
        return a;
    }
    const auto quantity = fromHundredths(r.line(3));
    // Zero or negative quantities are refused: "150" means 1.50.
    if (!quantity || *quantity <= Money()) {
        Reply no = refusal(s(u"点单数量不正确"));
        no.log = a.log;
        return no;
    }
    const Table t = tableByName(db, name);
    if (beyondEstimate(db, *item, t.no, *quantity)) {
        Reply no = refusal(s(u"点单数量大于估清数量"));
        no.log = a.log;
        return no;
    }
    // No main tag, which includes an unknown table name, means the table takes no lines.
    if (t.mainTag.isEmpty())
        return refusal(s(Closed));
    const auto id = insertLine(session, {t.no, t.mainTag, code, item->name, item->price, item->unitCost,
                                          item->category, *quantity, tasteText(db, r.line(5))});
    if (!id)
        return refusal(forTerminal(id.text()));
    // The new row id goes back to the terminal, which later names the row by it when returning,
    // hurrying or noting a dish.
    Reply done = answer(joined({name, code, item->name, toHundredths(item->price), QString::number(*id)}));
    done.log = a.log;
    done.changedTable = t.no;
    return done;
}

Reply Host::orderItemTemp(Session& session, const Request& r)
{
    if (!session.sz.handheldTempItems)
        return refusal(s(u"该功能被禁用"));
    Db& db = session.venue();
    const QString name = r.line(1);
    const QString code = r.line(2);
    const QString dish = r.line(3).trimmed();
    QString category;
    // With a code, the category is taken from that item; without one, it is the first category in
    // order whose 后厨打印机 is not empty.
    if (!code.isEmpty()) {
        const auto item = itemByCode(db, code);
        if (!item)
            return refusal(s(u"该编号不存在"));
        category = item->category;
    } else {
        category = db.scalar(s(u"select 类别 from 美容类别 where 后厨打印机<>:后厨打印机 order by 类别"),
                             {{s(u"后厨打印机"), s(u"")}})
                       .toString();
    }
    const auto quantity = fromHundredths(r.line(4));
    const auto price = fromHundredths(r.line(5));
    // The price may be zero; the name must be present and the quantity must be positive.
    if (dish.isEmpty() || !quantity || *quantity <= Money() || !price || *price < Money())
        return refusal(s(u"临时菜的名称、数量或价格不正确"));
    const Table t = tableByName(db, name);
    if (t.mainTag.isEmpty())
        return refusal(s(Closed));
    // A temporary dish has no unit cost and no taste.
    const auto id = insertLine(session, {t.no, t.mainTag, code, dish, *price, Money(), category, *quantity, {}});
    if (!id)
        return refusal(forTerminal(id.text()));
    // The price is echoed exactly as the terminal sent it, not re-formatted.
    Reply done = answer(joined({name, code, dish, r.line(5), QString::number(*id)}));
    done.log << s(u"点菜传来的项目编号：") + code;
    done.changedTable = t.no;
    return done;
}

Reply Host::sendOrder(Session& session, const Request& r)
{
    Db& db = session.venue();
    if (r.control == OpenList) {
        const QString name = r.line(2);
        Reply a;
        a.log << s(u"收到了255") + name;
        if (name.isEmpty())
            return a;
        // The name is remembered before the table is checked, so a refused table still stays
        // current for this palm.
        sendOrderTables_[r.palm] = name;
        if (tableByName(db, name).mainTag.isEmpty()) {
            Reply no = refusal(s(Closed));
            no.log = a.log;
            return no;
        }
        // The link answers with the last packet it acknowledged.
        Reply ok = answer(s(u"0"));
        ok.log = a.log;
        return ok;
    }
    if (r.control == MoreData)
        return answer(r.line(1) + Crlf);
    // Any other control gets an empty reply.
    if (r.control != ListItem)
        return {};

    // A palm that never sent OpenList has an empty name, which finds no main tag and is refused as
    // closed.
    const QString name = sendOrderTable(r.palm);
    const QString packet = r.line(1);
    const QString code = r.line(2);
    Reply a;
    a.log << s(u"收到了241") + name;
    if (code.isEmpty()) {
        Reply no = refusal(s(u"产品编号不能为空!\r\n1\r\n0"));
        no.log = a.log;
        return no;
    }
    const auto item = itemByCode(db, code);
    const auto quantity = fromHundredths(r.line(3));
    if (!item) {
        a.log << s(u"没有这个项目编号：") + code;
        return a;
    }
    if (!quantity || *quantity <= Money()) {
        Reply no = refusal(s(u"点单数量不正确"));
        no.log = a.log;
        return no;
    }
    const Table t = tableByName(db, name);
    // A table settled since the exchange began takes no more lines.
    if (t.mainTag.isEmpty()) {
        Reply no = refusal(s(Closed));
        no.log = a.log;
        return no;
    }
    if (beyondEstimate(db, *item, t.no, *quantity)) {
        Reply no = refusal(s(u"点单数量大于估清数量"));
        no.log = a.log;
        return no;
    }
    const auto id = insertLine(session, {t.no, t.mainTag, code, item->name, item->price, item->unitCost,
                                          item->category, *quantity, tasteText(db, r.line(5))});
    if (!id) {
        Reply no = refusal(forTerminal(id.text()));
        no.log = a.log;
        return no;
    }
    // The answer echoes the packet number where order echoes the table name.
    Reply done = answer(joined({packet, code, item->name, toHundredths(item->price), QString::number(*id)}));
    done.log = a.log;
    done.changedTable = t.no;
    return done;
}

Reply Host::orderEnd(Session& session, const Request& r)
{
    const QString name = r.line(1);
    const Table t = tableByName(session.venue(), name);
    // An unknown table gets no reply; a table with no main tag is answered without any commit.
    if (!t.found)
        return silent(s(u"点菜宝即上：没有餐台") + name);
    Reply a = answer(name + Crlf);
    if (!t.mainTag.isEmpty()) {
        // Rows and stock are committed first; the tickets print afterwards, and
        // one that fails is reported and kept, never printed twice.
        const Result<dinein::Committed> done = dinein::orderCommit(
            session, {t.no, t.mainTag, dinein::CommitMode::CloseWindow, session.now()});
        if (!done) {
            // The lines stay new on the table for the counter to change.
            Reply no = refusal(s(u"点单数量大于估清数量"));
            no.log << done.text();
            no.errors << s(u"点菜宝即上（") + name + s(u"）：") + done.text();
            return no;
        }
        // Each message from the commit is written to the log and also listed as an error.
        for (const QString& m : done->messages) {
            a.log << m;
            a.errors << s(u"点菜宝即上（") + name + s(u"）：") + m;
        }
        // The table is reported as changed only when the commit moved new rows.
        if (done->newRows > 0)
            a.changedTable = t.no;
    }
    return a;
}

Reply Host::pluDelete(Session& session, const Request& r)
{
    Db& db = session.venue();
    const QString name = r.line(1);
    const auto quantity = fromHundredths(r.line(3));
    const auto id = rowId(r.line(5));
    if (!quantity || *quantity <= Money() || !id)
        return refusal(s(u"退单数量不正确"));

    // Reading the row, the checks, the return and the reason update share one transaction.
    Transaction tx(db, Transaction::Immediate);
    const auto row = dinein::readRow(db, *id);
    if (!row)
        return silent(s(u"点菜宝退菜：没有这一行 ") + r.line(5));
    // With 2 returnable, a request of "300" (3.00) is refused.
    if (*quantity > row->returnable)
        return refusal(s(u"退单数量大于可退数量"));
    const Table t = tableByName(db, name);
    const QString rowMain =
        db.scalar(s(u"select 主牌 from 店内消费记录 where ID=:ID"), {{s(u"ID"), *id}}).toString();
    // The row must carry the named table's main tag, so any row under that same main tag passes;
    // an unknown or unopened table is refused.
    if (!t.found || t.mainTag.isEmpty() || rowMain != t.mainTag)
        return refusal(s(u"该菜品不是此餐台点的"));
    const QString reason =
        db.scalar(s(u"select 退菜原因 from 退菜原因 where 退菜编号=:退菜编号"), {{s(u"退菜编号"), r.line(4)}}).toString();
    const QString tableOfRow =
        db.scalar(s(u"select 手牌号 from 店内消费记录 where ID=:ID"), {{s(u"ID"), *id}}).toString();
    const Result<void> returned =
        dinein::returnRow(session, {*id, *quantity, reason, session.now(), session.tickKey(), {}});
    if (!returned)
        return refusal(forTerminal(returned.text()));
    // The reason is written onto the newest row of the row's table that is marked 退菜.
    db.exec(s(u"update 店内消费记录 set 退菜原因=:退菜原因 where ID=(select max(ID) from 店内消费记录 "
              u"where 手牌号=:手牌号 and 退菜=:退菜)"),
            {{s(u"退菜原因"), reason}, {s(u"手牌号"), tableOfRow}, {s(u"退菜"), s(u"退菜")}});
    tx.commit();
    // The answer holds the table name followed by "0".
    Reply a = answer(name + Crlf + s(u"0"));
    a.changedTable = tableOfRow;
    return a;
}

Reply Host::rowNotice(Session& session, const Request& r, bool hurry)
{
    Db& db = session.venue();
    const auto id = rowId(r.line(4));
    if (!id)
        return silent(s(u"点菜宝催菜/叫起：没有这一行 ") + r.line(4));
    const auto row = dinein::readRow(db, *id);
    if (!row)
        return silent(s(u"点菜宝催菜/叫起：没有这一行 ") + r.line(4));
    const QString tableNo =
        db.scalar(s(u"select 手牌号 from 店内消费记录 where ID=:ID"), {{s(u"ID"), *id}}).toString();
    // Only hurrying needs a positive returnable quantity; a 叫起 notice does not check it.
    if (hurry && row->returnable <= Money())
        return refusal(s(u"可退数量小于零，不能催菜"));
    const dinein::NoticeRequest notice{tableNo, *id, session.now(), hurry ? s(u"催菜") : s(u"叫起")};
    const Result<dinein::Noticed> done =
        hurry ? dinein::printHurryTicket(session, notice) : dinein::printRowNotice(session, notice);
    if (!done)
        return refusal(done.text());
    Reply a = answer(r.line(1) + Crlf);
    // A non-empty message from printing is written to the log and also listed as an error.
    if (const QString m = done->message(); !m.isEmpty()) {
        a.log << m;
        a.errors << m;
    }
    return a;
}

Reply Host::note(Session& session, const Request& r)
{
    Db& db = session.venue();
    const auto id = rowId(r.line(4));
    if (!id || !dinein::readRow(db, *id))
        return silent(s(u"点菜宝备注：没有这一行 ") + r.line(4));
    (void)dinein::setTaste(session, {*id, tasteText(db, r.line(3))}); // the row was read above
    Reply a = answer(s(u"操作成功"));
    a.changedTable = db.scalar(s(u"select 手牌号 from 店内消费记录 where ID=:ID"), {{s(u"ID"), *id}}).toString();
    return a;
}

Reply Host::audit(const Request& r)
{
    // The palm is range-checked before it indexes the per-terminal snapshots.
    if (r.palm < 0 || r.palm > MaxTerminal)
        return silent(s(u"点菜宝查单：终端地址超过") + QString::number(MaxTerminal));
    Db& db = session_.venue();
    auto& lines = snapshots_[r.palm][BillLines];
    if (r.control == OpenList) {
        const QString name = r.line(1);
        const Table t = tableByName(db, name);
        // OpenList rebuilds this palm's bill snapshot. count includes every row, but at most
        // Capacity[BillLines] rows are stored; the total is the sum over the main tag.
        lines.clear();
        Sql q(db, s(u"select ID,项目编号,单价,消费数量,消费项目 from 店内消费记录 where 主牌=:主牌 order by ID"));
        q.bind(s(u"主牌"), t.mainTag).exec();
        int count = 0;
        Money total;
        while (q.next()) {
            ++count;
            if (lines.size() < Capacity[BillLines])
                lines.push_back({q.text(s(u"项目编号")), toHundredths(q.money(s(u"单价"))),
                                 toHundredths(q.money(s(u"消费数量"))), {}, {}, {}, q.text(s(u"ID")), {},
                                 q.text(s(u"消费项目"))});
        }
        total = db.scalarMoney(s(u"select sum(金额) as cc from 店内消费记录 where 主牌=:主牌"), {{s(u"主牌"), t.mainTag}});
        // Terminals of version 20 or lower get the table name as the first line.
        if (r.version <= 20)
            return answer(joined({name, toHundredths(total), QString::number(count)}));
        return answer(joined({toHundredths(total), QString::number(count)}));
    }
    if (r.control != ListItem)
        return {};
    const QString nLine = r.version <= 20 ? r.line(2) : r.line(1);
    bool ok = false;
    const int n = nLine.trimmed().toInt(&ok);
    if (!ok || n < 0 || std::size_t(n) >= lines.size())
        return silent(s(u"点菜宝查单：没有第") + nLine + s(u"行"));
    const QStringList& f = lines[std::size_t(n)];
    const QString no = QString::number(n);
    // Version 21 and later get seven lines and version 20 gets seven with the name third; older
    // terminals get the eleven-line form.
    if (r.version >= 21)
        return answer(joined({no, f[0], f[1], f[2], {}, s(u"0"), f[6]}));
    if (r.version == 20)
        return answer(joined({no, f[0], f[8], f[1], f[2], {}, f[6]}));
    const QStringList full{no, f[0], f[1], {}, f[2], {}, {}, f[6], {}, f[8], s(u"0")};
    const QString text = full.join(Crlf);
    // If the eleven lines come to fewer than 61 GBK bytes they go as one answer; otherwise they
    // are split into frames.
    if (toGbk(text).size() < 61)
        return answer(text);
    // Too long for one frame of an old terminal: three frames of eleven lines.
    auto part = [&](std::initializer_list<int> positions, const QString& last) {
        QStringList p(11);
        p[0] = no;
        for (int i : positions)
            p[i - 1] = full[i - 1];
        p[10] = last;
        return p.join(Crlf);
    };
    // Each frame keeps the row number first and eleven lines in all: the first carries code and
    // price, the second the quantity, the third the row ID and name, with "1", "1" and "0" as
    // their last lines.
    Reply a = answer(part({2, 3, 7}, s(u"1")));
    a.more << part({4, 5, 6}, s(u"1")) << part({8, 9, 10}, s(u"0"));
    return a;
}

Reply Host::download(Op op, const Request& r)
{
    if (r.palm < 0 || r.palm > MaxTerminal)
        return silent(s(u"点菜宝下载：终端地址超过") + QString::number(MaxTerminal));
    Db& db = session_.venue();
    List list = Items;
    QString rows;
    QString count;
    // DownloadSmell and DownloadNote both send the taste list; an operation not listed gets an
    // empty reply.
    switch (op) {
    case Op::DownloadPlu:
        list = Items;
        rows = s(u"select 项目编号,项目名称,项目价格 from 服务项目 order by 项目编号");
        count = s(u"select count(*) as cc from 服务项目");
        break;
    case Op::DownloadIndex:
        list = Index;
        rows = s(u"select 项目拼音,项目编号 from 服务项目 order by id");
        count = s(u"select count(*) as cc from 服务项目");
        break;
    case Op::DownloadSmell:
    case Op::DownloadNote:
        list = Tastes;
        rows = s(u"select 口味编号,口味 from 口味 order by 口味编号");
        count = s(u"select count(*) as cc from 口味");
        break;
    case Op::DownloadReason:
        list = Reasons;
        rows = s(u"select 退菜编号,退菜原因 from 退菜原因 order by 退菜编号");
        count = s(u"select count(*) as cc from 退菜原因");
        break;
    case Op::TypeVacants:
        list = Vacants;
        rows = s(u"select 名称,手牌号 from 手牌表 where 使用状态=:使用状态 order by id");
        count = s(u"select count(*) as cc from 手牌表 where 使用状态=:使用状态");
        break;
    default: return {};
    }
    auto& stored = snapshots_[r.palm][list];
    if (r.control == OpenList) {
        stored.clear();
        Sql q(db, rows);
        // Only the vacant-table list has a parameter, bound to 空闲 for both the rows and the count.
        if (list == Vacants)
            q.bind(s(u"使用状态"), s(u"空闲"));
        q.exec();
        // The cap is checked before next(), so no row past it is fetched.
        while (stored.size() < Capacity[list] && q.next()) {
            QStringList f;
            switch (list) {
            case Items:
                f = {q.text(s(u"项目编号")), q.text(s(u"项目名称")), toHundredths(q.money(s(u"项目价格"))), {}};
                break;
            case Index: f = {q.text(s(u"项目拼音")), q.text(s(u"项目编号"))}; break;
            case Tastes: f = {q.text(s(u"口味编号")), q.text(s(u"口味"))}; break;
            case Reasons: f = {q.text(s(u"退菜编号")), q.text(s(u"退菜原因"))}; break;
            default: f = {q.text(s(u"名称")), q.text(s(u"手牌号")), s(u"1")}; break;
            }
            stored.push_back(f);
        }
        // The count comes from the count query and may be larger than the number of rows stored.
        const QVariant n = list == Vacants ? db.scalar(count, {{s(u"使用状态"), s(u"空闲")}}) : db.scalar(count);
        return answer(QString::number(n.toLongLong()));
    }
    if (r.control != ListItem)
        return {};
    bool ok = false;
    const int n = r.line(1).trimmed().toInt(&ok);
    // Beyond the snapshot (or before any) there is nothing to send.
    if (!ok || n < 0 || std::size_t(n) >= stored.size())
        return {};
    // A row is its number followed by each field, each line ending in CRLF: taste row 0 {"3","微辣"}
    // gives "0\r\n3\r\n微辣\r\n".
    QString text = QString::number(n) + Crlf;
    for (const QString& f : stored[std::size_t(n)])
        text += f + Crlf;
    return answer(text);
}

} // namespace fd::handheld
