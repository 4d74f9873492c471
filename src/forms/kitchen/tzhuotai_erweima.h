#pragma once
// "桌台二维码": each table's QR code, which guests scan to order from their
// phones, printed as a sheet (several to an A4 page, each with the table's
// name) on a printer or into a PDF; a table's code, or every code, renewed.
#include <QDialog>
#include <QString>
#include <vector>

class QLabel;
class QLineEdit;
class QPagedPaintDevice;
class QPushButton;
class QTableWidget;

namespace fd {

class Session;

// One label of the sheet.
struct TableCodeLabel {
    QString name; // as the table is called in the room
    QString url;  // what the QR code holds
};

// Paints the labels onto A4 pages, three across and four down; returns the pages.
int paintTableCodeSheet(QPagedPaintDevice& device, const std::vector<TableCodeLabel>& labels);

class Tzhuotai_erweima : public QDialog {
    Q_OBJECT
public:
    explicit Tzhuotai_erweima(Session& session, QWidget* parent = nullptr);

    // The sheet of every table with a code into a PDF; false (and a message) when there is none.
    bool exportPdf(const QString& path);
    std::vector<TableCodeLabel> labels() const;

public slots:
    void Button1Click(); // 重新生成
    void Button2Click(); // 全部重新生成
    void Button3Click(); // 导出PDF
    void Button4Click(); // 打印
    void ListView1Click();

private:
    void load();

    Session& session_;
    QTableWidget* ListView1;
    QLabel* Image1;
    QLineEdit* Edit1; // the address of the selected table
};

} // namespace fd
