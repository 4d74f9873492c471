// The handheld link: its host window made hidden at the first login and kept,
// the main window's start/stop buttons, auto-start after every login and the
// "点菜宝设置" window.
#include "controller.h"
#include "biz/session.h"
#include "common/paths.h"
#include "forms/console/tmain.h"
#include "forms/dinein/txiaofei.h"
#include "forms/handheld/tfdiancai_ocx.h"
#include "forms/handheld/tfdiancaibao_shezhi.h"

#include <QAction>
#include <QGroupBox>
#include <QPushButton>

namespace fd {

namespace {

// Both link buttons sit inside GroupBox4. A missing box or button gives null, and every caller
// checks for that before use.
QPushButton* linkButton(Tmain& main, const char* name)
{
    auto* group = main.findChild<QGroupBox*>(QStringLiteral("GroupBox4"));
    return group ? group->findChild<QPushButton*>(QString::fromLatin1(name)) : nullptr;
}

} // namespace

void Controller::wireHandheld()
{
    // The host is made at the first showing even when auto-start is off, so it already exists,
    // hidden, before any command needs it.
    connect(main_, &Tmain::firstShown, this, [this] { handheldHost(); });
    connect(main_, &Tmain::shown, this, [this] {
        // Checked at each showing, so every login with the setting on starts the link again.
        if (session_.sz.handheldAutoStart)
            startHandheld();
    });
    connect(main_->takeCommand(QStringLiteral("N50")), &QAction::triggered, this, &Controller::openHandheldSettings);
    if (QPushButton* start = linkButton(*main_, "Button3"))
        connect(start, &QPushButton::clicked, this, &Controller::startHandheld);
    if (QPushButton* stop = linkButton(*main_, "Button4"))
        connect(stop, &QPushButton::clicked, this, &Controller::stopHandheld);
}

TFdiancai_ocx& Controller::handheldHost()
{
    // Made once, hidden and parented to the main window. Its signals are connected only here, at
    // creation.
    if (!handheld_) {
        handheld_ = new TFdiancai_ocx(session_, main_, session_.folder.file(QStringLiteral("padform/")));
        handheld_->hide();
        connect(handheld_, &TFdiancai_ocx::boardChanged, main_, &Tmain::shuaxinmain);
        connect(handheld_, &TFdiancai_ocx::billChanged, main_, [this](const QString& tableNo) {
            if (Txiaofei* w = main_->xiaofei())
                w->rowsChangedElsewhere(tableNo);
        });
        connect(handheld_, &TFdiancai_ocx::errorLogged, main_, &Tmain::logError);
    }
    return *handheld_;
}

void Controller::startHandheld()
{
    QPushButton* start = linkButton(*main_, "Button3");
    QPushButton* stop = linkButton(*main_, "Button4");
    // The buttons are switched before the attempt so start cannot be pressed again while it runs.
    // A failed start below puts both back.
    if (start)
        start->setEnabled(false);
    if (stop)
        stop->setEnabled(true);
    // Button1Click's result decides which status text is shown.
    if (handheldHost().Button1Click()) {
        main_->showCallerIdStatus(QStringLiteral("点菜宝打开成功"));
        return;
    }
    main_->showCallerIdStatus(QStringLiteral("点菜宝打开失败"));
    if (stop)
        stop->setEnabled(false);
    if (start)
        start->setEnabled(true);
}

void Controller::stopHandheld()
{
    if (QPushButton* stop = linkButton(*main_, "Button4"))
        stop->setEnabled(false);
    if (QPushButton* start = linkButton(*main_, "Button3"))
        start->setEnabled(true);
    handheldHost().Button2Click();
}

void Controller::openHandheldSettings()
{
    TFdiancaibao_shezhi w(session_, main_);
    connect(&w, &TFdiancaibao_shezhi::openRequested, this, &Controller::startHandheld);
    connect(&w, &TFdiancaibao_shezhi::closeRequested, this, &Controller::stopHandheld);
    connect(&w, &TFdiancaibao_shezhi::advancedRequested, &w, [this, &w] {
        TFdiancai_ocx& host = handheldHost();
        // setParent clears the window flags, so the host's current flags are passed back in. The
        // host runs modal over the settings window and afterwards returns to the main window as
        // its parent.
        host.setParent(&w, host.windowFlags());
        host.exec();
        host.setParent(main_, host.windowFlags());
    });
    w.exec();
}

} // namespace fd
