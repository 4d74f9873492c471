/*
 * A dialog that edits the kitchen display server's address, port and amber and red minutes, and
 * lists the kitchen stations with their keys. It shows the QR code and address of the selected
 * station's page, and the logged-in operator's owner-page code. Every address is built from the
 * settings stored in the session's folder, so the codes follow saved values, not unsaved edits.
 * Renewing a key goes through the business layer and then reloads the list or the owner panel,
 * which rebuild their picture from scratch.
 */
#include "tchuxian_shezhi.h"

#include "biz/guest/owner.h"
#include "biz/kitchen/access.h"
#include "biz/session.h"
#include "forms/common/qrpanel.h"
#include "forms/common/ui.h"
#include "qrcode.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace fd {

namespace {
// Item data role under which each station row keeps its key; an empty value means the station has
// no key yet.
constexpr int KeyRole = Qt::UserRole + 1;
}

Tchuxian_shezhi::Tchuxian_shezhi(Session& session, QWidget* parent) : QDialog(parent), session_(session)
{
    ui::belongsTo(this, session);
    setObjectName(QStringLiteral("chuxian_shezhi"));
    setWindowTitle(QStringLiteral("厨房显示设置"));
    auto* top = new QHBoxLayout(this);

    auto* left = new QVBoxLayout;
    auto* form = new QFormLayout;
    Edit1 = ui::edit(this, "Edit1");
    Edit2 = ui::edit(this, "Edit2");
    Edit3 = ui::edit(this, "Edit3");
    Edit4 = ui::edit(this, "Edit4");
    // The edits start from the stored settings, and their texts go back unparsed to
    // saveDisplaySettings.
    const kitchen::DisplaySettings settings = kitchen::displaySettings(session_.folder);
    Edit1->setText(settings.address);
    Edit2->setText(QString::number(settings.port));
    Edit3->setText(QString::number(settings.amber));
    Edit4->setText(QString::number(settings.red));
    form->addRow(QStringLiteral("监听地址："), Edit1);
    form->addRow(QStringLiteral("端口："), Edit2);
    form->addRow(QStringLiteral("黄色提醒（分钟）："), Edit3);
    form->addRow(QStringLiteral("红色提醒（分钟）："), Edit4);
    left->addLayout(form);
    Button1 = ui::button(this, "Button1", QStringLiteral("保存"));
    left->addWidget(Button1);
    left->addWidget(new QLabel(QStringLiteral("站点（后厨打印机）："), this));
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    left->addWidget(ListBox1, 1);
    Button2 = ui::button(this, "Button2", QStringLiteral("生成新密钥"));
    left->addWidget(Button2);
    top->addLayout(left);

    auto* right = new QVBoxLayout;
    const ui::QrPanel station = ui::qrPanel(this, right, "Image1", "Edit5", 300);
    Image1 = station.image;
    Edit5 = station.address;
    right->addWidget(new QLabel(QStringLiteral("用平板电脑扫描二维码，即可打开该站点的厨房显示页面。"), this));
    auto* close = ui::button(this, "Button3", QStringLiteral("关闭"));
    right->addWidget(close);
    top->addLayout(right, 1);

    auto* owner = new QVBoxLayout;
    owner->addWidget(new QLabel(QStringLiteral("老板手机查看今日营业（本操作员）："), this));
    const ui::QrPanel ownerPage = ui::qrPanel(this, owner, "Image2", "Edit6", 240);
    Image2 = ownerPage.image;
    Edit6 = ownerPage.address;
    auto* renewOwner = ui::button(this, "Button4", QStringLiteral("生成老板页面密钥"));
    owner->addWidget(renewOwner);
    top->addLayout(owner, 1);
    connect(renewOwner, &QPushButton::clicked, this, &Tchuxian_shezhi::Button4Click);

    connect(Button1, &QPushButton::clicked, this, &Tchuxian_shezhi::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tchuxian_shezhi::Button2Click);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // Selecting a row redraws the station panel; the same slot is also called directly after a
    // reload or a save.
    connect(ListBox1, &QListWidget::currentRowChanged, this, &Tchuxian_shezhi::ListBox1Click);
    loadStations();
    showOwnerPage();
}

void Tchuxian_shezhi::showOwnerPage()
{
    // Cleared first, so that a missing key or a failed read leaves the message rather than an old
    // code.
    Image2->setPixmap({});
    Edit6->clear();
    QString key;
    // If the call fails inside guarded, key is never assigned and stays empty, so the placeholder
    // text is shown.
    ui::guarded(this, [&] { key = guest::ownerKey(session_.venue(), session_.op.name); });
    if (key.isEmpty()) {
        Image2->setText(QStringLiteral("尚未生成老板页面密钥"));
        return;
    }
    const kitchen::DisplaySettings settings = kitchen::displaySettings(session_.folder);
    const QString url = guest::ownerPageUrl(kitchen::pageHost(settings.address), settings.port, key);
    Edit6->setText(url);
    Image2->setPixmap(QPixmap::fromImage(ui::qrImage(url, 5)));
}

void Tchuxian_shezhi::Button4Click()
{
    // An address is shown only when a key exists, so confirmation is asked only when renewing
    // would break an owner page that is already open.
    if (!Edit6->text().isEmpty()
        && !ui::confirm(this, QStringLiteral("生成新密钥后，已打开的老板页面需要重新扫码，确定吗？")))
        return;
    ui::guarded(this, [&] {
        if (const auto r = guest::renewOwnerKey(session_); !r)
            ui::showMessage(this, r.text());
    });
    // Redrawn whatever the outcome, so the panel shows the key that is now stored.
    showOwnerPage();
}

void Tchuxian_shezhi::loadStations()
{
    // The selected row survives the reload by being clamped to the new list: row 3 of a
    // two-station list becomes row 1, and no selection (-1) becomes row 0.
    const int row = ListBox1->currentRow();
    ListBox1->clear();
    ui::guarded(this, [&] {
        for (const kitchen::StationKey& k : kitchen::stationKeys(session_.venue())) {
            auto* item = new QListWidgetItem(k.station, ListBox1);
            item->setData(KeyRole, k.key);
        }
    });
    if (ListBox1->count() > 0)
        ListBox1->setCurrentRow(std::clamp(row, 0, ListBox1->count() - 1));
    // Called directly so the panel is redrawn even when the reloaded list keeps the same current
    // row and no change signal follows.
    ListBox1Click();
}

void Tchuxian_shezhi::ListBox1Click()
{
    Image1->setPixmap({});
    Edit5->clear();
    const QListWidgetItem* item = ListBox1->currentItem();
    if (!item) {
        Image1->setText(QStringLiteral("没有站点：请先在基础资料中为菜品类别设置后厨打印机"));
        return;
    }
    const QString key = item->data(KeyRole).toString();
    if (key.isEmpty()) {
        Image1->setText(QStringLiteral("该站点尚未设置密钥，请点“生成新密钥”"));
        return;
    }
    const kitchen::DisplaySettings settings = kitchen::displaySettings(session_.folder);
    // The host comes from the listening address through pageHost, and the station's name goes into
    // the URL together with its key.
    const QString url = kitchen::pageUrl(kitchen::pageHost(settings.address), settings.port, item->text(), key);
    Edit5->setText(url);
    Image1->setPixmap(QPixmap::fromImage(ui::qrImage(url, 6)));
}

void Tchuxian_shezhi::Button1Click()
{
    const auto r = kitchen::saveDisplaySettings(
        session_, {Edit1->text(), Edit2->text(), Edit3->text(), Edit4->text()});
    if (!r) {
        ui::showMessage(this, r.text());
        return;
    }
    // A new address or port changes the station URL, so the shown code is rebuilt before the
    // notice.
    ListBox1Click();
    ui::showMessage(this, QStringLiteral("保存成功，重新启动厨房显示服务后生效"));
}

void Tchuxian_shezhi::Button2Click()
{
    const QListWidgetItem* item = ListBox1->currentItem();
    if (!item) {
        ui::showMessage(this, QStringLiteral("请先选择站点"));
        return;
    }
    const QString station = item->text();
    // A station without a key gets one without asking; replacing an existing key asks first,
    // because tablets already paired with it must scan again.
    if (!item->data(KeyRole).toString().isEmpty()
        && !ui::confirm(this, QStringLiteral("生成新密钥后，该站点已配对的平板需要重新扫码，确定吗？")))
        return;
    ui::guarded(this, [&] {
        const auto r = kitchen::renewKey(session_, station);
        if (!r)
            ui::showMessage(this, r.text());
    });
    // The reload keeps the same row selected and shows the new key's code.
    loadStations();
}

} // namespace fd
