/*
 * Builds the phone-order window for one caller: a customer panel above a tab widget that holds a
 * table reservation form and a takeout ticket, a Txiaoshou subclass made only when that tab is
 * first opened. The panel alone holds the customer: each edit of its phone, name, address, remark
 * or company reruns syncTicket, which copies panelCustomer into the ticket's hidden customer
 * boxes. The area is kept in area_ until the ticket exists and then follows the ticket's area box.
 * A reservation or a saved takeout order sets the result word in result_, and closeEvent hands
 * number, call time, result, remark and recording path to phone::completeCall before emitting
 * closed.
 */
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
#include <QGroupBox>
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

using ui::s;

namespace {

// The takeout ticket inside the phone-order window: it starts its order once,
// when the tab is first shown; switching tabs keeps the lines. There is no
// "直接收现金" on a phone order. The window's panel holds the customer: the
// ticket's own customer boxes stay hidden and follow it, and what is left of
// the ticket (delivery remark, area, payment, courier) sits in the tab.
class PhoneTicket final : public Txiaoshou {
public:
    // Turns the ticket into an embedded page. The four combo boxes move out of the hidden Panel1
    // into a form at the top of extra(), and widgets are renamed so the window's controls carry
    // the names the header lists instead of the Txiaoshou names.
    PhoneTicket(Session& session, Txiaoshou2& owner, QWidget* parent) : Txiaoshou(session, parent), owner_(owner)
    {
        // Qt::Widget lets this QDialog sit inside the tab page's layout instead of opening as a
        // window of its own.
        setWindowFlags(Qt::Widget);
        byPhone_ = true;
        CheckBox1->setVisible(false);
        auto* order = new QWidget(this);
        auto* form = new QFormLayout(order);
        form->setContentsMargins(0, 0, 0, 0);
        // Each box is taken out of Panel1's layout before the form adds it, so the hidden panel's
        // layout stops managing it.
        const std::pair<const char16_t*, QComboBox*> kept[] = {
            {u"发货备注", ComboBox4}, {u"客户区域", ComboBox1}, {u"收款方式", ComboBox6}, {u"送餐员", ComboBox5}};
        for (const auto& [caption, box] : kept) {
            Panel1->layout()->removeWidget(box);
            form->addRow(QString::fromUtf16(caption), box);
        }
        extra()->insertWidget(0, order);
        Panel1->hide();
        GroupBox2->setTitle(QStringLiteral("当前购物信息"));
        // The names the call's window gives them; the hidden boxes step aside.
        for (QWidget* hidden : {static_cast<QWidget*>(Panel1), static_cast<QWidget*>(Edit1),
                                static_cast<QWidget*>(Edit2), static_cast<QWidget*>(ComboBox2),
                                static_cast<QWidget*>(ComboBox3), static_cast<QWidget*>(Label1)})
            hidden->setObjectName(QStringLiteral("ticket") + hidden->objectName());
        // Panel1's buttons get the same "ticket" prefix, so they no longer share names with the
        // window's own Button4, Button6 or Button8.
        for (QPushButton* b : Panel1->findChildren<QPushButton*>())
            b->setObjectName(QStringLiteral("ticket") + b->objectName());
        // Renaming goes by pointer, so overlapping names cause no mix-up: ComboBox4 becomes
        // ComboBox9 while ComboBox1 takes the name ComboBox4.
        const std::pair<QWidget*, const char*> names[] = {
            {ComboBox4, "ComboBox9"}, {ComboBox1, "ComboBox4"}, {ComboBox6, "ComboBox2"}, {ComboBox5, "ComboBox1"},
            {ComboBox7, "ComboBox3"}, {ComboBox8, "ComboBox5"}, {Edit3, "Edit2"},        {Edit4, "Edit12"},
            {Edit5, "Editdz"},        {Edit6, "Edit10"},        {Label2, "Label30"},     {BitBtn1, "Button1"},
            {BitBtn2, "Button2"}};
        for (const auto& [w, name] : names)
            w->setObjectName(QString::fromLatin1(name));
        // Only the payment box is registered here; eventFilter also tests ComboBox1, whose events
        // reach it only where this object is installed as that box's filter.
        ComboBox6->installEventFilter(this);
    }

protected:
    // On the first show, Txiaoshou::showEvent starts the order and clears the customer boxes, and
    // fillTicket then refills them from the panel. Later shows, such as switching back to the tab,
    // skip Txiaoshou's handler and call QDialog's directly, so the lines already entered survive.
    void showEvent(QShowEvent* event) override
    {
        if (started_) {
            QDialog::showEvent(event);
            return;
        }
        started_ = true;
        Txiaoshou::showEvent(event); // clears the customer boxes
        // CheckBox1 is hidden, so the user cannot reach it; it is forced off after the base
        // handler runs.
        CheckBox1->setChecked(false);
        // This must follow the base handler; run earlier, its clearing would wipe the customer
        // copied in from the panel.
        owner_.fillTicket();
    }

    // Enter goes from the area to the panel's name, and from the payment to the hours.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Returning true swallows Enter, so the combo box does not act on it. The area box
        // (ComboBox1) sends focus to the panel's name box, owner_.ComboBox7. The payment box
        // (ComboBox6) sends it to the ticket's ComboBox7, which is renamed ComboBox3, the hours
        // box.
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && (watched == ComboBox1 || watched == ComboBox6)) {
                (watched == ComboBox1 ? static_cast<QWidget*>(owner_.ComboBox7) : ComboBox7)->setFocus();
                return true;
            }
        }
        // Every other event, and Enter on any other widget, goes to Txiaoshou's own filter.
        return Txiaoshou::eventFilter(watched, event);
    }

private:
    Txiaoshou2& owner_;
    // Set on the first show and never reset, so the order starts only once per ticket.
    bool started_ = false;
};

} // namespace

// The takeout page gets only an empty layout here; openTab(Takeout) puts the ticket into it later.
// The window's objectName is "a" plus the lowercased number, e.g. "A12" gives "a12".
Txiaoshou2::Txiaoshou2(Session& session, const QString& number, const QDateTime& callTime, const QString& caption)
    : QWidget(nullptr, Qt::Window), session_(session), number_(number), callTime_(callTime)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("a") + number.toLower());
    setWindowTitle(caption);
    auto* layout = new QVBoxLayout(this);

    panel_ = new QWidget(this);
    panel_->setObjectName(QStringLiteral("Panel1"));
    auto* panelLayout = new QVBoxLayout(panel_);
    panelLayout->setContentsMargins(0, 0, 0, 0);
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
    // Index -1 leaves the remark blank even though the box offers two choices.
    ComboBoxkhbz->setCurrentIndex(-1);
    ComboBox10 = new QComboBox(this);
    ComboBox10->setObjectName(QStringLiteral("ComboBox10"));
    ComboBox10->setEditable(true);
    // Shows the logged call time in the session's date format followed by HH:mm:ss.
    Label21 = new QLabel(callTime.toString(session.dateFormat() + QStringLiteral(" HH:mm:ss")), this);
    Label21->setObjectName(QStringLiteral("Label21"));
    Label31 = new QLabel(this);
    Label31->setObjectName(QStringLiteral("Label31"));
    // Five grid columns: label and field at 0/1, the 查询 button at 2, label and field at 3/4. `add`
    // captures row by reference, so each ++row moves the following adds down one line.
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
    // The recording path label spans all five columns on the last row.
    panel->addWidget(Label31, row, 0, 1, 5);
    panelLayout->addLayout(panel);
    panelLayout->addWidget(new QLabel(s(u"此来电是否对应多个客户"), this));
    // Button6Click fills the rows in the same order as callers_, so a clicked row index is also an
    // index into callers_ for DBGrid2Click.
    found_ = new QStandardItemModel(0, 4, this);
    found_->setHorizontalHeaderLabels({s(u"姓名"), s(u"联系电话"), s(u"联系地址"), s(u"客户地区")});
    DBGrid2 = new QTableView(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setModel(found_);
    DBGrid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid2->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid2->verticalHeader()->setVisible(false);
    DBGrid2->setMaximumHeight(110);
    panelLayout->addWidget(DBGrid2);
    layout->addWidget(panel_);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* book = new QWidget(PageControl1);
    auto* form = new QFormLayout(book);
    ComboBox6 = new QComboBox(book);
    ComboBox6->setObjectName(QStringLiteral("ComboBox6"));
    Edit1 = ui::edit(book, "Edit1");
    // The guest count defaults to 1.
    Edit1->setText(QStringLiteral("1"));
    // Assigns through reference parameters, which sets the dp1..dp4 members; each time box starts
    // at 18:00.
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
    // The hold time is moved to 19:00, one hour after the default arrival time.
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
    // The layout is owned by takeoutPage_ and is fetched again with layout() when openTab adds the
    // ticket.
    new QVBoxLayout(takeoutPage_);
    PageControl1->addTab(takeoutPage_, s(u"来电外卖"));
    layout->addWidget(PageControl1, 1);

    connect(find, &QPushButton::clicked, this, &Txiaoshou2::Button6Click);
    connect(ok, &QPushButton::clicked, this, &Txiaoshou2::Button4Click);
    connect(quit, &QPushButton::clicked, this, &QWidget::close);
    connect(DBGrid2, &QTableView::clicked, this, [this](const QModelIndex& i) { DBGrid2Click(i.row()); });
    // Clicking the takeout tab creates the ticket on the first visit. When openTab itself switches
    // tabs, this nested call finds ticket_ already set and the index unchanged, so it does not
    // loop.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this](int i) {
        if (i == Takeout)
            openTab(Takeout);
    });
    // Editzw is not connected because syncTicket copies no position.
    connect(Edit9, &QLineEdit::textChanged, this, &Txiaoshou2::syncTicket);
    connect(Editdw, &QLineEdit::textChanged, this, &Txiaoshou2::syncTicket);
    for (QComboBox* box : {ComboBox7, ComboBox10, ComboBoxkhbz})
        connect(box, &QComboBox::editTextChanged, this, &Txiaoshou2::syncTicket);

    // Both date boxes default to today by the session's clock, not the system clock.
    const QDate today = session_.now().date();
    dp1->setDate(today);
    dp3->setDate(today);
    loadLists();
    resize(900, 700);
}

Txiaoshou2::~Txiaoshou2() = default;

// Fills the table numbers, the time slots, and the known delivery addresses with no address
// preselected.
void Txiaoshou2::loadLists()
{
    ui::guarded(this, [&] {
        Db& db = session_.venue();
        ComboBox6->addItems(board::tableNumbers(db));
        const QStringList slotTexts = board::slotTexts(db, session_.sz.reservationSlotRule);
        ComboBox8->addItems(slotTexts);
        const SlotRule rule = session_.sz.reservationSlotRule;
        // Under SlotRule::New the current slot is found from the slot texts and the time; with no
        // slots the box stays at -1. Other rules ask board with the database and the rule.
        if (rule == SlotRule::New)
            ComboBox8->setCurrentIndex(slotTexts.isEmpty() ? -1
                                                           : board::currentSlotIndex(slotTexts, session_.now().time()));
        else
            ComboBox8->setCurrentIndex(board::currentSlotIndex(db, rule, session_.now().time()));
        ComboBox10->addItems(takeout::knownAddresses(session_));
        ComboBox10->setCurrentIndex(-1);
    });
}

// Label14 holds the customer id, which reads "空" for a caller who is not yet a customer. Unlike
// the other fields, the remark is not trimmed.
phone::Caller Txiaoshou2::panelCustomer() const
{
    phone::Caller c;
    c.id = Label14->text();
    c.phone = Edit9->text().trimmed();
    c.name = ComboBox7->currentText().trimmed();
    c.address = ComboBox10->currentText().trimmed();
    c.remark = ComboBoxkhbz->currentText();
    c.company = Editdw->text().trimmed();
    c.position = Editzw->text().trimmed();
    c.area = area();
    return c;
}

QString Txiaoshou2::area() const { return area_.trimmed(); }

// Once the ticket exists, setting its area box also fires the editTextChanged connection made in
// fillTicket, which writes the same text back into area_.
void Txiaoshou2::setArea(const QString& area)
{
    area_ = area;
    if (ticket_)
        ticket_->ComboBox1->setCurrentText(area);
}

// PhoneTicket calls this only from its first show, so from there the connection that copies the
// ticket's area into area_ is made once.
void Txiaoshou2::fillTicket()
{
    if (!ticket_)
        return;
    ticket_->ComboBox1->setCurrentText(area_);
    syncTicket();
    connect(ticket_->ComboBox1, &QComboBox::editTextChanged, this, [this](const QString& text) { area_ = text; });
}

void Txiaoshou2::syncTicket()
{
    if (!ticket_)
        return;
    const phone::Caller p = panelCustomer();
    takeout::Customer c;
    c.id = p.id.toLongLong(); // "空": 0, a new customer
    c.phone = p.phone;
    c.name = p.name;
    c.address = p.address;
    c.remark = p.remark;
    c.company = p.company;
    c.area = p.area;
    ticket_->showCustomer(c);
}

// The ticket is parented to takeoutPage_, so it is destroyed with the window; ticket_ stays set
// from then on.
void Txiaoshou2::openTab(Tab tab)
{
    if (tab == Takeout && !ticket_) {
        auto* ticket = new PhoneTicket(session_, *this, takeoutPage_);
        ticket_ = ticket;
        takeoutPage_->layout()->addWidget(ticket);
        // "退出(ESC)" of the ticket closes the call's window.
        connect(ticket, &QDialog::finished, this, &QWidget::close);
        // Once the ticket saves an order, the panel is disabled so the customer can no longer
        // change, and Label14 takes the text of the ticket's hidden Label1.
        connect(ticket, &Txiaoshou::ordersChanged, this, [this] {
            result_ = s(u"订外卖");
            Label14->setText(ticket_->Label1->text());
            panel_->setEnabled(false);
        });
        ticket->show(); // starts its order (entry key, lists) when the tab shows
    }
    PageControl1->setCurrentIndex(tab);
    // Focus goes to the ticket's Edit4, which is renamed Edit12, the quick search.
    if (tab == Takeout && ticket_)
        ticket_->Edit4->setFocus();
}

// With no ticket yet, the cart is empty and only the message shows. Otherwise the latest panel
// values are pushed in first, then the ticket's save (BitBtn1, renamed Button1) runs.
void Txiaoshou2::saveTakeout()
{
    if (!ticket_) {
        ui::showMessage(this, QString::fromUtf16(takeout::EmptyCart));
        return;
    }
    syncTicket();
    ticket_->BitBtn1Click();
}

// The area is set first so the ticket has it before syncing. Each setText below already fires
// syncTicket through its connection; the last call is needed for Label14, which has no signal
// connected.
void Txiaoshou2::showCaller(const phone::Caller& c)
{
    setArea(c.area);
    Label14->setText(c.id);
    ComboBox7->setEditText(c.name);
    Edit9->setText(c.phone);
    ComboBox10->setEditText(c.address);
    syncTicket();
}

// Also fills position, company and remark; those fields are skipped when a row is picked in
// DBGrid2.
void Txiaoshou2::takeCustomer(const phone::Caller& c)
{
    showCaller(c);
    Editzw->setText(c.position);
    Editdw->setText(c.company);
    ComboBoxkhbz->setEditText(c.remark);
}

// An empty phone asks the owner for the customer list instead of searching. Otherwise the found
// rows are rebuilt and the first match is taken as the full customer.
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
        if (!callers_.empty())
            takeCustomer(callers_.front());
    });
}

// A row outside callers_ is ignored.
void Txiaoshou2::DBGrid2Click(int row)
{
    if (row >= 0 && row < int(callers_.size()))
        showCaller(callers_[size_t(row)]);
}

void Txiaoshou2::setRecording(const QString& path) { Label31->setText(path); }

// Builds the reservation from the reservation tab and the panel's caller card. On failure the
// message shows and the window stays open. On success the returned customer id goes to Label14,
// and the slot and arrival time are kept in remark_ for the call log. The window then closes,
// which completes the log row.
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
    card.area = area();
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

// Esc closes the window, and F1 saves the takeout order whichever tab is open.
void Txiaoshou2::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    if (event->key() == Qt::Key_F1) {
        saveTakeout();
        return;
    }
    QWidget::keyPressEvent(event);
}

// closing_ guards against re-entry. Closing the visible ticket makes it emit finished, which is
// connected back to close. The second pass only accepts the event, so completeCall runs once.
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
