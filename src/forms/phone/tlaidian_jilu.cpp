/*
 * Lists call records from the session. list() is the one path that fills both calls_ and model_,
 * in the same order, so a row in the grid and the same index in calls_ describe one call. Each
 * show resets both date pickers to today and lists every call. 查询 filters by number, and by the
 * date range only while CheckBox1 is ticked. Deleting one call or clearing all of them lists every
 * call again and emits callsChanged. Playback resolves the row's recording name against the
 * program folder and passes it to the injected Player.
 */
#include "tlaidian_jilu.h"

#include "biz/phone/recordings.h"
#include "biz/session.h"
#include "forms/common/grid.h"
#include "forms/common/ui.h"
#include "player.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace fd {

Tlaidian_jilu::Tlaidian_jilu(Session& session, Player& player, QString programFolder, QWidget* parent)
    : QDialog(parent), session_(session), player_(player), programFolder_(std::move(programFolder))
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("Tlaidian_jilu"));
    setWindowTitle(QStringLiteral("历史来电记录"));
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("电话号码"), this));
    Edit1 = ui::edit(this, "Edit1");
    top->addWidget(Edit1);
    CheckBox1 = new QCheckBox(QStringLiteral("来电日期"), this);
    CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
    top->addWidget(CheckBox1);
    // The loop creates both pickers through pointers to the member pointers, then each is named
    // below.
    for (QDateEdit** picker : {&DateTimePicker1, &DateTimePicker2}) {
        *picker = new QDateEdit(this);
        (*picker)->setCalendarPopup(true);
        top->addWidget(*picker);
    }
    DateTimePicker1->setObjectName(QStringLiteral("DateTimePicker1"));
    DateTimePicker2->setObjectName(QStringLiteral("DateTimePicker2"));
    auto* find = ui::button(this, "Button1", QStringLiteral("查询"));
    top->addWidget(find);
    top->addStretch(1);
    layout->addLayout(top);

    // Ten columns, in the same order as the ten items list() appends to each row.
    model_ = new QStandardItemModel(0, 10, this);
    model_->setHorizontalHeaderLabels({QStringLiteral("编号"), QStringLiteral("电话号码"), QStringLiteral("来电日期"),
                                       QStringLiteral("来电时间"), QStringLiteral("客户编号"), QStringLiteral("客户名称"),
                                       QStringLiteral("联系地址"), QStringLiteral("处理结果"), QStringLiteral("备注"),
                                       QStringLiteral("录音文件")});
    DBGrid1 = ui::gridutil::makeView(this, "DBGrid1", model_);
    layout->addWidget(DBGrid1, 1);

    auto* buttons = new QHBoxLayout;
    // Each entry binds an object name, a caption and a handler; the loop below creates, connects
    // and places the buttons.
    const struct {
        const char* name;
        const char16_t* text;
        void (Tlaidian_jilu::*handler)();
    } actions[] = {{"Button2", u"逐个删除", &Tlaidian_jilu::Button2Click},
                   {"Button3", u"全部清空", &Tlaidian_jilu::Button3Click},
                   {"Button4", u"播放录音", &Tlaidian_jilu::Button4Click},
                   {"Button5", u"停止播放", &Tlaidian_jilu::Button5Click}};
    for (const auto& a : actions) {
        auto* b = ui::button(this, a.name, QString::fromUtf16(a.text));
        connect(b, &QPushButton::clicked, this, a.handler);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    layout->addLayout(buttons);
    connect(find, &QPushButton::clicked, this, &Tlaidian_jilu::Button1Click);
    connect(Edit1, &QLineEdit::returnPressed, this, &Tlaidian_jilu::Button1Click);
    resize(900, 520);
}

void Tlaidian_jilu::showEvent(QShowEvent* event)
{
    // Today comes from the session clock, and it replaces any range picked on an earlier show.
    const QDate today = session_.now().date();
    DateTimePicker1->setDate(today);
    DateTimePicker2->setDate(today);
    ui::guarded(this, [&] { list(phone::allCalls(session_)); });
    QDialog::showEvent(event);
}

bool Tlaidian_jilu::list(const Result<std::vector<phone::CallRow>>& r)
{
    if (!r) {
        ui::showMessage(this, r.text());
        return false;
    }
    // calls_ is kept because current() reads the selected call from it by row index.
    calls_ = r.value();
    const QString day = session_.dateFormat();
    // Old rows are dropped before the new ones are appended.
    model_->setRowCount(0);
    for (const phone::CallRow& c : calls_)
        model_->appendRow({new QStandardItem(QString::number(c.id)), new QStandardItem(c.number),
                           new QStandardItem(c.date.toString(day)),
                           new QStandardItem(c.time.toString(day + QStringLiteral(" HH:mm:ss"))),
                           new QStandardItem(c.customerId), new QStandardItem(c.customerName),
                           new QStandardItem(c.address), new QStandardItem(c.result), new QStandardItem(c.remark),
                           new QStandardItem(c.recording)});
    if (!calls_.empty())
        DBGrid1->selectRow(0);
    return true;
}

const phone::CallRow* Tlaidian_jilu::current() const
{
    const int row = DBGrid1->currentIndex().row();
    // With no current index the row is -1, so nullptr is returned.
    return row >= 0 && row < int(calls_.size()) ? &calls_[size_t(row)] : nullptr;
}

void Tlaidian_jilu::Button1Click()
{
    // from and to stay empty unless CheckBox1 is ticked.
    phone::CallQuery query{Edit1->text(), {}, {}};
    if (CheckBox1->isChecked()) {
        query.from = DateTimePicker1->date();
        query.to = DateTimePicker2->date();
    }
    ui::guarded(this, [&] { list(phone::findCalls(session_, query)); });
}

void Tlaidian_jilu::Button2Click()
{
    const phone::CallRow* c = current();
    // With no current row, the method returns without asking.
    if (!c || !ui::confirm(this, QStringLiteral("确实要删除此来电记录吗？"), true))
        return;
    // The id is copied first, because list() replaces calls_ and c would then point into the old
    // vector.
    const qlonglong id = c->id;
    ui::guarded(this, [&] {
        const Result<void> r = phone::deleteCall(session_, id);
        if (!r)
            ui::showMessage(this, r.text());
        // This runs after a failed delete too. It lists every call, so a query shown before is no
        // longer applied.
        list(phone::allCalls(session_));
        emit callsChanged();
    });
}

void Tlaidian_jilu::Button3Click()
{
    if (!ui::confirm(this, QStringLiteral("确实要清空所有来电记录吗？"), true))
        return;
    ui::guarded(this, [&] {
        const Result<int> r = phone::clearCalls(session_);
        // A failed clear returns before listing again, so neither callsChanged nor the done
        // message appears.
        if (!r) {
            ui::showMessage(this, r.text());
            return;
        }
        list(phone::allCalls(session_));
        emit callsChanged();
        ui::showMessage(this, QStringLiteral("所有来电数据清除完毕！！"));
    });
}

void Tlaidian_jilu::Button4Click()
{
    const phone::CallRow* c = current();
    if (!c)
        return;
    // The recording name comes from the current call's row.
    const Result<QString> file = phone::playableRecording(programFolder_, c->recording);
    if (!file) {
        ui::showMessage(this, file.text());
        return;
    }
    player_.play(file.value());
}

void Tlaidian_jilu::Button5Click() { player_.stop(); }

} // namespace fd
