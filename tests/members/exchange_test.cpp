/*
 * Tests the member import and export against a venue database that already holds card 8001. Sample
 * customer rows are written either to an xlsx sheet through fd::sheet::write or to a GBK-encoded
 * CSV, then read back by importCustomers. Each test runs once per engine through BothEngines.
 * SetUp creates the schema and the held card, and ctx() builds one DbSession lazily, so every
 * import in a test shares it. The checks cover stopping at the first row without an address,
 * skipping held or repeated cards, refusing a file with a bad row without writing anything,
 * birthday formats, and an export read back into a fresh venue and into the same one.
 */
#include "biz/members/exchange.h"
#include "common/gbk.h"
#include "common/sheet.h"
#include "data/database.h"
#include "data/schema.h"
#include "support/printers.h"
#include "support/testdb.h"
#include "support/venue.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using fd::Money;
using fdtest::m;
using fdtest::q;
namespace mb = fd::members;

namespace {

const QDateTime Now(QDate(2026, 12, 12), QTime(18, 30, 0));

class Exchange : public fdtest::BothEngines {
protected:
    void SetUp() override
    {
        BothEngines::SetUp();
        tdb = std::make_unique<fdtest::TestDb>(engine());
        // The schema has to exist before the held card 8001 can be inserted; its balance of 50 is
        // bound as a named parameter through m.
        fd::ensureSchema(db(), fd::Store::Venue);
        // 8001 is held already.
        db().exec(q(u"insert into 会员卡表 (卡号,姓名,联系电话,储值金额) values ('8001','老会员','1',:b)"),
                  {{q(u"b"), m(u"50")}});
    }
    fd::Db& db() { return tdb->db(); }
    fd::Session& ctx()
    {
        // The session is created on first use, after SetUp, so it sees the schema and the held
        // card; later calls return the same session.
        if (!ses)
            ses = std::make_unique<fdtest::DbSession>(db());
        return *ses;
    }
    // Reads the single value a counting query returns as an integer; callers pass only count(*)
    // SQL.
    qlonglong count(const char16_t* sql) { return db().scalar(q(sql)).toLongLong(); }
    // Paths point into the fixture's temporary directory, which QTemporaryDir removes when the
    // fixture is destroyed.
    QString file(const char* name) { return dir.filePath(QString::fromUtf8(name)); }

    std::unique_ptr<fdtest::TestDb> tdb;
    std::unique_ptr<fdtest::DbSession> ses;
    QTemporaryDir dir;
};

// Rows as the template has them: name, phone, area, small area, address,
// company, id number, customer type, birthday, card number.
std::vector<QVariantList> sampleRows()
{
    // Expected outcome of an import: 9001 and the card-less 王五 row are imported, and 8001 is
    // skipped because it is held. 赵六 has no address, so the import stops at that row and 9005 is
    // never reached.
    return {
        {q(u"张三"), q(u"13800000001"), q(u"城东"), q(u"花园"), q(u"人民路1号"), q(u"甲公司"), QString(), q(u"普通"),
         q(u"1980-05-17"), q(u"9001")},
        {q(u"李四"), q(u"13800000002"), q(u"城西"), QString(), q(u"解放路2号"), QString(), QString(), QString(),
         QString(), q(u"8001")},
        {q(u"王五"), q(u"13800000003"), QString(), QString(), q(u"中山路3号"), QString(), QString(), QString(),
         q(u"1985/1/2"), QString()},
        {q(u"赵六"), q(u"13800000004"), QString(), QString(), QString(), QString(), QString(), QString(), QString(),
         q(u"9004")}, // no address: the import stops here
        {q(u"孙七"), q(u"13800000005"), QString(), QString(), q(u"北路5号"), QString(), QString(), QString(),
         QString(), q(u"9005")},
    };
}

void writeGbkCsv(const QString& path, const std::vector<QVariantList>& rows)
{
    // The header is the import's own column list, so the CSV carries exactly the headings the
    // import reads; every line ends with CRLF.
    QString text = mb::importColumns().join(u',') + QStringLiteral("\r\n");
    for (const QVariantList& r : rows) {
        QStringList cells;
        for (const QVariant& v : r)
            cells << v.toString();
        text += cells.join(u',') + QStringLiteral("\r\n");
    }
    QFile f(path);
    // ASSERT_TRUE in a void helper returns only from this helper on failure; the test then fails
    // later, when it reads the file.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The whole text is converted to GBK before writing, so the CSV pass checks that the import
    // reads GBK bytes.
    f.write(fd::toGbk(text));
}

TEST_P(Exchange, ImportsXlsxAndGbkCsvUpToTheFirstEmptyAddressSkippingHeldCards)
{
    const QString xlsx = file("客户.xlsx");
    const QString csv = file("客户.csv");
    fd::sheet::write(xlsx, q(u"客户"), mb::importColumns(), sampleRows());
    writeGbkCsv(csv, sampleRows());

    // Both files go through identical checks; SCOPED_TRACE names the file in any failure.
    for (const QString& path : {xlsx, csv}) {
        SCOPED_TRACE(path.toStdString());
        // Clears every card except the held one before each pass, including the null-card row the
        // previous pass left, so each pass starts from a single row.
        db().exec(q(u"delete from 会员卡表 where 卡号 is null or 卡号<>'8001'"));
        const auto r = mb::importCustomers(ctx(), path);
        ASSERT_TRUE(r.ok()) << r.text().toStdString();
        // Two rows are imported: 9001 and the card-less 王五. Only 8001 is reported as skipped,
        // because 赵六 ends the import before 9005.
        EXPECT_EQ(r->count, 2);
        EXPECT_EQ(r->skipped, QStringList{q(u"8001")});
        // Three rows in total: the held 8001 plus the two imported rows.
        EXPECT_EQ(count(u"select count(*) from 会员卡表"), 3);
        EXPECT_EQ(count(u"select count(*) from 会员卡表 where 卡号='9005' or 卡号='9004'"), 0);
        // The held card keeps its name 老会员; the file's 李四 row did not overwrite it.
        EXPECT_EQ(db().scalar(q(u"select 姓名 from 会员卡表 where 卡号='8001'")).toString(), q(u"老会员"));

        fd::Sql s(db(), q(u"select * from 会员卡表 where 卡号='9001'"));
        s.exec();
        ASSERT_TRUE(s.next());
        EXPECT_EQ(s.text(q(u"姓名")), q(u"张三"));
        // The template's name column fills both 姓名 and 客户姓名.
        EXPECT_EQ(s.text(q(u"客户姓名")), q(u"张三"));
        EXPECT_EQ(s.text(q(u"联系电话")), q(u"13800000001"));
        EXPECT_EQ(s.text(q(u"小区域")), q(u"花园"));
        EXPECT_EQ(s.text(q(u"客户类型")), q(u"普通"));
        EXPECT_EQ(s.date(q(u"生日")), QDate(1980, 5, 17));
        // A row without a card number is still imported, with 卡号 left null.
        EXPECT_EQ(db().scalar(q(u"select count(*) from 会员卡表 where 姓名='王五' and 卡号 is null")).toLongLong(), 1);
    }
}

TEST_P(Exchange, ABadRowImportsNothing)
{
    std::vector<QVariantList> rows = sampleRows();
    rows[2][8] = q(u"明年"); // not a date
    const QString path = file("bad.xlsx");
    fd::sheet::write(path, q(u"客户"), mb::importColumns(), rows);
    const auto r = mb::importCustomers(ctx(), path);
    EXPECT_FALSE(r.ok());
    EXPECT_TRUE(r.text().contains(q(u"第4行"))) << r.text().toStdString();
    // Only the held card remains: 9001, which came before the bad row, was not kept either, so the
    // import writes all rows or none.
    EXPECT_EQ(count(u"select count(*) from 会员卡表"), 1);

    // A file that does not exist is refused without writing anything.
    const auto missing = mb::importCustomers(ctx(), file("none.xlsx"));
    EXPECT_FALSE(missing.ok());
    EXPECT_EQ(count(u"select count(*) from 会员卡表"), 1);
}

// A date cell of a spreadsheet is stored as its day number.
TEST_P(Exchange, BirthdaysWrittenOutOrAsDayNumbers)
{
    // Three copies of the first sample row; the card numbers are changed below so that no copy is
    // skipped as a duplicate.
    std::vector<QVariantList> rows(3, sampleRows()[0]);
    // A numeric cell: the import must read 29358 as a day number giving 17 May 1980, the same date
    // as the two text forms below.
    rows[0][8] = 29358;
    rows[1][8] = q(u"1980/5/17");
    rows[2][8] = q(u"1980-05-17 00:00:00");
    rows[1][9] = q(u"9002");
    rows[2][9] = q(u"9003");
    const QString path = file("dates.xlsx");
    fd::sheet::write(path, q(u"客户"), mb::importColumns(), rows);
    const auto r = mb::importCustomers(ctx(), path);
    ASSERT_TRUE(r.ok()) << r.text().toStdString();
    EXPECT_EQ(r->count, 3);
    // like '900%' selects 9001, 9002 and 9003, and each must carry the same birthday.
    fd::Sql s(db(), q(u"select 生日 from 会员卡表 where 卡号 like '900%'"));
    s.exec();
    while (s.next())
        EXPECT_EQ(s.date(q(u"生日")), QDate(1980, 5, 17));
}

TEST_P(Exchange, TheSameCardTwiceInOneFileIsImportedOnce)
{
    // Two identical rows with card 9001: the first is imported and the second is reported in
    // skipped.
    std::vector<QVariantList> rows = {sampleRows()[0], sampleRows()[0]};
    const QString path = file("twice.xlsx");
    fd::sheet::write(path, q(u"客户"), mb::importColumns(), rows);
    const auto r = mb::importCustomers(ctx(), path);
    // A repeated card is not an error; the result still carries count and skipped.
    EXPECT_EQ(r->count, 1);
    EXPECT_EQ(r->skipped, QStringList{q(u"9001")});
}

TEST_P(Exchange, ExportIsReadBackByTheImport)
{
    // Adds 8002 with an address, a birthday, a balance of 12.34 and a rate of 8.5. 8001 also gets
    // an address, so both exported rows pass the import's address rule.
    db().exec(q(u"insert into 会员卡表 (卡号,姓名,联系电话,联系地址,生日,储值金额,折扣率) "
                u"values ('8002','新会员','139','东路',:d,:b,:r)"),
              {{q(u"d"), QDate(1979, 12, 31)}, {q(u"b"), m(u"12.34")}, {q(u"r"), m(u"8.5")}});
    db().exec(q(u"update 会员卡表 set 联系地址='西路' where 卡号='8001'"));
    const QString path = file("导出.xlsx");
    ASSERT_TRUE(mb::exportCustomers(ctx(), path).ok());

    // The sheet is a header plus two customers. The first ten headings equal the import columns,
    // and further columns such as 储值金额 follow them.
    const fd::sheet::Rows rows = fd::sheet::read(path);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].mid(0, 10), mb::importColumns());
    const int balance = int(rows[0].indexOf(q(u"储值金额")));
    ASSERT_GE(balance, 0);
    // rows[2] is the second customer, 8002, whose balance appears as the text 12.34.
    EXPECT_EQ(rows[2][balance], q(u"12.34"));

    // Into a fresh venue: both customers arrive as they were.
    fdtest::TestDb other(engine());
    // A second database on the same engine with its own session, so this import starts from an
    // empty card table.
    fd::ensureSchema(other.db(), fd::Store::Venue);
    fdtest::DbSession otherSession(other.db());
    const auto r = mb::importCustomers(otherSession, path);
    ASSERT_TRUE(r.ok()) << r.text().toStdString();
    // Both exported customers are imported, since each has an address.
    EXPECT_EQ(r->count, 2);
    fd::Sql s(other.db(), q(u"select * from 会员卡表 where 卡号='8002'"));
    s.exec();
    ASSERT_TRUE(s.next());
    EXPECT_EQ(s.text(q(u"姓名")), q(u"新会员"));
    EXPECT_EQ(s.text(q(u"联系地址")), q(u"东路"));
    EXPECT_EQ(s.date(q(u"生日")), QDate(1979, 12, 31));

    // Back into the same venue: every card is held already and listed.
    const auto again = mb::importCustomers(ctx(), path);
    EXPECT_EQ(again->count, 0);
    EXPECT_EQ(again->skipped, (QStringList{q(u"8001"), q(u"8002")}));
}

// Runs once, without a database, because the template is written on its own.
TEST(ExchangeTemplate, TemplateHasTheImportColumns)
{
    QTemporaryDir dir;
    // TemplateFile is a char16_t string, hence fromUtf16.
    const QString path = dir.filePath(QString::fromUtf16(mb::TemplateFile));
    mb::writeTemplate(path);
    const fd::sheet::Rows rows = fd::sheet::read(path);
    // The template holds a header row and one example row.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0], mb::importColumns());
    EXPECT_FALSE(rows[1][4].isEmpty()); // the example has an address, so it would import
}

// Runs every TEST_P of the fixture once for each engine.
FD_INSTANTIATE_BOTH_ENGINES(Exchange);

} // namespace
