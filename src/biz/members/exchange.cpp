/*
 * Imports customers from a filled-in spreadsheet template into 会员卡表 and exports that table back to
 * a spreadsheet. importColumns fixes the column order that both directions share, and the import
 * reads cells by their index in it. The import works in two passes: it first reads and checks
 * every row without touching the database, then inserts them all in one transaction. The export
 * writes the template's columns first and then the table's remaining columns.
 */
#include "exchange.h"

#include "biz/noright.h"
#include "biz/session.h"
#include "common/sheet.h"
#include "data/database.h"
#include "data/schema.h"

#include <QRegularExpression>
#include <QSet>

namespace fd::members {

namespace {

QString q(const char16_t* s) { return QString::fromUtf16(s); }

// Index into importColumns(). The import stops at the first row whose cell here is empty after
// trimming.
constexpr int AddressColumn = 4; // 联系地址, from 0

// A birthday cell: empty, a date written out ("1990-05-17", "1990/5/17", with or
// without a time), or the day number a spreadsheet stores for a date cell.
std::optional<QDate> parseBirthday(const QString& cell, bool* ok)
{
    *ok = true;
    // Surrounding spaces are dropped first, so a cell of spaces counts as empty and yields no
    // birthday with *ok left true.
    const QString t = cell.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    // The year must have four digits and the separators may be mixed. Any text after a space or a
    // T, such as a time, is ignored.
    static const QRegularExpression written(QStringLiteral("^(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})(?:[ T].*)?$"));
    if (const auto m = written.match(t); m.hasMatch()) {
        // The regex accepts "1990-02-30", but QDate rejects it. Such text then fails the number
        // test below, so *ok ends false.
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        if (d.isValid())
            return d;
    }
    bool isNumber = false;
    const double serial = t.toDouble(&isNumber);
    // Day numbers count from 30 December 1899, and the fraction is cut off. For example, 1 gives
    // 31 December 1899 and 2.75 gives 1 January 1900.
    if (isNumber && serial >= 1 && serial < 2958466)
        return QDate(1899, 12, 30).addDays(qint64(serial));
    *ok = false;
    return std::nullopt;
}

// One checked data row, held between the checking pass and the inserting pass.
struct Row {
    QStringList cells; // the ten template columns, trimmed
    std::optional<QDate> birthday;
};

} // namespace

// importCustomers depends on this order: index 4 is the stop column, 8 the birthday and 9 the card
// number.
QStringList importColumns()
{
    return {q(u"客户姓名"), q(u"联系电话"), q(u"客户地区"), q(u"小区域"), q(u"联系地址"),
            q(u"客户单位"), q(u"身份证号"), q(u"客户类型"), q(u"生日"), q(u"卡号")};
}

void writeTemplate(const QString& path)
{
    sheet::write(path, q(u"客户"), importColumns(),
                 {{q(u"张三"), q(u"13800000000"), q(u"城东"), q(u"花园小区"), q(u"人民路1号"), q(u"某某公司"),
                   QString(), q(u"普通客户"), q(u"1980-05-17"), q(u"8001")}});
}

// Refuses without the right or when the sheet cannot be read. A bad birthday anywhere refuses the
// whole file before any row is written.
Result<Imported> importCustomers(Session& s, const QString& path)
{
    if (!s.hasRight(4, ManageCustomers))
        return noRight();
    sheet::Rows rows;
    try {
        rows = sheet::read(path);
    } catch (const sheet::SheetError& e) {
        return refuse(Refusal::Code::Invalid, e.text);
    }
    const int width = int(importColumns().size());
    std::vector<Row> data;
    // Row 0 is the title row. The message reports i + 1, so i = 1 is called row 2, matching the
    // sheet's own numbering.
    for (std::size_t i = 1; i < rows.size(); ++i) {
        QStringList cells = rows[i];
        // Short rows are padded so that indexes up to 9 stay valid. Cells beyond the template are
        // cut off by mid() below.
        while (cells.size() < width)
            cells << QString();
        for (QString& cell : cells)
            cell = cell.trimmed();
        // Any rows after the first empty address are ignored, even if they are filled.
        if (cells[AddressColumn].isEmpty())
            break;
        Row r;
        r.cells = cells.mid(0, width);
        bool ok = true;
        r.birthday = parseBirthday(r.cells[8], &ok);
        if (!ok)
            return refuse(Refusal::Code::Invalid,
                          QStringLiteral("第%1行的生日不是日期：%2，没有导入任何数据").arg(i + 1).arg(r.cells[8]));
        data.push_back(std::move(r));
    }

    Db& db = s.venue();
    Imported out;
    Transaction tx(db, Transaction::Immediate);
    // Card numbers already in the table. Each imported card is added here too, so a repeat later
    // in the file is skipped like an existing one.
    QSet<QString> held;
    for (const QString& no : db.texts(q(u"select 卡号 from 会员卡表 where 卡号 is not null")))
        held.insert(no);
    for (const Row& r : data) {
        const QString& cardNo = r.cells[9];
        // An empty card number is never checked for duplicates and is stored as NULL, so any
        // number of rows may lack a card.
        if (!cardNo.isEmpty()) {
            if (held.contains(cardNo)) {
                out.skipped << cardNo;
                continue;
            }
            held.insert(cardNo);
        }
        db.exec(q(u"insert into 会员卡表 (姓名,客户姓名,联系电话,客户地区,小区域,联系地址,客户单位,身份证号,客户类型,生日,"
                  u"卡号) values (:姓名,:客户姓名,:联系电话,:客户地区,:小区域,:联系地址,:客户单位,:身份证号,:客户类型,"
                  u":生日,:卡号)"),
                {{q(u"姓名"), r.cells[0]}, {q(u"客户姓名"), r.cells[0]}, {q(u"联系电话"), r.cells[1]},
                 {q(u"客户地区"), r.cells[2]}, {q(u"小区域"), r.cells[3]}, {q(u"联系地址"), r.cells[4]},
                 {q(u"客户单位"), r.cells[5]}, {q(u"身份证号"), r.cells[6]}, {q(u"客户类型"), r.cells[7]},
                 {q(u"生日"), r.birthday ? SqlValue(*r.birthday) : SqlValue()},
                 {q(u"卡号"), cardNo.isEmpty() ? SqlValue() : SqlValue(cardNo)}});
        ++out.count;
    }
    // Nothing is written until this commit, so the import adds either every accepted row or none.
    tx.commit();
    return out;
}

// Refuses without the right. Every row is read in id order and written as one sheet named 会员卡表.
Result<void> exportCustomers(Session& session, const QString& path)
{
    if (!session.hasRight(4, ManageCustomers))
        return noRight();
    Db& db = session.venue();
    const TableDef* table = findTable(q(u"会员卡表"));
    const QStringList first = importColumns();
    // The table's columns that are not template columns, kept in the table's own order, form the
    // tail of each row.
    std::vector<const ColumnDef*> rest;
    for (const ColumnDef& col : table->columns)
        if (!first.contains(col.name))
            rest.push_back(&col);
    QStringList header = first;
    for (const ColumnDef* col : rest)
        header << col->name;

    // Turns one field into a typed cell. NULL becomes an empty cell, and money and number fields
    // stay numeric. A date-time at midnight is written as a date only: 1980-05-17 00:00:00 gives
    // "1980-05-17", while 14:30 keeps the full time.
    auto cell = [](const Sql& s, const QString& name, ColType type) -> QVariant {
        if (s.isNull(name))
            return {};
        switch (type) {
        case ColType::Money:
        case ColType::Number: return QVariant::fromValue(s.money(name));
        case ColType::Integer:
        case ColType::AutoNumber: return s.integer(name);
        case ColType::DateTime: {
            const QDateTime t = s.dateTime(name);
            return t.time() == QTime(0, 0) ? t.toString(QStringLiteral("yyyy-MM-dd"))
                                            : t.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        }
        default: return s.text(name);
        }
    };
    std::vector<QVariantList> out;
    Sql s(db, q(u"select * from 会员卡表 order by id"));
    s.exec();
    while (s.next()) {
        QVariantList row;
        for (const QString& name : first) {
            if (name == u"客户姓名") {
                // Customers made on the form have only 姓名.
                const QString n = s.text(q(u"姓名"));
                row << (n.isEmpty() ? s.text(name) : n);
            } else if (name == u"生日") {
                // 生日 always goes through the date-time branch, whatever its column type, so
                // birthdays come out in the same text format the import parses.
                row << cell(s, name, ColType::DateTime);
            } else {
                // The other template columns are exported as text.
                row << s.text(name);
            }
        }
        for (const ColumnDef* col : rest)
            row << cell(s, col->name, col->type);
        out.push_back(std::move(row));
    }
    try {
        sheet::write(path, q(u"会员卡表"), header, out);
    } catch (const sheet::SheetError& e) {
        return refuse(Refusal::Code::Invalid, e.text);
    }
    return {};
}

} // namespace fd::members
