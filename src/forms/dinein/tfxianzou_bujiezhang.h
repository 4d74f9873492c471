#pragma once
// "先走不结帐": the guests of a table leave; a partner table of the same bill
// takes their consumption and settles later.
#include <QDialog>

class QComboBox;
class QLabel;

namespace fd {

class Session;

class TFxianzou_bujiezhang : public QDialog {
    Q_OBJECT
public:
    explicit TFxianzou_bujiezhang(Session& session, QWidget* parent = nullptr);
    // The leaving table, its bill's main table and the partners to choose from.
    void prepare(const QString& tableNo);

public slots:
    void Button1Click(); // 确定

signals:
    void tableLeft();

private:
    Session& session_;
    QLabel* Label2;
    QLabel* Label4;
    QComboBox* ComboBox1;
};

} // namespace fd
