#pragma once
// "更换餐台": the guests of an occupied table move to a free one.
#include <QDialog>

class QComboBox;
class QLabel;

namespace fd {

class Session;

class TFgenghuan_cantai : public QDialog {
    Q_OBJECT
public:
    explicit TFgenghuan_cantai(Session& session, QWidget* parent = nullptr);
    // The table to move (shown in Label2) and the free tables it may move to.
    void prepare(const QString& tableNo);

public slots:
    void Button1Click(); // 确定

signals:
    // The move was committed: the board shows the current slot again.
    void tableChanged();

private:
    Session& session_;
    QLabel* Label2;
    QComboBox* ComboBox1;
};

} // namespace fd
