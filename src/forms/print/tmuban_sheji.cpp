/*
 * Edits a print template's text beside a live preview. The text loads from the program folder.
 * Each edit restarts a 300 ms single-shot timer, so the preview is redrawn only once typing
 * pauses: it renders the parsed document at 120 and lists the lines it could not parse and the
 * unknown variables. 保存 writes the text back, and 还原 reloads it from disk, dropping the edits.
 */
#include "tmuban_sheji.h"
#include "forms/common/ui.h"
#include "print/printer.h"
#include "print/templateedit.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

namespace fd {

using ui::s;

Tmuban_sheji::Tmuban_sheji(ProgramFolder folder, const QString& baseName, QWidget* parent)
    : QDialog(parent), folder_(std::move(folder)), baseName_(baseName)
{
    setObjectName(QStringLiteral("Tmuban_sheji"));
    setWindowTitle(s(u"报表设计 - ") + baseName);
    resize(1000, 640);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    Memo1->setLineWrapMode(QPlainTextEdit::NoWrap);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(Image1);
    scroll->setWidgetResizable(true);

    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    ListBox1->setMaximumHeight(90);

    auto* split = new QSplitter(this);
    split->addWidget(Memo1);
    split->addWidget(scroll);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 2);

    Button1 = ui::button(this, "Button1", s(u"保存"));
    Button2 = ui::button(this, "Button2", s(u"还原"));
    Button3 = ui::button(this, "Button3", s(u"关闭"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    buttons->addWidget(Button3);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(split, 1);
    layout->addWidget(new QLabel(s(u"预览中发现的问题："), this));
    layout->addWidget(ListBox1);
    layout->addLayout(buttons);

    pause_ = new QTimer(this);
    pause_->setSingleShot(true);
    pause_->setInterval(300);
    connect(pause_, &QTimer::timeout, this, &Tmuban_sheji::refreshPreview);
    // Each keystroke restarts the timer. Five keys typed 100 ms apart give one render, 300 ms
    // after the last key.
    connect(Memo1, &QPlainTextEdit::textChanged, pause_, qOverload<>(&QTimer::start));
    connect(Button1, &QPushButton::clicked, this, &Tmuban_sheji::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &Tmuban_sheji::Button2Click);
    connect(Button3, &QPushButton::clicked, this, &QDialog::close);

    // setPlainText fires textChanged, which starts the timer; the direct refreshPreview stops it
    // again, so the first preview is drawn once.
    Memo1->setPlainText(print::templateText(folder_, baseName_));
    refreshPreview();
}

void Tmuban_sheji::refreshPreview()
{
    // Stopping the timer keeps a pending refresh from drawing the same text a second time when
    // this runs directly.
    pause_->stop();
    const print::Preview p = print::previewTemplate(baseName_, Memo1->toPlainText());
    Image1->setPixmap(QPixmap::fromImage(print::renderImage(p.doc, 120)));
    ListBox1->clear();
    for (const QString& line : p.problems)
        ListBox1->addItem(s(u"看不懂的行：") + line);
    for (const QString& name : p.unknown)
        ListBox1->addItem(s(u"没有这个变量：[") + name + u']');
}

void Tmuban_sheji::Button1Click()
{
    // Saving does not redraw the preview; the message shows either the success text or the error
    // text.
    const Result<void> saved = print::saveTemplateText(folder_, baseName_, Memo1->toPlainText());
    ui::showMessage(this, saved ? s(u"模板保存完毕") : saved.text());
}

void Tmuban_sheji::Button2Click()
{
    // Reloading discards unsaved edits, then redraws at once instead of waiting for the timer.
    Memo1->setPlainText(print::templateText(folder_, baseName_));
    refreshPreview();
}

} // namespace fd
