// The first start of an empty database: the owner names the first operator and
// his venue, and the venue's receipts carry what he typed.
#include "app/controller.h"
#include "biz/printing/printing.h"
#include "data/database.h"
#include "data/schema.h"
#include "forms/console/tmain.h"
#include "forms/login/tfshouci_denglu.h"
#include "forms/login/tlogin.h"
#include "print/receipt.h"
#include "support/venue.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using fdtest::Venue;

namespace {

QString q(const char16_t* t) { return QString::fromUtf16(t); }

// The ASSERT leaves only this helper. The caller goes on, and the failure is still reported.
void type(QWidget* w, const char* name, const QString& text)
{
    auto* edit = w->findChild<QLineEdit*>(QString::fromLatin1(name));
    ASSERT_NE(edit, nullptr) << name;
    edit->setText(text);
}

// Counts the operators: the rows of 登陆.
int operators(fd::Db& db) { return db.scalar(q(u"select count(*) from 登陆")).toInt(); }

class FirstStart : public fdtest::BothEngines {};

TEST_P(FirstStart, TheOwnerNamesHisVenueAndItsReceiptsCarryIt)
{
    Venue v(engine());
    fd::Controller app(v.session());
    fd::Tlogin& login = app.loginWindow();
    QObject::disconnect(&login, &fd::Tlogin::exitRequested, nullptr, nullptr);
    // The count stays at -1 if the callback never reached the refused click.
    int refusedOperators = -1;
    bool asked = false;
    // The callback runs once the event loop turns inside login.show(). If the first-start dialog
    // is not the active modal window at that moment, it does nothing and asked stays false.
    QTimer::singleShot(0, [&] {
        auto* d = qobject_cast<fd::TFshouci_denglu*>(QApplication::activeModalWidget());
        if (!d)
            return;
        asked = true;
        type(d, "Edit1", q(u"店长"));
        type(d, "Edit2", q(u"a1"));
        type(d, "Edit3", q(u"a1"));
        // Unchecking the box asks for the owner's own venue, so a venue name is required. The
        // first click is made with Edit4 still empty.
        d->findChild<QCheckBox*>(QStringLiteral("CheckBox1"))->setChecked(false); // his own venue
        d->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click(); // refused: no name
        refusedOperators = operators(v.db());
        // The surrounding blanks are dropped: the name is stored as 好运楼.
        type(d, "Edit4", q(u" 好运楼 "));
        type(d, "Edit5", q(u"0571-88886666"));
        type(d, "Edit6", q(u"湖滨路1号"));
        d->findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
    });
    login.show();
    ASSERT_TRUE(asked);
    EXPECT_EQ(v.messages, QStringList{q(u"info:请输入酒店名称！")});
    EXPECT_EQ(refusedOperators, 0); // the refusal wrote nothing
    EXPECT_EQ(v.db().scalar(q(u"select 酒店名称 from 酒店设置")).toString(), q(u"好运楼"));
    EXPECT_EQ(v.db().scalar(q(u"select 酒店电话 from 酒店设置")).toString(), q(u"0571-88886666"));
    EXPECT_EQ(v.db().scalar(q(u"select 酒店地址 from 酒店设置")).toString(), q(u"湖滨路1号"));
    // The own-venue choice loads no sample venue, so 手牌表 stays empty.
    EXPECT_EQ(v.db().scalar(q(u"select count(*) from 手牌表")).toInt(), 0); // no sample venue

    // The test logs in with the password just set for the new operator.
    login.findChild<QLineEdit*>(QStringLiteral("Edit2"))->setText(q(u"a1"));
    login.findChild<QPushButton*>(QStringLiteral("BitBtn1"))->click();
    ASSERT_TRUE(app.mainWindow().isVisible());

    fd::print::Receipt r;
    r.table = q(u"A1");
    // One line of 米饭 is built: quantity 1 at a price of 2, making 2. The total, due and cash are
    // all 2.
    r.lines.push_back({q(u"米饭"), fd::Money::fromInt(1), fd::Money::fromInt(2), fd::Money::fromInt(2), {}});
    r.total = r.due = r.cashPaid = fd::Money::fromInt(2);
    r.printedAt = v.clock.now();
    fd::print::Setup setup = fd::printing::setupFrom(v.session());
    // Direct output sends each receipt to the capture, which is what the loop counts.
    setup.settings.printAfterOpening = fd::PrintOutput::Direct;
    for (const QString& width : fd::print::receiptWidths()) {
        setup.settings.receiptWidth = width;
        // The capture is cleared for each width, so exactly one document means this print made it.
        v.capture.documents.clear();
        (void)fd::print::printReceipt(r, setup, v.capture);
        ASSERT_EQ(v.capture.documents.size(), 1u) << width.toStdString();
        const fd::print::PrintedDocument& d = v.capture.documents.front();
        // The title line is the typed venue name followed by 帐单.
        EXPECT_EQ(d.rows.value(0), q(u"好运楼帐单")) << width.toStdString();
        EXPECT_TRUE(d.rows.contains(q(u"0571-88886666"))) << width.toStdString();
        EXPECT_TRUE(d.rows.contains(q(u"湖滨路1号"))) << width.toStdString();
        // A new venue's margin keeps the first characters off the printer's unprinted edge.
        EXPECT_DOUBLE_EQ(d.page.leftMm, fd::NewVenueLeftMarginMm) << width.toStdString();
    }
}

TEST_P(FirstStart, TheSampleVenueKeepsItsNameUnlessOneIsTyped)
{
    struct Case {
        const char16_t* typed;
        const char16_t* stored;
    };
    // An empty name keeps 示例餐厅 and a typed name replaces it. Both cases load the 30-row sample 手牌表
    // and create one operator.
    for (const Case& c : {Case{u"", u"示例餐厅"}, Case{u"聚福楼", u"聚福楼"}}) {
        Venue v(engine());
        // The dialog is built without being shown. BitBtn1Click is called directly and result() is
        // read afterwards.
        fd::TFshouci_denglu d(v.session());
        type(&d, "Edit1", q(u"店长"));
        type(&d, "Edit4", q(c.typed));
        d.BitBtn1Click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_EQ(v.db().scalar(q(u"select 酒店名称 from 酒店设置")).toString(), q(c.stored));
        EXPECT_EQ(v.db().scalar(q(u"select count(*) from 手牌表")).toInt(), 30);
        EXPECT_EQ(operators(v.db()), 1);
    }
}

TEST_P(FirstStart, AnotherWorkstationsFirstOperatorStopsTheSecondStart)
{
    Venue v(engine());
    fd::TFshouci_denglu d(v.session());
    // An operator written after the dialog opened stands for another workstation finishing first.
    v.db().exec(q(u"insert into 登陆 (用户, 密码) values ('收银', '')"));
    type(&d, "Edit1", q(u"店长"));
    type(&d, "Edit4", q(u"好运楼"));
    d.BitBtn1Click();
    // The second start is refused and adds no operator. The venue name is left empty.
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_EQ(v.messages, QStringList{q(u"info:其他工作站已经创建了操作员，请直接登录")});
    EXPECT_EQ(operators(v.db()), 1);
    EXPECT_EQ(v.db().scalar(q(u"select 酒店名称 from 酒店设置")).toString(), QString());
}

} // namespace

FD_INSTANTIATE_BOTH_ENGINES(FirstStart);
