// The base-data windows as a manager uses them: an empty venue set up from the
// windows alone, the item editor's refusals, numbering on close, switches.
#include "biz/basedata/items.h"
#include "biz/basedata/places.h"
#include "common/gbk.h"
#include "common/inifile.h"
#include "common/paths.h"
#include "app/controller.h"
#include "biz/login/login.h"
#include "biz/session.h"
#include "data/database.h"
#include "forms/basedata/tbaofang_add.h"
#include "forms/basedata/tfpeiliao_guqing.h"
#include "forms/basedata/tfquanpin_guqing.h"
#include "forms/basedata/tshoupai_piliang.h"
#include "forms/basedata/tfjishi_add.h"
#include "forms/basedata/tfkouwei_shezhi.h"
#include "forms/basedata/tfshangpin_add.h"
#include "forms/basedata/tfuwuyuan_list.h"
#include "forms/basedata/tjichu_ziliao.h"
#include "forms/checkout/tjiezhang.h"
#include "forms/common/tguadan_mima.h"
#include "forms/console/tmain.h"
#include "forms/dinein/txiaofei.h"
#include "support/capture.h"
#include "support/venue.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QFile>
#include <gtest/gtest.h>

namespace bd = fd::basedata;
using fd::Money;
using fdtest::Venue;

namespace {

// Turns a UTF-16 literal into a QString, so the Chinese texts can be written as u"" literals.
QString q(const char16_t* t) { return QString::fromUtf16(t); }

// Finds a child by objectName. When none exists, it records a non-fatal failure that names the
// object and returns the null pointer as it is, so the report says which widget was missing.
template <class T> T* child(QObject* parent, const char* name)
{
    T* w = parent->findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Both helpers go through child, so a renamed widget shows up by name in the failure.
void click(QObject* parent, const char* name) { child<QPushButton>(parent, name)->click(); }
void type(QObject* parent, const char* name, const QString& text) { child<QLineEdit>(parent, name)->setText(text); }

// Holds a venue and its session. The constructor switches sold-out handling to ByRecipe before any
// window reads the setting.
struct Desk {
    explicit Desk(fd::Engine engine) : v(engine), ctx(v.session())
    {
        ctx.sz.ingredientSoldOutMethod = fd::SoldOutMethod::ByRecipe;
    }
    // v must stay declared before ctx: members are built in declaration order, and ctx binds to
    // v.session() in the initializer list.
    Venue v;
    fd::Session& ctx;
};

// Runs `fill` on the modal window of type T as soon as it is up.
template <class T, class F> void whenModal(F fill, int tries = 250)
{
    // Polls every 20 ms for an active modal widget of type T, retrying up to 250 more times, about
    // five seconds in all. It must be scheduled before the call that opens the modal window,
    // because that call blocks until the window closes. If no such window appears, fill is never
    // run.
    QTimer::singleShot(20, [fill, tries] {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget()))
            fill(w);
        else if (tries > 0)
            whenModal<T>(fill, tries - 1);
    });
}

// Empty fixture: engine() comes from the parameter, and FD_INSTANTIATE_BOTH_ENGINES at the end
// runs each TEST_P on both database engines.
class Windows : public fdtest::BothEngines {};

TEST_P(Windows, AnEmptyVenueIsSetUpFromTheWindows)
{
    Desk d(engine());
    fd::Db& db = d.v.db();
    {
        fd::Tjichu_ziliao w(d.ctx);
        // A category through the record editor: "添加" -> fields -> "保存".
        click(&w, "Button1");
        // While a record is being edited, Button1 reads 保存 and Button3 is disabled. After a
        // successful save, Button1 goes back to 添加.
        EXPECT_EQ(child<QPushButton>(&w, "Button1")->text(), q(u"保存"));
        EXPECT_FALSE(child<QPushButton>(&w, "Button3")->isEnabled());
        type(&w, "catName", q(u"热菜"));
        click(&w, "Button1");
        // The first save is refused because catWaiter has no choice yet. The category is stored
        // only after 不需要 is picked.
        EXPECT_EQ(d.v.messages.value(0), q(u"info:请选择是否需要服务生！！"));
        child<QComboBox>(&w, "catWaiter")->setCurrentText(q(u"不需要"));
        click(&w, "Button1");
        EXPECT_EQ(child<QPushButton>(&w, "Button1")->text(), q(u"添加"));
        EXPECT_EQ(bd::categoryNames(d.ctx), QStringList{q(u"热菜")});
    }
    {
        // Id 0 opens the editor for a new item in 热菜. On an empty item table it proposes code
        // 0001, and typing the name fills Edit4 with gbjd.
        fd::TFshangpin_add editor(d.ctx, 0, q(u"热菜"));
        EXPECT_EQ(child<QLineEdit>(&editor, "Edit6")->text(), q(u"0001"));
        type(&editor, "Edit1", q(u"宫保鸡丁"));
        EXPECT_EQ(child<QLineEdit>(&editor, "Edit4")->text(), q(u"gbjd"));
        type(&editor, "Edit2", q(u"28"));
        click(&editor, "Button2"); // 保存并新建
        // 保存并新建 saves the dish and starts the next one with code 0002, keeping the chosen
        // category.
        EXPECT_EQ(child<QLineEdit>(&editor, "Edit6")->text(), q(u"0002"));
        EXPECT_EQ(child<QComboBox>(&editor, "ComboBox1")->currentText(), q(u"热菜"));
        type(&editor, "Edit1", q(u"米饭"));
        type(&editor, "Edit2", q(u"2"));
        click(&editor, "Button1");
    }
    {
        // The rate has to be saved first, because the area picks it by name in ComboBox1. The
        // batch then makes B1 to B3 from prefix B and the range 1 to 3.
        fd::TFjishi_add rate(d.ctx, {});
        type(&rate, "Edit1", q(u"包间计时"));
        type(&rate, "Edit4", q(u"30"));
        click(&rate, "Button1");
        fd::Tbaofang_add area(d.ctx, {});
        type(&area, "Edit1", q(u"包间"));
        child<QComboBox>(&area, "ComboBox1")->setCurrentText(q(u"包间计时"));
        click(&area, "Button1");
        fd::Tshoupai_piliang batch(d.ctx);
        type(&batch, "Edit1", q(u"B"));
        type(&batch, "Edit2", q(u"1"));
        type(&batch, "Edit3", q(u"3"));
        click(&batch, "Button1");
        EXPECT_TRUE(d.v.messages.contains(q(u"info:添加成功！！")));
    }
    {
        fd::Tfuwuyuan_list staff(d.ctx);
        // Button2 is pressed twice: the first click starts a new person, and the second saves the
        // typed name and sex.
        click(&staff, "Button2");
        type(&staff, "Edit2", q(u"小王"));
        child<QComboBox>(&staff, "ComboBox1")->setCurrentText(q(u"男"));
        click(&staff, "Button2");
        fd::Tfkouwei_shezhi tastes(d.ctx);
        // In the taste editor, Button1 starts a new taste and stays disabled until Button2 saves
        // it.
        click(&tastes, "Button1");
        EXPECT_FALSE(child<QPushButton>(&tastes, "Button1")->isEnabled());
        type(&tastes, "Edit1", q(u"微辣"));
        click(&tastes, "Button2");
    }
    // The results are read straight from the tables, so each window's save is checked against what
    // it stored and not against its own display.
    EXPECT_EQ(db.texts(QStringLiteral("select 项目名称 from 服务项目 order by 项目编号")), (QStringList{q(u"宫保鸡丁"), q(u"米饭")}));
    EXPECT_EQ(db.texts(QStringLiteral("select 手牌号 from 手牌表 where 包房区域='包间' and 使用状态='空闲' order by 手牌号")),
              (QStringList{q(u"B1"), q(u"B2"), q(u"B3")}));
    EXPECT_EQ(bd::rate(d.ctx, q(u"包间计时"))->price, Money::fromInt(30));
    EXPECT_EQ(db.texts(QStringLiteral("select 状态 from 服务员列表 where 姓名='小王'")), QStringList{q(u"闲")});
    EXPECT_EQ(db.texts(QStringLiteral("select 口味 from 口味")), QStringList{q(u"微辣")});
}

// A new owner's dishes, added in the item editor or imported, are ordered right
// after; a new stocked dish keeps its stock rule and the refusal says what to do.
TEST_P(Windows, NewDishesAreOrderedRightAfterTheyAreAdded)
{
    Desk d(engine());
    fd::Db& db = d.v.db();
    // The category and the occupied table A1 are inserted directly, so only adding dishes and
    // ordering them go through the windows.
    db.exec(QStringLiteral("insert into 美容类别 (类别,是否参与打折,后厨打印机,是否需要服务生) values ('热菜','是','','不需要')"));
    db.exec(QStringLiteral("insert into 手牌表 (手牌号,使用状态,主牌) values ('A1','占用','A1')"));
    {
        fd::TFshangpin_add editor(d.ctx, 0, q(u"热菜"));
        type(&editor, "Edit1", q(u"宫保鸡丁"));
        type(&editor, "Edit2", q(u"28"));
        click(&editor, "Button2"); // 保存并新建
        type(&editor, "Edit1", q(u"可乐"));
        type(&editor, "Edit2", q(u"5"));
        child<QCheckBox>(&editor, "CheckBox1")->click(); // counts stock
        // Edit3 is the unit cost, as the item editor test shows, so 可乐 is saved as a stocked dish
        // with nothing on hand.
        type(&editor, "Edit3", q(u"2"));
        click(&editor, "Button1");
    }
    QTemporaryDir dir;
    const QString csv = dir.filePath(QStringLiteral("menu.csv"));
    {
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The file holds the first 11 menu columns as a header and one row for 米饭, GBK-encoded
        // with CRLF line ends.
        f.write(fd::toGbk(bd::menuColumns().mid(0, 11).join(u',') + q(u"\r\n米饭,0003,热菜,2,,0,否,0,mf,,0\r\n")));
    }
    {
        fd::Tjichu_ziliao w(d.ctx);
        w.importMenu(csv);
    }
    ASSERT_EQ(d.v.messages, QStringList{q(u"info:导入完毕，共导入1个商品")});
    d.v.messages.clear();

    // A fixed clock keeps the order's times the same on every run.
    d.v.clock.set(QDateTime(QDate(2026, 12, 12), QTime(19, 0)));
    fd::Tguadan_mima prompt(d.ctx);
    fd::Txiaofei ordering(d.ctx, &prompt);
    ordering.tableNo = q(u"A1");
    ordering.mainTag = q(u"A1");
    ordering.show();
    // 宫保鸡丁 and 米饭 go through. 可乐, stocked with nothing on hand, is refused with the single message
    // checked below.
    for (const char16_t* dish : {u"宫保鸡丁", u"米饭", u"可乐"}) {
        ordering.selectItem(q(dish));
        type(&ordering, "Edit1", q(u"1"));
        ordering.Button1Click();
    }
    // The stock rule of a fresh venue: no stock, no sale.
    EXPECT_EQ(d.v.messages, QStringList{q(u"info:点单数量大于库存数量（可乐库存0），请在 库存管理→商品采购 中入库，"
                                          u"或在 基础资料→基础资料设置→报表设置 中勾选“允许为负数”")});
    // BitBtn3Click submits the order and closes the window. Only the two accepted dishes are
    // stored as 老单 lines, in ID order.
    ordering.BitBtn3Click();
    EXPECT_FALSE(ordering.isVisible());
    EXPECT_EQ(db.texts(QStringLiteral("select 消费项目 from 店内消费记录 where 新老='老单' order by ID")),
              (QStringList{q(u"宫保鸡丁"), q(u"米饭")}));
}

// A new owner is told where rates are made; Enter saves a taste or a person.
TEST_P(Windows, TheSmallEditorsGuideAndSaveOnEnter)
{
    Desk d(engine());
    fd::Db& db = d.v.db();
    {
        fd::Tbaofang_add area(d.ctx, {});
        // With no rate saved yet, Label4 tells the user where rates are made. isVisibleTo checks
        // it against the dialog, which is never shown.
        auto* hint = child<QLabel>(&area, "Label4");
        EXPECT_TRUE(hint->isVisibleTo(&area));
        EXPECT_EQ(hint->text(), q(u"还没有计时标准，请先在 计时设置 中增加费率"));
    }
    {
        fd::TFjishi_add rate(d.ctx, {});
        type(&rate, "Edit1", q(u"包间计时"));
        type(&rate, "Edit4", q(u"30"));
        click(&rate, "Button1");
        fd::Tbaofang_add area(d.ctx, {});
        // Once one rate exists, the hint is hidden.
        EXPECT_FALSE(child<QLabel>(&area, "Label4")->isVisibleTo(&area));
    }
    {
        fd::Tfkouwei_shezhi tastes(d.ctx);
        // The dialogs are shown so that key presses reach the focused line edit.
        tastes.show();
        click(&tastes, "Button1");
        type(&tastes, "Edit1", q(u"微辣"));
        // Return in Edit1 saves the taste: Button1 is enabled again, and the dialog stays open
        // instead of being accepted.
        QTest::keyClick(child<QLineEdit>(&tastes, "Edit1"), Qt::Key_Return);
        EXPECT_TRUE(child<QPushButton>(&tastes, "Button1")->isEnabled()); // saved: 添加 again
        EXPECT_TRUE(tastes.isVisible());
    }
    {
        fd::Tfuwuyuan_list staff(d.ctx);
        staff.show();
        click(&staff, "Button2");
        type(&staff, "Edit2", q(u"小王"));
        child<QLineEdit>(&staff, "Edit2")->setFocus();
        // Return in Edit2 saves the person, so Button2 reads 添加 again.
        QTest::keyClick(child<QLineEdit>(&staff, "Edit2"), Qt::Key_Return);
        EXPECT_EQ(child<QPushButton>(&staff, "Button2")->text(), q(u"添加"));
        // Enter in the name box searches.
        type(&staff, "Edit1", q(u"小李"));
        child<QLineEdit>(&staff, "Edit1")->setFocus();
        QTest::keyClick(child<QLineEdit>(&staff, "Edit1"), Qt::Key_Return);
        // Searching for 小李 lists no rows, since 小王 is the only person stored.
        EXPECT_EQ(child<QTableWidget>(&staff, "DBGrid1")->rowCount(), 0);
        EXPECT_TRUE(staff.isVisible());
    }
    // No message appears anywhere, so Return saved and searched without any prompt.
    EXPECT_TRUE(d.v.messages.isEmpty()) << d.v.messages.join(u'|').toStdString();
    EXPECT_EQ(db.texts(QStringLiteral("select 口味 from 口味")), QStringList{q(u"微辣")});
    EXPECT_EQ(db.texts(QStringLiteral("select 姓名 from 服务员列表")), QStringList{q(u"小王")});
}

// Every caption of the base-data window's lists reads whole.
TEST(BaseDataWindow, ColumnCaptionsAreNotCut)
{
    Desk d(fd::Engine::SQLite);
    fd::Tjichu_ziliao w(d.ctx);
    w.show();
    const QList<QTableView*> grids = w.findChildren<QTableView*>();
    ASSERT_FALSE(grids.isEmpty());
    for (QTableView* g : grids) {
        QHeaderView* header = g->horizontalHeader();
        for (int c = 0; c < header->count(); ++c) {
            // Hidden columns have no width to check.
            if (header->isSectionHidden(c))
                continue;
            const QString caption = g->model()->headerData(c, Qt::Horizontal).toString();
            // Each visible section must be at least as wide as its caption drawn in the header's
            // font. Padding is not counted, so this is only a lower bound.
            EXPECT_GE(header->sectionSize(c), header->fontMetrics().horizontalAdvance(caption))
                << g->objectName().toStdString() << " " << caption.toStdString();
        }
    }
}

TEST_P(Windows, ItemEditorRefusesAndKeepsTheStockFlag)
{
    Desk d(engine());
    fd::Db& db = d.v.db();
    // 啤酒 is stocked with 24 on hand, a cost of 3 and a price of 8.
    db.exec(QStringLiteral("insert into 服务项目 (项目名称,项目编号,参与库存计算,当前库存,单位成本,项目价格) values "
                           "('啤酒','0001','是',:s,:c,:p)"),
            {{QStringLiteral("s"), Money::fromInt(24)}, {QStringLiteral("c"), Money::fromInt(3)}, {QStringLiteral("p"), Money::fromInt(8)}});
    const qlonglong beer = bd::itemByName(d.ctx, q(u"啤酒"))->id;
    fd::TFshangpin_add editor(d.ctx, beer);
    auto* box = child<QCheckBox>(&editor, "CheckBox1");
    EXPECT_TRUE(box->isChecked());
    EXPECT_FALSE(child<QLineEdit>(&editor, "Edit3")->isEnabled()); // stock on hand: the cost stays
    // Unchecking is refused: the box is checked again, and the message asks for the stock to be
    // issued out first.
    box->click();
    EXPECT_TRUE(box->isChecked());
    EXPECT_EQ(d.v.messages.value(0),
              q(u"info:该商品为参与库存计算商品，并且库存数不等于0，请将该商品出库后，才能改变参与库存计算状态"));

    fd::TFshangpin_add fresh(d.ctx, 0);
    // The next new item is offered code 0002, following the existing 0001. A non-stock item hides
    // the cost box.
    EXPECT_EQ(child<QLineEdit>(&fresh, "Edit6")->text(), q(u"0002"));
    EXPECT_FALSE(child<QLineEdit>(&fresh, "Edit3")->isVisibleTo(&fresh)); // a non-stock item has no cost
    type(&fresh, "Edit1", q(u"啤酒"));
    type(&fresh, "Edit2", q(u"9"));
    click(&fresh, "Button1");
    // A name already in use is refused, as the second message.
    EXPECT_EQ(d.v.messages.value(1), q(u"info:该商品已经存在"));
    type(&fresh, "Edit1", q(u"可乐"));
    type(&fresh, "Edit2", q(u"三元"));
    click(&fresh, "Button1");
    // A price of 三元 is not a number: the third message refuses it, and nothing named 可乐 is saved.
    EXPECT_EQ(d.v.messages.size(), 3);
    EXPECT_FALSE(bd::itemByName(d.ctx, q(u"可乐")));
}

TEST_P(Windows, ClosingNumbersTheItemsAndStaysOpenOnce)
{
    Desk d(engine());
    fd::Db& db = d.v.db();
    // 乙 is inserted without a code, so closing has one to assign.
    db.exec(QStringLiteral("insert into 服务项目 (项目名称,项目编号) values ('甲','0001')"));
    db.exec(QStringLiteral("insert into 服务项目 (项目名称) values ('乙')"));
    fd::Tjichu_ziliao w(d.ctx);
    w.show();
    w.close();
    // The first close numbers the items without codes and keeps the window open. 乙 gets 0002 after
    // 甲's 0001, and the second close goes through.
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(db.texts(QStringLiteral("select 项目编号 from 服务项目 where 项目名称='乙'")), QStringList{q(u"0002")});
    w.close();
    EXPECT_FALSE(w.isVisible());
}

TEST_P(Windows, SwitchesAndTheMenuSpreadsheet)
{
    Desk d(engine());
    fd::Db& db = d.v.db();
    fd::Tjichu_ziliao w(d.ctx);
    QSignalSpy changed(&w, &fd::Tjichu_ziliao::switchesChanged);
    child<QComboBox>(&w, "ComboBox15")->setCurrentText(q(u"取整"));
    // ComboBox15Set stores the choice in sz.ini under 计算精度/类型 and emits switchesChanged once.
    click(&w, "ComboBox15Set");
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(d.v.messages.value(0), q(u"info:计算精度设置完毕"));
    EXPECT_EQ(fd::IniFile(d.v.home().file(QStringLiteral("sz.ini"))).read(q(u"计算精度"), q(u"类型")), q(u"取整"));

    db.exec(QStringLiteral("insert into 服务项目 (项目名称,项目编号,项目类别,项目价格) values ('甲','0001','热菜',:p)"),
            {{QStringLiteral("p"), Money::parse(u"12.5")}});
    // reloadItems lets the export see the row inserted behind the window's back.
    w.reloadItems();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("menu.xlsx"));
    w.exportMenu(path);
    db.exec(QStringLiteral("delete from 服务项目"));
    // Export, delete and import make a round trip: 12.5 comes back exactly, and DBGrid2 shows the
    // one imported row.
    w.importMenu(path);
    EXPECT_EQ(d.v.messages.last(), q(u"info:导入完毕，共导入1个商品"));
    EXPECT_EQ(bd::itemByName(d.ctx, q(u"甲"))->price, Money::parse(u"12.5"));
    EXPECT_EQ(child<QTableWidget>(&w, "DBGrid2")->rowCount(), 1);
}

// A menu a spreadsheet would misread: a name it would run as a formula is
// written as text; a name GBK cannot hold stops the .csv with the row named,
// and no file and no "导出完毕" are left behind.
TEST_P(Windows, MenuAsCsvIsWrittenAsTextOrRefusedWithTheRow)
{
    Desk d(engine());
    fd::Db& db = d.v.db();
    fd::Tjichu_ziliao w(d.ctx);
    // A name starting with = would be run as a formula, so the export writes it as '=1+2.
    db.exec(QStringLiteral("insert into 服务项目 (项目名称,项目编号,项目类别,项目价格) values ('=1+2','0001','热菜',:p)"),
            {{QStringLiteral("p"), Money::parse(u"12.5")}});
    w.reloadItems();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("menu.csv"));
    w.exportMenu(path);
    EXPECT_EQ(d.v.messages, QStringList{q(u"info:导出完毕")});
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_TRUE(fd::fromGbk(f.readAll()).contains(q(u"\r\n'=1+2,"))) << path.toStdString();
    f.close();
    // The file is removed so that the existence check after the refused export proves no file was
    // written.
    QFile::remove(path);

    db.exec(QStringLiteral("insert into 服务项目 (项目名称,项目编号,项目类别,项目价格) values (:n,'0002','热菜',:p)"),
            {{QStringLiteral("n"), q(u"咖啡☕")}, {QStringLiteral("p"), Money::parse(u"18")}});
    w.reloadItems();
    d.v.messages.clear();
    w.exportMenu(path);
    // Row 2 is the second item. The message names the row and the character, and the export stops
    // without 导出完毕.
    EXPECT_EQ(d.v.messages, QStringList{q(u"info:第2行含有GBK无法保存的字符“☕”，无法用GBK保存为CSV文件，请改存为xlsx文件")});
    EXPECT_FALSE(QFile::exists(path));
}

TEST_P(Windows, PrinterChoosersOfferEscposPrintersAndTakeATypedOne)
{
    Desk d(engine());
    // Capture supplies two printer names and one escpos USB device for the choosers to list.
    fdtest::Capture cap(d.ctx, {q(u"前台"), q(u"kitchen_hot")});
    cap.usbPrinters = {q(u"escpos:/dev/usb/lp0")};
    fd::Tjichu_ziliao w(d.ctx);
    // Each of the four choosers is editable and offers both a named printer and the device.
    for (const char* name : {"catPrinter", "ComboBox7", "ComboBox8", "receiptPrinter"}) {
        auto* c = child<QComboBox>(&w, name);
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->isEditable()) << name;
        EXPECT_GE(c->findText(q(u"kitchen_hot")), 0) << name;
        EXPECT_GE(c->findText(q(u"escpos:/dev/usb/lp0")), 0) << name;
    }
    auto* receipt = child<QComboBox>(&w, "receiptPrinter");
    receipt->setCurrentText(q(u"escpos://192.168.1.50"));
    click(&w, "receiptPrinterSet");
    // A typed escpos network address is accepted and stored in sz.receiptPrinter.
    EXPECT_EQ(d.ctx.sz.receiptPrinter, q(u"escpos://192.168.1.50"));
    // A malformed one is refused and the setting stays.
    receipt->setCurrentText(q(u"escpos:lp0"));
    click(&w, "receiptPrinterSet");
    // escpos:lp0 is refused, so the setting keeps the earlier value.
    EXPECT_EQ(d.ctx.sz.receiptPrinter, q(u"escpos://192.168.1.50"));
    EXPECT_TRUE(d.v.messages.last().contains(q(u"写法不对"))) << d.v.messages.last().toStdString();
}

TEST_P(Windows, SoldOutListPostsTheTypedCounts)
{
    Desk d(engine());
    fd::Db& db = d.v.db();
    db.exec(QStringLiteral("insert into 服务项目 (项目名称,项目编号,参与库存计算,当前库存) values ('凉菜','0001','否',0)"));
    fd::TFquanpin_guqing w(d.ctx);
    auto* grid = child<QTableWidget>(&w, "DBGrid1");
    ASSERT_EQ(grid->rowCount(), 1);
    // Column 4 holds the count. A non-number is refused with 不是数字, and nothing is posted.
    grid->item(0, 4)->setText(QStringLiteral("abc"));
    w.accept();
    EXPECT_TRUE(d.v.messages.value(0).contains(q(u"不是数字")));
    grid->item(0, 4)->setText(QStringLiteral("6"));
    w.accept();
    // A valid count is written as the item's stock.
    EXPECT_EQ(bd::itemByName(d.ctx, q(u"凉菜"))->stock, Money::fromInt(6));
    click(&w, "Button1"); // 统一估清 with the unlimited value
    // Button1 fills the count column with 99999999.
    EXPECT_EQ(grid->item(0, 4)->text(), q(u"99999999"));
}

TEST_P(Windows, ASwitchFromTheMenuIsSeenByTheNextCheckout)
{
    Venue v(engine());
    fd::Db& db = v.db();
    fd::login::runFixups(db, QStringLiteral("540615"));
    // A1 arrived ten minutes before the clock and has one 10.4 tea line outside the discount.
    db.exec(QStringLiteral("insert into 手牌表 (手牌号,包房区域,使用状态,主牌,进店时间,押金) values ('A1','大厅','占用','A1',:t,0)"),
            {{QStringLiteral("t"), v.clock.now().addSecs(-600)}});
    db.exec(QStringLiteral("insert into 店内消费记录 (手牌号,主牌,消费项目,单价,消费数量,金额,参与打折,退菜) "
                           "values ('A1','A1','茶',:a,1,:a,'否','否')"),
            {{QStringLiteral("a"), Money::parse(u"10.4")}});
    fd::Controller app(v.session());
    // Each call builds a new checkout, so it reads the session's rounding mode at that moment.
    // Edit4 shows the amount due.
    const auto due = [&] {
        fd::Tjiezhang checkout(v.session());
        checkout.tableNo = QStringLiteral("A1");
        checkout.show();
        return checkout.findChild<QLineEdit*>(QStringLiteral("Edit4"))->text();
    };
    EXPECT_EQ(due(), q(u"10")); // 四舍五入

    // 基础资料 › 基础资料设置 › 其他设置: 计算结果精度 "取整加一".
    whenModal<fd::Tjichu_ziliao>([](fd::Tjichu_ziliao* w) {
        w->findChild<QComboBox*>(QStringLiteral("ComboBox15"))->setCurrentText(QString::fromUtf16(u"取整加一"));
        w->findChild<QPushButton*>(QStringLiteral("ComboBox15Set"))->click();
        w->close();
    });
    // The hook is scheduled before the trigger because N4 opens the base-data window modally, and
    // trigger returns only after it closes.
    app.mainWindow().command(QStringLiteral("N4"))->trigger();
    EXPECT_TRUE(v.messages.contains(q(u"info:计算精度设置完毕"))) << v.messages.join(u'|').toStdString();
    // After the switch the session holds RoundUp, so the same 10.4 now shows 11.
    EXPECT_EQ(v.session().sz.roundingMode, fd::RoundingMode::RoundUp);
    EXPECT_EQ(due(), q(u"11"));
}

TEST_P(Windows, MenuEntriesOpenTheirWindows)
{
    Venue v(engine());
    fd::Controller app(v.session());
    QStringList opened;
    // note records the dialog's objectName and rejects it, which ends the modal loop so that
    // trigger returns.
    const auto note = [&opened](QDialog* w) {
        opened << w->objectName();
        w->reject();
    };
    const struct {
        const char* command;
        std::function<void()> expect;
    } entries[] = {
        {"N5", [&] { whenModal<fd::Tfuwuyuan_list>(note); }},
        {"N45", [&] { whenModal<fd::Tfkouwei_shezhi>(note); }},
        {"N14", [&] { whenModal<fd::TFquanpin_guqing>(note); }},
        {"N63", [&] { whenModal<fd::TFpeiliao_guqing>(note); }},
    };
    // Each hook is scheduled just before its own command, so each poll finds the dialog that
    // command opened, and the list shows the opening order.
    for (const auto& e : entries) {
        e.expect();
        app.mainWindow().command(QString::fromLatin1(e.command))->trigger();
    }
    EXPECT_EQ(opened, (QStringList{q(u"Tfuwuyuan_list"), q(u"Tfkouwei_shezhi"), q(u"TFquanpin_guqing"),
                                   q(u"TFpeiliao_guqing")}));
}

} // namespace

FD_INSTANTIATE_BOTH_ENGINES(Windows);
