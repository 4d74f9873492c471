#pragma once
// "增加账单": items added to the working copy of a bill being corrected.
#include <QDialog>

class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace fd {

class Session;
class Txuanze_jishi;

class TFzengjia_zhangdan : public QDialog {
    Q_OBJECT
public:
    explicit TFzengjia_zhangdan(Session& session, QWidget* parent = nullptr);
    // The bill's table and number; the item list and the working copy shown.
    void prepare(const QString& tableNo, const QString& billNo);

public slots:
    void Button1Click(); // 添加>>
    void Button2Click(); // 删菜
    void Button3Click(); // 赠菜 / 不赠

private:
    void loadGrid();
    void followLine();
    qlonglong currentLine() const;

    Session& session_;
    Txuanze_jishi* jishi_;
    QString tableNo_;
    QString billNo_;
    QListWidget* ListView1;
    QLineEdit* Edit1;
    QTableWidget* DBGrid1;
    QPushButton* Button3;
};

} // namespace fd
