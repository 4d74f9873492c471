// The main window's purchasing commands: documents, stock list, suppliers and
// supplier accounts.
#include "controller.h"
#include "forms/console/tmain.h"
#include "forms/inventory/tfbaoshun.h"
#include "forms/inventory/tfcaigou_jinhuo.h"
#include "forms/inventory/tfcaigou_tuihuo.h"
#include "forms/inventory/tfgonghuoshang_xinxi.h"
#include "forms/inventory/tfkucun_zongbiao.h"
#include "forms/inventory/tfwanglai_zhangwu.h"

#include <QAction>
#include <QToolButton>

namespace fd {

// Purchasing is reached both from menu N36 and from ToolButton6. The other purchasing commands
// have menu entries only.
void Controller::wireInventory()
{
    connect(main_->takeCommand(QStringLiteral("N36")), &QAction::triggered, this, &Controller::openPurchase);
    connect(main_->takeToolButton(QStringLiteral("ToolButton6")), &QToolButton::clicked, this,
            &Controller::openPurchase);
    connect(main_->takeCommand(QStringLiteral("N41")), &QAction::triggered, this, &Controller::openPurchaseReturn);
    connect(main_->takeCommand(QStringLiteral("N37")), &QAction::triggered, this, &Controller::openStockList);
    connect(main_->takeCommand(QStringLiteral("N40")), &QAction::triggered, this, &Controller::openLoss);
    connect(main_->takeCommand(QStringLiteral("N42")), &QAction::triggered, this, &Controller::openSupplierAccounts);
    connect(main_->takeCommand(QStringLiteral("N21")), &QAction::triggered, this, &Controller::openSuppliers);
}

void Controller::openPurchase()
{
    // The purchase, return, loss, stock and account windows are made once and reused, so what they
    // hold stays between openings.
    if (!purchase_)
        purchase_ = new TFcaigou_jinhuo(session_, main_);
    purchase_->exec();
}

void Controller::openPurchaseReturn()
{
    if (!purchaseReturn_)
        purchaseReturn_ = new TFcaigou_tuihuo(session_, main_);
    purchaseReturn_->exec();
}

void Controller::openLoss()
{
    if (!loss_)
        loss_ = new TFbaoshun(session_, main_);
    loss_->exec();
}

void Controller::openStockList()
{
    if (!stockList_)
        stockList_ = new TFkucun_zongbiao(session_, main_);
    stockList_->exec();
}

void Controller::openSuppliers()
{
    // The supplier window alone is built for each command and destroyed when it closes.
    TFgonghuoshang_xinxi w(session_, main_);
    w.exec();
}

void Controller::openSupplierAccounts()
{
    if (!accounts_)
        accounts_ = new TFwanglai_zhangwu(session_, main_);
    accounts_->exec();
}

} // namespace fd
