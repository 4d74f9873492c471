// A bill on credit on paper: the receipt names the debtor and what is owed; the
// repayment window's payment choices and captions, and F5.
#include "biz/checkout/posting.h"
#include "forms/checkout/tguadan_jiezhang.h"
#include "support.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace posttest;
using fd::checkout::CheckoutRequest;

namespace {

// Every cell of the printed rows, in order, blank ones left out.
QStringList printedCells(const fd::print::PrintedDocument& d)
{
    QStringList out;
    for (const QString& r : d.rows)
        for (const QString& c : r.split(u'\t'))
            if (!c.isEmpty())
                out << c;
    return out;
}

class CreditPrint : public fdtest::BothEngines {};

// Three paper widths with a credit bill, plus one cash bill. The debtor and the amount owed must
// print on every width for credit and on none for cash.
TEST_P(CreditPrint, TheCreditReceiptNamesTheDebtorAndWhatIsOwed)
{
    struct Case {
        const char* what;
        bool credit;
        const char16_t* width;
    };
    for (const Case& c : {Case{"credit, wide", true, u"120"}, Case{"credit, 80 mm", true, u"76"},
                          Case{"credit, 58 mm", true, u"58"}, Case{"cash", false, u"76"}}) {
        fdtest::Venue v(engine());
        // Every test here starts with empty rights strings, so no right check stops the posting.
        v.session().op.rights.fill(QString());
        v.session().sz.setWord(u"打印幅面", q(c.width));
        setUpVenue(v.db());
        CheckoutRequest r = cashRequest(v.db()); // group A1: 100 due, 30 deposit, guest 张三
        r.print = true;
        if (c.credit) {
            // A credit posting sets both the credit flag and its confirmation.
            r.credit = r.creditConfirmed = true;
            waive(r);
        }
        const auto p = fd::checkout::postCheckout(v.session(), r);
        ASSERT_TRUE(p.ok()) << c.what << ": " << p.text().toStdString();
        // With print on, a single posting produces exactly one document.
        ASSERT_EQ(v.capture.documents.size(), 1u) << c.what;
        // contains matches whole cells, so 欠款金额：70 must be a cell by itself, not part of a longer
        // one.
        const QStringList cells = printedCells(v.capture.documents.front());
        EXPECT_EQ(cells.contains(q(u"挂帐人：张三")), c.credit) << c.what;
        EXPECT_EQ(cells.contains(q(u"欠款金额：70")), c.credit) << c.what; // 应收 100 less the deposit 30
    }
}

// The repayment window of bill 202612100001 (A1, 150 on credit).
struct Repayment {
    // Seeds the bill as an unpaid 堂食挂单 of one 150 tea row with a staff name in 技师, dated two days
    // before Now. It then opens the repayment window with dailyNo set before show(), the order
    // every window test here uses.
    explicit Repayment(fd::Engine engine, fd::VenueType type) : v(engine)
    {
        v.session().op.rights.fill(QString());
        v.session().sz.venueType = type;
        v.session().sz.showTechnician = fd::TechnicianColumn::Shown; // [显示技师] 显示: the staff column too
        v.clock.set(Now);
        v.db().exec(q(u"insert into 消费详细 (流水号,总流水号,手牌号,消费项目,单价,消费数量,金额,参与打折,技师) "
                      u"values ('202612100001',7,'A1','茶',:p,:n,:p,'是','小张')"),
                    {{q(u"p"), m(u"150")}, {q(u"n"), fd::Money::fromInt(1)}});
        v.db().exec(q(u"insert into 消费主表 (流水号,总流水号,类型,手牌号,时间,消费金额,应收,实收,优惠,抹零,打折比率,押金,"
                      u"会员姓名,交款完毕,交班完毕) values ('202612100001',7,'堂食挂单','A1',:at,:t,:t,:z,:z,:z,:ten,:z,"
                      u"'张三',:yes,'否')"),
                    {{q(u"at"), Now.addDays(-2)}, {q(u"t"), m(u"150")}, {q(u"z"), fd::Money()},
                     {q(u"ten"), fd::Money::fromInt(10)}, {q(u"yes"), true}});
        w = std::make_unique<fd::Tguadan_jiezhang>(v.session(), nullptr);
        w->dailyNo = q(u"202612100001");
        w->show();
    }
    // The captions the window shows: its labels and the grid's column headers.
    QStringList captions() const
    {
        QStringList out;
        for (const QLabel* l : w->findChildren<QLabel*>())
            out << l->text();
        const auto* grid = w->findChild<QTableWidget*>(QStringLiteral("DBGrid1"));
        // Only visible columns count, so a caption on a hidden column is not taken as shown.
        for (int c = 0; c < grid->columnCount(); ++c)
            if (!grid->isColumnHidden(c))
                out << grid->horizontalHeaderItem(c)->text();
        return out;
    }
    fdtest::Venue v;
    std::unique_ptr<fd::Tguadan_jiezhang> w;
};

TEST_P(CreditPrint, RepaymentCaptionsFollowTheVenueType)
{
    struct Case {
        fd::VenueType type;
        const char16_t* staff;
        const char16_t* cashier;
    };
    for (const Case& c : {Case{fd::VenueType::Restaurant, u"服务员", u"收银员"},
                          Case{fd::VenueType::Teahouse, u"服务员", u"收银员"},
                          Case{fd::VenueType::FootSpa, u"技师", u"吧台员"}}) {
        Repayment r(engine(), c.type);
        const QStringList shown = r.captions();
        const std::string type = fd::venueTypeWord(c.type).toStdString();
        EXPECT_TRUE(shown.contains(q(c.staff))) << type;
        EXPECT_TRUE(shown.contains(q(c.cashier))) << type;
        // The restaurant words must replace the foot-spa ones rather than sit beside them, even
        // with the staff column shown and a 技师 value in the row.
        if (c.type == fd::VenueType::Restaurant) {
            EXPECT_FALSE(shown.contains(q(u"技师"))) << type;
            EXPECT_FALSE(shown.contains(q(u"吧台员"))) << type;
        }
        // Both payment choices say what they are.
        EXPECT_EQ(r.w->findChild<QRadioButton*>(QStringLiteral("rb1"))->text(), q(u"现金"));
        EXPECT_EQ(r.w->findChild<QRadioButton*>(QStringLiteral("rb2"))->text(), q(u"储值卡"));
        EXPECT_TRUE(r.w->findChild<QPushButton*>(QStringLiteral("Button1"))->text().contains(u"F5"));
    }
}

TEST_P(CreditPrint, F5RepaysTheBill)
{
    Repayment r(engine(), fd::VenueType::Restaurant);
    // F5 alone, with no click, settles the bill: the success message appears, 类型 turns to 堂食结账 and
    // the window hides.
    QTest::keyClick(r.w.get(), Qt::Key_F5);
    EXPECT_EQ(r.v.messages, QStringList{q(u"info:结帐完毕！！")});
    EXPECT_EQ(r.v.db().scalar(q(u"select 类型 from 消费主表 where 流水号='202612100001'")).toString(), q(u"堂食结账"));
    EXPECT_FALSE(r.w->isVisible());
}

} // namespace

// Runs every CreditPrint test once per database engine.
FD_INSTANTIATE_BOTH_ENGINES(CreditPrint);
