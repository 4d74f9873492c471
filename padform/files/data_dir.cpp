/*
 * Maps file names to paths inside the control's data folder, and reads and writes the two files
 * kept there: the terminal records in pre_pack.dat and the menu layout in palm_menu.txt. Every
 * path goes through dataFile, so a rejected name gives an empty path, and each loader or saver
 * then fails or falls back. Both saves go through replaceFile, which writes a temporary file and
 * renames it over the target. Menu files are GBK text with CRLF line ends, made of a name line and
 * a code line for each entry.
 */
#include "data_dir.h"

#include "protocol/frame.h"
#include "protocol/prepack.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cstdio>

namespace padform {

static const QString kPrepack = QStringLiteral("pre_pack.dat");
static const QString kMenu = QStringLiteral("palm_menu.txt");

// An empty path stays empty, so dataFile then yields the bare name, relative to the working
// folder. "a/b" becomes "a/b/", and "a/b/" is returned unchanged.
QString normaliseDataPath(const QString& path)
{
    if (path.isEmpty() || path.endsWith(u'/'))
        return path;
    return path + u'/';
}

QString defaultDataPath()
{
    return normaliseDataPath(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
        + QStringLiteral("padform/");
}

QString dataFile(const QString& dataPath, const QString& name)
{
    // For example, "x/y", "..\\z" and "a..b" all give an empty path. So does an empty name, which
    // would otherwise name the folder itself.
    if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') || name.contains(u".."))
        return {};
    for (QChar c : name)
        if (c.category() == QChar::Other_Control)
            return {};
    return normaliseDataPath(dataPath) + name;
}

bool loadPrepack(const QString& dataPath, std::array<TerminalRecord, kTerminalCount>& records)
{
    QFile f(dataFile(dataPath, kPrepack));
    // The records array is left as the caller passed it, both in this branch and on a failed open.
    if (!f.exists()) {
        // Created empty, as a fresh control would leave it.
        return f.open(QIODevice::WriteOnly);
    }
    if (!f.open(QIODevice::ReadOnly))
        return false;
    readPrepack(f.readAll(), records);
    return true;
}

bool savePrepack(const QString& dataPath, const std::array<TerminalRecord, kTerminalCount>& records)
{
    return savePrepackText(dataPath, writePrepack(records));
}

// A temporary file renamed over the old one: a crash leaves either the old or the new file,
// never half of one.
static bool replaceFile(const QString& path, const QByteArray& text)
{
    if (path.isEmpty())
        return false;
    const QString temp = path + QStringLiteral(".tmp");
    QFile f(temp);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // The write must cover the whole text and be flushed before the rename. Otherwise a short
    // write would replace a good file with a partial one.
    const bool written = f.write(text) == text.size() && f.flush();
    f.close();
    if (!written || std::rename(QFile::encodeName(temp).constData(),
                                QFile::encodeName(path).constData()) != 0) {
        // The old target is untouched on this path, and the leftover temporary file is removed.
        QFile::remove(temp);
        return false;
    }
    return true;
}

bool savePrepackText(const QString& dataPath, const QByteArray& text)
{
    // No sync to disk: the file is rewritten after every request, and a sync each time would
    // cap the link at a few hundred requests per second.
    return replaceFile(dataFile(dataPath, kPrepack), text);
}

bool saveMenuLayout(const QString& dataPath, const MenuLayout& layout)
{
    QByteArray text;
    // For example, {"清台", 100} adds the GBK bytes of the name, CRLF, then "100" and CRLF.
    for (const auto& [name, code] : layout)
        text += toGbk(name) + "\r\n" + QByteArray::number(code) + "\r\n";
    return replaceFile(dataFile(dataPath, kMenu), text);
}

MenuLayout defaultMenuLayout()
{
    // Fourteen name and code pairs. The layout window also uses them as the first choices in its
    // command list.
    return {
        {QStringLiteral("菜单"), 0},   {QStringLiteral("清台"), 100}, {QStringLiteral("即上"), 109},
        {QStringLiteral("上菜"), 116}, {QStringLiteral("台头"), 110}, {QStringLiteral("打印"), 115},
        {QStringLiteral("换台"), 98},  {QStringLiteral("叫起"), 114}, {QStringLiteral("缓上"), 117},
        {QStringLiteral("临时"), 112}, {QStringLiteral("结帐"), 102}, {QStringLiteral("并台"), 99},
        {QStringLiteral("并帐"), 101}, {QStringLiteral("备注"), 106},
    };
}

MenuLayout loadMenuLayout(const QString& dataPath)
{
    QFile f(dataFile(dataPath, kMenu));
    // Only a missing or unopenable file gives the defaults. An empty file opens and yields an
    // empty layout.
    if (!f.open(QIODevice::ReadOnly))
        return defaultMenuLayout();
    const QStringList lines = splitLines(fromGbk(f.readAll()));
    MenuLayout menu;
    // Lines are taken in pairs. For the lines ["即上", "109", "x"], this gives one entry, and the
    // unpaired "x" is dropped.
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2) {
        bool ok = false;
        const int code = lines[i + 1].trimmed().toInt(&ok);
        // A code line that is not a number keeps the entry with code 0 rather than dropping it.
        menu.append({lines[i].trimmed(), ok ? code : 0});
    }
    return menu;
}

} // namespace padform
