/*
 * Builds and runs the shift-handover dialog, which has four tabs: the current shift's money, the
 * open bills, the open item lines and the handover history. figures_ holds the shift's money from
 * reports::currentFigures. amount_ holds the handover amount that reports::handoverAmount works
 * out from figures_ and the two typed amounts. showFigures writes both into value labels that it
 * finds by objectName. FormShow runs on every show: it reloads the operators and figures and
 * resets both edits to 0. Button1Click reloads the figures, has the operator confirm them, stores
 * the handover, prints the ticked printouts, then accepts the dialog and emits handedOver.
 */
#include "tfjiaoban_guanli.h"

#include "biz/login/operators.h"
#include "biz/session.h"
#include "forms/common/grid.h"
#include "forms/common/ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace fd {

namespace grid = ui::gridutil;

using ui::s;

namespace {

// Format of the handover time in the history grid's first column.
const QString TimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");

// The fields of the first tab, in order: caption and objectName of the value.
constexpr const char16_t* Fields[] = {u"当班时间", u"前班结余", u"现金收入", u"挂帐金额", u"储值卡收入", u"代金卷收入",
                                      u"信用卡收入", u"营业款总额", u"交接金额", u"交接员工"};

// All three printout boxes start ticked, so every printout is chosen unless the operator unticks
// one; Button1Click and Button5Click read them.
QCheckBox* tick(QWidget* parent, const char* name, const QString& text)
{
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setChecked(true);
    return c;
}

} // namespace

// Each value label's objectName is its caption from Fields, and showFigures finds the labels by
// that name, so a caption used there must match an entry of Fields exactly.
TFjiaoban_guanli::TFjiaoban_guanli(Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("TFjiaoban_guanli"));
    setWindowTitle(QStringLiteral("交班管理"));
    auto* layout = new QVBoxLayout(this);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    layout->addWidget(PageControl1);

    auto* current = new QWidget(PageControl1);
    current->setObjectName(QStringLiteral("TabSheet1"));
    auto* form = new QGridLayout(current);
    int at = 0;
    // Each field takes one grid row, with the caption in column 0 and the value in column 1; at
    // counts the rows as they are used.
    for (const char16_t* f : Fields) {
        form->addWidget(new QLabel(s(f) + u'：', current), at, 0);
        auto* value = new QLabel(current);
        value->setObjectName(s(f));
        value->setTextInteractionFlags(Qt::TextSelectableByMouse);
        form->addWidget(value, at++, 1);
        // The edits go straight after 营业款总额, which is entry 7: fields 0 to 7 take rows 0 to 7,
        // Edit1 row 8, Edit2 row 9, 交接金额 row 10 and 交接员工 row 11, which leaves the note at row 12,
        // the print row at 13 and the buttons at 14.
        if (QStringView(f) == u"营业款总额") {
            form->addWidget(new QLabel(QStringLiteral("上交营业款："), current), at, 0);
            Edit1 = ui::edit(current, "Edit1");
            form->addWidget(Edit1, at++, 1);
            form->addWidget(new QLabel(QStringLiteral("下放营业款："), current), at, 0);
            Edit2 = ui::edit(current, "Edit2");
            form->addWidget(Edit2, at++, 1);
        }
    }
    // The note spans both columns.
    form->addWidget(new QLabel(QStringLiteral("注：挂帐金额、储值卡收入不包含在营业款总额内。"), current), at++, 0, 1, 2);
    auto* prints = new QHBoxLayout;
    CheckBox1 = tick(current, "CheckBox1", QStringLiteral("交班记录"));
    CheckBox2 = tick(current, "CheckBox2", QStringLiteral("帐单记录"));
    CheckBox3 = tick(current, "CheckBox3", QStringLiteral("菜品记录"));
    auto* print = ui::button(current, "Button5", QStringLiteral("打印"));
    // The three printout boxes and 打印 share one row, and the stretch keeps them to the left.
    for (QWidget* w : std::initializer_list<QWidget*>{CheckBox1, CheckBox2, CheckBox3, print})
        prints->addWidget(w);
    prints->addStretch(1);
    form->addLayout(prints, at++, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    auto* confirm = ui::button(current, "Button1", QStringLiteral("确定交班"));
    auto* cancel = ui::button(current, "Button2", QStringLiteral("取消交班"));
    auto* bills = ui::button(current, "Button3", QStringLiteral("查看帐单"));
    auto* lines = ui::button(current, "Button4", QStringLiteral("查看菜品"));
    for (QWidget* w : std::initializer_list<QWidget*>{confirm, cancel, bills, lines})
        buttons->addWidget(w);
    form->addLayout(buttons, at++, 0, 1, 2);
    PageControl1->addTab(current, QStringLiteral("当次交班信息"));

    auto* billTab = new QWidget(PageControl1);
    billTab->setObjectName(QStringLiteral("TabSheet2"));
    auto* billLayout = new QVBoxLayout(billTab);
    // These eleven columns follow the order of the cells that Button3Click builds.
    DBGrid1 = grid::makeGrid(billTab, "DBGrid1",
                             {s(u"类型"), s(u"总流水号"), s(u"会员姓名"), s(u"消费金额"), s(u"现金收取"), s(u"应收"),
                              s(u"抹零"), s(u"优惠"), s(u"代金卷收取"), s(u"会员卡收取"), s(u"信用卡收取")});
    billLayout->addWidget(DBGrid1);
    PageControl1->addTab(billTab, QStringLiteral("未交班帐单明细"));

    auto* lineTab = new QWidget(PageControl1);
    lineTab->setObjectName(QStringLiteral("TabSheet3"));
    auto* lineLayout = new QVBoxLayout(lineTab);
    // These five columns follow the order of the cells that Button4Click builds.
    DBGrid2 = grid::makeGrid(lineTab, "DBGrid2", {s(u"总流水号"), s(u"消费项目"), s(u"单价"), s(u"消费数量"), s(u"金额")});
    lineLayout->addWidget(DBGrid2);
    PageControl1->addTab(lineTab, QStringLiteral("未交班菜品明细"));

    auto* history = new QWidget(PageControl1);
    history->setObjectName(QStringLiteral("TabSheet4"));
    auto* historyLayout = new QVBoxLayout(history);
    auto* filter = new QHBoxLayout;
    // FormShow fills this box with the venue's operators and preselects the logged-in one;
    // Button6Click filters the history by its text.
    ComboBox1 = new QComboBox(history);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    DateTimePicker1 = new QDateEdit(history);
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker1->setCalendarPopup(true);
    DateTimePicker1->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    auto* find = ui::button(history, "Button6", QStringLiteral("查询"));
    filter->addWidget(new QLabel(QStringLiteral("交接员工"), history));
    filter->addWidget(ComboBox1);
    filter->addWidget(new QLabel(QStringLiteral("交班日期"), history));
    filter->addWidget(DateTimePicker1);
    filter->addWidget(find);
    filter->addStretch(1);
    historyLayout->addLayout(filter);
    // These fourteen columns follow the order of the cells that Button6Click builds.
    DBGrid3 = grid::makeGrid(history, "DBGrid3",
                             {s(u"交班时间"), s(u"交接员工"), s(u"接班人"), s(u"当班时间"), s(u"前班结余"), s(u"现金收入"),
                              s(u"挂帐金额"), s(u"储值卡收入"), s(u"代金卷收入"), s(u"信用卡收入"), s(u"营业款总额"),
                              s(u"上交营业款"), s(u"下放营业款"), s(u"交接金额")});
    historyLayout->addWidget(DBGrid3);
    PageControl1->addTab(history, QStringLiteral("历史交班信息"));

    connect(confirm, &QPushButton::clicked, this, &TFjiaoban_guanli::Button1Click);
    // 取消交班 only closes the dialog with reject; nothing is stored.
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(bills, &QPushButton::clicked, this, &TFjiaoban_guanli::Button3Click);
    connect(lines, &QPushButton::clicked, this, &TFjiaoban_guanli::Button4Click);
    connect(print, &QPushButton::clicked, this, &TFjiaoban_guanli::Button5Click);
    connect(find, &QPushButton::clicked, this, &TFjiaoban_guanli::Button6Click);
    // Typing in either edit recomputes the handover amount; FormShow blocks these signals while it
    // resets the edits.
    connect(Edit1, &QLineEdit::textChanged, this, &TFjiaoban_guanli::EditChange);
    connect(Edit2, &QLineEdit::textChanged, this, &TFjiaoban_guanli::EditChange);
    resize(760, 560);
}

// FormShow runs before the base handling on every show, so the dialog always opens on freshly
// loaded figures and on the first tab.
void TFjiaoban_guanli::showEvent(QShowEvent* event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TFjiaoban_guanli::FormShow()
{
    PageControl1->setCurrentIndex(0);
    DateTimePicker1->setDate(session_.now().date());
    // The operator list and the figures load inside ui::guarded. Its result is not checked here,
    // so the edits and labels below are reset either way.
    ui::guarded(this, [&] {
        ComboBox1->clear();
        ComboBox1->addItems(login::operatorList(session_.venue()));
        ComboBox1->setCurrentText(session_.op.name);
        figures_ = reports::currentFigures(session_.venue(), session_.now());
    });
    // With the signals blocked, setting the texts does not call EditChange; the amount is worked
    // out once below from default Money values instead of from parsed text.
    const QSignalBlocker b1(Edit1);
    const QSignalBlocker b2(Edit2);
    Edit1->setText(QStringLiteral("0"));
    Edit2->setText(QStringLiteral("0"));
    amount_ = reports::handoverAmount(figures_, Money(), Money());
    showFigures();
}

// Each caption is looked up by objectName among the labels made in the constructor, so every
// caption passed to set must be one of Fields.
void TFjiaoban_guanli::showFigures()
{
    const auto set = [this](const char16_t* field, const QString& text) {
        findChild<QLabel*>(s(field))->setText(text);
    };
    set(u"当班时间", figures_.shiftText());
    set(u"前班结余", figures_.carried.toString());
    set(u"现金收入", figures_.cash.toString());
    set(u"挂帐金额", figures_.credit.toString());
    set(u"储值卡收入", figures_.storedValue.toString());
    set(u"代金卷收入", figures_.voucher.toString());
    set(u"信用卡收入", figures_.creditCard.toString());
    set(u"营业款总额", figures_.takings().toString());
    set(u"交接金额", amount_.toString());
    set(u"交接员工", session_.op.name);
}

// Both edits must hold text and both must parse before the amount changes. For example, clearing
// Edit1 to type a new number keeps the last amount until the new text parses.
void TFjiaoban_guanli::EditChange()
{
    if (Edit1->text().isEmpty() || Edit2->text().isEmpty())
        return;
    // Text that is no number (yet) leaves the amount as it was; 确定交班 says so.
    const auto in = Money::tryParse(Edit1->text());
    const auto down = Money::tryParse(Edit2->text());
    if (!in || !down)
        return;
    amount_ = reports::handoverAmount(figures_, *in, *down);
    showFigures();
}

// Takes a snapshot of what the dialog shows, for the confirmation text and for printing. Text that
// does not parse becomes a default Money, while amount is the last amount worked out.
reports::HandedOver TFjiaoban_guanli::shown() const
{
    reports::HandedOver h;
    h.figures = figures_;
    h.handedIn = Money::tryParse(Edit1->text()).value_or(Money());
    h.handedDown = Money::tryParse(Edit2->text()).value_or(Money());
    h.amount = amount_;
    h.operatorName = session_.op.name;
    return h;
}

// The edits are parsed with Money::parse inside ui::guarded, and the figures are reloaded in the
// same call; if guarded reports failure, the method stops before asking anything.
void TFjiaoban_guanli::Button1Click()
{
    reports::HandoverRequest request;
    // Keeps the figures the operator was looking at, to find out whether the reload brought new
    // bills.
    reports::HandoverFigures before = figures_;
    if (!ui::guarded(this, [&] {
            request.handedIn = Money::parse(Edit1->text());
            request.handedDown = Money::parse(Edit2->text());
            // The figures as they are at this moment: a bill settled since the
            // window opened is shown before it is handed over.
            figures_ = reports::currentFigures(session_.venue(), session_.now());
        }))
        return;
    amount_ = reports::handoverAmount(figures_, request.handedIn, request.handedDown);
    showFigures();
    // The shift end moves with the clock on every reload, so it is copied over first; only a
    // change in the other figures then counts as new bills.
    before.shiftEnd = figures_.shiftEnd;
    QString question = before == figures_ ? QString() : s(u"有新的帐单，交班数字已经更新。\n\n");
    // The question lists the bill count first, then each caption and value that
    // reports::sheetFields gives for the snapshot.
    QStringList lines{s(u"帐单数：") + QString::number(figures_.bills)};
    for (const auto& [caption, value] : reports::sheetFields(shown()))
        lines << caption + value;
    question += s(u"确定按以下数字交班吗？\n\n") + lines.join(u'\n');
    if (!ui::confirmAction(this, question))
        return;
    // The figures the operator just confirmed go along with the request to reports::handOver.
    request.confirmed = figures_;
    std::optional<Result<reports::HandedOver>> done;
    // done stays empty only if guarded fails, and the method returns before done is dereferenced.
    if (!ui::guarded(this, [&] { done = reports::handOver(session_, request); }))
        return;
    if (!done->ok()) {
        // Nothing was stored: the new figures are shown for another look.
        ui::showMessage(this, done->text());
        ui::guarded(this, [&] { figures_ = reports::currentFigures(session_.venue(), session_.now()); });
        amount_ = reports::handoverAmount(figures_, request.handedIn, request.handedDown);
        showFigures();
        return;
    }
    // The handover is stored; its printouts follow on paper.
    print::Outcome printed;
    // Printing comes after the handover is stored and prints straight to the printer. Its outcome
    // only produces a message, and the dialog closes either way.
    ui::guarded(this, [&] {
        printed = reports::printHandover(
            session_, done->value(),
            {CheckBox1->isChecked(), CheckBox2->isChecked(), CheckBox3->isChecked(), print::Output::Direct});
    });
    if (const QString text = printed.message(); !text.isEmpty())
        ui::showMessage(this, text);
    // accept comes before handedOver, so whatever reacts to the signal finds the dialog already
    // closed.
    accept();
    emit handedOver();
}

// Fills the open-bill grid and switches to its tab (index 1); if loading fails, the grid and tab
// stay as they were.
void TFjiaoban_guanli::Button3Click()
{
    std::vector<reports::OpenBillRow> rows;
    if (!ui::guarded(this, [&] { rows = reports::openBills(session_.venue()); }))
        return;
    std::vector<QStringList> cells;
    for (const auto& b : rows)
        cells.push_back({b.type, QString::number(b.runningNo), b.memberName, b.consumption.toString(),
                         b.cash.toString(), b.amountDue.toString(), b.writeOff.toString(), b.discount.toString(),
                         b.voucher.toString(), b.storedValue.toString(), b.creditCard.toString()});
    grid::fill(DBGrid1, cells);
    PageControl1->setCurrentIndex(1);
}

// Fills the open-line grid and switches to its tab (index 2).
void TFjiaoban_guanli::Button4Click()
{
    std::vector<reports::OpenLineRow> rows;
    if (!ui::guarded(this, [&] { rows = reports::openBillLines(session_.venue()); }))
        return;
    std::vector<QStringList> cells;
    for (const auto& l : rows)
        cells.push_back({QString::number(l.runningNo), l.item, l.price.toString(), l.quantity.toString(),
                         l.amount.toString()});
    grid::fill(DBGrid2, cells);
    PageControl1->setCurrentIndex(2);
}

// Prints the ticked printouts from the current snapshot without storing anything; no output is
// given, so the print options keep their default.
void TFjiaoban_guanli::Button5Click()
{
    print::Outcome out;
    if (!ui::guarded(this, [&] {
            out = reports::printHandover(session_, shown(),
                                         {CheckBox1->isChecked(), CheckBox2->isChecked(), CheckBox3->isChecked()});
        }))
        return;
    if (const QString text = out.message(); !text.isEmpty())
        ui::showMessage(this, text);
}

// Loads the handovers of the chosen operator on the chosen date and fills the history grid.
void TFjiaoban_guanli::Button6Click()
{
    std::vector<reports::HandoverRow> rows;
    if (!ui::guarded(this, [&] {
            rows = reports::handoverHistory(session_.venue(), ComboBox1->currentText(), DateTimePicker1->date());
        }))
        return;
    std::vector<QStringList> cells;
    for (const auto& r : rows)
        cells.push_back({r.time.toString(TimeFormat), r.operatorName, r.successor, r.shiftText, r.carried.toString(),
                         r.cash.toString(), r.credit.toString(), r.storedValue.toString(), r.voucher.toString(),
                         r.creditCard.toString(), r.takings.toString(), r.handedIn.toString(),
                         r.handedDown.toString(), r.amount.toString()});
    grid::fill(DBGrid3, cells);
}

} // namespace fd
