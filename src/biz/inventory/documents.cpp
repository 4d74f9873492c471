/*
 * Saves and deletes purchase, return and loss documents and records payments against them, all on
 * the session's venue database. A save checks the kind's right in group 3 and opens an immediate
 * transaction. It then locks the tables in a fixed order and numbers the document from the day's
 * highest count. Next it writes the header, then each line with its item's new stock figures, and
 * finally, for purchases and returns, a cash-flow row in 消费主表. Stock is written only if the
 * figures just read are still stored, so one changed item refuses the whole save. Deleting
 * reverses counted stock the same way before removing the rows and journaling the deletion.
 */
#include "documents.h"
#include "biz/audit/audit.h"

#include "biz/stock/stock.h"
#include "biz/session.h"
#include "data/database.h"

#include <optional>

namespace fd::inventory {

namespace {

// Wraps a UTF-16 literal so the Chinese table and column names can be passed on as QString.
QString q(const char16_t* s) { return QString::fromUtf16(s); }

// Rights of group 3 ("库存管理").
constexpr int StockGroup = 3;
// Maps a document kind to its right within StockGroup; the value after the switch only answers an
// enum value outside the three cases.
int rightOf(DocKind kind)
{
    switch (kind) {
    case DocKind::Purchase: return 1;
    case DocKind::Return: return 2;
    case DocKind::Loss: return 4;
    }
    return 1;
}
// Right in StockGroup that deleting a document and paying one both require.
constexpr int AccountsRight = 5;

Refusal noRight() { return refuse(Refusal::Code::NoRight, q(NoRightText)); }

// Purchases and returns share 采购进货主表 and are told apart by 单据类型; losses have their own header
// table.
QString headerTable(DocKind kind) { return kind == DocKind::Loss ? q(u"报损主表") : q(u"采购进货主表"); }

// Only the figures a save or delete needs from 服务项目; state keeps stock, total value and unit cost
// as read, and storeStock uses them as its condition.
struct Item {
    qlonglong id = 0;
    QString category;
    bool counts = false; // 参与库存计算 "是"
    StockState state;
};

// The first item of that name, as the documents have always found it.
std::optional<Item> findItem(Db& db, const QString& name)
{
    Sql s(db, q(u"select id, 项目类别, 参与库存计算, 当前库存, 库存总额, 单位成本 from 服务项目 "
                u"where 项目名称=:项目名称 order by id"));
    s.bind(q(u"项目名称"), name).exec();
    if (!s.next())
        return std::nullopt;
    return Item{s.integer(q(u"id")), s.text(q(u"项目类别")), s.text(q(u"参与库存计算")) == u"是",
                {s.money(q(u"当前库存")), s.money(q(u"库存总额")), s.money(q(u"单位成本"))}};
}

// Writes the new stock figures over the ones just read. The stored values are
// part of the condition: a row that changed in between is not overwritten.
bool storeStock(Db& db, const Item& item, const StockState& after)
{
    // True only when exactly one row matched; coalesce makes a NULL stored figure compare as 0.
    return db.exec(q(u"update 服务项目 set 当前库存=:新库存, 库存总额=:新总额, 单位成本=:新成本 where id=:id "
                     u"and coalesce(当前库存,0)=:库存 and coalesce(库存总额,0)=:总额"),
                   {{q(u"新库存"), after.stock},
                    {q(u"新总额"), after.value},
                    {q(u"新成本"), after.unitCost},
                    {q(u"id"), item.id},
                    {q(u"库存"), item.state.stock},
                    {q(u"总额"), item.state.value}}) == 1;
}

// Returned when storeStock matched no row; returning before tx.commit leaves the save or delete
// uncommitted.
Refusal stockChanged()
{
    return refuse(Refusal::Code::Stale, q(u"库存已被其他工作站修改，请重新保存"));
}

// Reads the one setting that lets returns and losses take stock below zero; any value other than 是
// forbids it.
bool negativeAllowed(Db& db)
{
    return db.scalar(q(u"select 允许负数 from 库存减少模式")).toString() == u"是";
}

// Other workstations wait until this document is written: its number stays
// unique and its stock figures are the ones it read. Purchases and returns
// write 消费主表 too; a checkout locks it before it lowers stock, so it is
// taken first here as well, or the two could wait for each other.
void lockFor(Db& db, DocKind kind)
{
    if (kind != DocKind::Loss)
        db.lockTable(q(u"消费主表"));
    db.lockTable(headerTable(kind));
    stock::lockStock(db);
}

} // namespace

// Prefix put before the auxiliary number to form 货单编号; printableDocument also uses the loss prefix
// to choose the header table.
QString prefix(DocKind kind)
{
    switch (kind) {
    case DocKind::Purchase: return q(u"JH");
    case DocKind::Return: return q(u"TH");
    case DocKind::Loss: return q(u"BS");
    }
    return {};
}

// Reads every auxiliary number of the kind's header table between the day string and the next
// day's string, so text comparison keeps just today's numbers. Purchases are not filtered by type
// and so count returns of the day; returns count only returns; losses read 报损主表. If today's
// numbers end in 09 and 10, last becomes 10 and the result is the day followed by 11; with none
// stored it is the day followed by 01.
QString nextAuxNumber(Db& db, DocKind kind, const QDate& today)
{
    const QString day = today.toString(QStringLiteral("yyyyMMdd"));
    const QString nextDay = today.addDays(1).toString(QStringLiteral("yyyyMMdd"));
    QString text = q(u"select 货单辅助编号 from ") + headerTable(kind) +
                   q(u" where 货单辅助编号>=:自 and 货单辅助编号<:至");
    if (kind == DocKind::Return)
        text += q(u" and 单据类型=:单据类型");
    Sql s(db, text);
    s.bind(q(u"自"), day).bind(q(u"至"), nextDay);
    if (kind == DocKind::Return)
        s.bind(q(u"单据类型"), q(ReturnType));
    s.exec();
    // The count compared as a number: "100" follows "99".
    qlonglong last = 0;
    while (s.next()) {
        const QString aux = s.text(q(u"货单辅助编号"));
        bool ok = false;
        // mid(8) drops the yyyyMMdd part; a tail that does not parse, or a number not starting
        // with today, is ignored.
        const qlonglong n = aux.mid(8).toLongLong(&ok);
        if (ok && aux.startsWith(day) && n > last)
            last = n;
    }
    return day + QString::number(last + 1).rightJustified(2, u'0');
}

// Preview for an opening window; saveDocument calls the Db overload again under its locks, so the
// saved number can differ from the one shown.
QString nextAuxNumber(Session& s, DocKind kind)
{
    return nextAuxNumber(s.venue(), kind, s.now().date());
}

// Checks the right before any database work and sums the lines first, so the header total equals
// the sum of the stored line amounts. The number is taken only after lockFor, so no other
// workstation can take it before this commit.
Result<SavedDocument> saveDocument(Session& session, const DocumentRequest& r)
{
    if (!session.hasRight(StockGroup, rightOf(r.kind)))
        return noRight();
    Money total;
    for (const DocLine& l : r.lines)
        total += l.amount();

    Db& db = session.venue();
    // Immediate takes the write lock at once, before the reads that the number and the stock
    // figures depend on.
    Transaction tx(db, Transaction::Immediate);
    lockFor(db, r.kind);

    SavedDocument out;
    out.auxNumber = nextAuxNumber(db, r.kind, session.now().date());
    out.number = prefix(r.kind) + out.auxNumber;
    out.total = total;

    // A purchase stores the total as payable and the settled amount as paid; a return stores them
    // as receivable and received; a loss has only its amount, with no supplier or settlement.
    switch (r.kind) {
    case DocKind::Purchase:
        db.exec(q(u"insert into 采购进货主表 (货单编号,填表日期,应付货款,实付货款,经手员工,采购备注,货单辅助编号,供货商,"
                  u"单据类型) values (:货单编号,:填表日期,:应付货款,:实付货款,:经手员工,:采购备注,:货单辅助编号,:供货商,"
                  u":单据类型)"),
                {{q(u"货单编号"), out.number}, {q(u"填表日期"), r.date}, {q(u"应付货款"), total},
                 {q(u"实付货款"), r.settled}, {q(u"经手员工"), r.handler}, {q(u"采购备注"), r.note},
                 {q(u"货单辅助编号"), out.auxNumber}, {q(u"供货商"), r.supplier}, {q(u"单据类型"), q(PurchaseType)}});
        break;
    case DocKind::Return:
        db.exec(q(u"insert into 采购进货主表 (货单编号,填表日期,应收帐款,实收帐款,经手员工,采购备注,货单辅助编号,单据类型,"
                  u"供货商) values (:货单编号,:填表日期,:应收帐款,:实收帐款,:经手员工,:采购备注,:货单辅助编号,:单据类型,"
                  u":供货商)"),
                {{q(u"货单编号"), out.number}, {q(u"填表日期"), r.date}, {q(u"应收帐款"), total},
                 {q(u"实收帐款"), r.settled}, {q(u"经手员工"), r.handler}, {q(u"采购备注"), r.note},
                 {q(u"货单辅助编号"), out.auxNumber}, {q(u"单据类型"), q(ReturnType)}, {q(u"供货商"), r.supplier}});
        break;
    case DocKind::Loss:
        db.exec(q(u"insert into 报损主表 (货单编号,填表日期,报损金额,经手员工,报损备注,货单辅助编号) values "
                  u"(:货单编号,:填表日期,:报损金额,:经手员工,:报损备注,:货单辅助编号)"),
                {{q(u"货单编号"), out.number}, {q(u"填表日期"), r.date}, {q(u"报损金额"), total},
                 {q(u"经手员工"), r.handler}, {q(u"报损备注"), r.note}, {q(u"货单辅助编号"), out.auxNumber}});
        break;
    }

    const QString lineTable = r.kind == DocKind::Purchase ? q(u"采购进货明细表")
                              : r.kind == DocKind::Return ? q(u"采购退货明细表")
                                                          : q(u"报损明细表");
    const QString insertLine = q(u"insert into ") + lineTable +
                               q(u" (货单编号,项目名称,单位成本,数量,金额,填表日期) values "
                                 u"(:货单编号,:项目名称,:单位成本,:数量,:金额,:填表日期)");
    // Only returns and losses lower stock, so the setting is read once and only for them.
    const bool mayGoNegative = r.kind != DocKind::Purchase && negativeAllowed(db);
    // Item names of every line in order, joined into 类型2 of a purchase's cash-flow row.
    QStringList names;
    for (const DocLine& l : r.lines) {
        names << l.item;
        db.exec(insertLine, {{q(u"货单编号"), out.number}, {q(u"项目名称"), l.item}, {q(u"单位成本"), l.unitCost},
                             {q(u"数量"), l.quantity}, {q(u"金额"), l.amount()}, {q(u"填表日期"), r.date}});
        // Read for each line: an item may stand on more than one.
        const std::optional<Item> it = findItem(db, l.item);
        if (!it) {
            // A refusal rolls back whatever this save wrote before.
            if (r.kind == DocKind::Purchase)
                return refuse(Refusal::Code::NotFound, l.item + q(MissingItemSuffix));
            // For a return or loss the line stays written with no stock change.
            continue;
        }
        // An item takes part when it counts stock; a purchase also takes ingredients that do not,
        // the same set purchaseCandidates offers.
        const bool stocked = it->counts || (r.kind == DocKind::Purchase && it->category == IngredientCategory);
        if (!stocked)
            continue;
        StockState after;
        if (r.kind == DocKind::Purchase) {
            after = receive(it->state, l.quantity, l.amount(), l.unitCost);
        } else {
            after = r.kind == DocKind::Return ? issue(it->state, l.quantity, l.amount(), l.unitCost)
                                              : writeOff(it->state, l.quantity);
            // Checked only for a positive quantity: if the new stock comes out below zero, the
            // save stops and the message cites the stock held before this line.
            if (!mayGoNegative && l.quantity > Money() && after.stock < Money())
                return refuse(Refusal::Code::Conflict,
                              QStringLiteral("%1库存不足，当前库存只有%2，不能%3")
                                  .arg(l.item, it->state.stock.toString(),
                                       r.kind == DocKind::Return ? q(u"退货") : q(u"报损")));
        }
        // A second line for the same item re-read it above, so its condition sees the first line's
        // update instead of failing.
        if (!storeStock(db, *it, after))
            return stockChanged();
    }

    // A purchase records the paid amount as negative cash and a return the received amount as
    // positive; losses write no cash-flow row.
    if (r.kind == DocKind::Purchase)
        db.exec(q(u"insert into 消费主表 (类型,现金收取,结帐日期,单据编号,交款完毕,类型2) values "
                  u"(:类型,:现金收取,:结帐日期,:单据编号,:交款完毕,:类型2)"),
                {{q(u"类型"), q(u"采购进货")}, {q(u"现金收取"), -r.settled}, {q(u"结帐日期"), r.date},
                 {q(u"单据编号"), out.number}, {q(u"交款完毕"), true}, {q(u"类型2"), names.join(u',')}});
    else if (r.kind == DocKind::Return)
        db.exec(q(u"insert into 消费主表 (类型,现金收取,结帐日期,单据编号,交款完毕) values "
                  u"(:类型,:现金收取,:结帐日期,:单据编号,:交款完毕)"),
                {{q(u"类型"), q(u"采购退货")}, {q(u"现金收取"), r.settled}, {q(u"结帐日期"), r.date},
                 {q(u"单据编号"), out.number}, {q(u"交款完毕"), true}});
    tx.commit();
    return out;
}

// Searches only 采购进货主表, so a loss number is refused as not found. It locks as for a purchase,
// reads the stored type, and deletes the header only if it still has that type; a number with no
// header deletes nothing and is refused.
Result<void> deleteDocument(Session& session, const QString& number)
{
    if (!session.hasRight(StockGroup, AccountsRight))
        return noRight();
    Db& db = session.venue();
    Transaction tx(db, Transaction::Immediate);
    lockFor(db, DocKind::Purchase);
    const QString type =
        db.scalar(q(u"select 单据类型 from 采购进货主表 where 货单编号=:货单编号"), {{q(u"货单编号"), number}}).toString();
    if (db.exec(q(u"delete from 采购进货主表 where 货单编号=:货单编号 and 单据类型=:单据类型"),
                {{q(u"货单编号"), number}, {q(u"单据类型"), type}}) != 1)
        return refuse(Refusal::Code::NotFound, q(DocumentGone));
    // Any type other than PurchaseType is handled as a return.
    const bool purchase = type == PurchaseType;
    const QString lineTable = purchase ? q(u"采购进货明细表") : q(u"采购退货明细表");

    // Lines are read into memory and the query is closed before the stock updates and the deletion
    // of the line rows below.
    std::vector<DocLine> lines;
    {
        Sql s(db, q(u"select 项目名称, 单位成本, 数量 from ") + lineTable + q(u" where 货单编号=:货单编号"));
        s.bind(q(u"货单编号"), number).exec();
        while (s.next())
            lines.push_back({{}, s.text(q(u"项目名称")), s.money(q(u"单位成本")), s.money(q(u"数量"))});
    }
    for (const DocLine& l : lines) {
        const std::optional<Item> it = findItem(db, l.item);
        // Unlike saving, ingredients that do not count stock keep their figures; an item no longer
        // on 服务项目 is skipped.
        if (!it || !it->counts)
            continue;
        // Reverses the save: a purchase's quantity is issued back out, a return's is received back
        // in.
        const StockState after = purchase ? issue(it->state, l.quantity, l.amount(), l.unitCost)
                                          : receive(it->state, l.quantity, l.amount(), l.unitCost);
        if (!storeStock(db, *it, after))
            return stockChanged();
    }
    // Only this document's cash-flow row: takeout orders carry numbers in 单据编号 too.
    db.exec(q(u"delete from 消费主表 where 单据编号=:单据编号 and 类型=:类型"),
            {{q(u"单据编号"), number}, {q(u"类型"), purchase ? q(u"采购进货") : q(u"采购退货")}});
    db.exec(q(u"delete from ") + lineTable + q(u" where 货单编号=:货单编号"), {{q(u"货单编号"), number}});
    // The journal gets the deleted lines' amounts, each recomputed from quantity and cost.
    Money total;
    for (const DocLine& l : lines)
        total += l.amount();
    audit::journal(db, session, {audit::Action::StockDocumentDeleted, {}, number, total, Money(), type, {}, {}});
    tx.commit();
    return {};
}

// No rights check; a purchase reads the payable columns and any other type the receivable ones, so
// open() is what remains in either case.
Result<DocumentAccount> documentAccount(Session& session, const QString& number)
{
    Sql s(session.venue(), q(u"select 单据类型, 供货商, 应付货款, 实付货款, 应收帐款, 实收帐款 from 采购进货主表 "
                             u"where 货单编号=:货单编号"));
    s.bind(q(u"货单编号"), number).exec();
    if (!s.next())
        return refuse(Refusal::Code::NotFound, q(DocumentGone));
    DocumentAccount a;
    a.number = number;
    a.type = s.text(q(u"单据类型"));
    a.supplier = s.text(q(u"供货商"));
    const bool purchase = a.type == PurchaseType;
    a.due = s.money(purchase ? q(u"应付货款") : q(u"应收帐款"));
    a.settled = s.money(purchase ? q(u"实付货款") : q(u"实收帐款"));
    return a;
}

// Runs both updates without a transaction: the one for PurchaseType adds to 实付货款, the other adds
// to 实收帐款 for any other type. At most one can match a number, so n is 1 for an existing document;
// for a return, the first update touches 0 rows and the second 1. A loss number matches neither
// and is refused.
Result<void> payDocument(Session& session, const QString& number, Money amount)
{
    if (!session.hasRight(StockGroup, AccountsRight))
        return noRight();
    Db& db = session.venue();
    // Relative to the stored amount, so two payments both count.
    const int n = db.exec(q(u"update 采购进货主表 set 实付货款=coalesce(实付货款,0)+:本次支付 "
                            u"where 货单编号=:货单编号 and 单据类型=:单据类型"),
                          {{q(u"本次支付"), amount}, {q(u"货单编号"), number}, {q(u"单据类型"), q(PurchaseType)}}) +
                  db.exec(q(u"update 采购进货主表 set 实收帐款=coalesce(实收帐款,0)+:本次支付 "
                            u"where 货单编号=:货单编号 and 单据类型<>:单据类型"),
                          {{q(u"本次支付"), amount}, {q(u"货单编号"), number}, {q(u"单据类型"), q(PurchaseType)}});
    if (n != 1)
        return refuse(Refusal::Code::NotFound, q(DocumentGone));
    return {};
}

} // namespace fd::inventory
