// The lists behind the purchasing windows: the stock list and its export,
// suppliers, supplier documents and the workstation's editing lines.
#include "biz/inventory/editing.h"
#include "biz/inventory/queries.h"
#include "common/sheet.h"
#include "support.h"

#include <gtest/gtest.h>

using namespace invtest;
using fd::inventory::DocKind;
using fd::inventory::StockScope;

namespace {

// Each test gets a fresh venue with six items. Their stock-counting flags, stock levels and
// categories decide which lists include them.
class Queries : public fdtest::BothEngines {
protected:
    void SetUp() override
    {
        BothEngines::SetUp();
        v = std::make_unique<fdtest::Venue>(engine());
        addItem(db(), u"啤酒", u"酒水", u"是", u"10", u"30", u"3", u"0001", u"pj");
        addItem(db(), u"可乐", u"酒水", u"否", u"5", u"0", u"0", u"0002", u"kl");
        addItem(db(), u"面粉", u"配料", u"否", u"2", u"8", u"4", u"0003", u"mf");
        // A single quote in both the name and the category checks that such values still match.
        addItem(db(), u"奥尼尔's", u"O'Neil", u"是", u"1", u"1", u"1", u"0004", u"anr");
        // 空瓶 has no stock and 房间费 is the room charge; neither appears in the default stock list.
        addItem(db(), u"空瓶", u"酒水", u"是", u"0", u"0", u"0", u"0005", u"kp");
        addItem(db(), u"房间费", u"酒水", u"是", u"1", u"0", u"0", u"0006", u"fjf");
    }
    fd::Db& db() { return v->db(); }
    fd::Session& session() { return v->session(); }
    // Returns only the names, in list order. On a refusal it records a failure and returns an
    // empty list.
    QStringList names(const fd::inventory::StockQuery& r)
    {
        const auto list = fd::inventory::stockList(session(), r);
        EXPECT_TRUE(list.ok()) << list.text().toStdString();
        QStringList out;
        if (list.ok())
            for (const auto& i : *list)
                out << i.name;
        return out;
    }
    std::unique_ptr<fdtest::Venue> v;
};

} // namespace

TEST_P(Queries, StockList)
{
    using Q = fd::inventory::StockQuery;
    struct Case {
        const char* what;
        Q query;
        QStringList want;
    };
    // StockQuery's fields are, in order: scope, category, item name, and whether only
    // stock-counting items are listed.
    const Case cases[] = {
        {"all with stock, never the room charge", Q{},
         {q(u"啤酒"), q(u"可乐"), q(u"面粉"), q(u"奥尼尔's")}},
        {"only stock-counting items", Q{StockScope::All, {}, {}, true}, {q(u"啤酒"), q(u"奥尼尔's")}},
        {"a category", Q{StockScope::Category, q(u"酒水"), {}, false}, {q(u"啤酒"), q(u"可乐")}},
        {"a category with a quote in it", Q{StockScope::Category, q(u"O'Neil"), {}, false}, {q(u"奥尼尔's")}},
        {"an item with a quote in it", Q{StockScope::Item, {}, q(u"奥尼尔's"), false}, {q(u"奥尼尔's")}},
        {"an item that does not count", Q{StockScope::Item, {}, q(u"可乐"), true}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(names(c.query), c.want) << c.what;

    // A category of one space is refused with 请选择详细类别, and an item query without a name with
    // 请填写商品名称.
    EXPECT_EQ(fd::inventory::stockList(session(), Q{StockScope::Category, q(u" "), {}, false}).text(),
              q(u"请选择详细类别"));
    EXPECT_EQ(fd::inventory::stockList(session(), Q{StockScope::Item, {}, {}, false}).text(), q(u"请填写商品名称"));
    // Both 可乐 and 空瓶 have pinyin starting with k; 可乐 is the one returned.
    EXPECT_EQ(fd::inventory::itemByPinyin(session(), q(u"k")), q(u"可乐"));
    EXPECT_EQ(fd::inventory::itemByPinyin(session(), q(u"mf")), QString()); // ingredients are not looked up
}

TEST_P(Queries, StockListExportReadsBack)
{
    // The default query lists four items, so the sheet holds a header row plus four rows.
    const auto list = fd::inventory::stockList(session(), {});
    ASSERT_TRUE(list.ok());
    const QString file = v->home().file(q(u"库存总表.xlsx"));
    ASSERT_TRUE(fd::inventory::exportStock(*list, file).ok());
    const fd::sheet::Rows rows = fd::sheet::read(file);
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0], fd::inventory::stockColumns());
    EXPECT_EQ(rows[1].mid(0, 2), (QStringList{q(u"0001"), q(u"啤酒")}));
    // From the sixth column on, 啤酒 reads 10, 3, 30.
    EXPECT_EQ(rows[1].mid(5), (QStringList{q(u"10"), q(u"3"), q(u"30")}));
    // A folder that does not exist is refused, not a crash.
    EXPECT_FALSE(fd::inventory::exportStock(*list, v->home().file(q(u"无/库存.xlsx"))).ok());
}

TEST_P(Queries, PickersOfTheEntryWindows)
{
    QStringList found;
    // The search text is padded with spaces, and every code starts with 000. 可乐 is the only item
    // left out.
    for (const auto& i : fd::inventory::purchaseCandidates(session(), q(u" 000 ")))
        found << i.name;
    // Stock-counting items and ingredients, by code or pinyin.
    EXPECT_EQ(found, (QStringList{q(u"啤酒"), q(u"面粉"), q(u"奥尼尔's"), q(u"空瓶"), q(u"房间费")}));
    EXPECT_EQ(fd::inventory::pickerCategories(session()), (QStringList{q(u"配料"), q(u"O'Neil"), q(u"酒水")}));
    // Products of 酒水 leave out 可乐 but keep 空瓶 with no stock and the room charge.
    EXPECT_EQ(fd::inventory::pickerProducts(session(), q(u"酒水")),
              (QStringList{q(u"啤酒"), q(u"空瓶"), q(u"房间费")}));
    EXPECT_EQ(fd::inventory::pickerProducts(session(), q(u"配料")), QStringList{q(u"面粉")});
}

TEST_P(Queries, Suppliers)
{
    // Saving with id 0 adds a supplier and returns its new id; saving again with that id updates
    // the same row.
    fd::inventory::Supplier a{0, q(u"001"), q(u"好运食品"), q(u"王"), q(u"123"), q(u"路1号"), {}};
    const auto id = fd::inventory::saveSupplier(session(), a);
    ASSERT_TRUE(id.ok());
    ASSERT_TRUE(fd::inventory::saveSupplier(session(), {0, q(u"002"), q(u"长江酒业"), {}, {}, {}, {}}).ok());
    a.id = *id;
    a.phone = q(u"456");
    ASSERT_TRUE(fd::inventory::saveSupplier(session(), a).ok());
    const auto found = fd::inventory::suppliers(session(), q(u"好运"));
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].phone, q(u"456"));
    EXPECT_EQ(fd::inventory::supplierNames(session()), (QStringList{q(u"好运食品"), q(u"长江酒业")}));
    ASSERT_TRUE(fd::inventory::deleteSupplier(session(), *id).ok());
    // After a deletion, deleting again and saving under the removed id both get 该供货商已被删除.
    EXPECT_EQ(fd::inventory::deleteSupplier(session(), *id).text(), q(u"该供货商已被删除"));
    EXPECT_EQ(fd::inventory::saveSupplier(session(), a).text(), q(u"该供货商已被删除"));
    // The operator's first rights string becomes 1101, and the supplier save is then refused with
    // NoRight. The name list afterwards shows nothing was written.
    session().op.rights[0] = QStringLiteral("1101");
    EXPECT_EQ(fd::inventory::saveSupplier(session(), {0, {}, q(u"新"), {}, {}, {}, {}}).code(),
              fd::Refusal::Code::NoRight);
    EXPECT_EQ(fd::inventory::supplierNames(session()), QStringList{q(u"长江酒业")});
}

TEST_P(Queries, SupplierDocumentsAndPeriods)
{
    // doc uses 好运食品 as the supplier, the same supplier the save test reads back.
    auto r = doc(DocKind::Purchase, {{u"啤酒", u"1", u"1"}});
    r.date = QDate(2026, 12, 1);
    ASSERT_TRUE(fd::inventory::saveDocument(session(), r).ok());
    r.supplier = q(u"长江酒业");
    // The second purchase goes to 长江酒业 and takes JH2026121202. The return keeps 好运食品 and is
    // numbered TH2026121201, because return numbers count returns only.
    r.date = QDate(2026, 12, 12);
    ASSERT_TRUE(fd::inventory::saveDocument(session(), r).ok());
    auto ret = doc(DocKind::Return, {{u"啤酒", u"1", u"1"}});
    ASSERT_TRUE(fd::inventory::saveDocument(session(), ret).ok());

    auto numbers = [](const std::vector<fd::inventory::DocumentRow>& rows) {
        QStringList out;
        for (const auto& d : rows)
            out << d.number;
        return out;
    };
    fd::inventory::AccountFilter f;
    EXPECT_EQ(numbers(fd::inventory::supplierDocuments(session(), f)).size(), 3);
    f.supplier = q(u"好运食品");
    EXPECT_EQ(numbers(fd::inventory::supplierDocuments(session(), f)),
              (QStringList{q(u"JH2026121201"), q(u"TH2026121201")}));
    f.period = std::pair{QDate(2026, 12, 12), QDate(2026, 12, 12)}; // the whole last day
    EXPECT_EQ(numbers(fd::inventory::supplierDocuments(session(), f)), QStringList{q(u"TH2026121201")});
    // Purchase queries list returns too; return queries only returns.
    const QDate from(2026, 12, 1), to(2026, 12, 12);
    EXPECT_EQ(numbers(fd::inventory::documents(session(), DocKind::Purchase, from, to)).size(), 3);
    EXPECT_EQ(numbers(fd::inventory::documents(session(), DocKind::Return, from, to)), QStringList{q(u"TH2026121201")});
    // Only the second purchase's line falls on the 12th. The return's line is not counted here,
    // and the range from the 1st adds the first purchase, giving 2.
    EXPECT_EQ(fd::inventory::lines(session(), DocKind::Purchase, to, to).size(), 1u);
    // 全部 matches every item, while 可乐 matches no line.
    EXPECT_EQ(fd::inventory::lines(session(), DocKind::Purchase, from, to, q(u"全部")).size(), 2u);
    EXPECT_EQ(fd::inventory::lines(session(), DocKind::Purchase, from, to, q(u"可乐")).size(), 0u);
}

TEST_P(Queries, EditingLinesBelongToTheWorkstation)
{
    using namespace fd::inventory;
    // A line's amount is its two values multiplied. The 啤酒 line adds 0 × 1 = 0, and the 面粉 line,
    // updated to 2.5 and 3, adds 7.5.
    addEditingLine(session(), DocKind::Purchase, {q(u"0001"), q(u"啤酒"), m(u"0"), m(u"1")});
    const qlonglong id = addEditingLine(session(), DocKind::Purchase, {q(u"0003"), q(u"面粉"), m(u"2"), m(u"1")});
    updateEditingLine(session(), DocKind::Purchase, id, m(u"2.5"), m(u"3"));
    // Lines are kept apart by document kind, so this loss line adds nothing to the purchase total.
    addEditingLine(session(), DocKind::Loss, {{}, q(u"啤酒"), m(u"3"), m(u"1")});
    EXPECT_EQ(editingTotal(session(), DocKind::Purchase), m(u"7.5"));
    const auto lines = editingLines(session(), DocKind::Purchase);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1].line.amount(), m(u"7.5"));
    // Another station's lines live in its own local file: the venue holds none.
    EXPECT_EQ(count(v->local(), "select count(*) from 采购进货临时表"), 2);
    EXPECT_FALSE(db().tableExists(q(u"采购进货临时表")));
    // Clearing the purchase lines leaves the loss line in place.
    clearEditing(session(), DocKind::Purchase);
    EXPECT_EQ(editingTotal(session(), DocKind::Purchase), m(u"0"));
    EXPECT_EQ(editingLines(session(), DocKind::Loss).size(), 1u);
}

FD_INSTANTIATE_BOTH_ENGINES(Queries);
