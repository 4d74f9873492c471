#pragma once
// "开单": opening a table, alone or with further tables under it as main table.
#include <QDateTime>
#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTableWidget;
class QWidget;

namespace fd {

class Session;

class Db;

class Tkaidan : public QDialog {
    Q_OBJECT
public:
    explicit Tkaidan(Session& session, QWidget* parent = nullptr);

    QString tableNo;
    void clearLists();
    void FormShow();

signals:
    // A table now shows `state` (each table opened).
    void tableChanged(const QString& tableNo, const QString& state);
    // The board showed something stale: refresh all of it.
    void boardChanged();
    // "开单后立刻添加开单项目": after the window closed, on to ordering for the opened table.
    void orderingWanted(const QString& tableNo, const QString& mainTag);

public slots:
    void Button1Click();
    void CheckBox1Click();
    void moveToGroup();
    void moveFromGroup();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    Session& session_;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    QLineEdit* Edit1;
    QLineEdit* Edit7;
    QLabel* depositLabel_;
    QLineEdit* Edit2;
    QCheckBox* CheckBox1;
    QCheckBox* cb1;
    QWidget* groupPage_;
    QListWidget* ListBox1;
    QListWidget* ListBox2;
};

} // namespace fd
