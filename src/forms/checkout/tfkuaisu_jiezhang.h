#pragma once
// "快速结账": the occupied tables; the chosen one goes to its checkout after the
// chooser has closed.
#include <QDialog>

class QLineEdit;
class QTableWidget;

namespace fd {

class Session;

class TFkuaisu_jiezhang : public QDialog {
    Q_OBJECT
public:
    explicit TFkuaisu_jiezhang(Session& session, QWidget* parent = nullptr);

    // The table the cashier picked on the board: its row is the current one when
    // the list is shown. Without one (or when it is not occupied) no row is, so
    // Enter never settles a table nobody chose.
    void setBoardTable(const QString& tableNo) { boardTable_ = tableNo; }
    // Lists the occupied tables again (done at every show).
    void reload();

public slots:
    void Button1Click(); // 确定 (or Enter in 选台)
    void gridChosen();   // Enter or a double click in the list

signals:
    void checkoutChosen(const QString& tableNo, const QString& mainTag);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void choose(const QString& tableNo);
    Session& session_;
    QString boardTable_;
    QLineEdit* Edit1;
    QTableWidget* DBGrid1;
};

} // namespace fd
