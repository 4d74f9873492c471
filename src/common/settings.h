#pragma once
// The two configuration files beside the program: sz.ini (venue type and the
// behaviour switches) and kf.ini (run mode and server, written by the separate
// settings program).
#include <QString>
#include <QStringList>
#include <optional>

namespace fd {

class IniFile;

// A settings file holds a word the program cannot run with (an unknown run mode
// or venue type). The text names the file, the key and the allowed words.
struct SettingsError {
    QString text;
};

// [公司类型]: the kind of venue, which also chooses the database file.
enum class VenueType {
    Restaurant, Teahouse, Bath, FootSpa, Beauty, Massage, Bar, Cafe, Ktv, Sports, Club, CardRoom, Mahjong,
};
QString venueTypeWord(VenueType type);
std::optional<VenueType> parseVenueType(const QString& word);
QStringList venueTypeWords();

// [显示技师]: the technician column of the ordering and checkout grids.
enum class TechnicianColumn { Shown, Hidden };
// [图标显示]: the item list of the ordering window.
enum class ItemListView { List, Icons };
// [预定时间段算法]: how the board's time slots are cut.
enum class SlotRule { Old, New };
// [手牌显示设置]: the order of the board's tables.
enum class BoardSortOrder { ByTable, ByState };

struct SzSettings {
    VenueType venueType = VenueType::Restaurant; // 公司类型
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
    TechnicianColumn showTechnician = TechnicianColumn::Shown; // 显示技师
    ItemListView itemListView = ItemListView::List;             // 图标显示
    QString takeoutPrintMode;        // 外卖打印模式
    QString takeoutCustomerSlip;     // 外卖客户小票
    QString takeoutFinanceSlip;      // 外卖财务小票
    QString takeoutKitchenSlip;      // 外卖后厨小票
    QString takeoutKitchenPrinter;   // 外卖后厨打印机
    QString takeoutCustomerPrinter;  // 外卖客户打印机
    QString receiptPrinter;          // 收银打印机 (empty: the default printer)
    QString drawerAfterCheckout;     // 结帐后打开钱箱 ("是"/"否")
    QString receiptRowHeight;        // 主项数据高度
    QString specialEdition;          // 特殊要求
    QString autoBackup;              // 是否自动备份
    QString autoBackupFolder;        // 自动备份路径
    SlotRule reservationSlotRule = SlotRule::Old; // 预定时间段算法
    QString afterCallAction;         // 来电后动作
    QString kitchenPrintType;        // 后厨打印类型
    QString kitchenSingleItemLayout; // 后厨一菜一单打印类型
    QString printBillAfterOrdering;  // 点菜结束打印账单
    QString dineInPrintMode;         // 堂食打印模式
    QString customReportStyle;       // 默认自定义打印报表样式
    QString shopShortName;           // 公司简称
    BoardSortOrder boardSortOrder = BoardSortOrder::ByTable; // 手牌显示设置

    // Reads every switch once. An unknown switch word gives the switch's default;
    // an unknown venue type throws SettingsError.
    static SzSettings load(const IniFile& ini);
    // The words stored for the typed switches (what a save writes back).
    static QString itemListViewWord(ItemListView v);
    // Reads one switch: "default" (also when absent) gives the default, an empty
    // value stays empty.
    static QString readSwitch(const IniFile& ini, const QString& section, const QString& key,
                              const QString& defaultValue);
};

// The built-in short brand word used when [公司简称] is absent.
inline constexpr char16_t DefaultShopShortName[] = u"前台";

// [运行模式]: stand-alone on SQLite files, or networked on the PostgreSQL server.
enum class RunMode { Standalone, Network };
QString runModeWord(RunMode mode);

struct KfSettings {
    RunMode runMode = RunMode::Standalone; // "单机版" (also when absent) or "网络版"
    bool debug = false;  // [调试模式] "是"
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

    bool network() const { return runMode == RunMode::Network; }
    // Throws SettingsError for a run mode word other than the two.
    static KfSettings load(const IniFile& ini);
};

// The password of "数据初始化" when kf.ini names none ([初始化密码] 值).
inline constexpr char16_t DefaultInitialisationPassword[] = u"540615";

// Writes sz.ini and kf.ini with every setting at its default where the file is
// missing (a first start), so they can be edited. False when one cannot be written.
bool writeMissingSettings(const QString& szPath, const QString& kfPath);

// The database file of a venue type in stand-alone mode ("mr.db" for the restaurant).
QString venueDatabaseFile(VenueType venueType);

} // namespace fd
