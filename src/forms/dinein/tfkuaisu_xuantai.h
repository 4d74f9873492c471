#pragma once
// "快速查看其他房间": pick a free or occupied table by number.
#include <QDialog>

class QLineEdit;
class QTableWidget;

namespace fd {

class Session;

class TFkuaisu_xuantai : public QDialog {
    Q_OBJECT
public:
    explicit TFkuaisu_xuantai(Session& session, QWidget* parent = nullptr);

public slots:
    void Button1Click();
    void gridChosen();

signals:
    // A table chosen, with its stored state (after the chooser closed); the
    // console sends it on by that state.
    void tableChosen(const QString& tableNo, const QString& mainTag, const QString& state);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    Session& session_;
    QLineEdit* Edit1;
    QTableWidget* DBGrid1;
};

} // namespace fd
