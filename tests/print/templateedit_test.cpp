// The layout designer: starts from the venue's file or the shipped sample,
// previews with sample data, saves GBK text and refuses what GBK cannot hold.
#include "common/gbk.h"
#include "forms/print/tmuban_sheji.h"
#include "forms/common/ui.h"
#include "print/templateedit.h"
#include "support/testdb.h"

#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <gtest/gtest.h>

namespace pr = fd::print;

namespace {

// Exercises the layout designer's functions and its Tmuban_sheji window. Every editable layout
// opens from the venue folder or its sample text and previews with sample data. Saving writes GBK
// and refuses text that GBK cannot encode. The window previews edits, saves them with Button1 and
// reverts them with Button2. Each test uses its own TempHome, so nothing saved carries over
// between tests.
QString q(const char16_t* t) { return QString::fromUtf16(t); }

// Returns an empty array when the file cannot be opened, so a file that was never written compares
// unequal to any saved text.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(TemplateEdit, EveryLayoutOpensAndPreviewsWithItsSampleData)
{
    fdtest::TempHome home;
    // With an empty folder, each layout's text comes from its shipped sample. It must parse
    // cleanly and use only variables that the sample data provides.
    for (const QString& name : pr::editableLayouts()) {
        const QString text = pr::templateText(home.folder(), name);
        ASSERT_FALSE(text.isEmpty()) << name.toStdString();
        const pr::Preview p = pr::previewTemplate(name, text);
        EXPECT_TRUE(p.problems.isEmpty()) << name.toStdString();
        EXPECT_TRUE(p.unknown.isEmpty()) << name.toStdString() << " " << p.unknown.join(u',').toStdString();
        EXPECT_FALSE(p.doc.textRows().isEmpty()) << name.toStdString();
    }
    const pr::Preview bill = pr::previewTemplate(q(u"结帐报表"), pr::templateText(home.folder(), q(u"结帐报表")));
    EXPECT_TRUE(bill.doc.textRows().join(u'\n').contains(q(u"宫保鸡丁")));
}

TEST(TemplateEdit, SaveWritesGbkAndRefusesWhatGbkCannotHold)
{
    fdtest::TempHome home;
    const QString file = pr::templateFile(home.folder(), q(u"结帐报表"));
    // The emoji has no GBK encoding, so the save is refused before any file is created.
    const fd::Result<void> refused = pr::saveTemplateText(home.folder(), q(u"结帐报表"), q(u"{center} [小票标题] 😀\n"));
    EXPECT_EQ(refused.code(), fd::Refusal::Code::Invalid);
    EXPECT_EQ(refused.text(), q(u"模板中有GBK编码不能保存的字符，没有保存"));
    EXPECT_FALSE(QFile::exists(file));

    ASSERT_TRUE(pr::saveTemplateText(home.folder(), q(u"结帐报表"), q(u"{center} [小票标题]帐单\n")).ok());
    EXPECT_EQ(fileBytes(file), fd::toGbk(q(u"{center} [小票标题]帐单\n")));
    const auto loaded = pr::loadTemplate(home.folder(), q(u"结帐报表"));
    ASSERT_TRUE(loaded);
    // Only the bracketed name counts as a variable; the plain text around it does not.
    EXPECT_EQ(loaded->variableNames(), QStringList{q(u"小票标题")});
    EXPECT_EQ(pr::templateText(home.folder(), q(u"结帐报表")), q(u"{center} [小票标题]帐单\n"));
}

TEST(TemplateEdit, WindowPreviewsSavesAndReverts)
{
    fdtest::TempHome home;
    fd::Tmuban_sheji w(home.folder(), q(u"外卖客户小票"));
    auto* memo = w.findChild<QPlainTextEdit*>(QStringLiteral("Memo1"));
    auto* image = w.findChild<QLabel*>(QStringLiteral("Image1"));
    auto* problems = w.findChild<QListWidget*>(QStringLiteral("ListBox1"));
    ASSERT_TRUE(memo && image && problems);
    EXPECT_EQ(memo->toPlainText(), pr::sampleTemplateText(q(u"外卖客户小票")));
    EXPECT_FALSE(image->pixmap().isNull());
    EXPECT_EQ(problems->count(), 0);

    memo->setPlainText(q(u"@bogus\n[订单号码] [不存在]\n"));
    w.refreshPreview();
    // Two problems are expected, and the second one names the unknown variable.
    ASSERT_EQ(problems->count(), 2);
    EXPECT_TRUE(problems->item(1)->text().contains(q(u"[不存在]")));

    auto notices = std::make_shared<fd::Notices>();
    // Answers yes to any question, so Button1's save goes through, even though the preview
    // reported problems.
    notices->answer = [](auto, const QString&, const QString&) { return true; };
    fd::ui::belongsTo(&w, notices);
    w.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
    EXPECT_EQ(fileBytes(pr::templateFile(home.folder(), q(u"外卖客户小票"))), fd::toGbk(q(u"@bogus\n[订单号码] [不存在]\n")));

    memo->setPlainText(q(u"changed"));
    // Button2 reloads the saved file and throws away the unsaved change.
    w.findChild<QPushButton*>(QStringLiteral("Button2"))->click();
    EXPECT_EQ(memo->toPlainText(), q(u"@bogus\n[订单号码] [不存在]\n"));
}

} // namespace
