#pragma once
// "菜品编辑": one menu item, with the recipe of a dish on its second tab.

#include "forms/common/widgetsfwd.h"

#include <QDialog>

namespace fd {

class Session;

class TFshangpin_add : public QDialog {
    Q_OBJECT
public:
    // `id` 0: a new item in `category`.
    TFshangpin_add(Session& session, qlonglong id, const QString& category = {}, QWidget* parent = nullptr);

    // The item last saved (0 when none was).
    qlonglong savedId() const { return savedId_; }

public slots:
    void Button1Click(); // 保存并关闭
    void Button2Click(); // 保存并新建
    void CheckBox1Click();
    void DBGrid1DblClick(); // an ingredient into the recipe
    void DBGrid2DblClick(); // a recipe line out

private:
    void load();
    void showFlag(const QString& stored, bool hasStock);
    bool save(bool refuseRoomCharge);
    void loadRecipe();
    void nameChanged();

    Session& session_;
    qlonglong id_;
    qlonglong savedId_ = 0;
    QString storedFlag_;
    bool hasStock_ = false;
    QString recipeDish_;

    QTabWidget* PageControl1;
    QComboBox* ComboBox1; // 菜品分类
    QLineEdit* Edit1;     // 菜品名称
    QLineEdit* Edit2;     // 销售价格
    QLineEdit* Edit3;     // 成本
    QLineEdit* Edit4;     // 拼音简写
    QLineEdit* Edit5;     // 菜品描述
    QLineEdit* Edit6;     // 菜品编号
    QComboBox* ComboBox2; // 计量单位
    QCheckBox* CheckBox1; // 参与库存计算
    QLabel* Label9;       // the stored flag
    QLabel* Label10;      // why the cost cannot change
    QLabel* costLabel_;
    QLabel* categoryLabel_;
    QLabel* nameLabel_;
    QLabel* descriptionLabel_;
    QTableWidget* DBGrid1; // ingredients
    QTableWidget* DBGrid2; // recipe
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
};

} // namespace fd
