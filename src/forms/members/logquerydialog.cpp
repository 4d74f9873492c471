/*
 * Base dialog for the member log queries. It builds a date range, a combo condition and a text
 * condition above a read-only grid. Subclasses supply the two condition captions, the window size
 * and rows(). Button1Click refills the grid with whatever rows() returns. days() gives the range
 * only while the date box is ticked.
 */
#include "logquerydialog.h"

#include "biz/session.h"
#include "cardforms.h"
#include "forms/common/ui.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace fd {

LogQueryDialog::LogQueryDialog(Session& session, const char* objectName, const QString& title, int width,
                               const QString& secondCaption, const QString& thirdCaption, QWidget* parent)
    : QDialog(parent), session_(session), model_(new QStandardItemModel(this))
{
    ui::belongsTo(this, session);
    setObjectName(QString::fromLatin1(objectName));
    setWindowTitle(title);
    resize(width, 480);
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("查询条件"), this);
    auto* g = new QGridLayout(group);
    CheckBox1 = members::checkBox(group, "CheckBox1", QStringLiteral("日期"));
    DateTimePicker1 = members::datePicker(group, "DateTimePicker1");
    DateTimePicker2 = members::datePicker(group, "DateTimePicker2");
    CheckBox2 = members::checkBox(group, "CheckBox2", secondCaption);
    ComboBox1 = new QComboBox(group);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    CheckBox3 = members::checkBox(group, "CheckBox3", thirdCaption);
    Edit1 = ui::edit(group, "Edit1");
    auto* find = ui::button(group, "Button1", QStringLiteral("查询"));
    g->addWidget(CheckBox1, 0, 0);
    g->addWidget(new QLabel(QStringLiteral("从"), group), 0, 1);
    g->addWidget(DateTimePicker1, 0, 2);
    g->addWidget(new QLabel(QStringLiteral("到"), group), 0, 3);
    g->addWidget(DateTimePicker2, 0, 4);
    g->addWidget(CheckBox2, 1, 0);
    g->addWidget(ComboBox1, 1, 1, 1, 2);
    g->addWidget(CheckBox3, 1, 3);
    g->addWidget(Edit1, 1, 4);
    // The query button spans both condition rows in column 5.
    g->addWidget(find, 0, 5, 2, 1);
    layout->addWidget(group);
    DBGrid1 = members::readOnlyGrid(this, "DBGrid1", model_);
    layout->addWidget(DBGrid1, 1);
    connect(find, &QPushButton::clicked, this, &LogQueryDialog::Button1Click);
}

void LogQueryDialog::showEvent(QShowEvent* event)
{
    // Both dates go back to today at each show, so a date-ticked query run without changes covers
    // today only.
    DateTimePicker1->setDate(session_.clock().today());
    DateTimePicker2->setDate(session_.clock().today());
    QDialog::showEvent(event);
}

std::optional<std::pair<QDate, QDate>> LogQueryDialog::days() const
{
    if (!CheckBox1->isChecked())
        return std::nullopt;
    // The pair is (from, to), exactly as picked.
    return std::pair{DateTimePicker1->date(), DateTimePicker2->date()};
}

void LogQueryDialog::Button1Click()
{
    // rows() runs inside ui::guarded, and the model is refilled with the grid it returns.
    ui::guarded(this, [&] { members::fillModel(model_, rows()); });
}

// Lets callers read how many rows the last query filled.
int LogQueryDialog::rowCount() const { return model_->rowCount(); }

} // namespace fd
