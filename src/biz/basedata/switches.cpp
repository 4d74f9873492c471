/*
 * Keeps a fixed table of switch definitions and writes switches and whole settings sets to the
 * program folder's sz.ini, bringing the session's SzSettings in line afterwards. setSwitch goes
 * right check, then writeSwitch (lookup, word, count or printer-name check, file write), then
 * reloadSwitches re-reading the file. saveSettings checks the right per changed entry and hands
 * off to storeSettings, which writes only changed entries and then copies the wanted settings into
 * the session. setSwitch and storeSettings keep the session's venue type, which reloadSettings
 * does not.
 */
#include "switches.h"
#include "biz/session.h"
#include "common/inifile.h"
#include "common/paths.h"
#include "common/settings.h"
#include "print/escposlink.h"
#include "refusal.h"

namespace fd::basedata {

namespace {

QStringList w(std::initializer_list<const char16_t*> words)
{
    QStringList out;
    for (const char16_t* word : words)
        out << QString::fromUtf16(word);
    return out;
}

// The key is "端口" only when portKey is set, which in the table is only 配料估清方法; otherwise it is
// "类型".
SwitchDef def(const char16_t* section, QStringList words, const char16_t* defaultWord, bool portKey = false)
{
    return {QString::fromUtf16(section), portKey ? QStringLiteral("端口") : QStringLiteral("类型"), std::move(words),
            QString::fromUtf16(defaultWord)};
}

// Free-text switches that must still be whole numbers, so writeSwitch checks them as counts and
// not as printer names.
bool isCount(const QString& section) { return section == u"打印份数" || section == u"后厨打印份数"; }

} // namespace

const std::vector<SwitchDef>& switchTable()
{
    // Built once on first call and never changed, so pointers from findSwitch stay valid for the
    // rest of the run.
    static const std::vector<SwitchDef> table = {
        def(u"打印幅面", w({u"58", u"76", u"100", u"120"}), u"120"),
        def(u"打印份数", {}, u"1"),
        def(u"点菜结束打印账单", w({u"不打印", u"打印"}), u"不打印"),
        def(u"堂食打印模式", w({u"默认", u"自定义"}), u"默认"),
        def(u"默认自定义打印报表样式", w({u"普通样式", u"技师样式"}), u"普通样式"),
        def(u"预定时间段算法", w({u"新", u"老"}), u"老"),
        def(u"外卖打印模式", w({u"默认", u"自定义"}), u"默认"),
        def(u"外卖客户小票", w({u"是", u"否"}), u"是"),
        def(u"外卖财务小票", w({u"是", u"否"}), u"是"),
        def(u"外卖后厨小票", w({u"是", u"否"}), u"是"),
        def(u"外卖后厨打印机", {}, u""),
        def(u"外卖客户打印机", {}, u""),
        def(u"收银打印机", {}, u""),
        def(u"结帐后打开钱箱", w({u"是", u"否"}), u"否"),
        def(u"后厨打印幅面", w({u"58", u"76"}), u"76"),
        def(u"后厨打印份数", {}, u"1"),
        def(u"后厨打印类型", w({u"多菜一单", u"一菜一单"}), u"多菜一单"),
        def(u"后厨一菜一单打印类型", w({u"默认", u"自定义", u"自定义58"}), u"默认"),
        def(u"来电后动作", w({u"外卖订餐", u"包厢预定"}), u"外卖订餐"),
        def(u"显示技师", w({u"不显示", u"显示"}), u"不显示"),
        def(u"计算精度", w({u"四舍五入", u"取整", u"取整加一", u"含角分"}), u"四舍五入"),
        def(u"配料估清方法", w({u"按配料表", u"按菜品名称"}), u"按配料表", true),
        def(u"手牌显示设置", w({u"使用状态", u"手牌号"}), u"手牌号"),
        def(u"开单后打印", w({u"不打印", u"打印预览", u"直接打印"}), u"打印预览"),
        def(u"扫码点餐", w({u"关闭", u"服务员确认", u"直接下单"}), u"关闭"),
    };
    return table;
}

const SwitchDef* findSwitch(const QString& section)
{
    for (const SwitchDef& d : switchTable())
        if (d.section == section)
            return &d;
    return nullptr;
}

QString currentSwitch(const SzSettings& sz, const QString& section)
{
    // Reads the session's loaded settings, not the file, so a value written to sz.ini shows here
    // only after a reload.
    return sz.word(section);
}

Result<void> writeSwitch(IniFile& ini, const QString& section, const QString& value)
{
    const SwitchDef* d = findSwitch(section);
    if (!d)
        return refused(QStringLiteral("没有这个设置：") + section, Refusal::Code::NotFound);
    // With a word list only its words pass: 打印幅面 takes "58" but not "60", and the refusal lists
    // the words joined by 、.
    if (!d->words.isEmpty() && !d->words.contains(value))
        return refused(QStringLiteral("%1只能是：%2").arg(section, d->words.join(QStringLiteral("、"))));
    // Other free-text switches hold printer names, which must pass print::checkEscposName; its
    // refusal is returned as it is.
    if (d->words.isEmpty() && !isCount(section))
        if (Result<void> name = print::checkEscposName(value); !name)
            return name;
    if (isCount(section)) {
        bool ok = false;
        const int n = value.toInt(&ok);
        // "3" passes; "0", "10" and "abc" are refused, all before the file is touched.
        if (!ok || n < 1 || n > 9)
            return refused(QStringLiteral("份数请填写1到9的整数"));
    }
    if (!ini.write(d->section, d->key, value))
        return refused(QStringLiteral("设置文件写入失败：") + ini.path(), Refusal::Code::Conflict);
    return {};
}

void reloadSwitches(SzSettings& sz, const IniFile& ini)
{
    // The venue type chose the database at start-up; it stays as it is.
    SzSettings fresh = SzSettings::load(ini);
    // Everything else comes from the file as it is now; only the venue type carries over.
    fresh.venueType = sz.venueType;
    sz = fresh;
}

Result<void> setSwitch(Session& s, const QString& section, const QString& value)
{
    // Checked before the file is opened, so a refusal leaves sz.ini untouched.
    if (!s.hasRight(1, 1))
        return noRight();
    IniFile ini(s.folder.file(QStringLiteral("sz.ini")));
    if (Result<void> written = writeSwitch(ini, section, value); !written)
        return written;
    reloadSwitches(s.sz, ini);
    return {};
}

Result<void> saveSettings(Session& s, const SzSettings& wanted)
{
    const QList<SzEntry> now = s.sz.entries();
    const QList<SzEntry> next = wanted.entries();
    // Entries are compared position by position; a changed entry other than 图标显示, 点菜结束打印账单 or 公司类型
    // without the right refuses the whole save before anything is written.
    for (qsizetype i = 0; i < next.size(); ++i)
        if (next[i].word != now[i].word && next[i].section != u"图标显示" && next[i].section != u"点菜结束打印账单"
            && next[i].section != u"公司类型" && !s.hasRight(1, 1))
            return noRight();
    return storeSettings(s, wanted);
}

Result<void> storeSettings(Session& s, const SzSettings& wanted)
{
    IniFile ini(s.folder.file(QStringLiteral("sz.ini")));
    const QList<SzEntry> now = s.sz.entries();
    const QList<SzEntry> next = wanted.entries();
    // 公司类型 is never written; a failed write stops the loop with earlier entries already in the
    // file and the session still holding its old settings.
    for (qsizetype i = 0; i < next.size(); ++i)
        if (next[i].word != now[i].word && next[i].section != u"公司类型"
            && !ini.write(next[i].section, next[i].key, next[i].word))
            return refused(QStringLiteral("设置文件写入失败：") + ini.path());
    const VenueType venue = s.sz.venueType;
    s.sz = wanted;
    s.sz.venueType = venue;
    return {};
}

Result<void> storeLastLogin(Session& s, const QString& name)
{
    SzSettings next = s.sz;
    next.lastLogin = name;
    const SzEntry e = next.lastLoginEntry();
    // The session's login name changes only after this write succeeds.
    if (!IniFile(s.folder.file(QStringLiteral("sz.ini"))).write(e.section, e.key, e.word))
        return refused(QStringLiteral("设置文件写入失败：") + s.folder.file(QStringLiteral("sz.ini")));
    s.sz.lastLogin = name;
    return {};
}

void reloadSettings(Session& s)
{
    // Unlike reloadSwitches, nothing carries over: s.sz becomes exactly what load returns, venue
    // type included.
    s.sz = SzSettings::load(IniFile(s.folder.file(QStringLiteral("sz.ini"))));
}

} // namespace fd::basedata
