/*
 * The login dialog picks an operator and password and chooses caller-ID or USB recorder hardware.
 * On success it loads the operator's rights and the venue data and hands over to the main window.
 * FormShow runs on every show, rereads the presets and settings, and starts the first-run dialog
 * when the venue has no operator. A successful login hides the dialog rather than closing it, so
 * nextShift can show it again, while any close emits exitRequested.
 */
#include "tlogin.h"
#include "biz/session.h"
#include "biz/login/login.h"
#include "biz/basedata/switches.h"
#include "forms/common/ui.h"
#include "forms/console/tmain.h"
#include "forms/login/tfshouci_denglu.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace fd {

namespace {

// Builds a named combo box with fixed items; editable lets the user type a value that is not in
// the list.
QComboBox* combo(QWidget* parent, const char* name, const QStringList& items, bool editable = false)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QString::fromLatin1(name));
    c->addItems(items);
    c->setEditable(editable);
    return c;
}

QLabel* label(QWidget* parent, const QString& text)
{
    return new QLabel(text, parent);
}

// Returns the first non-letter of the system's short date format, e.g. "/" for "yyyy/M/d" and "."
// for "dd.MM.yy", or "-" when the format has none.
QString workstationDateSeparator()
{
    const QString format = QLocale::system().dateFormat(QLocale::ShortFormat);
    for (QChar c : format)
        if (!c.isLetter())
            return QString(c);
    return QStringLiteral("-");
}

} // namespace

Tlogin::Tlogin(Session& session, Tmain* mainWindow, QWidget* parent)
    : QDialog(parent), session_(session), main_(mainWindow)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("Tlogin"));
    setWindowTitle(QStringLiteral("登陆"));

    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    // Editable, so a name that is not in the list can still be typed.
    ComboBox1 = combo(this, "ComboBox1", {}, true);
    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setEchoMode(QLineEdit::Password);
    form->addRow(QStringLiteral("用户名："), ComboBox1);
    form->addRow(QStringLiteral("密  码："), Edit2);
    layout->addLayout(form);
    Label2 = new QLabel(QStringLiteral("新操作员的初始密码请向管理员索取"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    layout->addWidget(Label2);

    auto* grid = new QGridLayout;
    cb1 = new QCheckBox(QStringLiteral("来电显示"), this);
    cb1->setObjectName(QStringLiteral("cb1"));
    QStringList ports;
    // Serial ports 1 to 20 are offered as plain numbers.
    for (int i = 1; i <= 20; ++i)
        ports << QString::number(i);
    ComboBox2 = combo(this, "ComboBox2", ports);
    ComboBox3 = combo(this, "ComboBox3", {QStringLiteral("一路"), QStringLiteral("二路"), QStringLiteral("四路")});
    portLabel_ = label(this, QStringLiteral("串口"));
    linesLabel_ = label(this, QStringLiteral("类型"));
    grid->addWidget(cb1, 0, 0);
    grid->addWidget(portLabel_, 0, 1);
    grid->addWidget(ComboBox2, 0, 2);
    grid->addWidget(linesLabel_, 0, 3);
    grid->addWidget(ComboBox3, 0, 4);
    cb2 = new QCheckBox(QStringLiteral("USB来电录音"), this);
    cb2->setObjectName(QStringLiteral("cb2"));
    ComboBox4 = combo(this, "ComboBox4", {QStringLiteral("H型"), QStringLiteral("Q型"), QStringLiteral("H型无录音")});
    ComboBox5 = combo(this, "ComboBox5", {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4"),
                                          QStringLiteral("8"), QStringLiteral("16")});
    modelLabel_ = label(this, QStringLiteral("型号"));
    channelsLabel_ = label(this, QStringLiteral("路数"));
    grid->addWidget(cb2, 1, 0);
    grid->addWidget(modelLabel_, 1, 1);
    grid->addWidget(ComboBox4, 1, 2);
    grid->addWidget(channelsLabel_, 1, 3);
    grid->addWidget(ComboBox5, 1, 4);
    layout->addLayout(grid);

    auto* buttons = new QHBoxLayout;
    BitBtn1 = new QPushButton(QStringLiteral("登陆"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn2 = new QPushButton(QStringLiteral("退出"), this);
    BitBtn2->setObjectName(QStringLiteral("BitBtn2"));
    // Neither button takes Enter by default; Enter in the password field clicks BitBtn1 through
    // the connection below.
    BitBtn1->setAutoDefault(false);
    BitBtn2->setAutoDefault(false);
    buttons->addStretch(1);
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    layout->addLayout(buttons);

    connect(BitBtn1, &QPushButton::clicked, this, &Tlogin::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &Tlogin::BitBtn2Click);
    connect(Edit2, &QLineEdit::returnPressed, BitBtn1, &QPushButton::click);
    // clicked fires only on user action and not on setChecked, so the two handlers can set each
    // other's box without looping.
    connect(cb1, &QCheckBox::clicked, this, &Tlogin::cb1Click);
    connect(cb2, &QCheckBox::clicked, this, &Tlogin::cb2Click);

    // Without a connection the name list stays empty; a read failure is shown and the dialog is
    // still built.
    if (Db* db = session_.connected() ? &session_.venue() : nullptr) {
        try {
            ComboBox1->addItems(login::operatorNames(*db));
        } catch (const DbError& e) {
            ui::showDbError(this, e);
        }
    }
    // The operator who last logged in on this workstation, while he still is one.
    const QString last = session_.sz.lastLogin;
    // findText returns -1 for a name that is no longer in the list, which leaves the box blank.
    ComboBox1->setCurrentText(ComboBox1->findText(last) >= 0 ? last : QString());
}

void Tlogin::cb1Click()
{
    // The two devices exclude each other: checking caller ID clears the recorder.
    if (cb1->isChecked())
        cb2->setChecked(false);
    // The port and line choices show only with caller ID, and the model and channels only with the
    // recorder.
    for (QWidget* w : {static_cast<QWidget*>(ComboBox2), static_cast<QWidget*>(ComboBox3),
                       static_cast<QWidget*>(portLabel_), static_cast<QWidget*>(linesLabel_)})
        w->setVisible(cb1->isChecked());
    for (QWidget* w : {static_cast<QWidget*>(ComboBox4), static_cast<QWidget*>(ComboBox5),
                       static_cast<QWidget*>(modelLabel_), static_cast<QWidget*>(channelsLabel_)})
        w->setVisible(cb2->isChecked());
}

void Tlogin::cb2Click()
{
    if (cb2->isChecked())
        cb1->setChecked(false);
    // cb1 is now unchecked, so cb1Click only refreshes visibility and leaves cb2 alone.
    cb1Click();
}

void Tlogin::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs after the base show on every showing, including the one from nextShift.
    FormShow();
}

void Tlogin::FormShow()
{
    Session& state = session_;
    // Taken from the workstation's locale each time, so a changed system format is picked up at
    // the next show.
    state.dateSeparator = workstationDateSeparator();
    if (Db* local = state.connected() ? &state.local() : nullptr) {
        try {
            const login::CallerIdChoice c = login::readCallerIdPresets(*local);
            cb1->setChecked(c.callerId);
            if (c.callerId) {
                ComboBox2->setCurrentText(c.port);
                ComboBox3->setCurrentText(c.lines);
            }
            // The recorder is ticked only when caller ID is off, keeping the two exclusive even if
            // both were stored.
            cb2->setChecked(c.recorder && !c.callerId);
            if (c.recorder) {
                ComboBox4->setCurrentText(c.model);
                ComboBox5->setCurrentText(c.channels);
            }
        } catch (const DbError& e) {
            ui::showDbError(this, e);
        }
    }
    // Syncs the visibility of the hardware rows with the boxes just set, since setChecked fires no
    // clicked.
    cb1Click();

    try {
        basedata::reloadSettings(state);
    } catch (const SettingsError& e) {
        // The file was changed since the start: the settings read then stay.
        ui::showError(this, e.text);
    }
    if (main_) {
        main_->applyIconSet(state.sz.boardIconSet);
        main_->applyVenue(state.sz.venueType);
    }
    session_.notices->caption = state.systemTitle();
    ComboBox1->setFocus();

    // The first-run dialog opens only for a connected venue that has no operator at all.
    if (Db* db = session_.connected() ? &session_.venue() : nullptr) {
        try {
            if (!login::hasOperators(*db))
                firstRun();
        } catch (const DbError& e) {
            ui::showDbError(this, e);
        }
    }
}

bool Tlogin::firstRun()
{
    TFshouci_denglu dialog(session_, this);
    // When cancelled, the list stays as it was and false is returned.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    try {
        ComboBox1->clear();
        ComboBox1->addItems(login::operatorNames(session_.venue()));
    } catch (const DbError& e) {
        ui::showDbError(this, e);
        return false;
    }
    // Preselects the new operator and puts the cursor in the password field.
    ComboBox1->setCurrentText(dialog.userName());
    Edit2->setFocus();
    return true;
}

void Tlogin::BitBtn1Click()
{
    // Disabled while the login runs; each early return before the data updates turns it back on.
    BitBtn1->setEnabled(false);
    Db* db = session_.connected() ? &session_.venue() : nullptr;
    Db* local = session_.connected() ? &session_.local() : nullptr;
    if (!db || !local) {
        ui::showError(this, QStringLiteral("数据库没有连接"));
        BitBtn1->setEnabled(true);
        return;
    }
    Session& state = session_;
    std::optional<login::OperatorRow> op;
    try {
        // An empty optional means the name and password were not accepted.
        op = login::authenticate(session_, ComboBox1->currentText(), Edit2->text());
    } catch (const DbError& e) {
        ui::showDbError(this, e);
        BitBtn1->setEnabled(true);
        return;
    }
    if (!op) {
        ui::showMessage(this, QStringLiteral("您无权登陆本系统！！"));
        BitBtn1->setEnabled(true);
        return;
    }
    // From here a failing statement stops the login where it is, as the data
    // layer's error box says; only closing the window remains.
    try {
        // The session keeps the name exactly as entered in the box.
        state.op.name = ComboBox1->currentText();
        state.op.rights = login::sessionRights(*db, *op);
        // The rights reach the main window before it creates its secondary windows.
        if (main_)
            main_->applyRights(state.op);
        if (main_)
            main_->ensureSecondaryWindows();

        login::CallerIdChoice c;
        c.callerId = cb1->isChecked();
        c.port = ComboBox2->currentText();
        c.lines = ComboBox3->currentText();
        c.recorder = cb2->isChecked();
        c.model = ComboBox4->currentText();
        c.channels = ComboBox5->currentText();
        // Both choices are stored whichever box is ticked, including the values of combos that are
        // hidden, together with the session's caller-ID state.
        login::storeCallerIdChoice(*local, c, state.callerId);

        login::completeLastHandover(*db, ComboBox1->currentText());
        login::loadVenueSettings(*db, state.venueInfo);
        login::runFixups(*db, state.kf.initialAdminPassword);
    } catch (const DbError& e) {
        ui::showDbError(this, e);
        return;
    }
    // A file that cannot be written only loses the hint.
    static_cast<void>(basedata::storeLastLogin(state, state.op.name));
    loggedIn_ = true;
    emit loggedIn();
    if (main_) {
        main_->setOperator(state.op.name);
        main_->showMaximized();
    }
    // Hidden rather than closed, because closeEvent would emit exitRequested.
    hide();
    BitBtn1->setEnabled(true);
}

void Tlogin::nextShift()
{
    // Clears the last operator's name and password before the next operator logs in; show then
    // triggers FormShow again.
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setEditText(QString());
    Edit2->clear();
    show();
}

void Tlogin::BitBtn2Click() { close(); }

void Tlogin::reject()
{
    // Escape closes the window like the close box: the program ends.
    close();
}

void Tlogin::closeEvent(QCloseEvent* event)
{
    // The close is always allowed, and the receiver of exitRequested decides what follows.
    event->accept();
    emit exitRequested();
}

} // namespace fd
