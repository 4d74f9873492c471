/*
 * A dialog whose grid is reloaded on each showing and written back through its add, save and
 * delete slots.
 */
#pragma once
// "退菜原因编辑": the list of return reasons.
#include <QDialog>

class QTableWidget;

namespace fd {

class Session;

class TFtuicai_yuanyin_add : public QDialog {
    Q_OBJECT
public:
    explicit TFtuicai_yuanyin_add(Session& session, QWidget* parent = nullptr);

public slots:
    void addClick();
    void saveClick();
    void deleteClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void load();
    Session& session_;
    QTableWidget* DBGrid1;
};

} // namespace fd
