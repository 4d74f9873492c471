#include "tshoupai_add.h"
#include "biz/basedata/places.h"
#include "biz/session.h"
#include "forms/common/ui.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

namespace fd {

namespace bd = basedata;

namespace {
QString s(const char16_t* t) { return QString::fromUtf16(t); }

QComboBox* areaChoice(Session& session, QWidget* parent)
{
    auto* c = new QComboBox(parent);
    c->setObjectName(QStringLiteral("ComboBox1"));
    c->addItems(bd::areaNames(session));
    return c;
}

QHBoxLayout* okCancel(QDialog* d, QPushButton*& ok, QPushButton*& cancel)
{
    ok = ui::button(d, "Button1", s(u"确定"));
    cancel = ui::button(d, "Button2", s(u"取消"));
    auto* row = new QHBoxLayout;
    row->addWidget(ok);
    row->addWidget(cancel);
    QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
    return row;
}
} // namespace

Tshoupai_add::Tshoupai_add(Session& session, qlonglong id, QWidget* parent)
    : QDialog(parent), session_(session), id_(id)
{
    setObjectName(QStringLiteral("Tshoupai_add"));
    setWindowTitle(s(u"餐台设置"));
    Edit1 = ui::edit(this, "Edit1");
    ComboBox1 = areaChoice(session_, this);
    Edit2 = ui::edit(this, "Edit2");
    auto* form = new QFormLayout(this);
    form->addRow(s(u"手牌号"), Edit1);
    form->addRow(s(u"包房区域"), ComboBox1);
    form->addRow(s(u"名称"), Edit2);
    form->addRow(okCancel(this, Button1, Button2));
    for (const auto& t : bd::tables(session_))
        if (t.id == id_) {
            Edit1->setText(t.no);
            ComboBox1->setCurrentText(t.area);
            Edit2->setText(t.name);
        }
    connect(Edit1, &QLineEdit::returnPressed, ComboBox1, qOverload<>(&QWidget::setFocus));
    connect(Button1, &QPushButton::clicked, this, &Tshoupai_add::Button1Click);
}

void Tshoupai_add::Button1Click()
{
    ui::guarded(this, [&] {
        const bd::Table t{id_, Edit1->text(), ComboBox1->currentText(), Edit2->text(), {}};
        const Result<void> done = id_ == 0 ? bd::addTable(session_, t) : bd::updateTable(session_, id_, t);
        if (!done) {
            ui::showMessage(this, done.text());
            return;
        }
        accept();
    });
}

Tshoupai_piliang::Tshoupai_piliang(Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    setObjectName(QStringLiteral("Tshoupai_piliang"));
    setWindowTitle(s(u"批量增加"));
    Edit1 = ui::edit(this, "Edit1");
    Edit2 = ui::edit(this, "Edit2");
    Edit3 = ui::edit(this, "Edit3");
    ComboBox1 = areaChoice(session_, this);
    auto* form = new QFormLayout(this);
    form->addRow(s(u"前缀"), Edit1);
    form->addRow(s(u"起始号"), Edit2);
    form->addRow(s(u"结束号"), Edit3);
    form->addRow(s(u"包房区域"), ComboBox1);
    form->addRow(okCancel(this, Button1, Button2));
    connect(Button1, &QPushButton::clicked, this, &Tshoupai_piliang::Button1Click);
}

void Tshoupai_piliang::Button1Click()
{
    ui::guarded(this, [&] {
        const auto out = bd::addTables(session_, {Edit1->text(), Edit2->text(), Edit3->text(), ComboBox1->currentText()});
        if (!out) {
            ui::showMessage(this, out.text());
            return;
        }
        ui::showMessage(this, s(u"添加成功！！"));
        accept();
    });
}

} // namespace fd
