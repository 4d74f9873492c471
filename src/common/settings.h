#pragma once
// The two configuration files beside the program: sz.ini (venue type and the
// behaviour switches) and kf.ini (run mode and server, written by the separate
// settings program).
#include <QString>

namespace fd {

class IniFile;

struct SzSettings {
    QString venueType;               // 公司类型
    QString roundingMode;            // 计算精度
    QString handheldAutoStart;       // 点菜宝自动运行 (端口)
    QString handheldPort;            // 点菜宝 (端口)
    QString handheldTempItems;       // 点菜宝临时菜 (端口)
    QString ingredientSoldOutMethod; // 配料估清方法 (端口)
    QString boardIconSet;            // 大图标模式
    QString receiptWidth;            // 打印幅面
    QString kitchenTicketWidth;      // 后厨打印幅面
    QString receiptHeaderLock;       // 小票内容
    QString receiptCopies;           // 打印份数
    QString kitchenCopies;           // 后厨打印份数
    QString printAfterOpening;       // 开单后打印
    QString showTechnician;          // 显示技师
    QString itemListView;            // 图标显示
    QString takeoutPrintMode;        // 外卖打印模式
    QString takeoutCustomerSlip;     // 外卖客户小票
    QString takeoutFinanceSlip;      // 外卖财务小票
    QString takeoutKitchenSlip;      // 外卖后厨小票
    QString takeoutKitchenPrinter;   // 外卖后厨打印机
    QString takeoutCustomerPrinter;  // 外卖客户打印机
    QString receiptRowHeight;        // 主项数据高度
    QString specialEdition;          // 特殊要求
    QString autoBackup;              // 是否自动备份
    QString autoBackupFolder;        // 自动备份路径
    QString reservationSlotRule;     // 预定时间段算法
    QString afterCallAction;         // 来电后动作
    QString kitchenPrintType;        // 后厨打印类型
    QString kitchenSingleItemLayout; // 后厨一菜一单打印类型
    QString printBillAfterOrdering;  // 点菜结束打印账单
    QString dineInPrintMode;         // 堂食打印模式
    QString customReportStyle;       // 默认自定义打印报表样式
    QString shopShortName;           // 公司简称
    QString boardSortOrder;          // 手牌显示设置

    static SzSettings load(const IniFile& ini);
    // Reads one switch: "default" (also when absent) gives the default, an empty
    // value stays empty.
    static QString readSwitch(const IniFile& ini, const QString& section, const QString& key,
                              const QString& defaultValue);
};

// The built-in short brand word used when [公司简称] is absent.
inline constexpr char16_t DefaultShopShortName[] = u"前台";

struct KfSettings {
    QString runMode;     // "单机版" or "网络版"
    QString debugMode;   // "是" or "否"
    QString server;      // "host" or "host:port"
    QString user;
    QString password;    // decoded; never shown or logged
    QString databaseName;
    // Password of the database files. SQLite files carry none, so nothing uses it
    // today; it is kept as a setting ([数据库文件密码] 值) rather than in the code.
    QString filePassword;
    // The administrator password a new venue database starts with
    // ([初始管理密码] 值); stored hashed by the login's fix-ups.
    QString initialAdminPassword;

    bool network() const { return runMode == u"网络版"; }
    static KfSettings load(const IniFile& ini);
};

// The database file of a venue type in stand-alone mode; "mr.db" for the
// restaurant (and when sz.ini says nothing), "cl.db" for a word not in the table.
QString venueDatabaseFile(const QString& venueType);

} // namespace fd
