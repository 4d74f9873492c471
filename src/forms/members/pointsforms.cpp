/*
 * Points-exchange and stored-tea windows. TFjifen_duihuan finds a member by card number, shows
 * their details and records points exchanged for goods. TFjifen_duihuan_chaxun lists past
 * exchanges through LogQueryDialog. TFcuncha_guanli lists stored tea lots, deletes the selected
 * one, and opens TFcuncha_add to add or edit one. TFcuncha_add can complete a goods name from
 * typed initials, using TFshangpin_xuanze when several match. Picking a customer is handed outward
 * through customerListRequested signals; setCustomer fills the chosen member in.
 */
#include "pointsforms.h"

#include "biz/session.h"
#include "cardforms.h"
#include "forms/common/ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace fd {

namespace {

// Turns the UTF-16 message constants from members into a QString.
QString q(const char16_t* s) { return QString::fromUtf16(s); }


// Always editable, so a name or level can be typed without a list.
QComboBox* textCombo(QWidget* parent, const char* name)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setEditable(true);
    return c;
}


// Enter in a line edit runs `f` (the edit's own Return handling stays).
void onEnter(QLineEdit* e, std::function<void()> f) { QObject::connect(e, &QLineEdit::returnPressed, e, std::move(f)); }

} // namespace

// ---- 积分兑换

TFjifen_duihuan::TFjifen_duihuan(Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    setObjectName(QStringLiteral("TFjifen_duihuan"));
    setWindowTitle(QStringLiteral("积分兑换"));
    auto* layout = new QVBoxLayout(this);
    auto* tabs = new QTabWidget(this);
    auto* page = new QWidget(tabs);
    tabs->addTab(page, QStringLiteral("基本信息"));
    layout->addWidget(tabs);
    auto* form = new QFormLayout(page);
    auto* lookup = new QHBoxLayout;
    Edit3 = ui::edit(page, "Edit3");
    lookup->addWidget(Edit3, 1);
    // This button is kept in no field; the constructor finds it again by its object name to
    // connect it.
    lookup->addWidget(ui::button(page, "Button7", QStringLiteral("查询")));
    form->addRow(QStringLiteral("会员卡号"), lookup);
    Label14 = new QLabel(QStringLiteral("无"), page);
    Label14->setObjectName(QStringLiteral("Label14"));
    form->addRow(QStringLiteral("客户编号"), Label14);
    ComboBox3 = textCombo(page, "ComboBox3");
    form->addRow(QStringLiteral("客户姓名"), ComboBox3);
    Edit4 = ui::edit(page, "Edit4");
    form->addRow(QStringLiteral("客户单位"), Edit4);
    ComboBox7 = textCombo(page, "ComboBox7");
    form->addRow(QStringLiteral("会员级别"), ComboBox7);
    Edit7 = ui::edit(page, "Edit7");
    // Current points are filled only by setCustomer.
    Edit7->setReadOnly(true);
    form->addRow(QStringLiteral("当前积分"), Edit7);
    Edit9 = ui::edit(page, "Edit9");
    form->addRow(QStringLiteral("电话号码"), Edit9);
    Edt_dz = ui::edit(page, "Edt_dz");
    form->addRow(QStringLiteral("联系地址"), Edt_dz);
    dp1 = members::datePicker(page, "dp1");
    form->addRow(QStringLiteral("兑换日期"), dp1);
    Edit5 = ui::edit(page, "Edit5");
    form->addRow(QStringLiteral("兑换商品"), Edit5);
    Edit1 = ui::edit(page, "Edit1");
    form->addRow(QStringLiteral("等价积分"), Edit1);
    Edit6 = ui::edit(page, "Edit6");
    form->addRow(QStringLiteral("兑换备注"), Edit6);
    auto* row = new QHBoxLayout;
    row->addStretch();
    // &S and &C give the buttons Alt shortcuts.
    auto* ok = ui::button(this, "Button1", QStringLiteral("兑换(&S)"));
    auto* quit = ui::button(this, "Button3", QStringLiteral("退出(&C)"));
    row->addWidget(ok);
    row->addWidget(quit);
    layout->addLayout(row);
    connect(findChild<QPushButton*>(QStringLiteral("Button7")), &QPushButton::clicked, this,
            &TFjifen_duihuan::Button7Click);
    connect(ok, &QPushButton::clicked, this, &TFjifen_duihuan::Button1Click);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
}

void TFjifen_duihuan::showEvent(QShowEvent* event)
{
    // Each show clears every field and resets customerId_ to 0 (no member), so an earlier member
    // never carries into a new exchange.
    for (QLineEdit* e : {Edit3, Edit4, Edt_dz, Edit9, Edit7, Edit1, Edit5, Edit6})
        e->clear();
    ComboBox3->setEditText(QString());
    ComboBox7->setEditText(QString());
    customerId_ = 0;
    Label14->setText(QStringLiteral("无"));
    dp1->setDate(session_.clock().today());
    QDialog::showEvent(event);
}

void TFjifen_duihuan::setCustomer(const members::Customer& c)
{
    // customerId_ is what Button1Click sends; the fields shown are for the operator.
    customerId_ = c.id;
    ComboBox7->setEditText(c.cardType);
    Edit3->setText(c.cardNo);
    ComboBox3->setEditText(c.name);
    Edit4->setText(c.company);
    Edt_dz->setText(c.address);
    Label14->setText(QString::number(c.id));
    Edit9->setText(c.phone);
    Edit7->setText(c.points.toString());
}

void TFjifen_duihuan::Button7Click()
{
    const QString typed = Edit3->text();
    // An empty card number asks for the whole customer list.
    if (typed.isEmpty()) {
        emit customerListRequested(QString());
        return;
    }
    std::vector<members::Customer> found;
    if (!ui::guarded(this, [&] { found = members::cardsContaining(session_.venue(), typed); }))
        return;
    // No match resets the member to none; exactly one fills the form; several warn, then ask for a
    // list filtered by the typed text.
    if (found.empty()) {
        customerId_ = 0;
        Label14->setText(QStringLiteral("无"));
        ui::showMessage(this, q(members::NoMemberFound));
    } else if (found.size() == 1) {
        setCustomer(found.front());
    } else {
        ui::showMessage(this, q(members::TooManyMembers));
        emit customerListRequested(typed);
    }
}

void TFjifen_duihuan::Button1Click()
{
    // The points go through amountOf, which names 等价积分 on bad text; nothing is sent then.
    const auto points = members::amountOf(this, Edit1->text(), QStringLiteral("等价积分"));
    if (!points)
        return;
    // customerId_ is whatever the last lookup left, 0 when none.
    const members::ExchangeRequest r{customerId_, ComboBox3->currentText(), dp1->date(), Edit5->text(), *points,
                                     Edit6->text()};
    ui::guarded(this, [&] {
        const auto done = members::exchangePoints(session_, r);
        if (!done) {
            ui::showMessage(this, done.text());
            return;
        }
        ui::showMessage(this, q(members::ExchangeDone));
        // The dialog closes only after a successful exchange; on failure the entries stay.
        accept();
    });
}

// ---- 积分兑换查询

TFjifen_duihuan_chaxun::TFjifen_duihuan_chaxun(Session& session, QWidget* parent)
    : LogQueryDialog(session, "TFjifen_duihuan_chaxun", QStringLiteral("积分兑换查询"), 760,
                     QStringLiteral("客户姓名"), QStringLiteral("兑换商品"), parent)
{
}

void TFjifen_duihuan_chaxun::showEvent(QShowEvent* event)
{
    // The grid is emptied at each show, so old results are not visible before a new query.
    model_->clear();
    LogQueryDialog::showEvent(event);
}

members::Grid TFjifen_duihuan_chaxun::rows()
{
    members::ExchangeFilter f;
    f.days = days();
    if (CheckBox2->isChecked())
        f.name = ComboBox1->currentText();
    if (CheckBox3->isChecked())
        f.gift = Edit1->text();
    return members::exchangeLog(session_.venue(), f);
}

// ---- 存茶数据修改

TFcuncha_add::TFcuncha_add(Session& session, const members::StoredTea& lot, QWidget* parent)
    : QDialog(parent), session_(session), lot_(lot)
{
    setObjectName(QStringLiteral("TFcuncha_add"));
    setWindowTitle(QStringLiteral("存茶数据修改"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    DBEdit1 = ui::edit(this, "DBEdit1");
    DBEdit1->setReadOnly(true);
    DBEdit2 = ui::edit(this, "DBEdit2");
    DBEdit3 = ui::edit(this, "DBEdit3");
    DBEdit4 = ui::edit(this, "DBEdit4");
    DBEdit5 = ui::edit(this, "DBEdit5");
    form->addRow(QStringLiteral("客户编号"), DBEdit1);
    form->addRow(QStringLiteral("客户姓名"), DBEdit2);
    form->addRow(QStringLiteral("联系电话"), DBEdit3);
    form->addRow(QStringLiteral("存放编号"), DBEdit4);
    form->addRow(QStringLiteral("商品名称"), DBEdit5);
    layout->addLayout(form);
    auto* row = new QHBoxLayout;
    auto* pick = ui::button(this, "Button1", QStringLiteral("选择客户"));
    auto* ok = ui::button(this, "Button2", QStringLiteral("确定"));
    auto* quit = ui::button(this, "Button3", QStringLiteral("退出"));
    // With autoDefault off on all three buttons, Enter in DBEdit5 runs the goods lookup instead of
    // pressing a dialog button.
    ok->setAutoDefault(false);
    pick->setAutoDefault(false);
    quit->setAutoDefault(false);
    row->addWidget(pick);
    row->addStretch();
    row->addWidget(ok);
    row->addWidget(quit);
    layout->addLayout(row);
    // The size is fixed from the layout's hint, taken before the fields are filled.
    setFixedSize(sizeHint());
    // Fields start from the lot given; an empty StoredTea (a new lot) gives empty fields.
    DBEdit1->setText(lot.customerId);
    DBEdit2->setText(lot.customerName);
    DBEdit3->setText(lot.phone);
    DBEdit4->setText(lot.place);
    DBEdit5->setText(lot.goods);
    connect(pick, &QPushButton::clicked, this, &TFcuncha_add::Button1Click);
    connect(ok, &QPushButton::clicked, this, &TFcuncha_add::Button2Click);
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    onEnter(DBEdit5, [this] { DBEdit5Enter(); });
}

// Choosing a customer is left to whoever listens; TFcuncha_guanli forwards the request with this
// editor.
void TFcuncha_add::Button1Click() { emit customerListRequested(); }

void TFcuncha_add::setCustomer(const members::Customer& c)
{
    // Only the id, name and phone change; place and goods keep what was typed.
    DBEdit1->setText(QString::number(c.id));
    DBEdit2->setText(c.name);
    DBEdit3->setText(c.phone);
}

void TFcuncha_add::DBEdit5Enter()
{
    const QString typed = DBEdit5->text().trimmed();
    // Blank text does nothing. No matches leave the text as typed, one match replaces it, and
    // several open the chooser.
    if (typed.isEmpty())
        return;
    QStringList items;
    if (!ui::guarded(this, [&] { items = members::goodsForInitials(session_.venue(), typed); }) || items.isEmpty())
        return;
    if (items.size() == 1) {
        DBEdit5->setText(items.front());
        return;
    }
    // The chooser runs the same goodsForInitials query with the typed text.
    TFshangpin_xuanze chooser(session_, typed, this);
    if (chooser.exec() == QDialog::Accepted && !chooser.chosen().isEmpty())
        DBEdit5->setText(chooser.chosen());
}

void TFcuncha_add::Button2Click()
{
    // Works on a copy of lot_, so fields not on screen, such as the id, carry into the save. lot_
    // changes only after the save succeeds.
    members::StoredTea lot = lot_;
    lot.customerId = DBEdit1->text();
    lot.customerName = DBEdit2->text();
    lot.phone = DBEdit3->text();
    lot.place = DBEdit4->text();
    lot.goods = DBEdit5->text();
    ui::guarded(this, [&] {
        const auto saved = members::saveStoredTea(session_, lot);
        if (!saved) {
            ui::showMessage(this, saved.text());
            return;
        }
        // The saved id is stored, so a new lot gets its key.
        lot.id = saved.value();
        lot_ = lot;
        accept();
    });
}

// ---- 商品选择

TFshangpin_xuanze::TFshangpin_xuanze(Session& session, const QString& search, QWidget* parent)
    : QDialog(parent), model_(new QStandardItemModel(this))
{
    setObjectName(QStringLiteral("TFshangpin_xuanze"));
    setWindowTitle(QStringLiteral("商品选择"));
    auto* layout = new QVBoxLayout(this);
    DBGrid1 = members::readOnlyGrid(this, "DBGrid1", model_);
    layout->addWidget(DBGrid1);
    model_->setHorizontalHeaderLabels({QStringLiteral("项目名称")});
    // The list is filled once, at construction.
    ui::guarded(this, [&] {
        for (const QString& name : members::goodsForInitials(session.venue(), search))
            model_->appendRow(new QStandardItem(name));
    });
    // The first row is preselected, so activating it accepts at once.
    if (model_->rowCount() > 0)
        DBGrid1->selectRow(0);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TFshangpin_xuanze::DBGrid1DblClick);
    // activated also covers keyboard activation, so both routes accept the current row.
    connect(DBGrid1, &QTableView::activated, this, &TFshangpin_xuanze::DBGrid1DblClick);
}

QString TFshangpin_xuanze::chosen() const
{
    const QModelIndex i = DBGrid1->currentIndex();
    // Empty when no row is current; TFcuncha_add then keeps its text.
    return i.isValid() ? model_->item(i.row(), 0)->text() : QString();
}

void TFshangpin_xuanze::DBGrid1DblClick()
{
    if (DBGrid1->currentIndex().isValid())
        accept();
}

// ---- 存茶管理

TFcuncha_guanli::TFcuncha_guanli(Session& session, QWidget* parent)
    : QDialog(parent), session_(session), model_(new QStandardItemModel(this))
{
    setObjectName(QStringLiteral("TFcuncha_guanli"));
    setWindowTitle(QStringLiteral("存茶管理"));
    resize(720, 460);
    auto* layout = new QVBoxLayout(this);
    auto* bar = new QMenuBar(this);
    // Binds each menu action, by object name, to a member slot.
    auto add = [&](const char* name, const QString& text, void (TFcuncha_guanli::*slot)()) {
        QAction* a = bar->addAction(text);
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, slot);
    };
    add("N1", QStringLiteral("新增"), &TFcuncha_guanli::N1Click);
    add("N2", QStringLiteral("删除"), &TFcuncha_guanli::N2Click);
    QAction* quit = bar->addAction(QStringLiteral("退出"));
    quit->setObjectName(QStringLiteral("N3"));
    connect(quit, &QAction::triggered, this, &QDialog::reject);
    layout->setMenuBar(bar);
    auto* group = new QGroupBox(QStringLiteral("操作"), this);
    auto* row = new QHBoxLayout(group);
    CheckBox1 = new QCheckBox(QStringLiteral("客户姓名"), group);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    Edit1 = ui::edit(group, "Edit1");
    auto* find = ui::button(group, "Button1", QStringLiteral("查询"));
    row->addWidget(CheckBox1);
    row->addWidget(Edit1, 1);
    row->addWidget(find);
    layout->addWidget(group);
    DBGrid1 = members::readOnlyGrid(this, "DBGrid1", model_);
    layout->addWidget(DBGrid1, 1);
    connect(find, &QPushButton::clicked, this, &TFcuncha_guanli::Button1Click);
    connect(DBGrid1, &QTableView::doubleClicked, this, &TFcuncha_guanli::DBGrid1DblClick);
}

void TFcuncha_guanli::showEvent(QShowEvent* event)
{
    reload();
    QDialog::showEvent(event);
}

void TFcuncha_guanli::reload()
{
    // The name condition is used only while its box is ticked; otherwise an empty QString is
    // passed.
    const QString name = CheckBox1->isChecked() ? Edit1->text() : QString();
    ui::guarded(this, [&] {
        members::fillModel(model_, members::storedTeaList(session_.venue(), name));
        // Hidden again after each fill, because fillModel clears the model. Column 0 still holds
        // the id that currentId reads.
        DBGrid1->hideColumn(0); // 编号: the row's key, not shown
    });
}

qlonglong TFcuncha_guanli::currentId() const
{
    const QModelIndex i = DBGrid1->currentIndex();
    // Gives 0 when no row is current; callers treat 0 as nothing selected.
    return i.isValid() ? model_->item(i.row(), 0)->text().toLongLong() : 0;
}

int TFcuncha_guanli::rowCount() const { return model_->rowCount(); }

bool TFcuncha_guanli::selectRow(int row)
{
    if (row < 0 || row >= model_->rowCount())
        return false;
    // Column 1 is used because column 0 is hidden.
    DBGrid1->setCurrentIndex(model_->index(row, 1));
    return true;
}

void TFcuncha_guanli::Button1Click() { reload(); }

void TFcuncha_guanli::edit(const members::StoredTea& lot)
{
    TFcuncha_add editor(session_, lot, this);
    // The editor lives on the stack, so the forwarded pointer is valid only while exec runs.
    connect(&editor, &TFcuncha_add::customerListRequested, this, [this, &editor] { emit customerListRequested(&editor); });
    // The list reloads only when the editor was accepted, that is, after a successful save.
    if (editor.exec() == QDialog::Accepted)
        reload();
}

// A default StoredTea opens the editor for a new lot.
void TFcuncha_guanli::N1Click() { edit({}); }

void TFcuncha_guanli::DBGrid1DblClick()
{
    const qlonglong id = currentId();
    if (id == 0)
        return;
    std::optional<members::StoredTea> lot;
    if (!ui::guarded(this, [&] { lot = members::storedTeaById(session_.venue(), id); }))
        return;
    // The lot is gone, so the list is reloaded to drop the stale row.
    if (!lot) {
        ui::showMessage(this, q(members::LotGone));
        reload();
        return;
    }
    edit(*lot);
}

void TFcuncha_guanli::N2Click()
{
    const qlonglong id = currentId();
    // Short-circuits, so nothing is asked when no row is selected.
    if (id == 0 || !ui::confirm(this, QStringLiteral("确实要删除吗？"), true))
        return;
    ui::guarded(this, [&] {
        const auto done = members::deleteStoredTea(session_, id);
        if (!done)
            ui::showMessage(this, done.text());
    });
    // Reloads whether or not the delete succeeded.
    reload();
}

} // namespace fd
