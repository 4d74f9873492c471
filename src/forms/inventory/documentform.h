#pragma once
// What the purchase, return and loss windows share: the entry tab (lines,
// amounts, operator, date, note, "保存") and the query tab (headers or lines
// of a period, printing the chosen document). Each window adds its item picker.
#include "biz/inventory/documents.h"
#include "forms/common/widgetsfwd.h"

#include <QDialog>

namespace fd {

class LinesGrid;
class Session;

class DocumentForm : public QDialog {
    Q_OBJECT
public:
    // The window's captions and messages.
    struct Texts {
        const char16_t* caption;
        const char16_t* entryTab;
        const char16_t* queryTab;
        const char16_t* totalLabel;
        const char16_t* settledLabel; // null: no such amount (loss)
        const char16_t* done;
        const char16_t* failed;
    };

    // Starts a new document: a new number, the editing table emptied, amounts
    // reset, the dates at today.
    void startDocument();

public slots:
    void Button1Click(); // 保存
    void Button2Click(); // 删除产品
    void Button3Click(); // 查询
    void Button4Click(); // 打印单据

signals:
    void documentSaved(const QString& number);

protected:
    DocumentForm(Session& session, inventory::DocKind kind, const Texts& texts, QWidget* parent);
    void showEvent(QShowEvent* event) override;
    // Where a window puts its item picker, above the lines.
    QVBoxLayout* pickerArea() const { return pickerArea_; }
    virtual void resetPicker() {}

    Session& session_;
    inventory::DocKind kind_;
    Texts texts_;

public:
    QTabWidget* PageControl1;
    LinesGrid* DBGridEh1;     // 已选商品
    QLineEdit* Edit2;         // 应付货款 / 应收帐款 / 报损金额
    QLineEdit* Edit3;         // 实付货款 / 实收帐款
    QComboBox* ComboBox1;     // 供货商
    QComboBox* ComboBox2;     // 经手员工
    QDateEdit* DateTimePicker1;
    QPlainTextEdit* Memo1;    // 备注
    QLabel* Label1;           // the document number
    QPushButton* Button1;
    QPushButton* Button2;
    QDateEdit* DateTimePicker2;
    QDateEdit* DateTimePicker3;
    QRadioButton* RadioButton1; // 单据表
    QRadioButton* RadioButton2; // 明细表
    QComboBox* ComboBox3;       // item filter of the line query (purchase)
    QPushButton* Button3;
    QPushButton* Button4;
    QTableWidget* DBGridEh3;    // headers
    QTableWidget* DBGridEh4;    // lines

private:
    QVBoxLayout* pickerArea_;
};

} // namespace fd
