#pragma once
// "修改数量": the new quantity of a line of a bill being corrected.
#include "common/money.h"

#include <QDialog>
#include <optional>

class QLineEdit;

namespace fd {

class TFxiugai_shuliang : public QDialog {
    Q_OBJECT
public:
    explicit TFxiugai_shuliang(QWidget* parent = nullptr);
    // Shows `current` and waits; the quantity typed when 确定 accepted it.
    std::optional<Money> ask(Money current);

public slots:
    void Button1Click(); // 确定

private:
    QLineEdit* Edit1;
    Money quantity_;
};

} // namespace fd
