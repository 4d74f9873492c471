#pragma once
// "采购进货": purchase entry with the item search, and purchase queries.
#include "documentform.h"

namespace fd {

class TFcaigou_jinhuo : public DocumentForm {
    Q_OBJECT
public:
    explicit TFcaigou_jinhuo(Session& session, QWidget* parent = nullptr);

public slots:
    void Edit1Change();           // 商品编码及拼音
    void DBGridEh2DblClick();     // a candidate chosen

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resetPicker() override;

public:
    QLineEdit* Edit1;
    QTableWidget* DBGridEh2; // 代选商品
};

} // namespace fd
