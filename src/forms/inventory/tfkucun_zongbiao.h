#pragma once
// "库存总表": the stock list, by all, category or item, exportable to a spreadsheet.
#include "biz/inventory/queries.h"
#include "forms/common/widgetsfwd.h"

#include <QDialog>

namespace fd {

class Session;

class TFkucun_zongbiao : public QDialog {
    Q_OBJECT
public:
    explicit TFkucun_zongbiao(Session& session, QWidget* parent = nullptr);

    // Writes the list shown to a spreadsheet, with its closing message.
    void exportTo(const QString& path);

public slots:
    void Button1Click(); // 查询
    void Button2Click(); // 导出到EXCEL
    void Edit1Change();  // 拼音

protected:
    void showEvent(QShowEvent* event) override;

public:
    QRadioButton* RadioButton1; // 全   部
    QRadioButton* RadioButton2; // 商品类别
    QRadioButton* RadioButton3; // 具体商品
    QComboBox* ComboBox1;       // category
    QLineEdit* Edit1;           // 拼音
    QLineEdit* Edit2;           // 名称
    QCheckBox* CheckBox1;       // 只显示参与库存计算的商品
    QPushButton* Button1;
    QPushButton* Button2;
    QTableWidget* DBGridEh1;

private:
    void showStock(const inventory::StockQuery& query);

    Session& session_;
    std::vector<inventory::Item> shown_;
};

} // namespace fd
