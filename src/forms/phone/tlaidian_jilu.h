#pragma once
// The call log "历史来电记录": lists, deletes and plays back calls.
#include "biz/phone/calllog.h"

#include <QDialog>
#include <vector>

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QStandardItemModel;
class QTableView;

namespace fd {

class Player;
class Session;

// Controls (objectName): Edit1 the number, CheckBox1 "来电日期" with
// DateTimePicker1/DateTimePicker2, Button1 查询, Button2 逐个删除, Button3 全部清空,
// Button4 播放录音, Button5 停止播放, DBGrid1 the calls.
class Tlaidian_jilu : public QDialog {
    Q_OBJECT
public:
    Tlaidian_jilu(Session& session, Player& player, QString programFolder, QWidget* parent = nullptr);

    QLineEdit* Edit1;
    QCheckBox* CheckBox1;
    QDateEdit* DateTimePicker1;
    QDateEdit* DateTimePicker2;
    QTableView* DBGrid1;

    void Button1Click(); // 查询
    void Button2Click(); // 逐个删除
    void Button3Click(); // 全部清空
    void Button4Click(); // 播放录音
    void Button5Click(); // 停止播放
    const std::vector<phone::CallRow>& calls() const { return calls_; }

signals:
    void callsChanged();

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool list(const Result<std::vector<phone::CallRow>>& r);
    const phone::CallRow* current() const;
    Session& session_;
    Player& player_;
    QString programFolder_;
    QStandardItemModel* model_;
    std::vector<phone::CallRow> calls_;
};

} // namespace fd
