#pragma once
// INI files as the venue's other programs write them: GBK text, Chinese section
// and key names, a value is everything after the first "=", no escapes. Writing
// a key keeps every other section, key and line as it was. A file an editor
// saved as UTF-8 is read as UTF-8 and rewritten in GBK when it is read.
#include <QString>
#include <QStringList>

namespace fd {

class IniFile {
public:
    explicit IniFile(QString path);

    const QString& path() const { return path_; }
    // The value, or `fallback` when the section or key is absent. An empty value
    // stays empty. Names compare without regard to ASCII case, as the venue's
    // other programs treat them.
    QString read(const QString& section, const QString& key, const QString& fallback = {}) const;
    bool contains(const QString& section, const QString& key) const;
    // Sets the value in memory and writes the file at once. Returns false when
    // the file cannot be written.
    bool write(const QString& section, const QString& key, const QString& value);
    QStringList sections() const;
    void reload();

private:
    int findSection(const QString& section) const;
    int findKey(int sectionLine, const QString& key) const;
    bool save() const;

    QString path_;
    QStringList lines_;
    bool utf8_ = false; // kept in UTF-8: it holds text GBK cannot encode
};

} // namespace fd
