/*
 * Keeps a hash chain over the operation journal and the chained bills, and checks it. Journal rows
 * and bill snapshots share one sequence of places, held in the head row of 审计链头. Each write takes
 * the next place, hashes the previous value with its kind and content, inserts its row, and stores
 * the new value back in the head, all in one transaction. check replays both tables merged in
 * place order, also compares each bill's current digest, and reports the last place up to which
 * the chain holds. The report functions read the journal for daily totals and single-day lists.
 */
#include "audit.h"
#include "biz/noright.h"
#include "biz/session.h"
#include "data/database.h"

#include <QCryptographicHash>
#include <QStringEncoder>
#include <QHash>
#include <QSysInfo>
#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

namespace fd::audit {

namespace {

QString s(const char16_t* text) { return QString::fromUtf16(text); }

const QString TimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
// The ASCII unit separator goes between fields in every hashed content.
constexpr char FieldSeparator = '\x1f';

QString hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex()); }

QByteArray sha256(const QByteArray& bytes) { return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256); }

// Appends `text` as UTF-8 without a temporary array: the check appends a
// million rows' fields into one buffer.
void appendUtf8(QByteArray& out, QStringView text)
{
    // Three bytes are reserved for each UTF-16 unit, the most UTF-8 needs per unit, and the array
    // is truncated to what was actually written. For example, "ab中" reserves 9 bytes and keeps 5.
    const qsizetype at = out.size();
    out.resize(at + text.size() * 3);
    char* p = out.data() + at;
    qsizetype ascii = 0;
    // The leading ASCII part is copied byte for byte; only the rest goes through the encoder.
    for (; ascii < text.size() && text[ascii].unicode() < 0x80; ++ascii)
        *p++ = char(text[ascii].unicode());
    if (ascii < text.size()) {
        QStringEncoder utf8(QStringEncoder::Utf8);
        p = utf8.appendToBuffer(p, text.mid(ascii));
    }
    out.truncate(p - out.data());
}

// The value of a place: SHA-256 over the previous value and what the place
// holds, with the kind of row so a journal row can never pass for a bill or the
// other way. One hash context, reset for every place.
class Linker {
public:
    // The value (64 hex digits) of the place after `previous`; valid until the next call.
    QLatin1StringView operator()(QByteArrayView previous, char kind, QByteArrayView content)
    {
        // Resetting lets one context serve every place. The input is the previous value, then the
        // record separator 0x1e and the kind byte, then the content.
        hash_.reset();
        hash_.addData(previous);
        const char sep[2] = {'\x1e', kind};
        hash_.addData(QByteArrayView(sep, 2));
        hash_.addData(content);
        const QByteArrayView digest = hash_.resultView();
        // Lower-case hex, two digits per digest byte: 32 bytes fill the 64 characters of hex_.
        static constexpr char digits[] = "0123456789abcdef";
        for (qsizetype i = 0; i < digest.size(); ++i) {
            hex_[2 * i] = digits[uchar(digest[i]) >> 4];
            hex_[2 * i + 1] = digits[uchar(digest[i]) & 0xf];
        }
        return QLatin1StringView(hex_, 2 * digest.size());
    }

private:
    QCryptographicHash hash_{QCryptographicHash::Sha256};
    char hex_[64] = {};
};

// The form used for writes builds a fresh Linker per call and copies the result out. The previous
// value is hex, so Latin-1 keeps it byte for byte.
QString link(const QString& previous, char kind, const QByteArray& content)
{
    Linker linker;
    return linker(previous.toLatin1(), kind, content).toString();
}

// Joins the fields with the separator and puts none after the last, so {"12", "A001", d} becomes
// 12, A001 and d with one separator between each pair.
QByteArray joined(std::initializer_list<QString> fields)
{
    QByteArray out;
    bool first = true;
    for (const QString& f : fields) {
        if (!first)
            out += FieldSeparator;
        out += f.toUtf8();
        first = false;
    }
    return out;
}

// A journal row as the chain sees it: every column but the chain value, the
// time as stored ("yyyy-MM-dd HH:mm:ss") and money as its text, into `out`.
void journalContent(QByteArray& out, qlonglong place, QStringView at, std::initializer_list<QStringView> texts,
                    Money before, Money after, QStringView detail, QStringView reason)
{
    // The place is written as decimal text through to_chars, and 24 chars hold any 64-bit value.
    // Then come the time, the five texts, both amounts, the detail and the reason, each after a
    // separator. check rebuilds exactly this order from the stored columns, so any change here
    // breaks every existing chain.
    out.clear();
    char number[24];
    const auto end = std::to_chars(number, number + sizeof number, place).ptr;
    out.append(number, end - number);
    out += FieldSeparator;
    appendUtf8(out, at);
    for (QStringView t : texts) {
        out += FieldSeparator;
        appendUtf8(out, t);
    }
    out += FieldSeparator;
    appendUtf8(out, before.toString());
    out += FieldSeparator;
    appendUtf8(out, after.toString());
    out += FieldSeparator;
    appendUtf8(out, detail);
    out += FieldSeparator;
    appendUtf8(out, reason);
}

// A journal row's content as journal() writes it.
QByteArray content(const JournalLine& row)
{
    QByteArray out;
    // The time is formatted to the second; journal() truncates it before this, so the hashed text
    // equals the stored form.
    journalContent(out, row.place, row.at.toString(TimeFormat), {row.op, row.station, row.action, row.table, row.bill},
                   row.before, row.after, row.detail, row.reason);
    return out;
}

// The figures of a bill header the chain covers. The handover and delivery
// flags and the takeout's hold mark change in the ordinary run and are left out.
const QStringList BillTexts = {s(u"流水号"), s(u"类型"), s(u"手牌号"), s(u"会员卡号"), s(u"信用卡号")};
const QStringList BillDates = {s(u"时间"), s(u"结帐日期")};
const QStringList BillMoney = {s(u"消费金额"), s(u"应收"), s(u"应收金额"), s(u"实收"), s(u"打折比率"), s(u"优惠"),
                               s(u"抹零"), s(u"押金"), s(u"现金收取"), s(u"会员卡收取"), s(u"信用卡收取"),
                               s(u"代金卷收取"), s(u"支票支付"), s(u"发票金额")};
// The digest chained when the bill is not found, marking it as gone.
const QString AbsentBill = QStringLiteral("-");

QString billSelect() { return s(u"select ") + chainedBillColumns() + s(u" from 消费主表"); }

} // namespace

QString chainedBillColumns()
{
    // billSelect reads these columns; billDigest reads them by name, so their order here does not
    // change a digest.
    return (BillTexts + QStringList{s(u"总流水号")} + BillDates + BillMoney).join(QStringLiteral(", "));
}

// Hashes the covered texts, 总流水号 as a number, the dates in TimeFormat and the money as text, each
// followed by a separator, into SHA-256 hex. A change to any covered column changes the digest.
QString billDigest(const Sql& q)
{
    QByteArray content;
    for (const QString& c : BillTexts)
        content += q.text(c).toUtf8() + FieldSeparator;
    content += QByteArray::number(q.integer(s(u"总流水号"))) + FieldSeparator;
    for (const QString& c : BillDates)
        content += q.dateTime(c).toString(TimeFormat).toUtf8() + FieldSeparator;
    for (const QString& c : BillMoney)
        content += q.money(c).toString().toUtf8() + FieldSeparator;
    return hex(sha256(content));
}

namespace {

// Place 12, bill A001 and digest d give the content 12, A001 and d joined by separators.
QByteArray billContent(qlonglong place, const QString& billNo, const QString& digest)
{
    return joined({QString::number(place), billNo, digest});
}

// Takes the next place: the update holds the head row until the commit, so the
// place and the previous value read after it are this transaction's alone.
Head takePlace(Db& db)
{
    const QString bump = s(u"update 审计链头 set 序号=序号+1 where 编号=1 returning 序号, 链值");
    // There are at most two tries. With no head row, the first update returns nothing, the row is
    // inserted at place 0 with an empty value, and the second update returns place 1. If there is
    // still no row, a DbError is thrown.
    for (int attempt = 0; attempt < 2; ++attempt) {
        Sql q(db, bump);
        q.exec();
        if (q.next())
            return {q.integer(0), q.text(1)};
        // A database made before the chain: its head row, once.
        db.exec(db.dialect().insertIgnore(s(u"审计链头"), s(u"编号, 序号, 链值"), s(u"1, 0, ''"), s(u"编号")));
    }
    throw DbError(s(u"审计链头不存在"));
}

void setHead(Db& db, const QString& value)
{
    db.exec(s(u"update 审计链头 set 链值=:链值 where 编号=1"), {{s(u"链值"), value}});
}

// Drops the milliseconds so that the stored time and the hashed text, which has no fraction,
// agree.
QDateTime toSecond(const QDateTime& t)
{
    return QDateTime(t.date(), QTime(t.time().hour(), t.time().minute(), t.time().second()));
}

} // namespace

QString actionWord(Action action)
{
    switch (action) {
    case Action::BillDeleted: return s(u"删除账单");
    case Action::BillCorrected: return s(u"更正账单");
    case Action::BillWaived: return s(u"免单");
    case Action::WriteOff: return s(u"抹零优惠超限");
    case Action::ReturnAfterTicket: return s(u"出单后退菜");
    case Action::GiftAfterTicket: return s(u"出单后赠送");
    case Action::LeftUnpaid: return s(u"逃单");
    case Action::ReceiptReprinted: return s(u"重打小票");
    case Action::DrawerOpened: return s(u"开钱箱");
    case Action::PriceChanged: return s(u"改价格");
    case Action::EstimateChanged: return s(u"改估清");
    case Action::StockDocumentDeleted: return s(u"删除库存单据");
    case Action::RightsChanged: return s(u"改权限");
    case Action::PasswordChanged: return s(u"改密码");
    case Action::AdministratorOverride: return s(u"管理密码授权");
    case Action::LoginFailed: return s(u"登录失败");
    case Action::DataCleared: return s(u"清除业务数据");
    }
    // Reached only for a value outside the listed actions, which then gets an empty word.
    return {};
}

QString workstation() { return QSysInfo::machineHostName(); }

QString journalLink(const QString& previous, const JournalLine& row) { return link(previous, 'J', content(row)); }

QString linesChange(const std::vector<std::pair<QString, Money>>& before,
                    const std::vector<std::pair<QString, Money>>& after)
{
    const auto list = [](const std::vector<std::pair<QString, Money>>& lines) {
        QStringList out;
        for (const auto& [item, quantity] : lines)
            out << item + u'×' + quantity.toString();
        return out.join(u'，');
    };
    return list(before) + s(u" → ") + list(after);
}

void journal(Db& db, const Session& session, const Entry& entry)
{
    // Inside the caller's transaction a savepoint would only add round trips:
    // a failure rolls the whole step back anyway.
    std::optional<Transaction> tx;
    if (!db.inTransaction())
        tx.emplace(db);
    // The place is taken inside the transaction, before the row is built, so the row's 序号 and the
    // previous value belong to this write alone.
    const Head previous = takePlace(db);
    JournalLine row;
    row.place = previous.place;
    row.at = toSecond(session.now());
    // An operator name given with the entry takes precedence over the session's operator.
    row.op = entry.operatorName.isEmpty() ? session.op.name : entry.operatorName;
    row.station = workstation();
    row.action = actionWord(entry.action);
    row.table = entry.table;
    row.bill = entry.bill;
    row.before = entry.before;
    row.after = entry.after;
    row.detail = entry.detail;
    row.reason = entry.reason;
    const QString value = journalLink(previous.value, row);
    db.exec(s(u"insert into 操作日志 (序号, 时间, 操作员, 工作站, 操作, 餐台, 单号, 原金额, 新金额, 内容, 原因, 链值) "
              u"values (:序号, :时间, :操作员, :工作站, :操作, :餐台, :单号, :原金额, :新金额, :内容, :原因, :链值)"),
            {{s(u"序号"), row.place},
             {s(u"时间"), row.at},
             {s(u"操作员"), row.op},
             {s(u"工作站"), row.station},
             {s(u"操作"), row.action},
             {s(u"餐台"), row.table},
             {s(u"单号"), row.bill},
             {s(u"原金额"), row.before},
             {s(u"新金额"), row.after},
             {s(u"内容"), row.detail},
             {s(u"原因"), row.reason},
             {s(u"链值"), value}});
    // The head is updated last, in the same transaction as the row. It is committed here only when
    // this call opened the transaction; otherwise the caller's commit covers it.
    setHead(db, value);
    if (tx)
        tx->commit();
}

void chainBill(Db& db, const QString& billNo)
{
    // A bill that is not found is chained with AbsentBill, which records that it is gone.
    QString digest = AbsentBill;
    {
        Sql q(db, billSelect() + s(u" where 流水号=:流水号"));
        q.bind(s(u"流水号"), billNo).exec();
        if (q.next())
            digest = billDigest(q);
    }
    chainBill(db, billNo, digest);
}

void chainBill(Db& db, const QString& billNo, const QString& digest)
{
    // As in journal(): no savepoint inside the caller's transaction.
    std::optional<Transaction> tx;
    if (!db.inTransaction())
        tx.emplace(db);
    const Head previous = takePlace(db);
    const QString value = link(previous.value, 'B', billContent(previous.place, billNo, digest));
    db.exec(s(u"insert into 账单链 (序号, 流水号, 摘要, 链值) values (:序号, :流水号, :摘要, :链值)"),
            {{s(u"序号"), previous.place}, {s(u"流水号"), billNo}, {s(u"摘要"), digest}, {s(u"链值"), value}});
    setHead(db, value);
    if (tx)
        tx->commit();
}

Head head(Db& db)
{
    Sql q(db, s(u"select 序号, 链值 from 审计链头 where 编号=1"));
    q.exec();
    // Without a head row the result is a default Head.
    if (!q.next())
        return {};
    return {q.integer(0), q.text(1)};
}

namespace {

struct BillPlace {
    qlonglong place;
    QString billNo, digest, value;
};

std::vector<BillPlace> billPlaces(Db& db)
{
    std::vector<BillPlace> out;
    // Only rows that have a place are read, in place order, so they can be merged with the
    // journal.
    Sql q(db, s(u"select 序号, 流水号, 摘要, 链值 from 账单链 where 序号 is not null order by 序号"));
    q.exec();
    while (q.next())
        out.push_back({q.integer(0), q.text(1), q.text(2), q.text(3)});
    return out;
}

// Each chained bill's digest as it stands now (AbsentBill when deleted).
QHash<QString, QString> currentDigests(Db& db, const std::vector<BillPlace>& bills)
{
    // Every chained bill number starts as absent, and one pass over all bills replaces the ones
    // still present; bills that were never chained are ignored.
    QHash<QString, QString> out;
    for (const BillPlace& b : bills)
        out.insert(b.billNo, AbsentBill);
    Sql q(db, billSelect() + s(u" where 流水号 is not null"));
    q.exec();
    const int no = q.column(s(u"流水号"));
    while (q.next()) {
        auto it = out.find(q.text(no));
        if (it != out.end())
            *it = billDigest(q);
    }
    return out;
}

} // namespace

namespace {

// The journal is read in batches of places: each batch is one statement that
// ends well inside the server's statement time-out however long the journal.
constexpr int JournalBatch = 50000;

// The stored time as the chain covers it: the stored text itself when it has
// the stored form, else the time read back and formatted.
QStringView storedTime(const Sql& q, int column, QString& text)
{
    text = q.text(column);
    const auto at = [&text](qsizetype i, char16_t c) { return text[i].unicode() == c; };
    // A text in the yyyy-MM-dd HH:mm:ss shape (19 chars, with separators at 4, 7, 10, 13 and 16)
    // is used as stored, so the hash sees exactly what was written. Any other text is read back as
    // a time and reformatted.
    if (text.size() == 19 && at(4, u'-') && at(7, u'-') && at(10, u' ') && at(13, u':') && at(16, u':'))
        return text;
    text = q.dateTime(column).toString(TimeFormat);
    return text;
}

} // namespace

CheckResult check(Db& db)
{
    const Head top = head(db);
    const std::vector<BillPlace> bills = billPlaces(db);
    const QHash<QString, QString> current = currentDigests(db, bills);
    QHash<QString, qlonglong> lastPlace;
    for (const BillPlace& b : bills)
        lastPlace.insert(b.billNo, b.place);

    CheckResult out;
    // The head's place is the number of places taken so far.
    out.records = top.place;
    qlonglong expected = 1;
    QByteArray previous; // the last good place's value
    previous.reserve(64);
    bool broken = false;
    Linker linker;

    // After a break, nothing more counts. A place out of sequence, or a stored value unlike the
    // recomputed one, breaks the chain. Otherwise the stored value becomes previous and expected
    // moves on. With places 1, 2 and 4, the chain breaks at 4 with expected still 3, so good ends
    // at 2.
    const auto take = [&](qlonglong place, char kind, QByteArrayView content, QStringView stored) {
        if (broken)
            return;
        if (place != expected || linker(previous, kind, content) != stored) {
            broken = true;
            return;
        }
        previous.resize(stored.size());
        for (qsizetype i = 0; i < stored.size(); ++i)
            previous[i] = char(stored[i].unicode());
        ++expected;
    };

    // The last clearing of business data: bills chained before it may be gone.
    const qlonglong clearedAt =
        db.scalar(s(u"select max(序号) from 操作日志 where 操作=:操作"), {{s(u"操作"), actionWord(Action::DataCleared)}})
            .toLongLong();
    size_t b = 0;
    // A bill's link is checked first. Then, only at the bill's latest place, its current digest
    // must equal the chained one, unless the bill is gone and was chained before the last
    // clearing. On a mismatch, expected steps back so that this place does not count as good.
    const auto takeBill = [&](const BillPlace& bill) {
        take(bill.place, 'B', billContent(bill.place, bill.billNo, bill.digest), bill.value);
        const QString now = current.value(bill.billNo);
        const bool cleared = now == AbsentBill && bill.place < clearedAt;
        if (!broken && lastPlace.value(bill.billNo) == bill.place && now != bill.digest && !cleared) {
            broken = true;
            --expected;
        }
    };
    {
        // Keyset paging: each batch starts after the last place read and holds at most
        // JournalBatch rows.
        Sql q(db, db.dialect().limit(s(u"select 序号, 时间, 操作员, 工作站, 操作, 餐台, 单号, 原金额, 新金额, 内容, 原因, "
                                       u"链值 from 操作日志 where 序号>:从 order by 序号"),
                                     JournalBatch));
        QByteArray content;
        content.reserve(1024);
        QString at;
        qlonglong last = 0;
        for (bool more = true; more && !broken;) {
            q.bind(s(u"从"), last).exec();
            int rows = 0;
            while (q.next()) {
                ++rows;
                last = q.integer(0);
                // Bills placed below this journal row are taken first, which keeps a single place
                // order across both tables.
                while (b < bills.size() && bills[b].place < last)
                    takeBill(bills[b++]);
                if (broken)
                    break;
                journalContent(content, last, storedTime(q, 1, at), {q.text(2), q.text(3), q.text(4), q.text(5), q.text(6)},
                               q.money(7), q.money(8), q.text(9), q.text(10));
                take(last, 'J', content, q.text(11));
                if (broken)
                    break;
            }
            // A batch shorter than JournalBatch is the last one; a full final batch costs one more
            // query that returns no rows.
            more = rows == JournalBatch;
        }
    }
    // Bills placed after the last journal row, or all bills when the journal is empty.
    while (b < bills.size())
        takeBill(bills[b++]);

    // The last place that passed.
    qlonglong good = expected - 1;
    // The head must hold the last good place's value.
    const bool headMatches = previous == top.value.toLatin1();
    // Places beyond the head, or the head ahead of the rows: removed or added at the end.
    if (!broken && (good != top.place || !headMatches))
        good = std::min(good, top.place);
    // A journal row without a place was added by hand: it breaks the chain where its time puts it.
    {
        Sql q(db, s(u"select 时间 from 操作日志 where 序号 is null"));
        q.exec();
        std::vector<QDateTime> added;
        while (q.next())
            added.push_back(q.dateTime(0));
        for (const QDateTime& at : added) {
            // A row without a place, at time t, limits good to the last placed row at or before t,
            // or to 0 when there is none.
            const qlonglong before =
                db.scalar(s(u"select max(序号) from 操作日志 where 序号 is not null and 时间<=:时间"), {{s(u"时间"), at}})
                    .toLongLong();
            good = std::min(good, before);
            broken = true;
        }
    }
    // Intact only when nothing broke, every place up to the head passed, and the head's value
    // matches.
    out.intact = !broken && good == top.place && headMatches;
    out.goodUpTo = good;
    out.message = out.intact
                      ? s(u"审计记录完整：共%1条记录，没有发现改动。").arg(top.place)
                      : s(u"第%1条记录之后的数据被改动过").arg(good);
    return out;
}

bool continues(Db& db, const Head& earlier)
{
    // Place 0 is an empty earlier head, which any chain continues.
    if (earlier.place == 0)
        return true;
    // The place is looked up in the journal first, then in the bill chain. The result is true only
    // when the row at that place still holds the earlier value.
    Sql j(db, s(u"select 链值 from 操作日志 where 序号=:序号"));
    j.bind(s(u"序号"), earlier.place).exec();
    if (j.next())
        return j.text(0) == earlier.value;
    Sql b(db, s(u"select 链值 from 账单链 where 序号=:序号"));
    b.bind(s(u"序号"), earlier.place).exec();
    return b.next() && b.text(0) == earlier.value;
}

Result<CheckResult> checkChain(Session& session)
{
    if (!session.hasRight(1, 1))
        return noRight();
    return check(session.venue());
}

namespace {

const QString JournalColumns =
    QStringLiteral("select 序号, 时间, 操作员, 工作站, 操作, 餐台, 单号, 原金额, 新金额, 内容, 原因 from 操作日志 ");

JournalLine readLine(const Sql& q)
{
    return {q.integer(0), q.dateTime(1), q.text(2), q.text(3), q.text(4), q.text(5), q.text(6),
            q.money(7),   q.money(8),    q.text(9), q.text(10)};
}

} // namespace

Result<std::vector<ActionTotal>> actionTotals(Session& session, const QDate& first, const QDate& last)
{
    if (!session.hasRight(1, 1))
        return noRight();
    Db& db = session.venue();
    PlanEachRun plan(db);
    Sql q(db, JournalColumns + s(u"where 时间>=:从 and 时间<:到 and 序号 is not null"));
    // A half-open range from midnight of the first day to midnight after the last, so the last day
    // is included in full.
    q.bind(s(u"从"), QDateTime(first, QTime(0, 0))).bind(s(u"到"), QDateTime(last.addDays(1), QTime(0, 0))).exec();
    std::map<std::tuple<QDate, QString, QString>, ActionTotal> byKey;
    while (q.next()) {
        const JournalLine l = readLine(q);
        // One total per day, operator and action; the map's key order sorts the output by day,
        // then operator, then action.
        ActionTotal& t = byKey[{l.at.date(), l.op, l.action}];
        t.day = l.at.date();
        t.op = l.op;
        t.action = l.action;
        ++t.count;
        // The change in either direction counts: a before of 100 and an after of 80 add 20, and so
        // does 80 to 100.
        t.amount += (l.before - l.after).abs();
    }
    std::vector<ActionTotal> out;
    for (auto& [key, t] : byKey)
        out.push_back(std::move(t));
    return out;
}

Result<std::vector<JournalLine>> journalLines(Session& session, const QDate& day, const QString& op,
                                              const QString& action)
{
    if (!session.hasRight(1, 1))
        return noRight();
    Sql q(session.venue(), JournalColumns + s(u"where 时间>=:从 and 时间<:到 and 操作员=:操作员 and 操作=:操作 "
                                              u"order by 序号"));
    q.bind(s(u"从"), QDateTime(day, QTime(0, 0)))
        .bind(s(u"到"), QDateTime(day.addDays(1), QTime(0, 0)))
        .bind(s(u"操作员"), op)
        .bind(s(u"操作"), action)
        .exec();
    std::vector<JournalLine> out;
    while (q.next())
        out.push_back(readLine(q));
    return out;
}

// Sums each operator's counts over all days and actions, and lists those strictly above the
// threshold in name order. With a threshold of 5, counts of 3 and 3 are listed, while a total of 5
// is not.
QStringList operatorsAbove(const std::vector<ActionTotal>& totals, int threshold)
{
    std::map<QString, int> counts;
    for (const ActionTotal& t : totals)
        counts[t.op] += t.count;
    QStringList out;
    for (const auto& [op, n] : counts)
        if (n > threshold)
            out << op;
    return out;
}

} // namespace fd::audit
