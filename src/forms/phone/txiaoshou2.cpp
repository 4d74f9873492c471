#include "txiaoshou2.h"

#include "biz/console/board.h"
#include "biz/console/reservation.h"
#include "biz/phone/calllog.h"
#include "biz/session.h"
#include "biz/takeout/desk.h"
#include "forms/common/ui.h"
#include "forms/takeout/txiaoshou.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTimeEdit>
#include <QVBoxLayout>

namespace fd {

namespace {

// The takeout ticket inside the phone-order window: it starts its order once,
// when the tab is first shown; switching tabs keeps the lines. There is no
// "直接收现金" on a phone order.
class PhoneTicket final : public Txiaoshou {
public:
    explicit PhoneTicket(Session& session, QWidget* parent) : Txiaoshou(session, parent)
    {
        setWindowFlags(Qt::Widget);
        CheckBox1->setVisible(false);
    }

protected:
    void showEvent(QShowEvent* event) override
    {
        if (started_) {
            QDialog::showEvent(event);
            return;
        }
        started_ = true;
        Txiaoshou::showEvent(event);
        CheckBox1->setChecked(false);
    }

private:
    bool started_ = false;
};

QString s(const char16_t* t) { return QString::fromUtf16(t); }

} // namespace

Txiaoshou2::Txiaoshou2(Session& session, const QString& number, const QDateTime& callTime, const QString& caption)
    : QWidget(nullptr, Qt::Window), session_(session), number_(number), callTime_(callTime)
{
    setObjectName(QStringLiteral("a") + number.toLower());
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);

    auto* panel = new QGridLayout;
    Edit9 = ui::edit(this, "Edit9");
    Edit9->setText(number);
    auto* find = ui::button(this, "Button6", s(u"查询"));
    Label14 = new QLabel(s(u"空"), this);
    Label14->setObjectName(QStringLiteral("Label14"));
    ComboBox7 = new QComboBox(this);
    ComboBox7->setObjectName(QStringLiteral("ComboBox7"));
    ComboBox7->setEditable(true);
    Editzw = ui::edit(this, "Editzw");
    Editdw = ui::edit(this, "Editdw");
    ComboBoxkhbz = new QComboBox(this);
    ComboBoxkhbz->setObjectName(QStringLiteral("ComboBoxkhbz"));
    ComboBoxkhbz->setEditable(true);
    ComboBoxkhbz->addItems({s(u"堂食打包 "), s(u"来电自带")});
    ComboBoxkhbz->setCurrentIndex(-1);
    ComboBox10 = new QComboBox(this);
    ComboBox10->setObjectName(QStringLiteral("ComboBox10"));
    ComboBox10->setEditable(true);
    Label21 = new QLabel(callTime.toString(session.dateFormat() + QStringLiteral(" HH:mm:ss")), this);
    Label21->setObjectName(QStringLiteral("Label21"));
    Label31 = new QLabel(this);
    Label31->setObjectName(QStringLiteral("Label31"));
    int row = 0;
    const auto add = [&](const char16_t* caption, QWidget* w, int col) {
        panel->addWidget(new QLabel(s(caption), this), row, col);
        panel->addWidget(w, row, col + 1);
    };
    add(u"电话", Edit9, 0);
    panel->addWidget(find, row, 2);
    add(u"客户编号", Label14, 3);
    ++row;
    add(u"客户姓名", ComboBox7, 0);
    add(u"职    务", Editzw, 3);
    ++row;
    add(u"单位名称", Editdw, 0);
    add(u"客户备注", ComboBoxkhbz, 3);
    ++row;
    add(u"送餐地址", ComboBox10, 0);
    add(u"来电时间", Label21, 3);
    ++row;
    panel->addWidget(Label31, row, 0, 1, 5);
    layout->addLayout(panel);
    layout->addWidget(new QLabel(s(u"此来电是否对应多个客户"), this));
    found_ = new QStandardItemModel(0, 4, this);
    found_->setHorizontalHeaderLabels({s(u"姓名"), s(u"联系电话"), s(u"联系地址"), s(u"客户地区")});
    DBGrid2 = new QTableView(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setModel(found_);
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2->verticalHeader()->setVisible(false);
    DBGrid2->setMaximumHeight(110);
    layout->addWidget(DBGrid2);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* book = new QWidget(PageControl1);
    auto* form = new QFormLayout(book);
    ComboBox6 = new QComboBox(book);
    ComboBox6->setObjectName(QStringLiteral("ComboBox6"));
    Edit1 = ui::edit(book, "Edit1");
    Edit1->setText(QStringLiteral("1"));
    const auto dateTimeRow = [&](const char* dateName, QDateEdit*& date, const char* timeName, QTimeEdit*& time) {
        auto* w = new QWidget(book);
        auto* h = new QHBoxLayout(w);
        h->setContentsMargins(0, 0, 0, 0);
        date = new QDateEdit(w);
        date->setObjectName(QString::fromLatin1(dateName));
        date->setCalendarPopup(true);
        time = new QTimeEdit(QTime(18, 0), w);
        time->setObjectName(QString::fromLatin1(timeName));
        time->setDisplayFormat(QStringLiteral("HH:mm"));
        h->addWidget(date);
        h->addWidget(time);
        return w;
    };
    form->addRow(s(u"手牌号"), ComboBox6);
    form->addRow(s(u"人  数"), Edit1);
    form->addRow(s(u"预抵时间："), dateTimeRow("dp1", dp1, "dp2", dp2));
    form->addRow(s(u"保留时间："), dateTimeRow("dp3", dp3, "dp4", dp4));
    dp4->setTime(QTime(19, 0));
    ComboBox8 = new QComboBox(book);
    ComboBox8->setObjectName(QStringLiteral("ComboBox8"));
    ComboBox8->setEditable(true);
    form->addRow(s(u"时间段："), ComboBox8);
    Memo1 = new QPlainTextEdit(book);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    form->addRow(s(u"备    注："), Memo1);
    auto* buttons = new QHBoxLayout;
    auto* ok = ui::button(book, "Button4", s(u"确定"));
    auto* quit = ui::button(book, "Button8", s(u"退出"));
    buttons->addWidget(ok);
    buttons->addWidget(quit);
    form->addRow(buttons);
    PageControl1->addTab(book, s(u"来电订桌"));
    takeoutPage_ = new QWidget(PageControl1);
    new QVBoxLayout(takeoutPage_);
    PageControl1->addTab(takeoutPage_, s(u"来电外卖"));
    layout->addWidget(PageControl1, 1);

    connect(find, &QPushButton::clicked, this, &Txiaoshou2::Button6Click);
    connect(ok, &QPushButton::clicked, this, &Txiaoshou2::Button4Click);
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
    connect(DBGrid2, &QTableView::clicked, this, [this](const QModelIndex& i) { DBGrid2Click(i.row()); });
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == Takeout)
            openTab(Takeout);
    });

    const QDate today = session_.now().date();
    dp1->setDate(today);
    dp3->setDate(today);
    loadLists();
    resize(900, 700);
}

Txiaoshou2::~Txiaoshou2() = default;

void Txiaoshou2::loadLists()
{
    ui::guarded(this, [&] {
        Db& db = session_.venue();
        ComboBox6->addItems(board::tableNumbers(db));
        const QStringList slotTexts = board::slotTexts(db, session_.sz.reservationSlotRule);
        ComboBox8->addItems(slotTexts);
        const SlotRule rule = session_.sz.reservationSlotRule;
        if (rule == SlotRule::New)
            ComboBox8->setCurrentIndex(slotTexts.isEmpty() ? -1
                                                           : board::currentSlotIndex(slotTexts, session_.now().time()));
        else
            ComboBox8->setCurrentIndex(board::currentSlotIndex(db, rule, session_.now().time()));
        ComboBox10->addItems(takeout::knownAddresses(session_));
        ComboBox10->setCurrentIndex(-1);
    });
}

void Txiaoshou2::openTab(Tab tab)
{
    if (tab == Takeout && !ticket_) {
        auto* ticket = new PhoneTicket(session_, takeoutPage_);
        ticket_ = ticket;
        takeout::Customer c;
        c.id = Label14->text() == s(u"空") ? 0 : Label14->text().toLongLong();
        c.phone = Edit9->text().trimmed();
        c.name = ComboBox7->currentText();
        c.address = ComboBox10->currentText();
        c.remark = ComboBoxkhbz->currentText();
        c.company = Editdw->text();
        if (!callers_.empty())
            c.area = callers_.front().area;
        ticket->prepareFor(c.phone, c.id > 0 || !c.name.isEmpty() ? std::optional(c) : std::nullopt);
        takeoutPage_->layout()->addWidget(ticket);
        // "退出(ESC)" of the ticket closes the call's window.
        connect(ticket, &QDialog::finished, this, &QWidget::close);
        connect(ticket, &Txiaoshou::ordersChanged, this, [this] { result_ = s(u"订外卖"); });
        ticket->show();
    }
    PageControl1->setCurrentIndex(tab);
    if (tab == Takeout && ticket_)
        ticket_->Edit4->setFocus();
}

void Txiaoshou2::showCaller(const phone::Caller& c)
{
    Label14->setText(c.id);
    ComboBox7->setEditText(c.name);
    Edit9->setText(c.phone);
    ComboBox10->setEditText(c.address);
}

void Txiaoshou2::Button6Click()
{
    const QString phone = Edit9->text().trimmed();
    if (phone.isEmpty()) {
        emit customerListRequested();
        return;
    }
    ui::guarded(this, [&] {
        callers_ = phone::findCallers(session_, phone);
        found_->setRowCount(0);
        for (const phone::Caller& c : callers_)
            found_->appendRow({new QStandardItem(c.name), new QStandardItem(c.phone), new QStandardItem(c.address),
                               new QStandardItem(c.area)});
        if (callers_.empty())
            return;
        const phone::Caller& first = callers_.front();
        showCaller(first);
        Editzw->setText(first.position);
        Editdw->setText(first.company);
        ComboBoxkhbz->setEditText(first.remark);
    });
}

void Txiaoshou2::DBGrid2Click(int row)
{
    if (row >= 0 && row < int(callers_.size()))
        showCaller(callers_[size_t(row)]);
}

void Txiaoshou2::setRecording(const QString& path) { Label31->setText(path); }

void Txiaoshou2::Button4Click()
{
    reservation::Request r;
    r.tableNo = ComboBox6->currentText();
    r.guests = Edit1->text();
    r.guestName = ComboBox7->currentText().trimmed();
    r.guestPhone = Edit9->text().trimmed();
    r.date = dp1->date();
    r.arrival = dp2->time();
    r.holdDate = dp3->date();
    r.holdTime = dp4->time();
    r.note = Memo1->toPlainText();
    r.slotText = ComboBox8->currentText().trimmed();
    reservation::CallerCard card;
    card.id = Label14->text();
    card.name = r.guestName;
    card.phone = r.guestPhone;
    card.address = ComboBox10->currentText().trimmed();
    card.area = callers_.empty() ? QString() : callers_.front().area;
    card.position = Editzw->text().trimmed();
    ui::guarded(this, [&] {
        const Result<QString> done = reservation::reserveForCaller(session_, r, card);
        if (!done) {
            ui::showMessage(this, done.text());
            return;
        }
        Label14->setText(done.value());
        remark_ = s(u"时间段：") + r.slotText + s(u"  预抵时间：") + r.date.toString(session_.dateFormat()) + u' ' +
                  r.arrival.toString(QStringLiteral("HH:mm:ss"));
        result_ = s(u"订包厢");
        emit tablesChanged();
        close();
    });
}

void Txiaoshou2::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (event->key() == Qt::Key_F1 && ticket_ && PageControl1->currentIndex() == Takeout) {
        ticket_->BitBtn1Click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Txiaoshou2::closeEvent(QCloseEvent* event)
{
    if (closing_) {
        event->accept();
        return;
    }
    closing_ = true;
    // The ticket drops its scratch lines as it closes.
    if (ticket_ && ticket_->isVisible())
        ticket_->close();
    ui::guarded(this, [&] {
        (void)phone::completeCall(session_, {Edit9->text(), callTime_, result_, remark_, Label31->text()});
    });
    event->accept();
    emit closed(number_);
}

} // namespace fd
