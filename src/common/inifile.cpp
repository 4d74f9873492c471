#include "inifile.h"
#include "gbk.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <optional>

namespace fd {

namespace {

bool isSectionLine(const QString& line, QString* name = nullptr)
{
    const QString t = line.trimmed();
    if (t.size() < 2 || !t.startsWith(u'[') || !t.endsWith(u']'))
        return false;
    if (name)
        *name = t.mid(1, t.size() - 2).trimmed();
    return true;
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A file saved as UTF-8 by an editor. GBK Chinese text is practically never valid
// UTF-8 (its commonest lead bytes, B0-BF, cannot begin a UTF-8 sequence), while
// UTF-8 Chinese often decodes as GBK without an error: valid UTF-8 with at least
// one multi-byte sequence therefore wins over GBK.
std::optional<QString> utf8Text(const QByteArray& bytes)
{
    bool ascii = true;
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) { ascii = false; break; }
    if (ascii)
        return std::nullopt;
    QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = dec.decode(bytes);
    if (dec.hasError())
        return std::nullopt;
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

// The GBK converter puts "?" for what it cannot encode without reporting an
// error: compare the round trip instead.
bool gbkCanHold(const QString& text) { return fromGbk(toGbk(text)) == text; }

} // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) { reload(); }

void IniFile::reload()
{
    lines_.clear();
    QFile f(path_);
    if (!f.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = f.readAll();
    f.close();
    const std::optional<QString> utf8 = utf8Text(bytes);
    QString text = utf8 ? *utf8 : fromGbk(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    lines_ = text.split(u'\n');
    if (!lines_.isEmpty() && lines_.last().isEmpty())
        lines_.removeLast();
    // Rewritten in GBK at once, as the venue's other programs read it; text that
    // GBK cannot hold keeps the file in UTF-8 so nothing is lost.
    utf8_ = utf8 && !gbkCanHold(text);
    if (utf8 && !utf8_)
        save();
}

int IniFile::findSection(const QString& section) const
{
    QString name;
    for (int i = 0; i < lines_.size(); ++i)
        if (isSectionLine(lines_[i], &name) && sameName(name, section))
            return i;
    return -1;
}

int IniFile::findKey(int sectionLine, const QString& key) const
{
    for (int i = sectionLine + 1; i < lines_.size(); ++i) {
        const QString& line = lines_[i];
        if (isSectionLine(line))
            break;
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString k = line.left(eq).trimmed();
        if (k.startsWith(u';'))
            continue;
        if (sameName(k, key))
            return i;
    }
    return -1;
}

QString IniFile::read(const QString& section, const QString& key, const QString& fallback) const
{
    const int s = findSection(section);
    if (s < 0)
        return fallback;
    const int k = findKey(s, key);
    if (k < 0)
        return fallback;
    const QString& line = lines_[k];
    return line.mid(line.indexOf(u'=') + 1).trimmed();
}

bool IniFile::contains(const QString& section, const QString& key) const
{
    const int s = findSection(section);
    return s >= 0 && findKey(s, key) >= 0;
}

QStringList IniFile::sections() const
{
    QStringList out;
    QString name;
    for (const QString& line : lines_)
        if (isSectionLine(line, &name))
            out << name;
    return out;
}

bool IniFile::write(const QString& section, const QString& key, const QString& value)
{
    const QString entry = key + u'=' + value;
    int s = findSection(section);
    if (s < 0) {
        if (!lines_.isEmpty() && !lines_.last().trimmed().isEmpty())
            lines_ << QString();
        lines_ << u'[' + section + u']' << entry;
    } else if (int k = findKey(s, key); k >= 0) {
        lines_[k] = entry;
    } else {
        // After the section's last non-blank line.
        int at = s + 1;
        for (int i = s + 1; i < lines_.size() && !isSectionLine(lines_[i]); ++i)
            if (!lines_[i].trimmed().isEmpty())
                at = i + 1;
        lines_.insert(at, entry);
    }
    return save();
}

bool IniFile::save() const
{
    QSaveFile f(path_);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QString text = lines_.join(QStringLiteral("\r\n"));
    text += QStringLiteral("\r\n");
    f.write(utf8_ ? text.toUtf8() : toGbk(text));
    return f.commit();
}

} // namespace fd
