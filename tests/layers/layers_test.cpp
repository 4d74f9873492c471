// Each layer uses only the layers it may: the build gives a layer's library the
// include roots of those layers alone, and the sources include nothing else.
// Both are checked here against one table, so a library linked the wrong way
// and an include that goes up a layer or skips one both fail.
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>

#include <map>

namespace {

QString q(const char* text) { return QString::fromUtf8(text); }

std::string sorted(const QSet<QString>& set)
{
    QStringList list(set.begin(), set.end());
    list.sort();
    return list.join(u' ').toStdString();
}

// What each folder of src/ may include besides itself.
const std::map<QString, QSet<QString>>& allowed()
{
    static const std::map<QString, QSet<QString>> table{
        {q("common"), {}},
        {q("data"), {q("common")}},
        {q("print"), {q("common")}},
        {q("biz"), {q("data"), q("print"), q("common")}},
        {q("forms"), {q("biz"), q("print"), q("common")}},
        {q("kitchen"), {q("biz"), q("print"), q("common")}},
        {q("app"), {q("forms"), q("biz"), q("print"), q("data"), q("common")}},
    };
    return table;
}

// The includes of `source`, a file of `layer`, that reach a layer it may not
// use (or climb out of the folder by a relative path), as "line: text".
QStringList wrongIncludes(const QString& layer, const QString& source)
{
    static const QRegularExpression include(QStringLiteral(R"(^\s*#\s*include\s*[<"]([^>"]+)[>"])"));
    const QSet<QString>& may = allowed().at(layer);
    QStringList hits;
    const QStringList lines = source.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const auto m = include.match(lines[i]);
        if (!m.hasMatch())
            continue;
        const QString path = m.captured(1);
        const QString first = path.section(u'/', 0, 0);
        const bool wrong = path.contains(QStringLiteral("../"))
                           || (path.contains(u'/') && allowed().contains(first) && first != layer
                               && !may.contains(first));
        if (wrong)
            hits << QStringLiteral("%1: %2").arg(i + 1).arg(lines[i].trimmed());
    }
    return hits;
}

TEST(Layers, TheScannerSeesEveryWrongInclude)
{
    const struct { const char* layer; const char* line; bool wrong; } cases[] = {
        {"forms", R"(#include "data/database.h")", true},        // skips biz
        {"forms", R"(#include "app/controller.h")", true},       // goes up
        {"forms", R"(#include "biz/session.h")", false},
        {"forms", R"(#include "print/printer.h")", false},
        {"forms", R"(#include "common/dberror.h")", false},
        {"forms", R"(#include "forms/common/grid.h")", false},
        {"forms", R"(#include "../data/database.h")", true},
        {"forms", R"(  #  include <data/schema.h>)", true},
        {"biz", R"(#include "forms/common/ui.h")", true},
        {"biz", R"(#include "data/database.h")", false},
        {"print", R"(#include "biz/session.h")", true},
        {"print", R"(#include "data/database.h")", true},
        {"data", R"(#include "biz/session.h")", true},
        {"common", R"(#include "data/database.h")", true},
        {"kitchen", R"(#include "data/database.h")", true},
        {"kitchen", R"(#include "biz/kitchen/tickets.h")", false},
        {"app", R"(#include "data/schema.h")", false},
        {"forms", R"(#include "dialog.h")", false},              // its own folder
        {"forms", R"(#include <QSqlQuery>)", false},             // the no-SQL test's matter
        {"forms", R"(// #include "data/database.h" was here)", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(!wrongIncludes(q(c.layer), q(c.line)).isEmpty(), c.wrong) << c.layer << ": " << c.line;
}

TEST(Layers, SourcesIncludeOnlyTheLayersTheyMayUse)
{
    int files = 0;
    for (const auto& [layer, may] : allowed()) {
        QDirIterator it(QStringLiteral(FD_SOURCE_DIR "/src/") + layer,
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile f(it.next());
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
            ++files;
            const QStringList hits = wrongIncludes(layer, QString::fromUtf8(f.readAll()));
            EXPECT_TRUE(hits.isEmpty()) << f.fileName().toStdString() << "\n" << hits.join(u'\n').toStdString();
        }
    }
    EXPECT_GT(files, 400);
}

// The build writes, per layer, the include directories its library's sources
// compile with; of the layers' roots among them, each sees its own and the
// ones the table allows, none more.
TEST(Layers, EachLibrarySeesOnlyTheLayersItMayUse)
{
    QFile f(QStringLiteral(FD_BINARY_DIR "/include/layers.txt"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << f.fileName().toStdString();
    const QString roots = QStringLiteral(FD_BINARY_DIR "/include/");
    QSet<QString> seen;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        const QString layer = line.section(u'=', 0, 0);
        ASSERT_TRUE(allowed().contains(layer)) << line.toStdString();
        seen << layer;
        QSet<QString> visible;
        for (const QString& dir : line.section(u'=', 1).split(u'|', Qt::SkipEmptyParts))
            if (dir.startsWith(roots))
                visible << dir.mid(roots.size());
        QSet<QString> want = allowed().at(layer);
        want << layer;
        EXPECT_EQ(sorted(visible), sorted(want)) << layer.toStdString();
    }
    // The kitchen display is built only where its Qt modules are.
    for (const char* layer : {"common", "data", "print", "biz", "forms", "app"})
        EXPECT_TRUE(seen.contains(q(layer))) << layer;
}

} // namespace
