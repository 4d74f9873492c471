/*
 * Customers and member cards on the venue database. Each writing step first checks a right of
 * group 4 and validates its input, then runs in one Immediate transaction that commits only at its
 * end, so any refusal in between rolls back. Card numbers are kept unique twice over: cardTaken
 * before the write, and execUnlessCardRaced when the write itself is rejected. Income rows go into
 * 消费主表 through addIncome inside the same transaction. Reads map rows into Customer through
 * readCustomer, or into a Grid through queryGrid, which types each column from the schema's table
 * definition. Receipts are printed only after the commit.
 */
#include "customers.h"
#include "querygrid.h"

#include "biz/printing/printing.h"
#include "biz/noright.h"
#include "biz/session.h"
#include "data/database.h"
#include "data/schema.h"
#include "print/cardreceipt.h"

#include <QSqlRecord>

namespace fd::members {

namespace {

// Turns a UTF-16 literal into a QString; the literals used are the table, column and parameter
// names.
QString q(const char16_t* s) { return QString::fromUtf16(s); }

// 生日2: month and day of the birthday; 生日3: that day in the current year.
QString monthDay(const QDate& birth) { return birth.isValid() ? birth.toString(QStringLiteral("MM-dd")) : QString(); }
// An "MM-dd" from monthDay becomes "<clock year>-MM-dd"; an invalid birthday gives an empty md and
// so an empty 生日3.
QString thisYears(const QDateTime& now, const QString& md)
{
    return md.isEmpty() ? QString() : QString::number(now.date().year()) + u'-' + md;
}

// An invalid date is bound as SQL NULL, not as an invalid QDate.
SqlValue dateOrNull(const QDate& d) { return d.isValid() ? SqlValue(d) : SqlValue(); }

// Reads the current row by column name, so any query returning these columns will do. A null 折扣率
// reads as 10, the top of its scale.
Customer readCustomer(const Sql& s)
{
    Customer c;
    c.id = s.integer(q(u"id"));
    c.cardNo = s.text(q(u"卡号"));
    c.name = s.text(q(u"姓名"));
    c.sex = s.text(q(u"性别"));
    c.phone = s.text(q(u"联系电话"));
    c.address = s.text(q(u"联系地址"));
    c.birthDate = s.date(q(u"出生日期"));
    c.remark = s.text(q(u"客户备注"));
    c.company = s.text(q(u"客户单位"));
    c.idNumber = s.text(q(u"身份证号"));
    c.position = s.text(q(u"职位"));
    c.area = s.text(q(u"客户地区"));
    c.cardType = s.text(q(u"会员卡类型"));
    c.discountRate = s.isNull(q(u"折扣率")) ? Money::fromInt(10) : s.money(q(u"折扣率"));
    c.issuer = s.text(q(u"办卡人"));
    c.balance = s.money(q(u"储值金额"));
    c.paid = s.money(q(u"支付金额"));
    c.points = s.money(q(u"当前积分"));
    c.lastUsed = s.date(q(u"最后消费时间"));
    return c;
}

// Another customer (not `self`) holding the card number.
bool cardTaken(Db& db, const QString& cardNo, qlonglong self)
{
    // An empty number never conflicts, so any number of customers can be without a card.
    if (cardNo.isEmpty())
        return false;
    // `self` leaves out the customer's own row; 0, the id of an unsaved customer, leaves out none.
    return db.scalar(q(u"select count(*) from 会员卡表 where 卡号=:卡号 and id<>:id"),
                     {{q(u"卡号"), cardNo}, {q(u"id"), self}})
               .toLongLong() > 0;
}

// Runs the write that puts a card number in place. Another workstation may take
// the number between the check and the write; the unique index then refuses
// the write, which is the same refusal as the check's: false, rolled back.
bool execUnlessCardRaced(Sql& write, Transaction& tx, Db& db, const QString& cardNo, qlonglong self)
{
    // The rollback comes first because a failed statement can leave the transaction unusable
    // (PostgreSQL aborts it). If the number is not taken after all, the error had another cause
    // and is rethrown.
    try {
        write.exec();
        return true;
    } catch (const DbError&) {
        tx.rollback();
        if (cardTaken(db, cardNo, self))
            return false;
        throw;
    }
}

// A name or phone of only spaces counts as missing; the name is checked first.
Result<void> checkRequired(const Customer& c)
{
    if (c.name.trimmed().isEmpty())
        return refuse(Refusal::Code::Invalid, q(NameMissing));
    if (c.phone.trimmed().isEmpty())
        return refuse(Refusal::Code::Invalid, q(PhoneMissing));
    return {};
}

Refusal cardExists() { return refuse(Refusal::Code::Conflict, q(CardExists)); }

// Runs on s.venue(), so the row joins the caller's open transaction. It is dated by the session
// clock and marked as fully paid.
void addIncome(Session& s, const char16_t* kind, Money received)
{
    s.venue().exec(q(u"insert into 消费主表 (类型,现金收取,结帐日期,交款完毕) values (:类型,:现金收取,:结帐日期,:交款完毕)"),
              {{q(u"类型"), q(kind)}, {q(u"现金收取"), received}, {q(u"结帐日期"), s.clock().today()},
               {q(u"交款完毕"), true}});
}

} // namespace

// Column types come from findTable(table), matched by name without regard to case. A table or
// column the schema lacks leaves the type Text, and the value is passed on as the engine returned
// it. A null becomes an invalid QVariant.
Grid queryGrid(Db& db, const QString& table, const QString& text, const Params& params)
{
    Sql s(db, text);
    for (const auto& [k, v] : params)
        s.bind(k, v);
    s.exec();
    Grid g;
    // The record is read before any row, so an empty result still has its column names.
    const QSqlRecord r = s.query().record();
    std::vector<ColType> types;
    const TableDef* def = findTable(table);
    for (int i = 0; i < r.count(); ++i) {
        g.columns << r.fieldName(i);
        ColType t = ColType::Text;
        if (def)
            for (const ColumnDef& c : def->columns)
                if (c.name.compare(r.fieldName(i), Qt::CaseInsensitive) == 0)
                    t = c.type;
        types.push_back(t);
    }
    while (s.next()) {
        QVariantList row;
        for (int i = 0; i < r.count(); ++i) {
            const QString& name = g.columns[i];
            if (s.isNull(name))
                row << QVariant();
            else if (types[i] == ColType::Money || types[i] == ColType::Number)
                row << QVariant::fromValue(s.money(name));
            else if (types[i] == ColType::DateTime)
                row << s.dateTime(name);
            else
                row << s.value(i);
        }
        g.rows.push_back(std::move(row));
    }
    return g;
}

namespace {

// The rows of a query over one table, money as Money and date-times as
// QDateTime whatever the engine hands back.
Grid grid(Db& db, const QString& table, const QString& text, const Params& params = {})
{
    return queryGrid(db, table, text, params);
}

// The customer's own columns, as a new card and an edit both write them.
void bindCustomerFields(Sql& sql, const Customer& cu, const QString& md, const QDateTime& now)
{
    // An empty card number is stored as NULL; the issuing log insert in createCustomer binds the
    // number as typed instead.
    sql.bind(q(u"卡号"), cu.cardNo.isEmpty() ? SqlValue() : SqlValue(cu.cardNo))
        .bind(q(u"姓名"), cu.name)
        .bind(q(u"性别"), cu.sex)
        .bind(q(u"联系电话"), cu.phone)
        .bind(q(u"联系地址"), cu.address)
        .bind(q(u"出生日期"), dateOrNull(cu.birthDate))
        .bind(q(u"客户备注"), cu.remark)
        .bind(q(u"客户单位"), cu.company)
        .bind(q(u"身份证号"), cu.idNumber)
        .bind(q(u"职位"), cu.position)
        .bind(q(u"客户地区"), cu.area)
        .bind(q(u"会员卡类型"), cu.cardType)
        .bind(q(u"折扣率"), cu.discountRate)
        .bind(q(u"办卡人"), cu.issuer)
        .bind(q(u"生日2"), md)
        .bind(q(u"生日3"), thisYears(now, md));
}

} // namespace

Result<Created> createCustomer(Session& s, const NewCustomer& request)
{
    if (!s.hasRight(4, ManageCustomers))
        return noRight();
    const Customer& cu = request.customer;
    if (auto r = checkRequired(cu); !r)
        return r.refusal();
    // Both amounts may be zero; only negative ones are refused, before any transaction is opened.
    if (request.paid < Money() || request.credited < Money())
        return refuse(Refusal::Code::Invalid, q(NegativeAmount));
    Db& db = s.venue();
    const QDateTime now = s.now();
    const QString md = monthDay(cu.birthDate);
    Transaction tx(db, Transaction::Immediate);
    // The check runs inside the Immediate transaction; a number taken between this check and the
    // write is caught by execUnlessCardRaced.
    if (cardTaken(db, cu.cardNo, 0))
        return cardExists();
    const QDate today = now.date();
    // Every new customer gets a log line, dated by the session's year and month, which issueLog
    // filters on.
    db.exec(q(u"insert into 会员卡明细表 (姓名,性别,联系电话,出生日期,卡号,储值金额,会员卡类型,折扣率,年份,月份,办卡人,"
              u"办卡时间) values (:姓名,:性别,:联系电话,:出生日期,:卡号,:储值金额,:会员卡类型,:折扣率,:年份,:月份,"
              u":办卡人,:办卡时间)"),
            {{q(u"姓名"), cu.name}, {q(u"性别"), cu.sex}, {q(u"联系电话"), cu.phone},
             {q(u"出生日期"), dateOrNull(cu.birthDate)}, {q(u"卡号"), cu.cardNo},
             {q(u"储值金额"), request.credited}, {q(u"会员卡类型"), cu.cardType},
             {q(u"折扣率"), cu.discountRate}, {q(u"年份"), today.year()}, {q(u"月份"), today.month()},
             {q(u"办卡人"), cu.issuer}, {q(u"办卡时间"), now}});
    Sql ins(db, q(u"insert into 会员卡表 (卡号,姓名,性别,联系电话,联系地址,出生日期,客户备注,客户单位,身份证号,职位,"
                  u"客户地区,会员卡类型,折扣率,办卡人,储值金额,支付金额,当前积分,生日2,生日3) values (:卡号,:姓名,:性别,"
                  u":联系电话,:联系地址,:出生日期,:客户备注,:客户单位,:身份证号,:职位,:客户地区,:会员卡类型,:折扣率,"
                  u":办卡人,:储值金额,:支付金额,:当前积分,:生日2,:生日3)"));
    bindCustomerFields(ins, cu, md, now);
    // A new card starts with the credited balance, the paid amount and zero points.
    ins.bind(q(u"储值金额"), request.credited).bind(q(u"支付金额"), request.paid).bind(q(u"当前积分"), Money());
    if (!execUnlessCardRaced(ins, tx, db, cu.cardNo, 0))
        return cardExists();
    // Without an insert id from the driver, the newest id with this name and phone is taken; the
    // query runs inside the same transaction, so it sees the row just inserted.
    const QVariant id = ins.lastInsertId();
    Created out;
    out.id = id.isValid() && !id.isNull()
                 ? id.toLongLong()
                 : db.scalar(q(u"select max(id) from 会员卡表 where 姓名=:姓名 and 联系电话=:联系电话"),
                             {{q(u"姓名"), cu.name}, {q(u"联系电话"), cu.phone}})
                       .toLongLong();
    if (!request.credited.isZero())
        addIncome(s, IssueIncome, request.paid);
    tx.commit();
    // Printing follows the commit, so a printing failure leaves the customer saved.
    if (request.printReceipt)
        out.receipt = print::printCardReceipt(s.printers(), s.folder,
                                              {cu.cardType, cu.cardNo, request.paid, request.credited, cu.name,
                                               cu.phone, cu.address, s.venueInfo.name, now});
    return out;
}

Result<void> updateCustomer(Session& s, const Customer& cu)
{
    if (!s.hasRight(4, ManageCustomers))
        return noRight();
    if (auto r = checkRequired(cu); !r)
        return r;
    Db& db = s.venue();
    const QString md = monthDay(cu.birthDate);
    Transaction tx(db, Transaction::Immediate);
    // The customer's own id is left out, so keeping or re-saving its own number passes.
    if (cardTaken(db, cu.cardNo, cu.id))
        return cardExists();
    Sql upd(db, q(u"update 会员卡表 set 卡号=:卡号,姓名=:姓名,性别=:性别,联系电话=:联系电话,联系地址=:联系地址,"
                  u"出生日期=:出生日期,客户备注=:客户备注,客户单位=:客户单位,身份证号=:身份证号,职位=:职位,"
                  u"客户地区=:客户地区,会员卡类型=:会员卡类型,折扣率=:折扣率,办卡人=:办卡人,生日2=:生日2,生日3=:生日3 "
                  u"where id=:id"));
    bindCustomerFields(upd, cu, md, s.now());
    upd.bind(q(u"id"), cu.id);
    if (!execUnlessCardRaced(upd, tx, db, cu.cardNo, cu.id))
        return cardExists();
    // No row changed means the id no longer exists; returning before the commit discards the
    // update.
    if (upd.rowsAffected() != 1)
        return refuse(Refusal::Code::NotFound, q(NothingFound));
    tx.commit();
    return {};
}

Result<void> deleteCustomer(Session& s, qlonglong id)
{
    if (!s.hasRight(4, ManageCustomers))
        return noRight();
    Db& db = s.venue();
    Transaction tx(db, Transaction::Immediate);
    // The row is read inside the transaction, so the log keeps the values the customer had when
    // deleted.
    Sql row(db, q(u"select 卡号,姓名,储值金额 from 会员卡表 where id=:id"));
    row.bind(q(u"id"), id).exec();
    if (!row.next())
        return refuse(Refusal::Code::NotFound, q(NothingFound));
    db.exec(q(u"insert into 会员卡删除记录 (卡号,姓名,储值金额,删除时间) values (:卡号,:姓名,:储值金额,:删除时间)"),
            {{q(u"卡号"), row.text(q(u"卡号"))}, {q(u"姓名"), row.text(q(u"姓名"))},
             {q(u"储值金额"), row.money(q(u"储值金额"))}, {q(u"删除时间"), s.now()}});
    // If another workstation deleted the row first, the count is 0 and the log line written above
    // is rolled back with the refusal.
    if (db.exec(q(u"delete from 会员卡表 where id=:id"), {{q(u"id"), id}}) != 1)
        return refuse(Refusal::Code::NotFound, q(NothingFound));
    tx.commit();
    return {};
}

Result<Recharged> recharge(Session& s, const RechargeRequest& r)
{
    if (!s.hasRight(4, RechargeCards))
        return noRight();
    // The credited amount must be positive, while the payment may be zero.
    if (r.credited <= Money())
        return refuse(Refusal::Code::Invalid, q(RechargeNotPositive));
    if (r.paid < Money())
        return refuse(Refusal::Code::Invalid, q(NegativeAmount));
    Db& db = s.venue();
    const QDateTime now = s.now();
    Transaction tx(db, Transaction::Immediate);
    // The income row in 消费主表 before the card, as every money step takes them.
    addIncome(s, RechargeIncome, r.paid);
    // Relative to the stored balance, and only while the card found at lookup
    // still carries the number typed.
    const int n = db.exec(q(u"update 会员卡表 set 储值金额=coalesce(储值金额,0)+:入卡金额,"
                            u"支付金额=coalesce(支付金额,0)+:支付金额 where id=:id and 卡号=:卡号"),
                          {{q(u"入卡金额"), r.credited}, {q(u"支付金额"), r.paid}, {q(u"id"), r.id},
                           {q(u"卡号"), r.cardNo}});
    if (n != 1)
        return refuse(Refusal::Code::NotFound, q(CardNotFound)); // rolls the income back
    // The card is read back after the update, so the returned balance includes any payment another
    // workstation made meanwhile.
    Sql card(db, q(u"select * from 会员卡表 where id=:id"));
    card.bind(q(u"id"), r.id).exec();
    card.next();
    const Customer c = readCustomer(card);
    tx.commit();
    Recharged out;
    out.balance = c.balance;
    if (r.printReceipt)
        out.receipt = print::printCardReceipt(s.printers(), s.folder, {c.cardType, r.cardNo, r.paid, r.credited,
                                                                    c.name, c.phone, QString(), s.venueInfo.name, now});
    return out;
}

void refreshBirthdays(Session& s)
{
    // The year is bound as "YYYY-" and joined to 生日2 in SQL; customers with a null 生日2 keep their
    // 生日3.
    s.venue().exec(q(u"update 会员卡表 set 生日3=:年份||生日2 where 生日2 is not null"),
                   {{q(u"年份"), QString::number(s.clock().today().year()) + u'-'}});
}

Grid customerGrid(Db& db) { return grid(db, q(u"会员卡表"), q(u"select * from 会员卡表 order by id")); }

Grid findCustomers(Db& db, const QString& name, const QString& phone)
{
    // Each text is wrapped in %, so an empty text matches any non-null value; % or _ typed by the
    // user act as wildcards.
    return grid(db, q(u"会员卡表"), q(u"select * from 会员卡表 where 姓名 like :姓名 and 联系电话 like :联系电话 order by id"),
                {{q(u"姓名"), u'%' + name + u'%'}, {q(u"联系电话"), u'%' + phone + u'%'}});
}

NamesAndPhones namesAndPhones(Db& db)
{
    NamesAndPhones out;
    Sql s(db, q(u"select 姓名,联系电话 from 会员卡表 order by id"));
    s.exec();
    while (s.next()) {
        out.names << s.text(q(u"姓名"));
        out.phones << s.text(q(u"联系电话"));
    }
    return out;
}

std::optional<Customer> customerById(Db& db, qlonglong id)
{
    Sql s(db, q(u"select * from 会员卡表 where id=:id"));
    s.bind(q(u"id"), id).exec();
    if (!s.next())
        return std::nullopt;
    return readCustomer(s);
}

std::optional<Customer> findCard(Db& db, const QString& cardNo)
{
    if (cardNo.isEmpty())
        return std::nullopt;
    Sql s(db, q(u"select * from 会员卡表 where 卡号=:卡号"));
    s.bind(q(u"卡号"), cardNo).exec();
    if (!s.next())
        return std::nullopt;
    return readCustomer(s);
}

QStringList staffNames(Db& db) { return db.texts(q(u"select 姓名 from 服务员列表")); }
QStringList cardTypes(Db& db) { return db.texts(q(u"select 会员卡类型 from 会员卡类型")); }

Money typeDiscount(Db& db, const QString& cardType)
{
    Sql s(db, q(u"select 折扣率 from 会员卡类型 where 会员卡类型=:会员卡类型"));
    s.bind(q(u"会员卡类型"), cardType).exec();
    // Both an unknown type and a null rate give 10.
    if (!s.next() || s.isNull(q(u"折扣率")))
        return Money::fromInt(10);
    return s.money(q(u"折扣率"));
}

Grid cardBills(Db& db, const QString& cardNo)
{
    // Grouping leaves one row per distinct bill number, receivable and received amount.
    return grid(db, q(u"消费主表"), q(u"select 流水号,应收,实收 from 消费主表 where 会员卡号=:会员卡号 group by 流水号,应收,实收 "
                      u"order by 流水号"),
                {{q(u"会员卡号"), cardNo}});
}

Grid billLines(Db& db, const QString& dailyNo)
{
    return grid(db, q(u"消费详细"), q(u"select * from 消费详细 where 流水号=:流水号"), {{q(u"流水号"), dailyNo}});
}

Grid issueLog(Db& db, std::optional<std::pair<int, int>> ym)
{
    // Newest log lines first, both for all lines and for one month.
    if (!ym)
        return grid(db, q(u"会员卡明细表"), q(u"select * from 会员卡明细表 order by id desc"));
    return grid(db, q(u"会员卡明细表"), q(u"select * from 会员卡明细表 where 年份=:年份 and 月份=:月份 order by id desc"),
                {{q(u"年份"), ym->first}, {q(u"月份"), ym->second}});
}

Grid deletionLog(Db& db, std::optional<std::pair<QDate, QDate>> days)
{
    if (!days)
        return grid(db, q(u"会员卡删除记录"), q(u"select * from 会员卡删除记录 where 1=1"));
    // The day after the last, so the whole last day counts.
    return grid(db, q(u"会员卡删除记录"), q(u"select * from 会员卡删除记录 where 1=1 and 删除时间>=:sj1 and 删除时间<:sj2"),
                {{q(u"sj1"), days->first}, {q(u"sj2"), days->second.addDays(1)}});
}

} // namespace fd::members
