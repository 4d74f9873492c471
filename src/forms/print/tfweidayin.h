#pragma once
// "未打印单据": the kitchen tickets that did not reach their printer, kept on
// this workstation. The cashier prints one again on any printer, saves it as
// PDF, or deletes it.
#include "common/paths.h"

#include <QDialog>

class QComboBox;
class QPushButton;
class QTableWidget;

namespace fd {

class Db;

namespace print {
class Printers;
}

class TFweidayin : public QDialog {
    Q_OBJECT
public:
    // `local` is the workstation's bendi.db; `printers` the service tickets go to.
    // `folder`: the program folder, whose PDF folder a saved ticket is offered in.
    TFweidayin(Db* local, print::Printers* printers, ProgramFolder folder, QWidget* parent = nullptr);

    // The kept tickets' ids, in the order listed.
    QList<qlonglong> listedIds() const;

public slots:
    // Reads the list again (and the installed printers).
    void refresh();
    // The selected ticket again on the printer chosen in ComboBox1.
    void Button1Click();
    // The selected ticket as PDF in `file`.
    void saveAsPdf(const QString& file);
    // Deletes the selected ticket after a confirmation.
    void Button3Click();

private:
    void Button2Click();
    qlonglong selectedId() const;

    Db* local_;
    print::Printers* printers_;
    ProgramFolder folder_;
    QTableWidget* ListView1;
    QComboBox* ComboBox1;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* Button4;
};

} // namespace fd
