/*
 * A dialog that lists every table with its QR-code state, shows the selected table's ordering URL
 * and code, and renews one code or all of them. It also paints the codes as a cut sheet of A4
 * labels, either into a PDF or on a printer. load rebuilds the table from the business layer and
 * keeps each table's URL in the item data of its first column. The panel, labels() and the
 * single-table renew all read that data, so the table is reloaded after every renewal.
 * paintTableCodeSheet works on any paged device and is shared by export and print.
 */
#include "tzhuotai_erweima.h"

#include "biz/guest/tablecodes.h"
#include "biz/kitchen/access.h"
#include "biz/session.h"
#include "forms/common/qrpanel.h"
#include "forms/common/ui.h"
#include "qrcode.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfWriter>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace fd {

namespace {
// Role of the table-number item that holds the ordering URL; the role is unset when the table has
// no code.
constexpr int UrlRole = Qt::UserRole + 1;
// Labels per page are Columns × Rows = 12.
constexpr int Columns = 3;
constexpr int Rows = 4;
} // namespace

int paintTableCodeSheet(QPagedPaintDevice& device, const std::vector<TableCodeLabel>& labels)
{
    // An empty list paints nothing and counts 0 pages.
    if (labels.empty())
        return 0;
    device.setPageSize(QPageSize(QPageSize::A4));
    device.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
    QPainter p(&device);
    // The printable area inside the margins, in device pixels, is split into three columns and
    // four rows.
    const QRectF page = QRectF(0, 0, device.width(), device.height());
    const double cellW = page.width() / Columns;
    const double cellH = page.height() / Rows;
    QFont nameFont(QStringLiteral("WenQuanYi Zen Hei"));
    // The name text is 9% of a cell's height and the note 5%, so the text keeps its proportions at
    // any device resolution.
    nameFont.setPixelSize(int(cellH * 0.09));
    QFont noteFont = nameFont;
    noteFont.setPixelSize(int(cellH * 0.05));
    int pages = 1;
    for (size_t i = 0; i < labels.size(); ++i) {
        // Label i goes to slot i mod 12: label 13 has slot 1, so column 1 and row 0, on a new
        // second page, and 13 labels return 2 pages.
        const int onPage = int(i % (Columns * Rows));
        if (i > 0 && onPage == 0) {
            device.newPage();
            ++pages;
        }
        const QRectF cell(page.left() + (onPage % Columns) * cellW, page.top() + (onPage / Columns) * cellH, cellW, cellH);
        p.setPen(QPen(Qt::lightGray, 0, Qt::DashLine));
        p.drawRect(cell); // where to cut
        // The code takes 68% of the cell's shorter side, centred across and placed 6% of the cell
        // height below the top; the name band of 14% and the note band of 8% follow under it.
        const double side = std::min(cellW, cellH) * 0.68;
        const QRectF code(cell.center().x() - side / 2, cell.top() + cellH * 0.06, side, side);
        // Rendered at 8 pixels a module, then stretched into the code rectangle by drawImage.
        const QImage image = ui::qrImage(labels[i].url, 8);
        p.drawImage(code, image);
        p.setPen(Qt::black);
        p.setFont(nameFont);
        p.drawText(QRectF(cell.left(), code.bottom(), cellW, cellH * 0.14), Qt::AlignCenter, labels[i].name);
        p.setFont(noteFont);
        p.drawText(QRectF(cell.left(), code.bottom() + cellH * 0.14, cellW, cellH * 0.08), Qt::AlignCenter,
                   QStringLiteral("微信或浏览器扫码点餐"));
    }
    return pages;
}

Tzhuotai_erweima::Tzhuotai_erweima(Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("zhuotai_erweima"));
    setWindowTitle(QStringLiteral("桌台二维码"));
    auto* top = new QHBoxLayout(this);
    auto* left = new QVBoxLayout;
    // Three columns hold the table number, the name, and whether a code exists; rows are selected
    // whole, one at a time, and cannot be edited.
    ListView1 = new QTableWidget(0, 3, this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setHorizontalHeaderLabels({QStringLiteral("餐台号"), QStringLiteral("名称"), QStringLiteral("二维码")});
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->horizontalHeader()->setStretchLastSection(true);
    left->addWidget(ListView1, 1);
    auto* buttons = new QHBoxLayout;
    auto* renew = ui::button(this, "Button1", QStringLiteral("重新生成"));
    auto* renewAll = ui::button(this, "Button2", QStringLiteral("全部重新生成"));
    auto* pdf = ui::button(this, "Button3", QStringLiteral("导出PDF"));
    auto* print = ui::button(this, "Button4", QStringLiteral("打印"));
    auto* close = ui::button(this, "Button5", QStringLiteral("关闭"));
    for (QPushButton* b : {renew, renewAll, pdf, print, close})
        buttons->addWidget(b);
    left->addLayout(buttons);
    top->addLayout(left, 1);
    auto* right = new QVBoxLayout;
    const ui::QrPanel code = ui::qrPanel(this, right, "Image1", "Edit1", 300);
    Image1 = code.image;
    Edit1 = code.address;
    right->addWidget(new QLabel(QStringLiteral("客人扫描桌上的二维码即可点餐；重新生成后旧二维码立即失效。"), this));
    top->addLayout(right, 1);
    connect(renew, &QPushButton::clicked, this, &Tzhuotai_erweima::Button1Click);
    connect(renewAll, &QPushButton::clicked, this, &Tzhuotai_erweima::Button2Click);
    connect(pdf, &QPushButton::clicked, this, &Tzhuotai_erweima::Button3Click);
    connect(print, &QPushButton::clicked, this, &Tzhuotai_erweima::Button4Click);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Any selection change redraws the right-hand panel.
    connect(ListView1, &QTableWidget::itemSelectionChanged, this, &Tzhuotai_erweima::ListView1Click);
    load();
}

void Tzhuotai_erweima::load()
{
    // The row selected before the rebuild, or 0 when there was none, is selected again, limited to
    // the last row.
    const int row = std::max(0, ListView1->currentRow());
    ListView1->setRowCount(0);
    const kitchen::DisplaySettings settings = kitchen::displaySettings(session_.folder);
    const QString host = kitchen::pageHost(settings.address);
    ui::guarded(this, [&] {
        // If tableCodes fails, the table stays empty from the reset above and the panel shows its
        // no-table text.
        const std::vector<guest::TableCode> codes = guest::tableCodes(session_.venue());
        ListView1->setRowCount(int(codes.size()));
        for (int i = 0; i < int(codes.size()); ++i) {
            const guest::TableCode& c = codes[size_t(i)];
            auto* no = new QTableWidgetItem(c.tableNo);
            // Only tables with a code get a URL, and whether it is there is what the panel,
            // labels() and Button1Click test.
            if (!c.code.isEmpty())
                no->setData(UrlRole, guest::tablePageUrl(host, settings.port, c.tableNo, c.code));
            ListView1->setItem(i, 0, no);
            ListView1->setItem(i, 1, new QTableWidgetItem(c.name));
            ListView1->setItem(i, 2, new QTableWidgetItem(c.code.isEmpty() ? QStringLiteral("未生成") : QStringLiteral("已生成")));
        }
    });
    if (ListView1->rowCount() > 0)
        ListView1->selectRow(std::min(row, ListView1->rowCount() - 1));
    // Called directly so the panel is redrawn when the reselected row equals the old one and no
    // selection signal follows.
    ListView1Click();
}

void Tzhuotai_erweima::ListView1Click()
{
    Image1->setPixmap({});
    Edit1->clear();
    const int row = ListView1->currentRow();
    // Covers both no selection and a row whose items are not set yet.
    if (row < 0 || !ListView1->item(row, 0)) {
        Image1->setText(QStringLiteral("没有餐台：请先在基础资料中设置餐台"));
        return;
    }
    const QString url = ListView1->item(row, 0)->data(UrlRole).toString();
    if (url.isEmpty()) {
        Image1->setText(QStringLiteral("该餐台尚未生成二维码，请点“重新生成”"));
        return;
    }
    Edit1->setText(url);
    Image1->setPixmap(QPixmap::fromImage(ui::qrImage(url, 6)));
}

std::vector<TableCodeLabel> Tzhuotai_erweima::labels() const
{
    std::vector<TableCodeLabel> out;
    for (int i = 0; i < ListView1->rowCount(); ++i) {
        const QString url = ListView1->item(i, 0)->data(UrlRole).toString();
        if (url.isEmpty())
            continue;
        const QString name = ListView1->item(i, 1)->text();
        // A label carries the table's name, or its number when the name is empty.
        out.push_back({name.isEmpty() ? ListView1->item(i, 0)->text() : name, url});
    }
    return out;
}

void Tzhuotai_erweima::Button1Click()
{
    const int row = ListView1->currentRow();
    if (row < 0) {
        ui::showMessage(this, QStringLiteral("请先选择餐台"));
        return;
    }
    // Read before the reload, which rebuilds every item.
    const QString tableNo = ListView1->item(row, 0)->text();
    // Only replacing an existing code asks first; a table without a code gets its first one at
    // once.
    if (!ListView1->item(row, 0)->data(UrlRole).toString().isEmpty()
        && !ui::confirm(this, QStringLiteral("重新生成后，桌上的旧二维码将不能再点餐，需要换上新打印的二维码，确定吗？")))
        return;
    ui::guarded(this, [&] {
        if (const auto r = guest::renewTableCode(session_, tableNo); !r)
            ui::showMessage(this, r.text());
    });
    load();
}

void Tzhuotai_erweima::Button2Click()
{
    // Always asks, since every code already standing on a table stops working.
    if (!ui::confirm(this, QStringLiteral("重新生成后，所有桌上的旧二维码都将不能再点餐，需要全部换上新打印的二维码，确定吗？")))
        return;
    ui::guarded(this, [&] {
        if (const auto r = guest::renewAllTableCodes(session_); !r)
            ui::showMessage(this, r.text());
    });
    load();
}

bool Tzhuotai_erweima::exportPdf(const QString& path)
{
    const std::vector<TableCodeLabel> list = labels();
    if (list.empty()) {
        ui::showMessage(this, QStringLiteral("还没有生成二维码的餐台，请先点“全部重新生成”"));
        return false;
    }
    QPdfWriter pdf(path);
    // At 300 dots per inch, the cell and font sizes come out in 300-dpi pixels.
    pdf.setResolution(300);
    pdf.setTitle(QStringLiteral("桌台二维码"));
    paintTableCodeSheet(pdf, list);
    return true;
}

void Tzhuotai_erweima::Button3Click()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("导出PDF"), QStringLiteral("桌台二维码.pdf"),
                                                      QStringLiteral("PDF (*.pdf)"));
    // An empty path means the save dialog was cancelled; exportPdf shows its own message when
    // there is nothing to export.
    if (!path.isEmpty() && exportPdf(path))
        ui::showMessage(this, QStringLiteral("已导出：") + path);
}

void Tzhuotai_erweima::Button4Click()
{
    const std::vector<TableCodeLabel> list = labels();
    if (list.empty()) {
        ui::showMessage(this, QStringLiteral("还没有生成二维码的餐台，请先点“全部重新生成”"));
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    // Nothing is printed when the print dialog is cancelled.
    if (dialog.exec() == QDialog::Accepted)
        paintTableCodeSheet(printer, list);
}

} // namespace fd
