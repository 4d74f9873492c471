/*
 * Base behaviour of the single-grid query windows. It builds the common buttons and wires them to
 * virtual slots, exports DBGrid1, and on every show asks the subclass to reset itself to the
 * session's today through openOn. Subclasses must set DBGrid1 before the export button is used.
 */
#include "reportdialog.h"

#include "biz/session.h"
#include "forms/common/ui.h"
#include "forms/reports/gridexport.h"
#include "forms/reports/queryparts.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTableWidget>

namespace fd {

ReportDialog::ReportDialog(Session& session, const char* name, const QString& title, const QString& exportTitle,
                           QWidget* parent)
    : QDialog(parent), session_(session), exportTitle_(exportTitle)
{
    ui::belongsTo(this, session);
    setObjectName(QString::fromLatin1(name));
    setWindowTitle(title);
}

void ReportDialog::Button2Click()
{
    exportResult();
}

void ReportDialog::exportResult()
{
    // DBGrid1 is read at click time, so a subclass may assign it in its own constructor, after
    // this base constructor has run.
    reportsui::exportGrid(this, DBGrid1, exportTitle_);
}

QPushButton* ReportDialog::findButton()
{
    auto* find = ui::button(this, "Button1", QStringLiteral("查询"));
    connect(find, &QPushButton::clicked, this, &ReportDialog::Button1Click);
    return find;
}

QPushButton* ReportDialog::exportButton()
{
    auto* exportButton = ui::button(this, "Button2", QStringLiteral("导出到EXCEL"));
    connect(exportButton, &QPushButton::clicked, this, &ReportDialog::Button2Click);
    return exportButton;
}

QHBoxLayout* ReportDialog::closingRow(std::initializer_list<QPushButton*> buttons, const char* quitName)
{
    QHBoxLayout* row = reportsui::buttonRow(buttons);
    auto* quit = ui::button(this, quitName, QStringLiteral("退出"));
    // 退出 rejects the dialog; it does not accept it.
    connect(quit, &QPushButton::clicked, this, &QDialog::reject);
    row->addWidget(quit);
    return row;
}

void ReportDialog::showEvent(QShowEvent* event)
{
    // openOn runs before the base showEvent, so the reset period is already in place as the window
    // appears; it runs on every show, not only the first.
    openOn(session_.now().date());
    QDialog::showEvent(event);
}

} // namespace fd
