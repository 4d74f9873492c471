#include "schema.h"
#include "database.h"

#include <QHash>
#include <QSet>

namespace fd {

namespace {

// Column lists: "name T" with T one of
//   T text, M money, N number, I integer, A autonumber, D date-time, H time of day,
//   B yes/no boolean (NOT NULL DEFAULT false); "=word" gives a text default.
struct RawTable {
    const char16_t* name;
    Store store;
    const char16_t* columns;
};

const RawTable rawTables[] = {
    {u"版本号", Store::Venue, u"版本号 T"},
    {u"登陆", Store::Venue, u"id A, 用户 T, 密码 T, 姓名 T, 权限 T, right1 T, right2 T, right3 T, right4 T, "
                           u"right5 T, right6 T, right7 T, right8 T, right9 T"},
    {u"酒店设置", Store::Venue, u"酒店名称 T, 酒店电话 T, 酒店地址 T, 脚注3 T, 页面左边距 N, 高级管理密码 T"},
    {u"手牌表", Store::Venue, u"id A, 手牌号 T, 名称 T, 包房区域 T, 使用状态 T, 主牌 T, 进店时间 D, 人数 N, "
                             u"押金 M, 备注 T"},
    {u"包房区域", Store::Venue, u"id A, 包房区域 T, 包房性质 T, 计时标准 T, 收取浴资 M"},
    {u"计时设置", Store::Venue, u"名称 T, 计费时间片 N, 不足计费单位的计算方法 T, 不足半小时按半小时收取 T, "
                               u"第一个计费单位按全额收取 T, 多少分钟内特殊价格 N"},
    {u"计费时间段", Store::Venue, u"名称 T, 开始时间 H, 结束时间 H, 单价 M"},
    {u"预定信息", Store::Venue, u"id A, 手牌号 T, 预定日期 D, 时间段 T, 预抵时间 D, 保留时间 D, 宾客姓名 T, 宾客电话 T, "
                               u"人数 N, 备注 T, 作废 B"},
    {u"预定时间段", Store::Venue, u"编号 A, 时段名称 T, 开始时间 H, 结束时间 H"},
    {u"服务员列表", Store::Venue, u"id A, 姓名 T, 性别 T, 生日 D, 职务 T, 职称 T, 状态 T, 开始时间 D"},
    {u"送餐员列表", Store::Venue, u"id A, 姓名 T, 电话 T"},
    {u"美容类别", Store::Venue, u"类别 T, 是否参与打折 T, 后厨打印机 T, 是否需要服务生 T"},
    {u"服务项目", Store::Venue, u"id A, 项目名称 T, 项目编号 T, 项目类别 T, 项目价格 M, 项目描述 T, 项目拼音 T, "
                               u"计量单位 T, 提成 M, 参与库存计算 T, 单位成本 M, 当前库存 N, 库存总额 M"},
    {u"服务项目提成", Store::Venue, u"id A, 项目名称 T, 技师类型 T, 提成 M, 点单提成 M"},
    {u"技师提成设置", Store::Venue, u"技师称号 T"},
    {u"菜品配料表", Store::Venue, u"id A, 菜品名称 T, 配料名称 T, 使用量 N, 单位 T"},
    {u"口味", Store::Venue, u"口味编号 I, 口味 T"},
    {u"退菜原因", Store::Venue, u"退菜编号 T, 退菜原因 T"},
    {u"库存减少模式", Store::Venue, u"模式 T, 允许负数 T"},
    {u"店内消费记录", Store::Venue, u"ID A, 手牌号 T, 主牌 T, 消费项目 T, 项目编号 T, 单价 M, 消费数量 N, 金额 M, "
                                   u"可退数量 N, 技师 T, 提成 M, 口味 T, 消费时间 D, 参与打折 T, 赠单 T, 退菜 T=否, "
                                   u"退菜原因 T, 库存金额 M, 新老 T, 状态 T, 打印机 T, 打印过 T, 时间编码 I"},
    // What the kitchen screens show: one row per kitchen ticket of a station
    // (a kitchen printer name), its dishes in 厨显明细 (行号: the 店内消费记录 ID).
    // 完成时间 is set when a cook marks the ticket done.
    {u"厨显单", Store::Venue, u"id A, 站点 T, 手牌号 T, 类型 T, 下单时间 D, 完成时间 D"},
    {u"厨显明细", Store::Venue, u"id A, 单号 I, 行号 I, 消费项目 T, 消费数量 N, 口味 T, 赠单 T"},
    // The key a station's screen opens its page with.
    {u"厨显站点", Store::Venue, u"站点 T, 密钥 T"},
    // The code in a table's QR code that guests open its ordering page with.
    {u"桌台码", Store::Venue, u"手牌号 T, 密钥 T"},
    // Guests' orders from their phones: 客户单号 is the page's own id of a submit,
    // so a repeated one finds the first; 状态 "待确认", "已下单" or "已拒绝".
    {u"扫码订单", Store::Venue, u"id A, 客户单号 T, 手牌号 T, 状态 T, 下单时间 D, 行数 I, 处理人 T, 处理时间 D, 说明 T"},
    {u"扫码订单明细", Store::Venue, u"id A, 单号 I, 消费项目 T, 消费数量 N, 口味 T"},
    // The key of an operator's page of the day on his phone.
    {u"老板密钥", Store::Venue, u"用户 T, 密钥 T"},
    {u"临时点单", Store::Local, u"ID A, 流水号 T, 手牌号 T, 主牌 T, 消费项目 T, 单价 M, 消费数量 N, 金额 M, 技师 T, "
                               u"提成 M, 总流水号 I, 消费日期 D, 参与打折 T, 退菜原因 T, 退菜 T, 状态 T, 项目编号 T, "
                               u"库存金额 M, 新老 T, 口味 T, 赠单 T"},
    {u"消费主表", Store::Venue, u"id A, 流水号 T, 总流水号 I, 类型 T, 类型2 T, 录入类型 T, 手牌号 T, 时间 D, "
                               u"进店时间 D, 结帐日期 D, 结账时间 D, 年份 I, 月份 I, 挂单年份 I, 挂单月份 I, "
                               u"消费金额 M, 应收 M, 应收金额 M, 实收 M, 打折比率 N, 优惠 M, 抹零 M, 押金 M, "
                               u"现金收取 M, 收现金 M, 找零 M, 会员卡号 T, 会员姓名 T, 会员级别 T, 会员卡收取 M, "
                               u"会员卡总额 M, 信用卡号 T, 信用卡收取 M, 信用卡总额 M, 代金卷收取 M, 总代金卷 M, "
                               u"总现金 M, 支票支付 M, 发票金额 M, 交款完毕 B, 发货完毕 T, 交班完毕 T=否, "
                               u"单据编号 T, 客户自动编号 T, 客户单位 T, 非会员姓名 T, 电话 T, 地址 T, 送餐日期 D, "
                               u"送餐时间 D, 备注 T, 还剩次数 N, 套餐卡号 T"},
    {u"消费详细", Store::Venue, u"流水号 T, 总流水号 I, 手牌号 T, 消费项目 T, 单价 M, 消费数量 N, 金额 M, 技师 T, "
                               u"提成 M, 口味 T, 消费日期 D, 参与打折 T, 退菜 T, 退菜原因 T, 库存金额 M, 会员卡号 T, "
                               u"会员姓名 T, 非会员姓名 T, 应收 M, 实收 M"},
    {u"产品销售开票", Store::Venue, u"id A, 单据编号 T, 客户编号 T, 产品名称 T, 口味 T, 单价 M, 数量 N, 应付货款 M, "
                                   u"实付货款 M, 收款方式 T, 购物日期 D, 时间 T, 送餐日期 D, 送餐时间 D, 配送工 T, "
                                   u"发货完毕 T, 发货时间 D, 已发数量 N, 交款完毕 T, 实付票数 N, 发货备注 T"},
    {u"销售临时表", Store::Local, u"ID A, 产品名称 T, 产品编号 T, 口味 T, 单价 M, 数量 I, 应付货款 M, 总金额 M, "
                                 u"提成 N, 时间 T"},
    {u"订单修改临时表", Store::Local, u"编号 A, 单据编号 T, 产品名称 T, 口味 T, 单价 M, 数量 N, 应付货款 M, 提成 M"},
    // The deletion log copies the header and lines of a deleted takeout order
    // ("<" + table: that table's columns, autonumbers as plain integers).
    // The last number taken of each kind (种类): for the bills, the day's 流水号
    // counter of 日期 and the 总流水号. A posting locks its row only to take the
    // next number, so workstations post in parallel; missing, or of another day,
    // it is seeded from the bills.
    {u"编号计数", Store::Venue, u"种类 T, 日期 D, 最后编号 I, 最后总编号 I"},
    {u"订单删除主表", Store::Venue, u"<消费主表, 删除编号 I, 删除时间 D"},
    {u"订单删除明细表", Store::Venue, u"<消费详细, 删除编号 I, 删除时间 D"},
    {u"来电历史记录表", Store::Venue, u"编号 A, 电话号码 T, 来电日期 D, 来电时间 D, 客户编号 T, 客户名称 T, "
                                     u"客户单位 T, 职位 T, 联系地址 T, 处理结果 T, 录音文件 T, 备注 T"},
    {u"串口编号", Store::Local, u"编号 T"},
    {u"来电路数", Store::Local, u"路数 T"},
    {u"录音设备", Store::Local, u"录音设备 T, 路数 T"},
    {u"会员卡表", Store::Venue, u"id A, 卡号 T, 姓名 T, 性别 T, 出生日期 D, 生日 D, 身份证号 T, 联系电话 T, "
                               u"联系地址 T, 客户单位 T, 职位 T, 客户地区 T, 小区域 T, 客户类型 T, 客户姓名 T, "
                               u"客户备注 T, 生日2 T, 生日3 T, 会员卡类型 T, 折扣率 N, 储值金额 M, 支付金额 M, "
                               u"当前积分 N, 办卡人 T, 最后消费时间 D"},
    {u"会员卡类型", Store::Venue, u"会员卡类型 T, 描述 T, 折扣率 N, 提成 M"},
    {u"会员卡明细表", Store::Venue, u"id A, 卡号 T, 姓名 T, 性别 T, 出生日期 D, 联系电话 T, 会员卡类型 T, 折扣率 N, "
                                   u"储值金额 M, 办卡人 T, 办卡时间 D, 年份 I, 月份 I"},
    {u"会员卡删除记录", Store::Venue, u"卡号 T, 姓名 T, 储值金额 M, 删除时间 D"},
    {u"积分兑换记录", Store::Venue, u"编号 A, 客户编号 T, 客户姓名 T, 兑换日期 D, 兑换礼品 T, 兑换积分 N, 备注 T"},
    {u"存茶管理", Store::Venue, u"编号 A, 存放编号 T, 客户编号 T, 客户姓名 T, 联系电话 T, 商品名称 T"},
    {u"回访记录", Store::Venue, u"客户编号 T, 客户姓名 T, 回访日期 D, 回访时间 T, 回访人员 T, 成功失败 T, "
                               u"失败原因 T, 客户满意度 T, 回访备注 T"},
    {u"提醒设置", Store::Venue, u"生日提醒 T, 生日提醒天数 N, 未消费提醒 T, 未消费提醒天数 N"},
    {u"供货商信息", Store::Venue, u"id A, 单位编号 T, 单位全称 T, 联系人 T, 联系电话 T, 联系地址 T, 备注 T"},
    {u"采购进货主表", Store::Venue, u"货单编号 T, 货单辅助编号 T, 单据类型 T, 填表日期 D, 供货商 T, 经手员工 T, "
                                   u"应付货款 M, 实付货款 M, 应收帐款 M, 实收帐款 M, 采购备注 T"},
    {u"采购进货明细表", Store::Venue, u"货单编号 T, 填表日期 D, 项目名称 T, 数量 N, 单位成本 M, 金额 M"},
    {u"采购退货明细表", Store::Venue, u"货单编号 T, 填表日期 D, 项目名称 T, 数量 N, 单位成本 M, 金额 M"},
    {u"报损明细表", Store::Venue, u"货单编号 T, 填表日期 D, 项目名称 T, 数量 N, 单位成本 M, 金额 M"},
    {u"报损主表", Store::Venue, u"货单编号 T, 货单辅助编号 T, 填表日期 D, 经手员工 T, 报损金额 M, 报损备注 T"},
    {u"采购进货临时表", Store::Local, u"编号 A, 货单编号 T, 项目编码 T, 项目名称 T, 数量 N, 单位成本 M, 金额 M"},
    {u"采购退货临时表", Store::Local, u"编号 A, 货单编号 T, 项目编码 T, 项目名称 T, 数量 N, 单位成本 M, 金额 M"},
    {u"报损临时表", Store::Local, u"编号 A, 货单编号 T, 项目名称 T, 数量 N, 单位成本 M, 金额 M"},
    {u"收入类别", Store::Venue, u"收入类别 T"},
    {u"支出类别", Store::Venue, u"支出类别 T"},
    {u"收入小类", Store::Venue, u"收入小类 T, 收入类别 T"},
    {u"支出小类", Store::Venue, u"支出小类 T, 支出类别 T"},
    {u"费用登记表", Store::Venue, u"时间 D"},
    {u"收入统计临时表", Store::Local, u"日期 D, 金额 M, 编号2 T"},
    {u"未打印单据", Store::Local, u"编号 A, 打印机 T, 类型 T, 单据名称 T, 时间 D, 手牌号 T, 原因 T, 内容 T"},
    {u"交班管理", Store::Venue, u"编号 A, 交班日期 D, 交班时间 D, 交接员工 T, 接班人 T, 当班时间 T, 现金收入 M, "
                               u"信用卡收入 M, 储值卡收入 M, 代金卷收入 M, 挂帐金额 M, 营业款总额 M, 前班结余 M, "
                               u"上交营业款 M, 下放营业款 M, 交接金额 M"},
    // The owner's audit trail: rows are only added; 序号 is the place in the
    // venue's one chain, 链值 the chain's value there.
    {u"操作日志", Store::Venue, u"序号 I, 时间 D, 操作员 T, 工作站 T, 操作 T, 餐台 T, 单号 T, 原金额 M, 新金额 M, "
                               u"内容 T, 原因 T, 链值 T"},
    {u"账单链", Store::Venue, u"序号 I, 流水号 T, 摘要 T, 链值 T"},
    {u"审计链头", Store::Venue, u"编号 I, 序号 I, 链值 T"},
};

ColType typeOf(QChar c)
{
    switch (c.unicode()) {
    case u'M': return ColType::Money;
    case u'N': return ColType::Number;
    case u'I': return ColType::Integer;
    case u'A': return ColType::AutoNumber;
    case u'D': return ColType::DateTime;
    case u'H': return ColType::Time;
    case u'B': return ColType::Bool;
    default: return ColType::Text;
    }
}

std::vector<TableDef> buildTables()
{
    std::vector<TableDef> out;
    for (const RawTable& raw : rawTables) {
        TableDef t{QString::fromUtf16(raw.name), raw.store, {}};
        QStringList cols = QString::fromUtf16(raw.columns).split(u',', Qt::SkipEmptyParts);
        if (!cols.isEmpty() && cols.front().startsWith(u'<')) {
            const QString copied = cols.takeFirst().mid(1).trimmed();
            for (const TableDef& from : out)
                if (from.name == copied)
                    for (ColumnDef c : from.columns) {
                        if (c.type == ColType::AutoNumber)
                            c.type = ColType::Integer;
                        t.columns.push_back(c);
                    }
        }
        for (const QString& c : cols) {
            const QStringList parts = c.trimmed().split(u' ', Qt::SkipEmptyParts);
            Q_ASSERT(parts.size() == 2);
            ColumnDef col{parts[0], typeOf(parts[1][0]), {}, false};
            if (const qsizetype eq = parts[1].indexOf(u'='); eq >= 0)
                col.defaultValue = u'\'' + parts[1].mid(eq + 1) + u'\'';
            if (col.type == ColType::Bool)
                col.notNull = true;
            t.columns.push_back(col);
        }
        out.push_back(std::move(t));
    }
    return out;
}

} // namespace

const std::vector<TableDef>& schemaTables()
{
    static const std::vector<TableDef> tables = buildTables();
    return tables;
}

const std::vector<IndexDef>& schemaIndexes()
{
    static const std::vector<IndexDef> indexes = {
        {u"ux_登陆_用户"_qs, u"登陆"_qs, u"用户"_qs, true, {}},
        {u"ux_手牌表_手牌号"_qs, u"手牌表"_qs, u"手牌号"_qs, true, {}},
        {u"ix_手牌表_主牌"_qs, u"手牌表"_qs, u"主牌"_qs, false, {}},
        // A page of the board reads its area's tables in id order.
        {u"ix_手牌表_包房区域"_qs, u"手牌表"_qs, u"包房区域, id"_qs, false, {}},
        {u"ix_店内消费记录_主牌"_qs, u"店内消费记录"_qs, u"主牌"_qs, false, {}},
        // Carries 金额, so the board's per-table and unsettled totals read the index alone.
        {u"ix_店内消费记录_手牌号_金额"_qs, u"店内消费记录"_qs, u"手牌号, 金额"_qs, false, {}},
        // A screen reads its station's open tickets; the board the served dishes of a table.
        {u"ix_厨显单_站点_完成时间"_qs, u"厨显单"_qs, u"站点, 完成时间"_qs, false, {}},
        {u"ix_厨显单_手牌号"_qs, u"厨显单"_qs, u"手牌号"_qs, false, {}},
        {u"ix_厨显明细_单号"_qs, u"厨显明细"_qs, u"单号"_qs, false, {}},
        {u"ux_厨显站点_站点"_qs, u"厨显站点"_qs, u"站点"_qs, true, {}},
        {u"ux_桌台码_手牌号"_qs, u"桌台码"_qs, u"手牌号"_qs, true, {}},
        {u"ux_扫码订单_客户单号"_qs, u"扫码订单"_qs, u"客户单号"_qs, true, {}},
        {u"ix_扫码订单_状态"_qs, u"扫码订单"_qs, u"状态, 手牌号"_qs, false, {}},
        {u"ix_扫码订单明细_单号"_qs, u"扫码订单明细"_qs, u"单号"_qs, false, {}},
        {u"ux_老板密钥_用户"_qs, u"老板密钥"_qs, u"用户"_qs, true, {}},
        {u"ux_消费主表_流水号"_qs, u"消费主表"_qs, u"流水号"_qs, true, u"流水号 is not null"_qs},
        {u"ux_消费主表_总流水号"_qs, u"消费主表"_qs, u"总流水号"_qs, true, u"总流水号 is not null"_qs},
        {u"ux_编号计数_种类"_qs, u"编号计数"_qs, u"种类"_qs, true, {}},
        {u"ix_消费主表_结帐日期"_qs, u"消费主表"_qs, u"结帐日期"_qs, false, {}},
        {u"ix_消费主表_会员卡号"_qs, u"消费主表"_qs, u"会员卡号"_qs, false, {}},
        {u"ix_消费主表_手牌号"_qs, u"消费主表"_qs, u"手牌号"_qs, false, {}},
        // The handover finds the open bills, the bill queries a period of 时间.
        {u"ix_消费主表_交班完毕"_qs, u"消费主表"_qs, u"交班完毕"_qs, false, {}},
        {u"ix_消费主表_时间"_qs, u"消费主表"_qs, u"时间"_qs, false, {}},
        {u"ix_消费详细_流水号"_qs, u"消费详细"_qs, u"流水号"_qs, false, {}},
        {u"ix_消费详细_总流水号"_qs, u"消费详细"_qs, u"总流水号"_qs, false, {}},
        {u"ix_消费详细_消费日期"_qs, u"消费详细"_qs, u"消费日期"_qs, false, {}},
        {u"ix_消费详细_消费项目"_qs, u"消费详细"_qs, u"消费项目"_qs, false, {}},
        // The returned lines of a period are found without reading the others.
        {u"ix_消费详细_退菜_消费日期"_qs, u"消费详细"_qs, u"退菜, 消费日期"_qs, false, {}},
        {u"ix_服务项目_项目名称"_qs, u"服务项目"_qs, u"项目名称"_qs, false, {}},
        {u"ix_服务项目_项目编号"_qs, u"服务项目"_qs, u"项目编号"_qs, false, {}},
        // A card number belongs to one customer; customers without a card have none.
        {u"ux_会员卡表_卡号"_qs, u"会员卡表"_qs, u"卡号"_qs, true, u"卡号 is not null and 卡号 <> ''"_qs},
        {u"ix_菜品配料表_菜品名称"_qs, u"菜品配料表"_qs, u"菜品名称"_qs, false, {}},
        // A table holds one reservation per date and slot, so two workstations
        // cannot both take it.
        {u"ux_预定信息_餐台时段"_qs, u"预定信息"_qs, u"手牌号, 预定日期, 时间段"_qs, true, {}},
        // The board asks for one date and slot.
        {u"ix_预定信息_预定日期_时间段"_qs, u"预定信息"_qs, u"预定日期, 时间段, 手牌号"_qs, false, {}},
        {u"ix_产品销售开票_单据编号"_qs, u"产品销售开票"_qs, u"单据编号"_qs, false, {}},
        // Document numbers are taken inside the saving transaction; the index
        // keeps two workstations from ever holding the same one.
        {u"ux_采购进货主表_货单编号"_qs, u"采购进货主表"_qs, u"货单编号"_qs, true, {}},
        {u"ux_报损主表_货单编号"_qs, u"报损主表"_qs, u"货单编号"_qs, true, {}},
        // The next number reads the day's numbers only.
        {u"ix_采购进货主表_货单辅助编号"_qs, u"采购进货主表"_qs, u"货单辅助编号"_qs, false, {}},
        {u"ix_报损主表_货单辅助编号"_qs, u"报损主表"_qs, u"货单辅助编号"_qs, false, {}},
        {u"ix_采购进货明细表_货单编号"_qs, u"采购进货明细表"_qs, u"货单编号"_qs, false, {}},
        {u"ix_采购退货明细表_货单编号"_qs, u"采购退货明细表"_qs, u"货单编号"_qs, false, {}},
        {u"ix_报损明细表_货单编号"_qs, u"报损明细表"_qs, u"货单编号"_qs, false, {}},
        // A deletion number names one deleted order in the log.
        {u"ix_订单删除主表_删除编号"_qs, u"订单删除主表"_qs, u"删除编号"_qs, false, {}},
        {u"ix_订单删除明细表_删除编号"_qs, u"订单删除明细表"_qs, u"删除编号"_qs, false, {}},
        // One row per place of the audit chain; the report reads a period.
        {u"ux_操作日志_序号"_qs, u"操作日志"_qs, u"序号"_qs, true, {}},
        {u"ix_操作日志_时间"_qs, u"操作日志"_qs, u"时间"_qs, false, {}},
        {u"ux_账单链_序号"_qs, u"账单链"_qs, u"序号"_qs, true, {}},
        {u"ux_审计链头_编号"_qs, u"审计链头"_qs, u"编号"_qs, true, {}},
    };
    return indexes;
}

const TableDef* findTable(const QString& name)
{
    for (const TableDef& t : schemaTables())
        if (t.name == name)
            return &t;
    return nullptr;
}

QString createTableSql(const TableDef& table, const Dialect& dialect)
{
    QStringList cols;
    for (const ColumnDef& c : table.columns) {
        QString s = c.name + u' ' + dialect.columnType(c.type);
        if (c.type == ColType::Bool)
            s += QStringLiteral(" not null default ") + dialect.falseLiteral();
        else if (!c.defaultValue.isEmpty())
            s += QStringLiteral(" default ") + c.defaultValue;
        cols << s;
    }
    return QStringLiteral("create table %1 (%2)").arg(table.name, cols.join(QStringLiteral(", ")));
}

QString createIndexSql(const IndexDef& index, const Dialect&)
{
    QString s = QStringLiteral("create %1index %2 on %3 (%4)")
                    .arg(index.unique ? QStringLiteral("unique ") : QString(), index.name, index.table,
                         index.columns);
    if (!index.where.isEmpty())
        s += QStringLiteral(" where ") + index.where;
    return s;
}

namespace {

QSet<QString> existingTables(Db& db)
{
    QSet<QString> out;
    Sql q(db, db.engine() == Engine::SQLite
                  ? QStringLiteral("select name from sqlite_master where type='table'")
                  : QStringLiteral("select table_name from information_schema.tables "
                                   "where table_schema=current_schema()"));
    q.exec();
    while (q.next())
        out.insert(q.value(0).toString().toLower());
    return out;
}

QSet<QString> existingIndexes(Db& db)
{
    QSet<QString> out;
    Sql q(db, db.engine() == Engine::SQLite
                  ? QStringLiteral("select name from sqlite_master where type='index'")
                  : QStringLiteral("select indexname from pg_indexes where schemaname=current_schema()"));
    q.exec();
    while (q.next())
        out.insert(q.value(0).toString().toLower());
    return out;
}

void seed(Db& db, Store store)
{
    if (store == Store::Venue) {
        // Receipt printers leave the first 3 to 4 mm of the paper unprinted: a
        // margin of 0 would cut the first characters of every left-aligned line.
        db.exec(QStringLiteral("insert into 酒店设置 (酒店名称, 酒店电话, 酒店地址, 脚注3, 页面左边距, 高级管理密码) "
                               "values ('', '', '', '', :边距, null)"),
                {{u"边距"_qs, Money::fromInt(NewVenueLeftMarginMm)}});
        db.exec(QStringLiteral("insert into 库存减少模式 (模式, 允许负数) values (:模式, :允许负数)"),
                {{u"模式"_qs, u"点单"}, {u"允许负数"_qs, u"否"}});
        db.exec(QStringLiteral("insert into 提醒设置 (生日提醒, 生日提醒天数, 未消费提醒, 未消费提醒天数) "
                               "values (:a, :天数, :b, :天数)"),
                {{u"a"_qs, u"否"}, {u"b"_qs, u"否"}, {u"天数"_qs, Money()}});
        db.exec(QStringLiteral("insert into 版本号 (版本号) values (:v)"),
                {{u"v"_qs, QString::number(BaseSchemaVersion)}});
    } else {
        db.exec(QStringLiteral("insert into 串口编号 (编号) values ('0')"));
        db.exec(QStringLiteral("insert into 来电路数 (路数) values (:v)"), {{u"v"_qs, u"一路"}});
        db.exec(QStringLiteral("insert into 录音设备 (录音设备, 路数) values ('', '1')"));
    }
}

} // namespace

bool ensureSchema(Db& db, Store store)
{
    const QSet<QString> existing = existingTables(db);
    std::vector<const TableDef*> missing;
    bool any = false;
    for (const TableDef& t : schemaTables()) {
        if (t.store != store)
            continue;
        if (existing.contains(t.name.toLower()))
            any = true;
        else
            missing.push_back(&t);
    }
    // Indexes added since a database was made are created on it too; a unique one
    // only with its table, as old rows could break it and stop the start.
    const QSet<QString> indexes = existingIndexes(db);
    std::vector<const IndexDef*> missingIndexes;
    for (const IndexDef& i : schemaIndexes()) {
        const TableDef* t = findTable(i.table);
        if (!t || t->store != store || indexes.contains(i.name.toLower()))
            continue;
        if (!i.unique || !existing.contains(t->name.toLower()))
            missingIndexes.push_back(&i);
    }
    if (missing.empty() && missingIndexes.empty())
        return false;
    Transaction tx(db);
    for (const TableDef* t : missing) {
        db.execRaw(createTableSql(*t, db.dialect()));
        // The audit chain's one head row exists from the start, so no step
        // spends statements making it.
        if (t->name == u"审计链头")
            db.exec(QStringLiteral("insert into 审计链头 (编号, 序号, 链值) values (1, 0, '')"));
    }
    for (const IndexDef* i : missingIndexes)
        db.execRaw(createIndexSql(*i, db.dialect()));
    if (!any)
        seed(db, store);
    tx.commit();
    return !any;
}

} // namespace fd
