#pragma once
// What the query windows built around one result grid share.
#include "forms/common/widgetsfwd.h"

#include <QDialog>
#include <QString>
#include <initializer_list>

class QDate;
class QHBoxLayout;

namespace fd {

class Session;

// A query window of the session: Button1 查询 runs the query into DBGrid1,
// Button2 is 导出到EXCEL of DBGrid1 unless the window gives it another job, and
// the 退出 button closes it. Each time it opens its period goes back to the
// session's today.
class ReportDialog : public QDialog {
    Q_OBJECT
public slots:
    virtual void Button1Click() = 0;
    virtual void Button2Click();

protected:
    // name is the window's objectName; exportTitle names the sheet DBGrid1 goes to.
    ReportDialog(Session& session, const char* name, const QString& title, const QString& exportTitle,
                 QWidget* parent);

    // DBGrid1 as shown to a sheet named by the export title.
    void exportResult();

    // Button1 "查询", wired to Button1Click.
    QPushButton* findButton();
    // Button2 "导出到EXCEL", wired to Button2Click.
    QPushButton* exportButton();
    // The buttons, then 退出 (objectName quitName) that closes the window, on the right.
    QHBoxLayout* closingRow(std::initializer_list<QPushButton*> buttons, const char* quitName);

    // The period on today as the window shows; some windows query at once.
    virtual void openOn(const QDate& today) = 0;
    void showEvent(QShowEvent* event) override;

    Session& session_;
    QTableWidget* DBGrid1 = nullptr;

private:
    QString exportTitle_;
};

} // namespace fd
