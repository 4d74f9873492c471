/*
 * Loads a settled bill's header from the venue database and copies its lines into the local 临时点单
 * table, where they are edited by working-row ID and written back in one venue transaction.
 * openBillEdit has to run first: it deletes any working rows already held under the bill number
 * and refills them from 消费详细. The edit functions then change only 临时点单, and workingTotals feeds
 * wholeBillDiscount. commitBillEdit reads the working rows again to replace 消费详细, and it rewrites
 * the header, the card balance and the stock as well. copyLine moves the LineColumns set in both
 * directions, so both tables need those columns.
 */
#include "billedit.h"
#include "biz/audit/audit.h"
#include "biz/checkout/amountdue.h"
#include "biz/checkout/receipt.h"
#include "biz/printing/printing.h"
#include "biz/dinein/ordering.h"
#include "biz/stock/stock.h"
#include "biz/session.h"
#include "data/database.h"

namespace fd::dinein {

namespace {

// Wraps a UTF-16 literal as a QString, so u"..." column names and messages can go wherever the Sql
// and Db calls take a QString.
QString s(const char16_t* text) { return QString::fromUtf16(text); }

// "账单修改".
bool mayEdit(const Session& session) { return session.hasRight(2, 10); }

// The fifteen columns carried between 消费详细 and 临时点单. ID is not among them, so each target table
// gives the copied row its own ID. A new column has to go into both this list and LineValues, at
// the same position.
const QString LineColumns = QStringLiteral("流水号,消费项目,单价,消费数量,金额,技师,提成,总流水号,消费日期,参与打折,退菜原因,"
                                           "退菜,手牌号,库存金额,口味");
// Each placeholder is its column name with a colon, so copyLine can bind by the bare column name.
const QString LineValues = QStringLiteral(":流水号,:消费项目,:单价,:消费数量,:金额,:技师,:提成,:总流水号,:消费日期,:参与打折,"
                                          ":退菜原因,:退菜,:手牌号,:库存金额,:口味");

// Copies one line between 消费详细 and 临时点单 (both have these columns).
void copyLine(Sql& from, Sql& to)
{
    // Picks the reader by column: money columns as Money, 消费日期 as a date-time, 总流水号 as an integer,
    // and everything else as text. Every placeholder is rebound on every call, so no value is left
    // over from the previous line.
    for (const QString& c : LineColumns.split(u',')) {
        const QVariant v = from.value(c);
        // Tested first, so a NULL cell is written as NULL and never goes through a typed reader.
        if (v.isNull())
            to.bind(c, SqlValue());
        else if (c == u"单价" || c == u"消费数量" || c == u"金额" || c == u"提成" || c == u"库存金额")
            to.bind(c, from.money(c));
        else if (c == u"消费日期")
            to.bind(c, from.dateTime(c));
        else if (c == u"总流水号")
            to.bind(c, from.integer(c));
        else
            to.bind(c, from.text(c));
    }
    // One insert per source row. The caller prepares `to` once and reuses it for the whole loop.
    to.exec();
}

// The fields of a working line that changeWorkingQuantity and setWorkingGift need to recompute 金额
// and 提成.
struct LineKey {
    QString item;
    Money price, quantity, commission;
    QString technician;
};

// Looks the row up by its ID alone, without the bill number. Returns nullopt once the row has been
// deleted or replaced by a reopen.
std::optional<LineKey> readLine(Db& local, qlonglong id)
{
    Sql q(local, s(u"select 消费项目, 单价, 消费数量, 提成, 技师 from 临时点单 where ID=:ID"));
    q.bind(s(u"ID"), id).exec();
    if (!q.next())
        return std::nullopt;
    return LineKey{q.text(s(u"消费项目")), q.money(s(u"单价")), q.money(s(u"消费数量")), q.money(s(u"提成")),
                   q.text(s(u"技师"))};
}

// The NotFound refusal for a working-line ID that is no longer in 临时点单.
Refusal lineGone() { return refuse(Refusal::Code::NotFound, s(u"请选择要修改的项目")); }

} // namespace

// A missing bill is refused before the local database is touched, so an earlier working copy
// survives a mistyped number.
Result<EditedBill> openBillEdit(Session& session, const QString& billNo)
{
    if (!mayEdit(session))
        return noRight();
    Db& db = session.venue();
    EditedBill b;
    {
        Sql q(db, s(u"select * from 消费主表 where 流水号=:流水号"));
        q.bind(s(u"流水号"), billNo).exec();
        if (!q.next())
            return refuse(Refusal::Code::NotFound, s(u"没有找到该帐单：") + billNo);
        b.billNo = billNo;
        b.tableNo = q.text(s(u"手牌号"));
        b.arrival = q.dateTime(s(u"进店时间"));
        b.type = q.text(s(u"类型"));
        b.consumption = q.money(s(u"消费金额"));
        b.discount = q.money(s(u"优惠"));
        b.due = q.money(s(u"应收"));
        b.writeOff = q.money(s(u"抹零"));
        b.received = q.money(s(u"实收"));
        b.invoice = q.money(s(u"发票金额"));
        b.cardNo = q.text(s(u"会员卡号"));
        b.memberName = q.text(s(u"会员姓名"));
        b.memberLevel = q.text(s(u"会员级别"));
        // Kept as text: empty when the column is NULL, so "no rate" stays distinct from a rate of
        // 0.
        b.rate = q.isNull(s(u"打折比率")) ? QString() : q.money(s(u"打折比率")).toString();
        b.company = q.text(s(u"客户单位"));
        b.cash = q.money(s(u"收现金"));
        b.voucher = q.money(s(u"代金卷收取"));
        b.stored = q.money(s(u"会员卡收取"));
        b.credit = q.money(s(u"信用卡收取"));
        b.change = q.money(s(u"找零"));
        b.deposit = q.money(s(u"押金"));
    }
    Db& local = session.local();
    // The delete and the copy run in one local transaction, committed only after the last line is
    // copied.
    Transaction tx(local);
    // Clears rows left from an earlier open of the same bill, so reopening does not double the
    // lines.
    local.exec(s(u"delete from 临时点单 where 流水号=:流水号"), {{s(u"流水号"), billNo}});
    // Reads from the venue database and inserts into the local one; the insert statement is
    // prepared once for all lines.
    Sql from(db, s(u"select * from 消费详细 where 流水号=:流水号"));
    from.bind(s(u"流水号"), billNo).exec();
    Sql to(local, s(u"insert into 临时点单 (") + LineColumns + s(u") values (") + LineValues + u')');
    while (from.next())
        copyLine(from, to);
    tx.commit();
    return b;
}

// The rows come in working-row ID order, and each row's id is the lineId that the edit functions
// take. gift is true only for the exact text "是".
std::vector<WorkingLine> workingLines(Session& session, const QString& billNo)
{
    std::vector<WorkingLine> out;
    Sql q(session.local(), s(u"select * from 临时点单 where 流水号=:流水号 order by ID"));
    q.bind(s(u"流水号"), billNo).exec();
    while (q.next()) {
        WorkingLine l;
        l.id = q.integer(s(u"ID"));
        l.item = q.text(s(u"消费项目"));
        l.price = q.money(s(u"单价"));
        l.quantity = q.money(s(u"消费数量"));
        l.amount = q.money(s(u"金额"));
        l.technician = q.text(s(u"技师"));
        l.commission = q.money(s(u"提成"));
        l.discountable = q.text(s(u"参与打折"));
        l.returned = q.text(s(u"退菜"));
        l.gift = q.text(s(u"赠单")) == u"是";
        l.taste = q.text(s(u"口味"));
        out.push_back(l);
    }
    return out;
}

// Runs the same sum twice, with 参与打折 bound to "是" and then "否". A line holding any other value, or
// NULL, falls in neither sum. Example: lines of 30 是, 20 否 and 10 NULL give discountable 30, fixed
// 20 and consumption() 50. Gift lines add 0, because their 金额 is 0.
WorkingTotals workingTotals(Session& session, const QString& billNo)
{
    Db& local = session.local();
    const QString sql = s(u"select sum(金额) as cc from 临时点单 where 流水号=:流水号 and 参与打折=:参与打折");
    WorkingTotals t;
    t.discountable = local.scalarMoney(sql, {{s(u"流水号"), billNo}, {s(u"参与打折"), u"是"}});
    t.fixed = local.scalarMoney(sql, {{s(u"流水号"), billNo}, {s(u"参与打折"), u"否"}});
    return t;
}

// Also false when the item is not on the menu.
bool needsTechnician(Session& session, const QString& item)
{
    const auto info = readItem(session.venue(), item);
    return info && readCategory(session.venue(), info->category).needsStaff;
}

// Checks quantity > 0, the item's existence and, for a staffed category, a chosen technician
// before anything is written. For a category without staff, perUnit stays 0, 技师 is stored empty
// and commissionFound keeps its default of true.
Result<AddedLine> addWorkingLine(Session& session, const AddLineRequest& req)
{
    if (!mayEdit(session))
        return noRight();
    if (req.quantity <= Money())
        return refuse(Refusal::Code::Invalid, s(u"数量必须大于0"));
    Db& db = session.venue();
    const auto info = readItem(db, req.item);
    if (!info)
        return refuse(Refusal::Code::NotFound, s(u"没有找到该项目：") + req.item);
    const Category cat = readCategory(db, info->category);
    AddedLine added;
    Money perUnit;
    if (cat.needsStaff) {
        if (req.technician.isEmpty())
            return refuse(Refusal::Code::Invalid, s(u"请选择技师"));
        perUnit = perUnitCommission(db, req.item, req.technician, &added.commissionFound);
    }
    // 金额 and 库存金额 come from the menu's price and unit cost, not from anything on the request.
    const RowAmounts a = rowAmounts(info->price, req.quantity, info->unitCost, perUnit);
    // 提成 is stored as perUnit × quantity; for example, 15 per unit × 2 gives 30. 流水号 ties the row
    // to this bill's working copy, so workingLines and commitBillEdit pick it up.
    session.local().exec(
        s(u"insert into 临时点单 (手牌号,消费项目,单价,消费数量,金额,技师,主牌,退菜,状态,参与打折,项目编号,消费日期,"
          u"库存金额,新老,提成,流水号) values (:手牌号,:消费项目,:单价,:消费数量,:金额,:技师,:主牌,:退菜,:状态,"
          u":参与打折,:项目编号,:消费日期,:库存金额,:新老,:提成,:流水号)"),
        {{s(u"手牌号"), req.tableNo},
         {s(u"消费项目"), req.item},
         {s(u"单价"), info->price},
         {s(u"消费数量"), req.quantity},
         {s(u"金额"), a.amount},
         {s(u"技师"), cat.needsStaff ? req.technician : QString()},
         {s(u"主牌"), u""},
         {s(u"退菜"), u"否"},
         {s(u"状态"), u"即起"},
         {s(u"参与打折"), cat.discount},
         {s(u"项目编号"), info->code},
         {s(u"消费日期"), session.now()},
         {s(u"库存金额"), a.stockAmount},
         {s(u"新老"), u"老单"},
         {s(u"提成"), perUnit * req.quantity},
         {s(u"流水号"), req.billNo}});
    return added;
}

// 金额 becomes 单价 × quantity. 提成 keeps the line's commission per unit: an old quantity of 2 with 提成
// 30 and a new quantity of 3 gives 30 / 2 × 3 = 45.
Result<void> changeWorkingQuantity(Session& session, qlonglong lineId, Money quantity)
{
    if (!mayEdit(session))
        return noRight();
    if (quantity <= Money())
        return refuse(Refusal::Code::Invalid, s(u"数量必须大于0"));
    Db& local = session.local();
    const auto line = readLine(local, lineId);
    if (!line)
        return lineGone();
    Money commission;
    // A copied line may carry quantity 0, and scaling would then divide by it. Without a
    // technician, the commission stays 0.
    if (line->quantity.isZero()) {
        // Nothing to scale from: the commission the rules give now.
        if (!line->technician.isEmpty())
            commission = perUnitCommission(session.venue(), line->item, line->technician) * quantity;
    } else {
        commission = line->commission / line->quantity * quantity;
    }
    local.exec(s(u"update 临时点单 set 消费数量=:消费数量,金额=:金额,提成=:提成 where ID=:ID"),
               {{s(u"消费数量"), quantity},
                {s(u"金额"), line->price * quantity},
                {s(u"提成"), commission},
                {s(u"ID"), lineId}});
    return {};
}

// Runs no right check and reports nothing when the ID is absent.
void deleteWorkingLine(Session& session, qlonglong lineId)
{
    session.local().exec(s(u"delete from 临时点单 where ID=:ID"), {{s(u"ID"), lineId}});
}

// Does nothing when the line is gone. Un-gifting restores 金额 = 单价 × 消费数量; for example, 18 × 2
// gives 36.
void setWorkingGift(Session& session, qlonglong lineId, bool gift)
{
    Db& local = session.local();
    const auto line = readLine(local, lineId);
    if (!line)
        return;
    local.exec(s(u"update 临时点单 set 金额=:金额,赠单=:赠单 where ID=:ID"),
               {{s(u"金额"), gift ? Money() : line->price * line->quantity},
                {s(u"赠单"), gift ? u"是" : u"否"},
                {s(u"ID"), lineId}});
}

// Only the discountable total is discounted. Example: discountable 100, fixed 50 and writeOff 2
// give consumption 150 and due = rounding of (148 − memberDiscount(100, rate)).
BillFigures wholeBillDiscount(const WorkingTotals& totals, Money rate, Money writeOff, RoundingMode roundingMode)
{
    BillFigures f;
    f.consumption = totals.consumption();
    f.discount = checkout::memberDiscount(totals.discountable, rate);
    f.writeOff = writeOff;
    f.due = checkout::applyRounding(f.consumption - f.discount - writeOff, roundingMode);
    return f;
}

// Any loaded type containing 堂食 stays dine-in; every other type becomes 外卖. Credit wins when both
// flags are set: "堂食免单" with credit gives "堂食挂单".
QString editedType(const QString& loadedType, bool credit, bool free)
{
    const QString kind = loadedType.contains(u"堂食") ? s(u"堂食") : s(u"外卖");
    return kind + (credit ? s(u"挂单") : free ? s(u"免单") : s(u"结账"));
}

// Rights and the payment sum are checked before the transaction starts. Example of the sum check:
// cash 100 + voucher 0 + stored 50 + credit 0 − change 10 − deposit 0 = 140, which must equal a
// due of 140.
Result<void> commitBillEdit(Session& session, const BillEditRequest& req)
{
    if (!mayEdit(session))
        return noRight();
    // The extra right is asked for only when the bill becomes 挂单 now. A bill loaded as 挂单 is saved
    // again without it; the same holds for 免单 below.
    if (req.creditBill && !req.loadedType.endsWith(s(u"挂单")))
        if (auto r = checkRight(session, 2, 8, req.administratorPassword); !r)
            return r.refusal();
    if (req.freeBill && !req.loadedType.endsWith(s(u"免单")))
        if (auto r = checkRight(session, 2, 9, req.administratorPassword); !r)
            return r.refusal();
    const bool unpaid = req.creditBill || req.freeBill;
    // A credit or free bill skips the payment sum entirely.
    if (!unpaid && req.cash + req.voucher + req.stored + req.credit - req.change - req.deposit != req.due)
        return refuse(Refusal::Code::Invalid, s(u"支付金额不正确"));

    Db& db = session.venue();
    const SoldOutMethod method = session.sz.ingredientSoldOutMethod;
    std::vector<std::pair<QString, Money>> newLines;
    Transaction tx(db, Transaction::Immediate);
    // Read before the header is rewritten, so the journal records the 实收 the bill held before this
    // edit.
    const Money receivedBefore = db.scalarMoney(s(u"select 实收 from 消费主表 where 流水号=:流水号"), {{s(u"流水号"), req.billNo}});
    std::vector<std::pair<QString, Money>> oldLines;
    // The bill's row first, then the stock, then the card: the order every
    // money step takes them in, so none waits for another in a circle.
    const int header = db.exec(
        s(u"update 消费主表 set 类型=:类型,现金收取=:现金收取,优惠=:优惠,消费金额=:消费金额,应收=:应收,实收=:实收,"
          u"抹零=:抹零,找零=:找零,收现金=:收现金,会员卡收取=:会员卡收取,会员卡号=:会员卡号,代金卷收取=:代金卷收取,"
          u"信用卡收取=:信用卡收取 where 流水号=:流水号"),
        {{s(u"类型"), editedType(req.loadedType, req.creditBill, req.freeBill)},
         {s(u"现金收取"), req.cash - req.change},
         {s(u"优惠"), req.discount},
         {s(u"消费金额"), req.consumption},
         {s(u"应收"), req.due},
         {s(u"实收"), req.received},
         {s(u"抹零"), req.writeOff},
         {s(u"找零"), req.change},
         {s(u"收现金"), req.cash},
         {s(u"会员卡收取"), req.stored},
         {s(u"会员卡号"), req.cardNo},
         {s(u"代金卷收取"), req.voucher},
         {s(u"信用卡收取"), req.credit},
         {s(u"流水号"), req.billNo}});
    // Zero rows means no such bill. It returns before tx.commit(), with no card or stock step
    // taken yet.
    if (header != 1)
        return refuse(Refusal::Code::NotFound, s(u"没有找到该帐单：") + req.billNo);
    stock::lockStock(db);

    // The card first: its old payment back, the new one taken with its points,
    // only while the balance covers it.
    if (!req.loadedCardNo.isEmpty() && (!req.loadedStored.isZero() || !req.stored.isZero())) {
        // One statement gives back loadedStored and takes stored, with points moved by the same
        // amounts. The where clause matches no row when balance + loadedStored < stored. Example:
        // balance 20, loadedStored 50 and stored 60 give 70 ≥ 60, so the new balance is 10. The
        // card is the one loaded, loadedCardNo, not req.cardNo. A NULL balance counts as 0.
        const int n = db.exec(s(u"update 会员卡表 set 储值金额=coalesce(储值金额,:零)+:归还扣除-:扣除,"
                                u"当前积分=coalesce(当前积分,:零)-:扣除积分+:积分 "
                                u"where 卡号=:卡号 and coalesce(储值金额,:零)+:归还扣除>=:扣除"),
                              {{s(u"零"), Money()},
                               {s(u"归还扣除"), req.loadedStored},
                               {s(u"扣除"), req.stored},
                               {s(u"扣除积分"), req.loadedStored},
                               {s(u"积分"), req.stored},
                               {s(u"卡号"), req.loadedCardNo}});
        // Also zero when the card number matches no row.
        if (n != 1)
            return refuse(Refusal::Code::Conflict, s(u"会员卡支付金额大于会员卡余额"));
    } else if (req.loadedCardNo.isEmpty() && !req.stored.isZero()) {
        // No card on the bill: nothing to take a stored-value payment from.
        return refuse(Refusal::Code::Invalid, s(u"会员卡支付金额大于会员卡余额"));
    }

    // Old lines first give their stock back as negative deductions. They are then deleted, and the
    // working rows are inserted and deducted. A MoneyError is rethrown as DbError, so it leaves
    // before tx.commit().
    try {
        {
            Sql old(db, s(u"select 消费项目, 消费数量 from 消费详细 where 流水号=:流水号"));
            old.bind(s(u"流水号"), req.billNo).exec();
            while (old.next())
                oldLines.emplace_back(old.text(s(u"消费项目")), old.money(s(u"消费数量")));
            for (const auto& [item, quantity] : oldLines)
                stock::stockDeduction(db, item, Money() - quantity, method);
        }
        db.exec(s(u"delete from 消费详细 where 流水号=:流水号"), {{s(u"流水号"), req.billNo}});

        // The working copy on the local database is read in ID order and inserted into the venue's
        // 消费详细.
        Sql from(session.local(), s(u"select * from 临时点单 where 流水号=:流水号 order by ID"));
        from.bind(s(u"流水号"), req.billNo).exec();
        Sql to(db, s(u"insert into 消费详细 (") + LineColumns + s(u") values (") + LineValues + u')');
        while (from.next()) {
            newLines.emplace_back(from.text(s(u"消费项目")), from.money(s(u"消费数量")));
            copyLine(from, to);
        }
        for (const auto& [item, quantity] : newLines)
            stock::stockDeduction(db, item, quantity, method);
    } catch (const MoneyError& e) {
        throw DbError(e.text); // an amount out of range stops the commit like a database error
    }
    // Journaled as waived only when the bill turns 免单 in this edit. Every other save is journaled
    // as a correction.
    const bool waived = req.freeBill && !req.loadedType.endsWith(s(u"免单"));
    audit::journal(db, session, {waived ? audit::Action::BillWaived : audit::Action::BillCorrected, {}, req.billNo,
                                 receivedBefore, req.received, audit::linesChange(oldLines, newLines), {}, {}});
    // Runs inside the transaction, after the journal entry, so both are committed together with
    // the edit.
    audit::chainBill(db, req.billNo);
    tx.commit();
    return {};
}

// Needs no right and no commit. The lines come from the working copy and every figure comes from
// the caller's split, none recomputed, under the venue's header. A missing bill is refused before
// anything is printed.
Result<print::Outcome> printEditedBill(Session& session, const QString& billNo, const PrintedSplit& split)
{
    std::optional<print::Receipt> r = checkout::billReceipt(session.venue(), billNo);
    if (!r)
        return refuse(Refusal::Code::NotFound, s(u"没有找到该帐单：") + billNo);
    r->lines.clear();
    for (const WorkingLine& l : workingLines(session, billNo))
        r->lines.push_back({shownItem(l.item, l.gift), l.quantity, l.price, l.amount, l.technician});
    r->total = split.consumption;
    r->discount = split.discount;
    r->writeOff = split.writeOff;
    r->due = split.due;
    r->cardPaid = split.stored;
    r->cashPaid = split.cash;
    r->change = split.change;
    r->printedAt = session.now();
    return print::printReceipt(*r, printing::setupFrom(session), session.printers());
}

} // namespace fd::dinein
