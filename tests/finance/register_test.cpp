// The income and expense register: entries checked and stored, edited by id
// with everything they hold, the editor a row opens in, the filters, and
// business rows that are neither edited nor deleted here; and the register's
// window over its rows.
#include "biz/finance/register.h"
#include "checkout/credit_support.h"
#include "common/sheet.h"
#include "forms/finance/entrywindow.h"
#include "forms/finance/tfeiyong_chaxun.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QFileDialog>
#include <QTableView>
#include <QTimer>
#include <gtest/gtest.h>

using credittest::dump;
using credittest::row;
using fd::Money;
using fd::finance::Direction;
using fd::finance::Entry;
using fd::finance::Filter;
using fdtest::m;
using fdtest::q;

namespace {

// Every entry the helper builds is dated Today. Tests shift it, for example by -40 or -1 days, to
// check the date filter and the grid's ordering.
const QDate Today(2026, 12, 12);

// Each test gets a fresh Venue on the engine under test. The venue is seeded with two income
// categories, two expense categories, and two sub-categories under 房租收入.
class Register : public fdtest::BothEngines {
protected:
    void SetUp() override
    {
        BothEngines::SetUp();
        // A fatal failure in the base setup ends SetUp here, before a Venue is built or any row is
        // seeded.
        if (HasFatalFailure())
            return;
        v = std::make_unique<fdtest::Venue>(engine());
        // 不再有的类别, used below, is deliberately absent from both lists. That lets the editor test
        // reach the case where the category decides nothing.
        db().exec(q(u"insert into 收入类别 (收入类别) values ('房租收入'),('其他收入')"));
        db().exec(q(u"insert into 支出类别 (支出类别) values ('水电费'),('工资')"));
        // Both sub-categories hang under 房租收入. CategoryLists expects them to go when that category
        // is deleted.
        db().exec(q(u"insert into 收入小类 (收入小类,收入类别) values ('一楼','房租收入'),('二楼','房租收入')"));
    }
    fd::Db& db() { return v->db(); }
    // The helper builds an Entry with no id, so saveEntry inserts it. The amount is optional so
    // the missing-amount refusal can be tested. Sub-category and remark default to empty.
    Entry entry(Direction d, const char16_t* category, std::optional<Money> amount, const char16_t* sub = u"",
                const char16_t* remark = u"")
    {
        Entry e;
        e.direction = d;
        e.category = q(category);
        e.amount = amount;
        e.date = Today;
        e.subCategory = q(sub);
        e.remark = q(remark);
        return e;
    }
    // The test compares the dump of 消费主表 before and after a call to prove the call wrote nothing
    // to it.
    QStringList snapshot() { return dump(db(), {u"消费主表"}); }
    std::unique_ptr<fdtest::Venue> v;
};

// The register's window, keeping the editors it would open instead of showing them.
class RegisterProbe : public fd::Tfeiyong_chaxun {
public:
    using Tfeiyong_chaxun::Tfeiyong_chaxun;
    // Each record reads, for example, "Tzhichu_dengji:7". An editor without an id records 0.
    QStringList opened; // "<window>:<id>"

protected:
    // The editor is recorded instead of shown, so Button4Click returns without waiting on a
    // window.
    void openEntry(fd::EntryWindow& w) override
    {
        opened << w.objectName() + u':' + QString::number(w.id.value_or(0));
    }
};

// A grid as shown: a row a line, cells joined by "|".
QStringList shown(const QTableView* grid)
{
    // The helper reads the grid through its model, as displayed. For example, the water row
    // becomes "水电费|-120.5|0|<date>||手工录入|".
    const QAbstractItemModel* model = grid->model();
    QStringList out;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c)
            cells << model->index(r, c).data().toString();
        out << cells.join(u'|');
    }
    return out;
}

} // namespace

TEST_P(Register, EntriesAreCheckedBeforeAnythingIsWritten)
{
    // The cases run in order against one database. The four accepted ones, both zeros, 1200.5 and
    // -300, stay stored for the count at the end.
    const struct {
        Direction d;
        const char16_t* category;
        std::optional<Money> amount;
        const char16_t* refusal; // empty: stored
    } cases[] = {
        {Direction::Income, u"房租收入", m(u"0"), u""},
        {Direction::Expense, u"水电费", m(u"0"), u""},
        {Direction::Income, u"房租收入", m(u"1200.5"), u""},
        {Direction::Expense, u"水电费", m(u"-300"), u""},
        {Direction::Income, u"房租收入", m(u"-0.01"), u"收入金额不能小于0"},
        {Direction::Expense, u"水电费", m(u"0.01"), u"支出金额请填写负数"},
        {Direction::Income, u"", m(u"10"), u"请选择资金名称"},
        {Direction::Expense, u"水电费", std::nullopt, u"请填写金额"},
    };
    for (const auto& c : cases) {
        const QStringList before = snapshot();
        const auto r = fd::finance::saveEntry(v->session(), entry(c.d, c.category, c.amount));
        EXPECT_EQ(r.text(), q(c.refusal));
        // A refusal is only correct if it left the table exactly as it was. Accepted cases are not
        // compared, because they add a row.
        if (!r.ok()) {
            EXPECT_EQ(snapshot(), before) << q(c.refusal).toStdString();
        }
    }
    // Only the four accepted amounts are counted. Each is stored as a 手工录入 row with 交款完毕 true,
    // which also shows that a zero amount is allowed in both directions.
    EXPECT_EQ(db().scalar(q(u"select count(*) from 消费主表 where 录入类型='手工录入' and 交款完毕=:t"),
                          {{q(u"t"), true}})
                  .toInt(),
              4);
}

TEST_P(Register, AnEditKeepsSubCategoryAndRemarkAndChangesOnlyItsRow)
{
    // Two identical rows are saved so that an edit touching more than its own id would show up in
    // the second row.
    const auto first = fd::finance::saveEntry(v->session(), entry(Direction::Income, u"房租收入", m(u"800"), u"一楼",
                                                                  u"十二月"));
    const auto second = fd::finance::saveEntry(v->session(), entry(Direction::Income, u"房租收入", m(u"800"), u"一楼",
                                                                   u"十二月"));
    ASSERT_TRUE(first.ok() && second.ok());
    // The entry is loaded back by the id saveEntry returned. It must keep the sub-category, the
    // remark and the direction, or the re-save below would drop them.
    auto loaded = fd::finance::loadEntry(db(), *first);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->subCategory, q(u"一楼"));
    EXPECT_EQ(loaded->remark, q(u"十二月"));
    EXPECT_EQ(loaded->direction, Direction::Income);
    // Only the amount changes. The loaded entry carries its id, so this save updates row *first
    // instead of inserting a new row.
    loaded->amount = m(u"900");
    ASSERT_TRUE(fd::finance::saveEntry(v->session(), *loaded).ok());
    const auto rowOf = [&](qlonglong id) {
        return row(db(), q(u"select * from 消费主表 where id=") + QString::number(id),
                   {q(u"类型"), q(u"类型2"), q(u"现金收取"), q(u"备注"), q(u"结帐日期")});
    };
    // The columns are 类型 (category), 类型2 (sub-category), 现金收取 (amount), 备注 (remark) and 结帐日期,
    // where the date is stored at midnight.
    EXPECT_EQ(rowOf(*first), q(u"房租收入,一楼,900,十二月,2026-12-12 00:00:00"));
    EXPECT_EQ(rowOf(*second), q(u"房租收入,一楼,800,十二月,2026-12-12 00:00:00"));
}

TEST_P(Register, TheEditorFollowsTheCategoryThenTheSign)
{
    // A category found in the lists decides the direction whatever the sign. Only the unknown
    // category falls back to the sign: 5 gives Income, 0 gives Expense.
    const struct {
        const char16_t* type;
        const char16_t* cash;
        Direction want;
    } cases[] = {
        {u"房租收入", u"0", Direction::Income}, // an income of 0 stays an income
        {u"水电费", u"0", Direction::Expense},
        {u"水电费", u"5", Direction::Expense},
        {u"不再有的类别", u"5", Direction::Income},
        {u"不再有的类别", u"0", Direction::Expense},
    };
    for (const auto& c : cases) {
        fd::finance::EntryRow r;
        r.type = q(c.type);
        r.cash = m(c.cash);
        EXPECT_EQ(fd::finance::entryDirection(db(), r), c.want) << q(c.type).toStdString() << " " << q(c.cash).toStdString();
    }
}

TEST_P(Register, FiltersListBusinessRowsToo)
{
    ASSERT_TRUE(fd::finance::saveEntry(v->session(), entry(Direction::Income, u"房租收入", m(u"800"), u"二楼",
                                                           u"押一付三")).ok());
    // This expense is dated 40 days back, so the one-day date range below leaves it out.
    Entry old = entry(Direction::Expense, u"水电费", m(u"-120"));
    old.date = Today.addDays(-40);
    ASSERT_TRUE(fd::finance::saveEntry(v->session(), old).ok());
    // The business row is written directly, with 录入类型 '结帐', not through saveEntry.
    db().exec(q(u"insert into 消费主表 (流水号,类型,现金收取,结帐日期,录入类型,交款完毕) values ('B1','堂食结账',:c,:d,'结帐',:t)"),
              {{q(u"c"), m(u"58")}, {q(u"d"), Today}, {q(u"t"), true}});
    const auto types = [&](const fd::finance::EntryQuery& query) {
        QStringList out;
        for (const auto& r : fd::finance::findEntries(db(), query))
            out << r.type;
        return out.join(u',');
    };
    fd::finance::EntryQuery query;
    EXPECT_EQ(types(query), q(u"堂食结账,水电费,房租收入")); // newest first
    // The income filter also lists the business row 堂食结账, which is not a 手工录入 entry.
    query.direction = Filter::Income;
    EXPECT_EQ(types(query), q(u"堂食结账,房租收入"));
    query.direction = Filter::Expense;
    EXPECT_EQ(types(query), q(u"水电费"));
    // The query is reset between checks so that one filter does not carry into the next.
    query = {};
    query.category = q(u"房租收入");
    // The sub-category text matches a part: 二 finds 二楼, while 一 finds nothing because the only
    // rent row is 二楼.
    query.subText = q(u"二");
    EXPECT_EQ(types(query), q(u"房租收入"));
    query.subText = q(u"一");
    EXPECT_EQ(types(query), QString());
    query = {};
    // The range covers yesterday to Today, which drops the expense from 40 days back.
    query.dates = std::pair(Today.addDays(-1), Today);
    EXPECT_EQ(types(query), q(u"堂食结账,房租收入"));
    query = {};
    // The remark also matches a part: 付三 finds 押一付三.
    query.remark = q(u"付三");
    EXPECT_EQ(types(query), q(u"房租收入"));
}

TEST_P(Register, BusinessRowsAreNeitherEditedNorDeleted)
{
    db().exec(q(u"insert into 消费主表 (流水号,类型,现金收取,录入类型,交款完毕) values ('B1','堂食结账',:c,'结帐',:t)"),
              {{q(u"c"), m(u"58")}, {q(u"t"), true}});
    const qlonglong business = db().scalar(q(u"select id from 消费主表 where 流水号='B1'")).toLongLong();
    // loadEntry gives nothing for a business row, so no editor can be filled from it.
    EXPECT_FALSE(fd::finance::loadEntry(db(), business));
    const QStringList before = snapshot();
    EXPECT_EQ(fd::finance::deleteEntry(v->session(), business).text(), q(u"此数据是业务产生的，不能删除！！"));
    Entry e = entry(Direction::Income, u"房租收入", m(u"1"));
    // Saving an Entry that carries the business row's id would overwrite that row, and it is
    // refused.
    e.id = business;
    EXPECT_FALSE(fd::finance::saveEntry(v->session(), e).ok());
    // The delete refusal and the save refusal together left the table unchanged.
    EXPECT_EQ(snapshot(), before);
    // A manual row is added and then deleted, which brings the dump back to `before`. This shows
    // that the delete removed only that row.
    const auto manual = fd::finance::saveEntry(v->session(), entry(Direction::Expense, u"工资", m(u"-3000")));
    ASSERT_TRUE(manual.ok());
    EXPECT_TRUE(fd::finance::deleteEntry(v->session(), *manual).ok());
    EXPECT_EQ(snapshot(), before);
}

TEST_P(Register, CategoryLists)
{
    ASSERT_TRUE(fd::finance::addCategory(db(), Direction::Expense, q(u"维修费")).ok());
    // A name of blanks only is refused with 名称不能为空.
    EXPECT_EQ(fd::finance::addCategory(db(), Direction::Expense, q(u"  ")).text(), q(u"名称不能为空"));
    ASSERT_TRUE(fd::finance::addSubCategory(db(), Direction::Expense, q(u"维修费"), q(u"空调")).ok());
    // Renaming carries the sub-category 空调 over to the new name.
    ASSERT_TRUE(fd::finance::renameCategory(db(), Direction::Expense, q(u"维修费"), q(u"修理费")).ok());
    EXPECT_EQ(fd::finance::subCategories(db(), Direction::Expense, q(u"修理费")), QStringList{q(u"空调")});
    // Deleting 房租收入 also removes its sub-categories 一楼 and 二楼.
    fd::finance::deleteCategory(db(), Direction::Income, q(u"房租收入"));
    EXPECT_EQ(fd::finance::categories(db(), Direction::Income), QStringList{q(u"其他收入")});
    EXPECT_TRUE(fd::finance::subCategories(db(), Direction::Income, q(u"房租收入")).isEmpty());
}

TEST_P(Register, TheWindowListsEditsDeletesAndExportsTheRowsShown)
{
    const auto rent = fd::finance::saveEntry(v->session(), entry(Direction::Income, u"房租收入", m(u"800"), u"一楼",
                                                                 u"十二月"));
    Entry old = entry(Direction::Expense, u"水电费", m(u"-120.5"));
    old.date = Today.addDays(-1);
    const auto water = fd::finance::saveEntry(v->session(), old);
    ASSERT_TRUE(rent.ok() && water.ok());
    db().exec(q(u"insert into 消费主表 (流水号,类型,现金收取,结帐日期,录入类型,交款完毕) values "
                u"('B1','堂食结账',:c,:d,'结帐',:t)"),
              {{q(u"c"), m(u"58")}, {q(u"d"), Today}, {q(u"t"), true}});

    // The clock is fixed to Today's evening before the window is built, so anything the window
    // reads from the session's clock falls on Today.
    v->clock.set(QDateTime(Today, QTime(21, 30)));
    RegisterProbe w(v->session());
    w.FormShow();
    w.Button1Click();
    auto* grid = w.findChild<QTableView*>(q(u"DBGrid1"));
    ASSERT_NE(grid, nullptr);
    const QString today = Today.toString(v->session().dateFormat());
    const QString yesterday = Today.addDays(-1).toString(v->session().dateFormat());
    // The column order is 类型|现金收取|信用卡收取|结帐日期|类型2|录入类型|备注, matching the export titles below. Dates
    // use the session's date format.
    const QStringList all{
        q(u"堂食结账|58|0|") + today + q(u"||结帐|"),
        q(u"水电费|-120.5|0|") + yesterday + q(u"||手工录入|"),
        q(u"房租收入|800|0|") + today + q(u"|一楼|手工录入|十二月"),
    };
    EXPECT_EQ(shown(grid), all);
    EXPECT_EQ(grid->model()->headerData(3, Qt::Horizontal).toString(), q(u"结帐日期"));

    // The first row is selected after 查询: a business row, which is not edited.
    v->messages.clear();
    w.Button4Click();
    EXPECT_TRUE(w.opened.isEmpty());
    EXPECT_EQ(v->messages, QStringList{q(u"info:该记录是业务自动产生的不能修改！！")});

    // Each manual row opens its own editor on itself, and stays selected after the list is read again.
    grid->selectRow(2);
    // The rent row is an income and opens Tfeiyong_dengji. The water row, selected next, is an
    // expense and opens Tzhichu_dengji.
    w.Button4Click();
    grid->selectRow(1);
    w.Button4Click();
    EXPECT_EQ(w.opened, (QStringList{q(u"Tfeiyong_dengji:%1").arg(*rent), q(u"Tzhichu_dengji:%1").arg(*water)}));
    EXPECT_EQ(w.selectedId(), *water);

    // 删除 takes the selected row, after the prompt.
    v->messages.clear();
    // The confirm prompt is recorded and the delete still happens, which is why the water row is
    // gone from both the grid and the table.
    w.Button5Click();
    EXPECT_EQ(v->messages, QStringList{q(u"confirm:确实要删除数据吗？")});
    EXPECT_EQ(shown(grid), (QStringList{all[0], all[2]}));
    EXPECT_EQ(db().scalar(q(u"select count(*) from 消费主表 where id=:id"), {{q(u"id"), *water}}).toInt(), 0);

    // 导出到EXCEL writes the titles and the rows as shown.
    const QString file = v->home().file(q(u"收支明细.xlsx"));
    // Button6Click waits inside the file dialog. The timer checks every 10 ms for the dialog,
    // picks the file, and accepts it so the export can go on.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            poll.stop();
            dialog->selectFile(file);
            QMetaObject::invokeMethod(dialog, "accept");
        }
    });
    poll.start(10);
    w.Button6Click();
    // Stopping the timer again covers the case where the dialog never appeared.
    poll.stop();
    const fd::sheet::Rows sheet = fd::sheet::read(file);
    // The sheet holds three rows: the titles plus the two rows still shown after the delete.
    ASSERT_EQ(sheet.size(), 3u);
    EXPECT_EQ(sheet[0], (QStringList{q(u"类型"), q(u"现金收取"), q(u"信用卡收取"), q(u"结帐日期"), q(u"类型2"),
                                     q(u"录入类型"), q(u"备注")}));
    EXPECT_EQ(sheet[2].join(u'|'), all[2]);
}

FD_INSTANTIATE_BOTH_ENGINES(Register);
