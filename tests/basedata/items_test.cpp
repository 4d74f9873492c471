// The menu's steps: item numbers, the item editor's refusals and stock-flag
// rules, sold-out counts, recipes and the spreadsheet round trip.
#include "biz/basedata/items.h"
#include "common/gbk.h"
#include "common/money.h"
#include "common/sheet.h"
#include "data/database.h"
#include "support/venue.h"

#include <QFile>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace bd = fd::basedata;
using fd::Money;
using fdtest::Venue;

namespace {

// Turns a UTF-16 literal into a QString; every Chinese name, word and expected refusal text in
// these tests passes through it.
QString q(const char16_t* t) { return QString::fromUtf16(t); }
// Parses a Money amount from a UTF-16 literal, so amounts are written as text such as u"28.5" and
// compared as Money values.
Money m(const char16_t* t) { return Money::parse(QString::fromUtf16(t)); }

// Inserts an item row straight into the table with SQL, bypassing saveItem and all its refusals,
// so a test can set up states the editor would refuse. A null code stores SQL NULL while an empty
// string stores '', which lets a test build both kinds of unnumbered item; price is always 10,
// cost 4, and stock value and commission 0.
void addItem(fd::Db& db, const QString& name, const QString& code, const char16_t* flag = u"否",
             const char16_t* stock = u"0", const char16_t* category = u"热菜")
{
    // The stock flag column takes the words 是 or 否, which is why the flag default is u"否", and the
    // stock argument is parsed as Money like the price and cost.
    db.exec(QStringLiteral("insert into 服务项目 (项目名称,项目编号,项目类别,项目价格,参与库存计算,单位成本,当前库存,库存总额,提成) "
                           "values (:n,:c,:cat,:p,:f,:cost,:s,0,0)"),
            {{QStringLiteral("n"), name},
             {QStringLiteral("c"), code.isNull() ? fd::SqlValue() : fd::SqlValue(code)},
             {QStringLiteral("cat"), category},
             {QStringLiteral("p"), m(u"10")},
             {QStringLiteral("f"), flag},
             {QStringLiteral("cost"), m(u"4")},
             {QStringLiteral("s"), m(stock)}});
}

// The whole item table, one line per row, for before/after comparisons.
QStringList dump(fd::Db& db)
{
    // Selecting every column means any field the code under test touches shows up in the dump;
    // ordering by id keeps before and after lists comparable row by row.
    fd::Sql s(db, QStringLiteral("select * from 服务项目 order by id"));
    s.exec();
    QStringList out;
    while (s.next()) {
        QStringList cells;
        // The column count comes from the query's record, so the dump follows whatever columns the
        // schema has on either engine.
        for (int i = 0; i < s.query().record().count(); ++i)
            cells << s.value(i).toString();
        out << cells.join(u'|');
    }
    return out;
}

// Parameterised fixture: each TEST_P below runs once per database engine through the
// FD_INSTANTIATE_BOTH_ENGINES line at the end.
class Items : public fdtest::BothEngines {};

TEST_P(Items, NewItemTakesTheLowestFreeNumber)
{
    // Each case lists codes already taken and the code expected next: none taken gives 0001; 0001
    // to 0003 taken gives 0004; 0001 and 0003 taken gives the gap 0002 rather than a number above
    // the highest.
    const struct {
        QStringList taken;
        const char* next;
    } cases[] = {{{}, "0001"},
                 {{q(u"0001"), q(u"0002"), q(u"0003")}, "0004"},
                 {{q(u"0001"), q(u"0003")}, "0002"}};
    for (const auto& c : cases) {
        // A fresh venue per case, so one case's codes never reach the next.
        Venue v(engine());
        int n = 0;
        for (const QString& code : c.taken)
            addItem(v.db(), QStringLiteral("菜%1").arg(++n), code);
        // The taken codes are streamed into the failure message so a failing case can be told
        // apart.
        EXPECT_EQ(bd::nextFreeItemCode(v.session()), QString::fromLatin1(c.next)) << c.taken.join(u',').toStdString();
    }
}

TEST_P(Items, AutomaticNumberingSkipsUsedNumbersAndClearingEmptiesAll)
{
    Venue v(engine());
    fd::Db& db = v.db();
    // 甲 and 丁 get NULL codes, 丙 an empty string, and 乙 already holds 0002: both NULL and empty
    // count as unnumbered.
    addItem(db, q(u"甲"), QString());
    addItem(db, q(u"乙"), q(u"0002"));
    addItem(db, q(u"丙"), q(u""));
    addItem(db, q(u"丁"), QString());
    EXPECT_TRUE(bd::hasUnnumberedItems(v.session()));
    // Three rows are numbered in id order and the taken 0002 is skipped: 甲 gets 0001, 丙 0003, 丁
    // 0004.
    EXPECT_EQ(bd::numberEmptyItemCodes(v.session()), 3);
    EXPECT_FALSE(bd::hasUnnumberedItems(v.session()));
    EXPECT_EQ(db.texts(QStringLiteral("select 项目编号 from 服务项目 order by id")),
              (QStringList{q(u"0001"), q(u"0002"), q(u"0003"), q(u"0004")}));

    // Clearing removes every code, 乙's included, so the renumbering below touches all four rows
    // and hands out 0001 to 0004 again in id order.
    bd::clearItemCodes(v.session());
    EXPECT_TRUE(bd::hasUnnumberedItems(v.session()));
    EXPECT_EQ(bd::numberEmptyItemCodes(v.session()), 4);
    EXPECT_EQ(db.texts(QStringLiteral("select 项目编号 from 服务项目 order by id")),
              (QStringList{q(u"0001"), q(u"0002"), q(u"0003"), q(u"0004")}));
}

// A valid request for a new hot dish at price 28, cost 9, unit 份; tests change one field from here
// to provoke a single refusal, and fields left unset keep the ItemRequest defaults.
bd::ItemRequest request(const QString& name, const QString& code)
{
    bd::ItemRequest r;
    r.category = q(u"热菜");
    r.name = name;
    r.code = code;
    r.price = m(u"28");
    r.cost = m(u"9");
    r.unit = q(u"份");
    return r;
}

TEST_P(Items, EditorRefusalsWriteNothing)
{
    Venue v(engine());
    fd::Db& db = v.db();
    addItem(db, q(u"宫保鸡丁"), q(u"0001"));
    addItem(db, q(u"鱼香肉丝"), q(u"0002"));
    // 房间费 exists as a real row with code 9999, so both the reserved-name refusal and the
    // duplicate-name refusal can be observed for it.
    addItem(db, q(u"房间费"), q(u"9999"));
    // Setting a request's id to fish turns it into an edit of 鱼香肉丝 instead of a new item.
    const qlonglong fish = db.scalar(QStringLiteral("select id from 服务项目 where 项目编号='0002'")).toLongLong();

    struct Case {
        const char* what;
        bd::ItemRequest r;
        const char16_t* refusal;
    };
    std::vector<Case> cases;
    // 房间费 also exists as a row, yet the reserved-name refusal is the one returned, so that check
    // comes before the duplicate check.
    cases.push_back({"reserved name", request(q(u"房间费"), q(u"0005")), u"[房间费]为保留关键字，不能删除"});
    auto noPrice = request(q(u"新菜"), q(u"0005"));
    // reset() empties the optional price, so the request carries no price at all rather than zero.
    noPrice.price.reset();
    cases.push_back({"empty price", noPrice, u"单价不能为空"});
    cases.push_back({"new name exists", request(q(u"宫保鸡丁"), q(u"0005")), u"该商品已经存在"});
    cases.push_back({"new code exists", request(q(u"新菜"), q(u"0001")), u"该编号已经存在"});
    // An edit that takes another item's name is refused like a new item with that name; the item's
    // own row is not counted against it.
    auto renamed = request(q(u"宫保鸡丁"), q(u"0002"));
    renamed.id = fish;
    cases.push_back({"renamed onto another item", renamed, u"该商品已经存在"});
    auto recoded = request(q(u"鱼香肉丝"), q(u"0001"));
    recoded.id = fish;
    cases.push_back({"edited code used by another", recoded, u"该编号已经存在"});
    // A name of only spaces is refused as empty.
    auto blank = request(q(u"  "), q(u"0005"));
    cases.push_back({"blank name", blank, u"名称不能为空"});

    // Snapshot of the whole table; each refusal below must leave every row string unchanged.
    const QStringList before = dump(db);
    for (const Case& c : cases) {
        // text() is the refusal message, and an empty text means the save went through.
        EXPECT_EQ(bd::saveItem(v.session(), c.r).text(), q(c.refusal)) << c.what;
        EXPECT_EQ(dump(db), before) << c.what;
    }

    // "保存并新建" does not check the reserved name itself, but the existing row still stops it.
    auto again = request(q(u"房间费"), q(u"0005"));
    // refuseRoomCharge false switches off the reserved-name check for this request, which is why
    // the duplicate check answers instead.
    again.refuseRoomCharge = false;
    EXPECT_EQ(bd::saveItem(v.session(), again).text(), q(u"该商品已经存在"));

    // Editing an item keeping its own name and code goes through.
    auto same = request(q(u"鱼香肉丝"), q(u"0002"));
    same.id = fish;
    // The duplicate checks leave out the row being edited, so keeping its own name and code
    // passes.
    EXPECT_EQ(bd::saveItem(v.session(), same).text(), QString());
}

TEST_P(Items, StockFlagRules)
{
    Venue v(engine());
    fd::Db& db = v.db();
    // Four starting states: unstocked with an estimate of 5, stocked with 24 in stock, unstocked
    // at 0, and unstocked at the unlimited estimate.
    addItem(db, q(u"估清菜"), q(u"0001"), u"否", u"5");
    addItem(db, q(u"啤酒"), q(u"0002"), u"是", u"24");
    addItem(db, q(u"空菜"), q(u"0003"), u"否", u"0");
    addItem(db, q(u"新菜"), q(u"0004"), u"否", bd::UnlimitedSoldOut);
    // Looks up the item's id by name so each case edits the existing row rather than adding one.
    const auto id = [&](const char16_t* name) { return bd::itemByName(v.session(), q(name))->id; };

    // Each case gives the item, the requested flag and cost, the expected refusal (empty for
    // success) and the flag, cost and stock stored afterwards. Cases run in order on one venue, so
    // 空菜 first turns stocked at cost 6 with stock 0, then back to unstocked, where its cost drops
    // to 0 and its count becomes the unlimited estimate. 啤酒 with 24 in stock can neither drop the
    // flag nor change cost from 4 to 5.
    struct Case {
        const char16_t* name;
        bool stocked;
        const char16_t* cost;
        const char16_t* refusal;
        const char16_t* storedFlag;
        const char16_t* storedCost;
        const char16_t* storedStock;
    } cases[] = {
        {u"估清菜", true, u"4", u"该商品为不参与库存计算商品，并且估清数不等于0，请将估清数量改为0后，才能改变参与库存计算状态",
         u"否", u"4", u"5"},
        {u"啤酒", false, u"4", u"该商品为参与库存计算商品，并且库存数不等于0，请将该商品出库后，才能改变参与库存计算状态",
         u"是", u"4", u"24"},
        {u"啤酒", true, u"5", u"已有库存数量，不能修改成本", u"是", u"4", u"24"},
        {u"啤酒", true, u"4", u"", u"是", u"4", u"24"},
        // Without stock the flag may change; an item that carries no stock has no
        // cost. Each kind starts with its own count: no stock, an unlimited estimate.
        {u"空菜", true, u"6", u"", u"是", u"6", u"0"},
        {u"空菜", false, u"6", u"", u"否", u"0", bd::UnlimitedSoldOut},
        // An unlimited estimate has counted nothing: the dish may start keeping stock.
        {u"新菜", true, u"3", u"", u"是", u"3", u"0"},
    };
    for (const auto& c : cases) {
        // The request keeps the stored code, so only the flag and cost differ from the stored row;
        // the price becomes 28 from request() on every successful save.
        bd::ItemRequest r = request(q(c.name), bd::itemByName(v.session(), q(c.name))->code);
        r.id = id(c.name);
        r.stocked = c.stocked;
        r.cost = m(c.cost);
        EXPECT_EQ(bd::saveItem(v.session(), r).text(), q(c.refusal)) << QString::fromUtf16(c.name).toStdString();
        // Read back after every case, so refused saves are shown to leave flag, cost and stock
        // exactly as they were.
        const auto stored = bd::itemByName(v.session(), q(c.name));
        EXPECT_EQ(stored->stockFlag, q(c.storedFlag));
        EXPECT_EQ(stored->cost, m(c.storedCost));
        EXPECT_EQ(stored->stock, m(c.storedStock)) << QString::fromUtf16(c.name).toStdString();
    }
    // The tick itself is checked the same way before saving.
    EXPECT_EQ(bd::stockFlagChange(*bd::itemByName(v.session(), q(u"估清菜")), true).code(), fd::Refusal::Code::Conflict);
    EXPECT_TRUE(bd::stockFlagChange(*bd::itemByName(v.session(), q(u"估清菜")), false).ok());
}

// A new dish can be ordered at once: one that counts no stock starts with the
// unlimited estimate of "统一估清", a stocked one with no stock.
TEST_P(Items, NewItemGetsPinyinAndItsStartingCount)
{
    Venue v(engine());
    auto r = request(q(u"红烧肉"), q(u"0001"));
    // On success the result's text is empty and dereferencing it gives the new item's id, used
    // below to read the row back.
    const auto saved = bd::saveItem(v.session(), r);
    ASSERT_EQ(saved.text(), QString());
    const auto stored = bd::item(v.session(), *saved);
    ASSERT_TRUE(stored);
    // The pinyin is built from the initials of the name: 红烧肉 gives hsr.
    EXPECT_EQ(stored->pinyin, q(u"hsr"));
    EXPECT_EQ(stored->stockFlag, q(u"否"));
    EXPECT_EQ(stored->cost, Money()); // not stocked: no cost
    EXPECT_EQ(stored->price, m(u"28"));
    EXPECT_EQ(stored->stock, m(bd::UnlimitedSoldOut));

    auto beer = request(q(u"啤酒"), q(u"0002"));
    beer.stocked = true;
    beer.cost = m(u"3");
    // Confirms 啤酒 does not exist yet, so the stock read after saving is what saveItem wrote.
    EXPECT_EQ(bd::itemByName(v.session(), q(u"啤酒")).has_value(), false);
    ASSERT_EQ(bd::saveItem(v.session(), beer).text(), QString());
    // A stocked new item starts at zero stock, even though it was given a cost of 3.
    EXPECT_EQ(bd::itemByName(v.session(), q(u"啤酒"))->stock, Money());
}

TEST_P(Items, ListLeavesOutTheRoomChargeAndBindsFilters)
{
    Venue v(engine());
    fd::Db& db = v.db();
    // The 9999 room-charge row is left out of the unfiltered list but is found when a filter asks
    // for it.
    addItem(db, q(u"房间费"), q(u"9999"));
    addItem(db, q(u"可乐"), q(u"0001"), u"否", u"0", u"饮料");
    addItem(db, q(u"红烧肉"), q(u"0002"));
    // A name and a category containing a single quote; filtering on 饮'料 must match it as plain
    // text.
    addItem(db, q(u"O'Brien"), q(u"0003"), u"否", u"0", u"饮'料");
    // Each pinyin becomes the lowercase code, so 房间费's pinyin is 9999 and the filters below can
    // match code or pinyin alike.
    db.exec(QStringLiteral("update 服务项目 set 项目拼音=lower(项目编号)"));
    const auto names = [](const std::vector<bd::Item>& list) {
        QStringList out;
        for (const auto& i : list)
            out << i.name;
        // Sorted so the check does not depend on the order items() returns.
        out.sort();
        return out;
    };
    EXPECT_EQ(names(bd::items(v.session())), (QStringList{q(u"O'Brien"), q(u"可乐"), q(u"红烧肉")}));
    EXPECT_EQ(names(bd::items(v.session(), {q(u"饮'料"), {}, {}})), (QStringList{q(u"O'Brien")}));
    // 99 alone finds only 房间费, the one row whose code and pinyin contain it, even though the room
    // charge is hidden from the plain list.
    EXPECT_EQ(names(bd::items(v.session(), {{}, {}, q(u"99")})), (QStringList{q(u"房间费")}));
    // Category 饮料 together with 000 leaves only 可乐; O'Brien matches 000 but its category is 饮'料.
    EXPECT_EQ(names(bd::items(v.session(), {q(u"饮料"), q(u"000"), {}})), (QStringList{q(u"可乐")}));
}

TEST_P(Items, SoldOutCounts)
{
    Venue v(engine());
    fd::Db& db = v.db();
    // Adds a 配料 category; 葱 and 姜 are filed under it and are the two rows uniformIngredientSoldOut
    // changes.
    db.exec(QStringLiteral("insert into 美容类别 (类别) values ('配料')"));
    addItem(db, q(u"房间费"), q(u"9999"), u"否", u"0");
    addItem(db, q(u"凉菜"), q(u"0001"), u"否", u"3");
    // This row has no stock flag at all; the uniform estimate still reaches it, so a missing flag
    // is treated like 否.
    db.exec(QStringLiteral("insert into 服务项目 (项目名称,项目编号,当前库存) values ('无标记', '0002', 0)"));
    addItem(db, q(u"啤酒"), q(u"0003"), u"是", u"24");
    addItem(db, q(u"葱"), q(u"0004"), u"是", u"2", u"配料");
    addItem(db, q(u"姜"), q(u"0005"), u"否", u"1", u"配料");
    const auto stock = [&](const char16_t* name) { return bd::itemByName(v.session(), q(name))->stock.toString(); };

    // Only unstocked or unflagged rows other than the room charge change, 姜 included; stocked 啤酒
    // and 葱 and the room charge keep their counts.
    EXPECT_EQ(bd::uniformSoldOut(v.session(), Money::parse(q(bd::UnlimitedSoldOut))), 3); // 凉菜, 无标记, 姜
    // The unlimited estimate reads back as 99999999.
    EXPECT_EQ(stock(u"凉菜"), q(u"99999999"));
    EXPECT_EQ(stock(u"无标记"), q(u"99999999"));
    EXPECT_EQ(stock(u"房间费"), q(u"0"));
    EXPECT_EQ(stock(u"啤酒"), q(u"24"));

    // The ingredient estimate sets both 配料 rows to 50 whatever their flag, so stocked 葱 moves from
    // 2 as well.
    EXPECT_EQ(bd::uniformIngredientSoldOut(v.session(), m(u"50")), 2);
    EXPECT_EQ(stock(u"葱"), q(u"50"));
    EXPECT_EQ(stock(u"姜"), q(u"50"));

    EXPECT_EQ(bd::setSoldOut(v.session(), q(u"凉菜"), m(u"7")).text(), QString());
    EXPECT_EQ(stock(u"凉菜"), q(u"7"));
    // A stocked item's estimate cannot be set here; its stock of 24 is left alone.
    EXPECT_EQ(bd::setSoldOut(v.session(), q(u"啤酒"), m(u"7")).text(), q(u"计算库存的商品，请在商品采购里进行录入"));
    EXPECT_EQ(stock(u"啤酒"), q(u"24"));

    QStringList listed;
    for (const auto& i : bd::soldOutItems(v.session()))
        listed << i.name;
    listed.sort();
    // The sold-out list holds the unstocked and unflagged rows and leaves out the room charge and
    // the stocked items.
    EXPECT_EQ(listed, (QStringList{q(u"凉菜"), q(u"姜"), q(u"无标记")}));
    // The second argument narrows the list to the one row with code 0002, 无标记.
    EXPECT_EQ(bd::soldOutItems(v.session(), q(u"0002")).size(), 1u);
}

TEST_P(Items, RecipeLines)
{
    Venue v(engine());
    fd::Db& db = v.db();
    addItem(db, q(u"葱"), q(u"0004"), u"是", u"2", u"配料");
    // Every item gets the unit KG so the recipe line can be seen taking the ingredient's unit.
    db.exec(QStringLiteral("update 服务项目 set 计量单位='KG'"));
    // A space-only ingredient name is refused; the dish 葱爆羊肉 never exists as an item, and the next
    // line shows it need not.
    EXPECT_EQ(bd::addRecipeLine(v.session(), q(u"葱爆羊肉"), q(u" ")).text(), q(u"选择的配料名称不能为空"));
    EXPECT_EQ(bd::addRecipeLine(v.session(), q(u"葱爆羊肉"), q(u"葱")).text(), QString());
    auto lines = bd::recipe(v.session(), q(u"葱爆羊肉"));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].unit, q(u"KG"));
    // A new line starts with zero quantity; the amount is set by a separate call.
    EXPECT_EQ(lines[0].quantity, Money());
    bd::setRecipeQuantity(v.session(), lines[0].id, m(u"0.25"));
    EXPECT_EQ(bd::recipe(v.session(), q(u"葱爆羊肉"))[0].quantity, m(u"0.25"));
    bd::removeRecipeLine(v.session(), lines[0].id);
    EXPECT_TRUE(bd::recipe(v.session(), q(u"葱爆羊肉")).empty());
}

TEST_P(Items, CategoryRules)
{
    Venue v(engine());
    // needsWaiter, the last field, is empty here, which is the first refusal; 不需要 then passes.
    bd::Category c{q(u"配料"), q(u"是"), QString(), QString()};
    EXPECT_EQ(bd::saveCategory(v.session(), {}, c).text(), q(u"请选择是否需要服务生！！"));
    c.needsWaiter = q(u"不需要");
    EXPECT_EQ(bd::saveCategory(v.session(), {}, c).text(), QString());
    // Saving the same new category again is a duplicate.
    EXPECT_EQ(bd::saveCategory(v.session(), {}, c).text(), q(u"该类别已经存在"));
    bd::Category renamed = c;
    renamed.name = q(u"调料");
    // An existing category may be saved again but not under a new name.
    EXPECT_EQ(bd::saveCategory(v.session(), q(u"配料"), renamed).text(), q(u"该类别不允许修改名称"));
    // A kitchen printer that asks for an ESC/POS printer must say which one.
    bd::Category hot{q(u"热菜"), q(u"是"), q(u"escpos://"), q(u"不需要")};
    EXPECT_EQ(bd::saveCategory(v.session(), {}, hot).text(),
              q(u"打印机“escpos://”写法不对：网络打印机写 escpos://地址[:端口]，USB打印机写 escpos:/dev/usb/lp0"));
    hot.kitchenPrinter = q(u"escpos://192.168.1.60");
    EXPECT_EQ(bd::saveCategory(v.session(), {}, hot).text(), QString());
    EXPECT_EQ(bd::saveCategory(v.session(), q(u"热菜"), hot).text(), QString());
    EXPECT_EQ(bd::deleteCategory(v.session(), q(u"热菜")).text(), QString());
    // 热菜 can be deleted while 配料 cannot, so only 配料 is left in the list.
    EXPECT_EQ(bd::deleteCategory(v.session(), q(u"配料")).text(), q(u"该类别不允许删除"));
    EXPECT_EQ(bd::categoryNames(v.session()), QStringList{q(u"配料")});
}

// ---- spreadsheets ----

const QStringList MenuHeader = bd::menuColumns().mid(0, 11);

TEST_P(Items, ImportXlsxAndGbkCsv)
{
    // Holds both files for the test and removes them when it goes out of scope.
    QTemporaryDir dir;
    const QString xlsx = dir.filePath(QStringLiteral("menu.xlsx"));
    // Columns follow MenuHeader: name, code, category, price, then the stock flag in the seventh,
    // cost in the eighth, pinyin, stock and stock value. The third row has a blank name, so the
    // import stops there and 不导入 after it is never read.
    fd::sheet::write(xlsx, q(u"菜单"), MenuHeader,
                     {{q(u"宫保鸡丁"), q(u"0001"), q(u"热菜"), q(u"28.5"), q(u"招牌"), q(u"1"), q(u"否"), q(u"0"),
                       q(u"gbjd"), q(u"10"), q(u"0")},
                      {q(u"啤酒"), q(u"0002"), q(u"酒水"), q(u"8"), q(u""), q(u""), q(u"是"), q(u"3.25"), q(u"pj"),
                       q(u"24"), q(u"78")},
                      {q(u"  "), q(u"0003"), q(u"热菜"), q(u"x")}, // import stops at a blank name
                      {q(u"不导入"), q(u"0004")}});
    const QString csv = dir.filePath(QStringLiteral("menu.csv"));
    {
        QFile f(csv);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The CSV is written as GBK with CRLF line ends; 面条 leaves the stock cell empty while 米饭
        // gives 0.
        f.write(fd::toGbk(MenuHeader.join(u',') + q(u"\r\n米饭,0005,主食,2,,0,否,0,mf,0,0\r\n面条,0006,主食,12,,0,否,0,mt,,0\r\n")));
    }
    for (const QString& path : {xlsx, csv}) {
        Venue v(engine());
        // The header is the first row read, so row numbers in refusal messages count it as row 1.
        const auto rows = fd::sheet::read(path);
        const auto out = bd::importMenu(v.session(), rows);
        ASSERT_EQ(out.text(), QString()) << path.toStdString();
        if (path == xlsx) {
            // Two rows imported: the blank-name row ended the import before 不导入.
            EXPECT_EQ(*out, 2);
            const auto beer = bd::itemByName(v.session(), q(u"啤酒"));
            ASSERT_TRUE(beer);
            EXPECT_EQ(beer->cost, m(u"3.25"));
            EXPECT_EQ(beer->stock, m(u"24"));
            EXPECT_EQ(beer->stockValue, m(u"78"));
            // Commission comes back zero after import.
            EXPECT_EQ(beer->commission, Money());
            EXPECT_EQ(bd::itemByName(v.session(), q(u"宫保鸡丁"))->price, m(u"28.5"));
            EXPECT_EQ(bd::itemByName(v.session(), q(u"宫保鸡丁"))->stock, m(u"10")); // an estimate given is kept
            EXPECT_FALSE(bd::itemByName(v.session(), q(u"不导入")));
        } else {
            EXPECT_EQ(*out, 2);
            EXPECT_EQ(bd::itemByName(v.session(), q(u"米饭"))->category, q(u"主食"));
            // Imported without an estimate, a dish starts unlimited; one given is kept.
            EXPECT_EQ(bd::itemByName(v.session(), q(u"面条"))->stock, m(bd::UnlimitedSoldOut));
            EXPECT_EQ(bd::itemByName(v.session(), q(u"米饭"))->stock, Money());
        }
    }
}

TEST_P(Items, BadImportRowIsNamedAndNothingIsWritten)
{
    Venue v(engine());
    addItem(v.db(), q(u"已有"), q(u"0009"));
    const QStringList before = dump(v.db());
    // Header plus one good row, so the appended bad row is row 3 in each refusal text.
    const std::vector<QStringList> good = {MenuHeader, {q(u"甲"), q(u"0001"), q(u"热菜"), q(u"10")}};
    // The refusal names the row and column; a cost of 1,5 is not read as a number, and 甲 repeated
    // in the same file counts as already existing. In each case the good 甲 row before it is not
    // written either.
    struct Case {
        const char* what;
        QStringList row;
        const char16_t* refusal;
    } cases[] = {
        {"price", {q(u"乙"), q(u"0002"), q(u"热菜"), q(u"十元")}, u"第3行第4列（项目价格）不是数字：十元，没有导入任何商品"},
        {"cost", {q(u"乙"), q(u"0002"), q(u"热菜"), q(u"1"), q(u""), q(u"0"), q(u"否"), q(u"1,5")},
         u"第3行第8列（单位成本）不是数字：1,5，没有导入任何商品"},
        {"existing name", {q(u"已有"), q(u"0002"), q(u"热菜"), q(u"1")}, u"第3行的商品[已有]已经存在，没有导入任何商品"},
        {"repeated name", {q(u"甲"), q(u"0002"), q(u"热菜"), q(u"1")}, u"第3行的商品[甲]已经存在，没有导入任何商品"},
    };
    for (const Case& c : cases) {
        auto rows = good;
        rows.push_back(c.row);
        EXPECT_EQ(bd::importMenu(v.session(), rows).text(), q(c.refusal)) << c.what;
        // The table keeps only 已有, so no row of a refused file was written.
        EXPECT_EQ(dump(v.db()), before) << c.what;
    }
}

TEST_P(Items, ExportOpenedByTheImportGivesTheSameItems)
{
    Venue v(engine());
    fd::Db& db = v.db();
    addItem(db, q(u"宫保鸡丁"), q(u"0001"));
    addItem(db, q(u"啤酒"), q(u"0002"), u"是", u"24.5", u"酒水");
    // Description, commission 1.5 and pinyin are set on both rows so the round trip carries values
    // other than defaults.
    db.exec(QStringLiteral("update 服务项目 set 项目描述='辣', 提成=:t, 项目拼音='x'"), {{QStringLiteral("t"), m(u"1.5")}});
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("out.xlsx"));
    const auto list = bd::items(v.session());
    // Exports with the full menuColumns header, which is wider than the 11 columns compared here.
    fd::sheet::write(path, q(u"菜单资料"), bd::menuColumns(), bd::menuRows(list));
    const auto rows = fd::sheet::read(path);
    // The first row read back is exactly the exported header.
    ASSERT_EQ(rows[0], bd::menuColumns());

    Venue other(engine());
    // A second empty venue takes the import, so the names cannot clash with the exported rows.
    ASSERT_EQ(*bd::importMenu(other.session(), rows), 2);
    const auto again = bd::items(other.session());
    ASSERT_EQ(again.size(), list.size());
    // Compared by index, so both venues' items() must list the two rows in the same order.
    for (size_t i = 0; i < list.size(); ++i) {
        QVariantList a = bd::menuRows({list[i]})[0], b = bd::menuRows({again[i]})[0];
        a = a.mid(0, 11); // the unit and the id are not imported
        b = b.mid(0, 11);
        EXPECT_EQ(a, b) << list[i].name.toStdString();
    }
}

} // namespace

FD_INSTANTIATE_BOTH_ENGINES(Items);
