/*
 * Supplies the template editor with the layouts a venue may design, the text to edit for each one,
 * GBK saving, and sample data for the live preview. kindOf sorts a base name into bill, takeout,
 * per-dish kitchen or other layouts, and sampleVariables and sampleLines switch on that kind, so a
 * preview is filled with data that fits its layout. templateText takes the program folder's file
 * first, then the shipped sample, then a generated skeleton. previewTemplate parses the text and
 * fills it with the samples, collecting both the parser's problems and the variable names the
 * samples lack. The shipped samples sit in a Qt resource that is registered once, on the first
 * read.
 */
#include "templateedit.h"
#include "common/gbk.h"

#include <QFile>
#include <QSaveFile>
#include <QStringEncoder>

// The shipped samples live in a resource of this static library; it must be
// registered by name from the global namespace.
static void registerSamples() { Q_INIT_RESOURCE(templates); }

namespace fd::print {

namespace {

QString q(const char16_t* t) { return QString::fromUtf16(t); }

enum class Kind { Bill, Takeout, KitchenDish, Other };

// The order of the tests decides the kind. "技师结帐报表" ends with "结帐报表", so it is a bill. "后厨一菜一单58"
// matches the kitchen prefix. Any other name is Other, and Other gets no sample data.
Kind kindOf(const QString& baseName)
{
    if (baseName.endsWith(u"结帐报表"))
        return Kind::Bill;
    if (baseName.startsWith(u"外卖"))
        return Kind::Takeout;
    if (baseName.startsWith(u"后厨一菜一单"))
        return Kind::KitchenDish;
    return Kind::Other;
}

} // namespace

// Each of these names falls into one of the three sample kinds. Only "后厨一菜一单58" ends with "58".
QStringList editableLayouts()
{
    return {q(u"结帐报表"),   q(u"技师结帐报表"), q(u"外卖客户小票"),   q(u"外卖财务小票"),
            q(u"外卖后厨小票"), q(u"后厨一菜一单"), q(u"后厨一菜一单58")};
}

QString sampleTemplateText(const QString& baseName)
{
    // The static initializer runs registerSamples on the first call only. The comma expression
    // exists just to give the static a value.
    static const bool registered = (registerSamples(), true);
    (void)registered;
    // The resource path is ":/templates/<baseName>.fdt". A name without a sample fails to open and
    // gives an empty string.
    QFile f(QStringLiteral(":/templates/") + baseName + QString::fromUtf16(TemplateExtension));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return fromGbk(f.readAll());
}

QString templateText(const ProgramFolder& folder, const QString& baseName)
{
    QFile f(templateFile(folder, baseName));
    // A file that cannot be opened, missing or unreadable, falls through to the sample.
    if (f.open(QIODevice::ReadOnly))
        return fromGbk(f.readAll());
    const QString sample = sampleTemplateText(baseName);
    // An empty sample counts as no sample.
    if (!sample.isEmpty())
        return sample;
    // The skeleton is 58 wide when the name ends in "58", else 76. It always uses the kitchen-dish
    // variables, whatever the layout.
    const bool narrow = baseName.endsWith(u"58");
    return QStringLiteral("# %1\n@page width=%2 height=60 margins=2,5,2,2\n@font size=10\n"
                          "{center size=14 bold} [类型]\n餐台：[餐台号]\n{size=14} [菜品]  [份数]\n口味：[口味]\n"
                          "时间：[订餐时间]\n")
        .arg(baseName, narrow ? QStringLiteral("58") : QStringLiteral("76"));
}

fd::Result<void> saveTemplateText(const ProgramFolder& folder, const QString& baseName, const QString& text)
{
    // The text is encoded before the file is opened, so a refused text leaves the existing file as
    // it was.
    QStringEncoder enc("GBK");
    const QByteArray bytes = enc.encode(text);
    if (enc.hasError())
        return refuse(Refusal::Code::Invalid, QStringLiteral("模板中有GBK编码不能保存的字符，没有保存"));
    // QSaveFile replaces the target only on commit. A short write or a failed commit keeps the old
    // file.
    QSaveFile f(templateFile(folder, baseName));
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        return refuse(Refusal::Code::Conflict, QStringLiteral("模板文件保存失败：") + f.errorString());
    return {};
}

// An Other layout gets an empty hash, so fill reports each variable it uses as unknown.
Variables sampleVariables(const QString& baseName)
{
    switch (kindOf(baseName)) {
    case Kind::Bill:
        // The amounts agree with the two sample lines: 56 + 20 = 76 for 消费合计 and 应收, and 100 paid
        // less 76 leaves 24 找零.
        return {{q(u"小票标题"), q(u"示例餐厅")},   {q(u"脚注1"), q(u"010-12345678")},
                {q(u"脚注2"), q(u"示例路1号")},     {q(u"脚注3"), q(u"谢谢惠顾，欢迎再次光临")},
                {q(u"消费合计"), q(u"76")},         {q(u"应收"), q(u"76")},
                {q(u"优惠"), q(u"0")},              {q(u"抹零"), q(u"0")},
                {q(u"结账时间"), q(u"2026-12-12 18:30:00")}, {q(u"餐台号"), q(u"A1")},
                {q(u"收现"), q(u"100")},            {q(u"储值卡支付"), q(u"0")},
                {q(u"找零"), q(u"24")},             {q(u"日流水号"), q(u"202612120001")},
                {q(u"总流水号"), q(u"1")},          {q(u"发票"), q(u"0")},
                {q(u"卡号"), q(u"")},               {q(u"吧台员"), q(u"收银员")},
                {q(u"挂帐人"), q(u"")},             {q(u"欠款金额"), q(u"")}};
    case Kind::Takeout:
        // 合计 56 is 48 + 8 from the two sample lines, and 合计份数 3 is 2 + 1.
        return {{q(u"订单号码"), q(u"WM202612120001")}, {q(u"订餐时间"), q(u"2026-12-12 18:30:00")},
                {q(u"制单员"), q(u"收银员")},           {q(u"送餐员"), q(u"小张")},
                {q(u"送餐时间"), q(u"19:00")},          {q(u"姓名"), q(u"王先生")},
                {q(u"电话"), q(u"13800000000")},        {q(u"单位"), q(u"示例公司")},
                {q(u"地址"), q(u"示例路2号")},          {q(u"合计"), q(u"56")},
                {q(u"合计份数"), q(u"3")},              {q(u"支付方式"), q(u"现金")},
                {q(u"客户备注"), q(u"少辣")},           {q(u"发货备注"), q(u"")},
                {q(u"公司名称"), q(u"")}};
    case Kind::KitchenDish:
        return {{q(u"餐台号"), q(u"A1")},         {q(u"菜品"), q(u"宫保鸡丁")},
                {q(u"份数"), q(u"2")},            {q(u"口味"), q(u"微辣")},
                {q(u"订餐时间"), q(u"2026-12-12 18:30:00")}, {q(u"类型"), q(u"点菜")},
                {q(u"该账单所有菜品总数"), q(u"5")}, {q(u"该账单该菜品总数"), q(u"2")}};
    case Kind::Other:
        break;
    }
    return {};
}

// Only bills and takeout get data lines. With no lines, a detail band is printed zero times.
std::vector<Variables> sampleLines(const QString& baseName)
{
    switch (kindOf(baseName)) {
    case Kind::Bill:
        return {{{q(u"消费项目"), q(u"宫保鸡丁")}, {q(u"消费数量"), q(u"2")}, {q(u"单价"), q(u"28")},
                 {q(u"金额"), q(u"56")}, {q(u"技师"), q(u"")}},
                {{q(u"消费项目"), q(u"米饭")}, {q(u"消费数量"), q(u"10")}, {q(u"单价"), q(u"2")},
                 {q(u"金额"), q(u"20")}, {q(u"技师"), q(u"")}}};
    case Kind::Takeout:
        return {{{q(u"产品名称"), q(u"鱼香肉丝")}, {q(u"口味"), q(u"少辣")}, {q(u"单价"), q(u"24")},
                 {q(u"数量"), q(u"2")}, {q(u"应付货款"), q(u"48")}},
                {{q(u"产品名称"), q(u"米饭")}, {q(u"口味"), q(u"")}, {q(u"单价"), q(u"8")},
                 {q(u"数量"), q(u"1")}, {q(u"应付货款"), q(u"8")}}};
    case Kind::KitchenDish:
    case Kind::Other:
        break;
    }
    return {};
}

Preview previewTemplate(const QString& baseName, const QString& text)
{
    Preview p;
    const Template tpl = Template::parse(text);
    p.problems = tpl.problems;
    // Parse problems are copied before filling. Unknown names reach p.unknown through the pointer.
    p.doc = fill(tpl, sampleVariables(baseName), sampleLines(baseName), &p.unknown);
    return p;
}

} // namespace fd::print
