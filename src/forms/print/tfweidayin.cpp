/*
 * Shows the tickets that failed to print, read from the local database, in a six-column table
 * whose cells each carry the ticket id under Qt::UserRole. The buttons act on the id of the
 * current row. refresh rebuilds both the printer list and the table, and each action calls it
 * afterwards, so deleted or reprinted tickets update the list. A null database leaves the table
 * empty; the reprint also needs the printer service.
 */
#include "tfweidayin.h"

#include "biz/printing/unprinted.h"
#include "common/paths.h"
#include "forms/common/ui.h"
#include "print/printer.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace fd {

using ui::s;

TFweidayin::TFweidayin(Db* local, print::Printers* printers, ProgramFolder folder, QWidget* parent)
    : QDialog(parent), local_(local), printers_(printers), folder_(std::move(folder))
{
    setObjectName(QStringLiteral("TFweidayin"));
    setWindowTitle(s(printing::UnprintedCaption));
    resize(720, 420);

    ListView1 = new QTableWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setColumnCount(6);
    ListView1->setHorizontalHeaderLabels({s(u"时间"), s(u"餐台"), s(u"类型"), s(u"打印机"), s(u"单据"), s(u"原因")});
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->horizontalHeader()->setStretchLastSection(true);
    ListView1->verticalHeader()->hide();

    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    Button1 = ui::button(this, "Button1", s(u"重新打印"));
    Button2 = ui::button(this, "Button2", s(u"另存为PDF"));
    Button3 = ui::button(this, "Button3", s(u"删除"));
    Button4 = ui::button(this, "Button4", s(u"关闭"));

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(s(u"打印机："), this));
    bar->addWidget(ComboBox1, 1);
    bar->addWidget(Button1);
    bar->addWidget(Button2);
    bar->addWidget(Button3);
    bar->addWidget(Button4);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(ListView1);
    layout->addLayout(bar);

    connect(Button1, &QPushButton::clicked, this, &TFweidayin::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TFweidayin::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &TFweidayin::Button3Click);
    connect(Button4, &QPushButton::clicked, this, &QDialog::reject);
    refresh();
}

void TFweidayin::refresh()
{
    // The chosen printer is remembered before the list is cleared, so the choice survives the
    // rebuild when that name comes back.
    const QString printer = ComboBox1->currentText();
    ComboBox1->clear();
    if (printers_)
        ComboBox1->addItems(print::printerChoices(*printers_));
    auto choose = [&] {
        if (const int i = ComboBox1->findText(printer); i >= 0)
            ComboBox1->setCurrentIndex(i);
    };
    // choose runs twice: here after the installed printers, and again after the ESC/POS names
    // found on tickets are added, so a remembered network printer is found again too.
    choose();

    // The rows are cleared before the null check, so a null local_ leaves an empty table.
    ListView1->setRowCount(0);
    if (!local_)
        return;
    ui::guarded(this, [&] {
        const auto tickets = printing::unprintedTickets(*local_);
        // A network ESC/POS printer is known by the tickets kept for it.
        for (const printing::UnprintedTicket& t : tickets)
            if (print::isEscposName(t.printer) && ComboBox1->findText(t.printer) < 0)
                ComboBox1->addItem(t.printer);
        choose();
        ListView1->setRowCount(int(tickets.size()));
        for (int row = 0; row < int(tickets.size()); ++row) {
            const printing::UnprintedTicket& t = tickets[size_t(row)];
            const QStringList cells{t.at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")), t.tableNo, t.kind,
                                    t.printer, t.jobName, t.reason};
            for (int c = 0; c < cells.size(); ++c) {
                auto* item = new QTableWidgetItem(cells[c]);
                item->setData(Qt::UserRole, t.id);
                ListView1->setItem(row, c, item);
            }
        }
        // The first row is selected, so the buttons have a target right after loading.
        if (!tickets.empty())
            ListView1->selectRow(0);
    });
}

QList<qlonglong> TFweidayin::listedIds() const
{
    QList<qlonglong> out;
    for (int row = 0; row < ListView1->rowCount(); ++row)
        out << ListView1->item(row, 0)->data(Qt::UserRole).toLongLong();
    return out;
}

// Returns 0 when no row is current; each button takes 0 to mean nothing is selected.
qlonglong TFweidayin::selectedId() const
{
    const int row = ListView1->currentRow();
    if (row < 0 || !ListView1->item(row, 0))
        return 0;
    return ListView1->item(row, 0)->data(Qt::UserRole).toLongLong();
}

// Reprints on the printer text currently in ComboBox1. Either the error text or the printing
// message, if it has one, is shown; the list refreshes either way.
void TFweidayin::Button1Click()
{
    const qlonglong id = selectedId();
    if (!id || !local_ || !printers_) {
        ui::showMessage(this, s(u"请选择要打印的单据"));
        return;
    }
    ui::guarded(this, [&] {
        const auto r = printing::reprintUnprinted(*local_, *printers_, id, ComboBox1->currentText());
        if (!r)
            ui::showMessage(this, r.text());
        else if (const QString m = r->printing.message(); !m.isEmpty())
            ui::showMessage(this, m);
    });
    refresh();
}

void TFweidayin::Button2Click()
{
    const qlonglong id = selectedId();
    if (!id || !local_) {
        ui::showMessage(this, s(u"请选择要保存的单据"));
        return;
    }
    QString suggested;
    // The suggested file name comes from scanning the kept tickets for the id. If the ticket is
    // gone, the name stays empty and the dialog opens on the PDF folder itself.
    for (const printing::UnprintedTicket& t : printing::unprintedTickets(*local_))
        if (t.id == id)
            suggested = printing::unprintedPdfName(t);
    const QString file = QFileDialog::getSaveFileName(this, s(u"另存为PDF"), QDir(folder_.pdfFolder()).filePath(suggested),
                                                      s(u"PDF文件 (*.pdf)"));
    // A cancelled dialog returns an empty name, and nothing is saved.
    if (!file.isEmpty())
        saveAsPdf(file);
}

// Reads the selection again itself, so it also works when called as a slot without the file
// dialog. After a successful save the printer service is told about the file when one exists.
void TFweidayin::saveAsPdf(const QString& file)
{
    const qlonglong id = selectedId();
    if (!id || !local_) {
        ui::showMessage(this, s(u"请选择要保存的单据"));
        return;
    }
    ui::guarded(this, [&] {
        const auto r = printing::saveUnprintedAsPdf(*local_, id, file);
        if (!r)
            ui::showMessage(this, r.text());
        else if (printers_)
            printers_->announceSavedPdf(file);
    });
    refresh();
}

void TFweidayin::Button3Click()
{
    const qlonglong id = selectedId();
    if (!id || !local_) {
        ui::showMessage(this, s(u"请选择要删除的单据"));
        return;
    }
    // Deleting cannot be undone, so the cashier confirms first. A false result from
    // deleteUnprinted means the ticket was already gone.
    if (!ui::confirm(this, s(u"确实要删除该单据吗？删除后不能再打印")))
        return;
    ui::guarded(this, [&] {
        if (!printing::deleteUnprinted(*local_, id))
            ui::showMessage(this, s(u"该单据已不存在"));
    });
    refresh();
}

} // namespace fd
