/*
 * Fills the database of a new venue with a working demonstration setup: venue details, one
 * timed-room rate, seating areas with their tables, menu categories and items with stock and cost,
 * one recipe, staff with commission grades, tastes, return reasons, a card type with two cards,
 * and delivery staff. Every statement runs inside one Transaction that commits only at the end. A
 * DbError from any insert leaves it uncommitted, so its destructor rolls everything back and no
 * partly loaded venue remains. Values are bound as parameters, and money-like numbers go through
 * m() so each engine stores them in its own money form.
 */
#include "sample.h"
#include "common/money.h"
#include "common/pinyin.h"
#include "database.h"

namespace fd {

namespace {

// Parses a decimal literal of this file into Money, e.g. "3.5" becomes the Money for three and a
// half; every amount, quantity and minute count below goes through it.
Money m(const char* text) { return Money::parse(QString::fromUtf8(text)); }

} // namespace

// The first statements update rows already present in the settings tables rather than insert them,
// so the schema must exist before this runs.
void loadSampleVenue(Db& db)
{
    // Deferred mode is enough because nothing here reads a number to write it back; opened inside
    // a caller's transaction it becomes a savepoint instead.
    Transaction tx(db);
    db.exec(QStringLiteral("update 酒店设置 set 酒店名称=:n, 酒店电话=:p, 酒店地址=:a, 脚注3=:f"),
            {{QStringLiteral("n"), u"示例餐厅"},
             {QStringLiteral("p"), u"010-12345678"},
             {QStringLiteral("a"), u"示例路1号"},
             {QStringLiteral("f"), u"谢谢惠顾，欢迎再次光临"}});
    // Ordering is not held back by stock on a fresh venue.
    db.exec(QStringLiteral("update 库存减少模式 set 模式=:m, 允许负数=:a"), {{QStringLiteral("m"), u"点单"}, {QStringLiteral("a"), u"是"}});

    // The rule is named 包间计时, the same text the 包间 area's 计时标准 names below, which links the two.
    // The 15 and 10 are bound as Money, not int, so they take the scaled form on SQLite.
    db.exec(QStringLiteral("insert into 计时设置 (名称, 计费时间片, 不足计费单位的计算方法, 不足半小时按半小时收取, "
                           "第一个计费单位按全额收取, 多少分钟内特殊价格) values (:n, :slice, :m, '否', '是', :free)"),
            {{QStringLiteral("n"), u"包间计时"}, {QStringLiteral("slice"), m("15")}, {QStringLiteral("m"), u"按一个计费单位"},
             {QStringLiteral("free"), m("10")}});
    // One period covering the whole day ('00:00:00' to '24:00:00') at 30, under the same rule
    // name.
    db.exec(QStringLiteral("insert into 计费时间段 (名称, 开始时间, 结束时间, 单价) values (:n, '00:00:00', '24:00:00', :p)"),
            {{QStringLiteral("n"), u"包间计时"}, {QStringLiteral("p"), m("30")}});
    // Each area gives a table-number prefix and a count; an empty rate means the area is not
    // timed, and the fee text goes through m().
    const struct { const char16_t* area; const char16_t* kind; const char16_t* rate; const char* fee; const char* prefix; int tables; } areas[] = {
        {u"大厅", u"散台", u"", "0", "A", 15},
        {u"包间", u"包房", u"包间计时", "0", "B", 10},
        {u"茶室", u"包房", u"", "20", "C", 5},
    };
    for (const auto& a : areas) {
        db.exec(QStringLiteral("insert into 包房区域 (包房区域, 包房性质, 计时标准, 收取浴资) values (:a, :k, :r, :f)"),
                {{QStringLiteral("a"), a.area}, {QStringLiteral("k"), a.kind}, {QStringLiteral("r"), a.rate},
                 {QStringLiteral("f"), m(a.fee)}});
        // Table numbers are the prefix plus 1..count, so A1–A15, B1–B10 and C1–C5 make 30 rows.
        // :no appears twice in the text but is one parameter, bound once, filling both 手牌号 and 名称.
        for (int i = 1; i <= a.tables; ++i)
            db.exec(QStringLiteral("insert into 手牌表 (手牌号, 名称, 包房区域, 使用状态, 押金) values (:no, :no, :a, :s, :d)"),
                    {{QStringLiteral("no"), QString::fromLatin1(a.prefix) + QString::number(i)},
                     {QStringLiteral("d"), Money()},
                     {QStringLiteral("a"), a.area},
                     {QStringLiteral("s"), u"空闲"}});
    }

    // Per category: whether it joins discounts, which kitchen printer gets it (empty for none),
    // and whether a staff member must be assigned.
    const struct { const char16_t* cat; const char16_t* discount; const char16_t* printer; const char16_t* staff; } cats[] = {
        {u"热菜", u"是", u"厨房", u"不需要"}, {u"凉菜", u"是", u"厨房", u"不需要"}, {u"主食", u"是", u"厨房", u"不需要"},
        {u"酒水", u"否", u"吧台", u"不需要"}, {u"茶水", u"是", u"吧台", u"不需要"}, {u"按摩", u"是", u"", u"需要"},
        {u"配料", u"否", u"", u"不需要"},
    };
    for (const auto& c : cats)
        db.exec(QStringLiteral("insert into 美容类别 (类别, 是否参与打折, 后厨打印机, 是否需要服务生) values (:c, :d, :p, :s)"),
                {{QStringLiteral("c"), c.cat}, {QStringLiteral("d"), c.discount}, {QStringLiteral("p"), c.printer},
                 {QStringLiteral("s"), c.staff}});

    // stocked is "是" or "否"; stock and cost are decimal texts for m(), used only meaningfully for
    // stocked rows.
    const struct { const char16_t* name; const char16_t* cat; const char* price; const char16_t* unit; const char* stocked; const char* stock; const char* cost; } items[] = {
        {u"宫保鸡丁", u"热菜", "28", u"份", "否", "0", "0"},     {u"鱼香肉丝", u"热菜", "26", u"份", "否", "0", "0"},
        {u"麻婆豆腐", u"热菜", "18", u"份", "否", "0", "0"},     {u"回锅肉", u"热菜", "32", u"份", "否", "0", "0"},
        {u"水煮鱼", u"热菜", "58", u"份", "否", "0", "0"},       {u"红烧排骨", u"热菜", "48", u"份", "否", "0", "0"},
        {u"干煸豆角", u"热菜", "22", u"份", "否", "0", "0"},     {u"糖醋里脊", u"热菜", "36", u"份", "否", "0", "0"},
        {u"清炒时蔬", u"热菜", "16", u"份", "否", "0", "0"},     {u"酸菜鱼", u"热菜", "62", u"份", "否", "0", "0"},
        {u"东坡肉", u"热菜", "45", u"份", "否", "0", "0"},       {u"辣子鸡", u"热菜", "42", u"份", "否", "0", "0"},
        {u"拍黄瓜", u"凉菜", "12", u"份", "否", "0", "0"},       {u"凉拌木耳", u"凉菜", "14", u"份", "否", "0", "0"},
        {u"夫妻肺片", u"凉菜", "28", u"份", "否", "0", "0"},     {u"皮蛋豆腐", u"凉菜", "12", u"份", "否", "0", "0"},
        {u"米饭", u"主食", "2", u"碗", "否", "0", "0"},          {u"扬州炒饭", u"主食", "18", u"份", "否", "0", "0"},
        {u"牛肉面", u"主食", "22", u"碗", "否", "0", "0"},       {u"水饺", u"主食", "20", u"份", "否", "0", "0"},
        {u"青岛啤酒", u"酒水", "8", u"瓶", "是", "120", "3.5"},  {u"燕京啤酒", u"酒水", "7", u"瓶", "是", "96", "3"},
        {u"可乐", u"酒水", "5", u"听", "是", "48", "1.8"},        {u"雪碧", u"酒水", "5", u"听", "是", "48", "1.8"},
        {u"橙汁", u"酒水", "18", u"扎", "是", "20", "6"},         {u"矿泉水", u"酒水", "3", u"瓶", "是", "200", "0.8"},
        {u"红酒", u"酒水", "168", u"瓶", "是", "12", "60"},       {u"白酒", u"酒水", "98", u"瓶", "是", "18", "40"},
        {u"龙井", u"茶水", "38", u"壶", "否", "0", "0"},         {u"铁观音", u"茶水", "36", u"壶", "否", "0", "0"},
        {u"普洱", u"茶水", "42", u"壶", "否", "0", "0"},         {u"菊花茶", u"茶水", "18", u"壶", "否", "0", "0"},
        {u"足底按摩", u"按摩", "88", u"钟", "否", "0", "0"},     {u"全身按摩", u"按摩", "128", u"钟", "否", "0", "0"},
        {u"肩颈按摩", u"按摩", "68", u"钟", "否", "0", "0"},     {u"修脚", u"按摩", "38", u"次", "否", "0", "0"},
        {u"鸡肉", u"配料", "0", u"斤", "是", "50", "12"},         {u"花生米", u"配料", "0", u"斤", "是", "20", "8"},
        {u"干辣椒", u"配料", "0", u"斤", "是", "10", "15"},       {u"葱", u"配料", "0", u"斤", "是", "10", "3"},
    };
    // Pre-incremented and zero-padded to four digits, it numbers the 40 items 0001 to 0040 in
    // table order, leaving 9999 free for the room-fee row.
    int code = 0;
    for (const auto& i : items) {
        const QString name = QString::fromUtf16(i.name);
        // A dish that counts no stock starts with "统一估清"'s unlimited estimate.
        const Money stock = QByteArrayView(i.stocked) == "否" ? m("99999999") : m(i.stock);
        // The stock value is the product of stock and cost. For example 青岛啤酒 gives 120 × 3.5 =
        // 420, while an unstocked dish has cost 0, so its 99999999 estimate still yields 0.
        const Money cost = m(i.cost);
        // The pinyin column is computed from the name, not listed in the table above, so renaming
        // a sample item keeps its lookup code in step.
        db.exec(QStringLiteral("insert into 服务项目 (项目名称, 项目编号, 项目类别, 项目价格, 项目拼音, 计量单位, 提成, 参与库存计算, "
                               "单位成本, 当前库存, 库存总额) values (:n, :c, :cat, :p, :py, :u, :t, :s, :cost, :stock, :total)"),
                {{QStringLiteral("n"), name},
                 {QStringLiteral("c"), QStringLiteral("%1").arg(++code, 4, 10, QLatin1Char('0'))},
                 {QStringLiteral("cat"), i.cat},
                 {QStringLiteral("p"), m(i.price)},
                 {QStringLiteral("py"), pinyinCodeLower(name)},
                 {QStringLiteral("u"), i.unit},
                 {QStringLiteral("t"), Money()},
                 {QStringLiteral("s"), QString::fromUtf8(i.stocked)},
                 {QStringLiteral("cost"), cost},
                 {QStringLiteral("stock"), stock},
                 {QStringLiteral("total"), stock * cost}});
    }
    // A bare row for the room fee with code 9999 outside the 0001–0040 range; :z is one parameter
    // filling three columns.
    db.exec(QStringLiteral("insert into 服务项目 (项目名称, 项目编号, 当前库存, 单位成本, 库存总额) values (:n, '9999', :z, :z, :z)"),
            {{QStringLiteral("n"), u"房间费"}, {QStringLiteral("z"), Money()}});
    // The recipe dish: 宫保鸡丁 uses chicken, peanuts and chillies.
    const struct { const char16_t* ingredient; const char* amount; } recipe[] = {
        {u"鸡肉", "0.5"}, {u"花生米", "0.1"}, {u"干辣椒", "0.05"}};
    // Amounts are in 斤 per portion, and each ingredient name matches a stocked 配料 item inserted
    // above.
    for (const auto& r : recipe)
        db.exec(QStringLiteral("insert into 菜品配料表 (菜品名称, 配料名称, 使用量, 单位) values (:d, :i, :a, :u)"),
                {{QStringLiteral("d"), u"宫保鸡丁"}, {QStringLiteral("i"), r.ingredient},
                 {QStringLiteral("a"), m(r.amount)}, {QStringLiteral("u"), u"斤"}});

    const struct { const char16_t* name; const char16_t* sex; const char16_t* duty; const char16_t* grade; } staff[] = {
        {u"张丽", u"女", u"服务员", u""}, {u"王强", u"男", u"服务员", u""},
        {u"李娜", u"女", u"技师", u"高级技师"}, {u"赵敏", u"女", u"技师", u"初级技师"}};
    // A grade is empty for waiters; the two technician grades must match the grade rows and
    // commission rows below by their text.
    for (const auto& s : staff)
        db.exec(QStringLiteral("insert into 服务员列表 (姓名, 性别, 职务, 职称, 状态) values (:n, :s, :d, :g, :st)"),
                {{QStringLiteral("n"), s.name}, {QStringLiteral("s"), s.sex}, {QStringLiteral("d"), s.duty},
                 {QStringLiteral("g"), s.grade}, {QStringLiteral("st"), u"闲"}});
    // One settings row per grade used by the technicians above.
    for (const char16_t* grade : {u"高级技师", u"初级技师"})
        db.exec(QStringLiteral("insert into 技师提成设置 (技师称号) values (:g)"), {{QStringLiteral("g"), grade}});
    const struct { const char16_t* item; const char16_t* grade; const char* turn; const char* asked; } commissions[] = {
        {u"足底按摩", u"高级技师", "30", "35"}, {u"足底按摩", u"初级技师", "20", "25"},
        {u"全身按摩", u"高级技师", "45", "50"}, {u"全身按摩", u"初级技师", "30", "35"},
        {u"肩颈按摩", u"高级技师", "25", "28"}, {u"修脚", u"初级技师", "12", "15"}};
    // Each row pairs an item and grade with a commission for a regular turn and a higher one when
    // the customer asked for that technician.
    for (const auto& c : commissions)
        db.exec(QStringLiteral("insert into 服务项目提成 (项目名称, 技师类型, 提成, 点单提成) values (:i, :g, :t, :a)"),
                {{QStringLiteral("i"), c.item}, {QStringLiteral("g"), c.grade}, {QStringLiteral("t"), m(c.turn)},
                 {QStringLiteral("a"), m(c.asked)}});

    // Taste numbers are bound as integers 1–6, while return reasons below are bound as the texts
    // "1"–"4"; n is reset between the two loops.
    int n = 0;
    for (const char16_t* taste : {u"不辣", u"微辣", u"中辣", u"特辣", u"少盐", u"不要葱"})
        db.exec(QStringLiteral("insert into 口味 (口味编号, 口味) values (:n, :t)"), {{QStringLiteral("n"), ++n}, {QStringLiteral("t"), taste}});
    n = 0;
    for (const char16_t* reason : {u"客人不要了", u"上错菜", u"菜品质量问题", u"等候时间太长"})
        db.exec(QStringLiteral("insert into 退菜原因 (退菜编号, 退菜原因) values (:n, :r)"),
                {{QStringLiteral("n"), QString::number(++n)}, {QStringLiteral("r"), reason}});

    // The card type's rate 8.8 is the same value written into each card's own 折扣率 below.
    db.exec(QStringLiteral("insert into 会员卡类型 (会员卡类型, 描述, 折扣率, 提成) values (:t, :d, :r, :c)"),
            {{QStringLiteral("t"), u"金卡"}, {QStringLiteral("d"), u"八八折"}, {QStringLiteral("r"), m("8.8")},
             {QStringLiteral("c"), m("10")}});
    const struct { const char* card; const char16_t* name; const char16_t* phone; const char* balance; } cards[] = {
        {"8001", u"陈先生", u"13800000001", "1000"}, {"8002", u"刘女士", u"13800000002", "500"}};
    // :b is bound once and fills both 储值金额 and 支付金额 with the opening balance.
    for (const auto& c : cards)
        db.exec(QStringLiteral("insert into 会员卡表 (卡号, 姓名, 联系电话, 会员卡类型, 折扣率, 储值金额, 支付金额, 当前积分) "
                               "values (:c, :n, :p, :t, :r, :b, :b, :pt)"),
                {{QStringLiteral("c"), QString::fromLatin1(c.card)}, {QStringLiteral("n"), c.name},
                 {QStringLiteral("r"), m("8.8")}, {QStringLiteral("pt"), Money()},
                 {QStringLiteral("p"), c.phone}, {QStringLiteral("t"), u"金卡"}, {QStringLiteral("b"), m(c.balance)}});
    for (const char16_t* name : {u"小马", u"小杨"})
        db.exec(QStringLiteral("insert into 送餐员列表 (姓名, 电话) values (:n, '')"), {{QStringLiteral("n"), name}});
    // Until this commit none of the rows above become visible to other connections.
    tx.commit();
}

} // namespace fd
