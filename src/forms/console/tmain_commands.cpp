// The console's table commands: open a table, order, check out, the quick
// checkout and table choosers, the note and the state of a table, and the
// kept kitchen tickets; each acts on the table selected on the board.
#include "tmain.h"
#include "biz/console/board.h"
#include "biz/console/tablestate.h"
#include "biz/printing/retry.h"
#include "biz/session.h"
#include "common/dberror.h"
#include "forms/checkout/tfkuaisu_jiezhang.h"
#include "forms/checkout/tjiezhang.h"
#include "forms/common/ui.h"
#include "forms/console/tfgenggai_zhuangtai.h"
#include "forms/dinein/tfkuaisu_xuantai.h"
#include "forms/dinein/tkaidan.h"
#include "forms/dinein/txiaofei.h"
#include "forms/print/tfweidayin.h"

#include <QListWidget>
#include <QPlainTextEdit>

namespace fd {

QListWidgetItem* Tmain::selectedOrSay()
{
    QListWidget* list = currentList();
    QListWidgetItem* item = list ? list->currentItem() : nullptr;
    if (!item || !item->isSelected()) {
        ui::showMessage(this, QStringLiteral("请选择餐台号！！"));
        return nullptr;
    }
    return item;
}

void Tmain::openChosenTable(const QString& tableNo, const QString& mainTag, const QString& state)
{
    if (state == u"空闲")
        openTableWindow(tableNo);
    else if (state == u"占用")
        openOrderingWindow(tableNo, mainTag);
    else if (state == u"停用" || state == u"脏台")
        openStatusWindow(tableNo, state);
}

void Tmain::openCheckoutWindow(const QString& tableNo, const QString& mainTag)
{
    QPointer<Tjiezhang> w = new Tjiezhang(session_, guadanMima_, this);
    w->tableNo = tableNo;
    w->mainTag = mainTag;
    connect(w, &Tjiezhang::currentSlotWanted, this, &Tmain::Button2Click);
    connect(w, &Tjiezhang::postingFailed, this, &Tmain::logError);
    w->setPaymentCaption(QString::fromUtf16(CustomerCaption));
    w->exec();
    delete w; // null when the console went first
}

void Tmain::openTableWindow(const QString& tableNo)
{
    if (!kaidan_)
        return;
    kaidan_->clearLists();
    kaidan_->tableNo = tableNo;
    kaidan_->exec();
}

void Tmain::openOrderingWindow(const QString& tableNo, const QString& mainTag)
{
    if (!xiaofei_)
        return;
    xiaofei_->tableNo = tableNo;
    xiaofei_->mainTag = mainTag;
    xiaofei_->exec();
    // Returns and gifts change the table's lines and total without a refresh of
    // their own: the board and the selected table's details show them now.
    shuaxinmain();
}

void Tmain::openStatusWindow(const QString& tableNo, const QString& state)
{
    if (!genggaiZhuangtai_)
        return;
    genggaiZhuangtai_->setTable(tableNo, state);
    genggaiZhuangtai_->exec();
}

void Tmain::N8Click()
{
    const auto picked = pickStored();
    if (!picked)
        return;
    const QString stored = picked->stored ? picked->stored->state : QString();
    if (stored != u"空闲" && stored != u"预定") {
        ui::showMessage(this, QStringLiteral("该餐台目前状态为：") + picked->shown + QStringLiteral("，无法开餐台"));
        return;
    }
    openTableWindow(picked->tableNo);
}

void Tmain::N11Click()
{
    const auto picked = pickStored();
    if (!picked)
        return;
    if (!picked->stored || picked->stored->state != u"占用") {
        ui::showMessage(this, QStringLiteral("该餐台目前状态为：") + picked->shown + QStringLiteral("，无法增加消费"));
        return;
    }
    openOrderingWindow(picked->tableNo, picked->stored->mainTag);
}

void Tmain::ToolButton4Click()
{
    if (kuaisuXuantai_)
        kuaisuXuantai_->exec();
}

void Tmain::ToolButton9Click()
{
    emit quickCheckoutRequested(false);
}

void Tmain::openQuickCheckout(bool modal)
{
    if (!kuaisuJiezhang_)
        return;
    // The table picked on the board is the one to settle.
    QListWidget* list = currentList();
    QListWidgetItem* item = list ? list->currentItem() : nullptr;
    kuaisuJiezhang_->setBoardTable(item && item->isSelected() ? item->data(TableNoRole).toString() : QString());
    if (modal) {
        kuaisuJiezhang_->exec();
    } else if (kuaisuJiezhang_->isVisible()) {
        kuaisuJiezhang_->reload();
        kuaisuJiezhang_->raise();
        kuaisuJiezhang_->activateWindow();
    } else {
        kuaisuJiezhang_->show();
    }
}

void Tmain::N10Click()
{
    QListWidget* list = currentList();
    QListWidgetItem* item = list ? list->currentItem() : nullptr;
    const bool selected = item && item->isSelected();
    const QString tableNo = selected ? item->data(TableNoRole).toString() : QString();
    const QString shown = selected ? item->data(StateRole).toString() : QString();
    if (checkoutFromBoard(this, session_, tableNo, shown, reservationView(), [this] { shuaxinmain(); }))
        openCheckoutWindow(tableNo);
}

void Tmain::Button8Click()
{
    // The board's selection decides, with its stored state: the panel's labels
    // may be older than the table.
    QListWidgetItem* item = selectedOrSay();
    if (!item)
        return;
    const QString tableNo = item->data(TableNoRole).toString();
    const QString note = Memo1->toPlainText();
    try {
        const auto t = board::readTable(session_.venue(), tableNo);
        if (!t) {
            ui::showMessage(this, QStringLiteral("请选择餐台号！！"));
            return;
        }
        if (t->state != u"占用") {
            ui::showMessage(this, QStringLiteral("该餐台目前状态为：") + t->state + QStringLiteral("，无法修改备注"));
            return;
        }
        const QString mainTag = t->mainTag.isEmpty() ? tableNo : t->mainTag;
        if (board::updateNote(session_, mainTag, note))
            ui::showMessage(this, QStringLiteral("手牌：") + mainTag + QStringLiteral("备注修改完毕"));
    } catch (const DbError& e) {
        boardError(e);
    }
}

void Tmain::N29Click()
{
    QListWidgetItem* item = selectedOrSay();
    if (!item)
        return;
    const QString tableNo = item->data(TableNoRole).toString();
    const QString shown = item->data(StateRole).toString();
    QString stored;
    try {
        const auto t = board::readTable(session_.venue(), tableNo);
        stored = t ? t->state : QString();
    } catch (const DbError& e) {
        boardError(e);
        return;
    }
    // The stored state decides: the reservation view shows an occupied table free.
    if (stored == u"占用" || shown == u"占用") {
        ui::showMessage(this, QStringLiteral("该餐台目前状态为：占用，无法更改其状态"));
        return;
    }
    openStatusWindow(tableNo, shown);
}

void Tmain::N65Click()
{
    if (!session_.connected()) {
        ui::showError(this, QStringLiteral("数据库没有连接"));
        return;
    }
    TFweidayin window(&session_.local(), &session_.printers(), session_.folder, this);
    // Tickets the automatic retry printed leave the list while it is open.
    if (printing::KeptTicketRetry* retry = session_.printing.retry)
        connect(retry, &printing::KeptTicketRetry::printed, &window, &TFweidayin::refresh);
    window.exec();
}

} // namespace fd
