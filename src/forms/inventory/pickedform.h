#pragma once
// The return and loss windows: products picked by category ("选择产品分类",
// "选择产品") and added at their unit cost.
#include "documentform.h"

namespace fd {

class PickedForm : public DocumentForm {
    Q_OBJECT
public slots:
    void ComboBox4Change(); // 选择产品分类
    void Button5Click();    // 添加产品

protected:
    PickedForm(Session& session, inventory::DocKind kind, const Texts& texts, QWidget* parent);
    void resetPicker() override;

public:
    QComboBox* ComboBox4;
    QComboBox* ComboBox5;
    QPushButton* Button5;
};

} // namespace fd
