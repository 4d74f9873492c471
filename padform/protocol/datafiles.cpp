#include "datafiles.h"

#include "engine.h"
#include "frame.h"

#include <array>

namespace padform {

// Example: for "a\r\nb\n", index 1 gives "b" and index 2 gives nothing, because the final break
// ends the file. "\r\r" counts as two breaks with an empty line between them.
std::optional<QString> textLine(const QByteArray& file, int index)
{
    if (index < 0)
        return std::nullopt;
    qsizetype start = 0;
    const qsizetype size = file.size();
    for (int i = 0; i < index; ++i) {
        qsizetype end = start;
        while (end < size && file[end] != '\r' && file[end] != '\n')
            ++end;
        // The file ended before line `index` was reached.
        if (end == size)
            return std::nullopt;
        start = end + 1;
        if (file[end] == '\r' && start < size && file[start] == '\n')
            ++start;
    }
    if (start >= size)
        return std::nullopt;  // the last line break ends the file, no line follows it
    qsizetype end = start;
    while (end < size && file[end] != '\r' && file[end] != '\n')
        ++end;
    return fromGbk(QByteArrayView(file).sliced(start, end - start));
}

// Cuts at character positions. A width past the end yields an empty string, so the result always
// has one entry per width; itemReply relies on this when it indexes f[0] to f[4].
QStringList fixedFields(const QString& line, std::initializer_list<int> widths)
{
    QStringList out;
    qsizetype pos = 0;
    for (int w : widths) {
        out << line.mid(pos, w).trimmed();
        pos += w;
    }
    return out;
}

namespace {

struct ListLayout {
    int headerWidth;
};

// headerWidth is how many leading header characters a single request (kCtrlSingle) answers with.
ListLayout layoutOf(ListFile kind)
{
    switch (kind) {
    case ListFile::Table: return {20};
    case ListFile::Reason:
    case ListFile::Note: return {3};
    case ListFile::Smell:
    case ListFile::Index:
    case ListFile::SmellIndex: return {8};
    case ListFile::Vacant: return {6};
    case ListFile::Search:
    case ListFile::Book: return {20};
    case ListFile::Plu: return {100};
    case ListFile::NewPlu: return {8};
    }
    // Reached only for a value outside the enumerators.
    return {0};
}

// Up to `max` groups of `widths` from character `from` on, stopping at the end of the line.
QStringList repeatedFields(const QString& line, qsizetype from, std::initializer_list<int> widths,
                           int max)
{
    int group = 0;
    for (int w : widths)
        group += w;
    QStringList out;
    // Example: from 28 with {10, 4} and max 5, groups start at 28, 42, 56, 70 and 84, stopping at
    // the first start at or past the line end; the fields come out flattened, not as pairs.
    for (int i = 0; i < max; ++i) {
        const qsizetype pos = from + static_cast<qsizetype>(i) * group;
        if (pos >= line.size())
            break;
        out << fixedFields(line.mid(pos), widths);
    }
    return out;
}

// A record's reply to an item request (control 241).
std::optional<QStringList> itemReply(ListFile kind, const QString& rec, int version,
                                     const QString& header)
{
    switch (kind) {
    case ListFile::Table: {
        const QStringList f = fixedFields(rec, {4, 20, 10, 10, 10});
        // Versions below 20 get only the code and a constant "1".
        if (version >= 20)
            return f;
        return QStringList{f[0], QStringLiteral("1")};
    }
    case ListFile::Reason:
    case ListFile::Note: return fixedFields(rec, {3, 20});
    case ListFile::Smell: {
        // A non-zero number in characters 9-16 of the header widens the codes to 8.
        bool ok = false;
        // mid(8, 8) is characters 9 to 16; text that is not a number keeps the 3-wide codes.
        const int flag = header.mid(8, 8).trimmed().toInt(&ok);
        return ok && flag != 0 ? fixedFields(rec, {8, 20}) : fixedFields(rec, {3, 20});
    }
    case ListFile::Index: {
        const QStringList f = fixedFields(rec, {8, 8});
        return QStringList{f[0].toLower(), f[1]};
    }
    case ListFile::SmellIndex: {
        const QStringList f = fixedFields(rec, {8, 8});
        // Swaps the columns of Index: the second column, lowercased, comes first.
        return QStringList{f[1].toLower(), f[0]};
    }
    case ListFile::Vacant:
    case ListFile::Search: return fixedFields(rec, {4, 20}) << QStringLiteral("1");
    case ListFile::Book: {
        const QStringList f = fixedFields(rec, {4, 20, 20});
        return QStringList{f[0], f[1], QStringLiteral("1"), QStringLiteral("0"), f[2]};
    }
    case ListFile::Plu:
        if (version < 20)
            return fixedFields(rec, {8, 20, 10, 4});
        // Versions 20 to 29 add a flag that is "1" when anything follows character 62
        // (8+20+10+4+10+10), the codes that kCtrlMore serves. Versions 30 to 49 and above 50 get
        // no reply.
        if (version <= 29) {
            QStringList f = fixedFields(rec, {8, 20, 10, 4, 10, 10});
            f << (rec.mid(62).trimmed().isEmpty() ? QStringLiteral("0") : QStringLiteral("1"));
            return f;
        }
        if (version == 50)
            return fixedFields(rec, {8, 20});
        return std::nullopt;
    case ListFile::NewPlu:
        // Below 50 the fifth column is lowercased; version 50 lowercases the third instead; other
        // versions get no reply.
        if (version < 50) {
            QStringList f = fixedFields(rec, {8, 20, 10, 4, 8});
            f[4] = f[4].toLower();
            return f;
        }
        if (version == 50) {
            QStringList f = fixedFields(rec, {8, 20, 8});
            f[2] = f[2].toLower();
            return f;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> answerList(ListFile kind, const QByteArray& file, int control,
                                  const QStringList& request, int version)
{
    const QString header = textLine(file, 0).value_or(QString());
    if (control == kCtrlSingle) {
        // Example: a Table header "  12" followed by other text answers "12", from the first 20
        // characters, trimmed.
        const QString count = header.left(layoutOf(kind).headerWidth).trimmed();
        toNumber(count);
        return count;
    }
    if (control != kCtrlItem && control != kCtrlMore)
        return std::nullopt;
    const bool plu = kind == ListFile::Plu || kind == ListFile::NewPlu;
    if (control == kCtrlMore && !plu)
        return std::nullopt;

    const int n = toNumber(request.value(0));
    const QString number = QString::number(n);
    if (control == kCtrlMore) {
        // Versions without a continuation: plu.txt answers it empty, NewPlu.txt not at all.
        const bool pairs = version == 50;
        const bool codes = kind == ListFile::Plu && version >= 20 && version <= 29;
        if (!pairs && !codes)
            return kind == ListFile::Plu ? std::optional<QString>(QString()) : std::nullopt;
        const std::optional<QString> rec = textLine(file, n + 1);
        if (n < 0 || !rec)
            return std::nullopt;
        if (codes)
            return joinLines(QStringList{number} + repeatedFields(*rec, 62, {8}, 10)).left(100);
        const qsizetype from = kind == ListFile::Plu ? 28 : 36;
        return joinLines(QStringList{number} + repeatedFields(*rec, from, {10, 4}, 5));
    }

    const std::optional<QString> rec = n < 0 ? std::nullopt : textLine(file, n + 1);
    if (!rec)
        return std::nullopt;  // beyond the file
    const std::optional<QStringList> fields = itemReply(kind, *rec, version, header);
    if (!fields)
        return std::nullopt;
    return joinLines(QStringList{number} + *fields);
}

namespace {

// Key, default. The order is that of the configuration table.
struct ConfigKey {
    const char16_t* key;
    const char16_t* fallback;
};

// Indexes into configKeys(); ConfigKeyCount sizes the arrays.
enum ConfigIndex {
    Company, Password, Language, Timeout, CheckInformation, DisplayNote, Demo, OrderWith, Beep,
    Layout, CanTakeoffOrOn, DisplayGroup, Separator, AutoUpdateOnSelect, AutoUpdateOnOpen,
    DisplayTax, Calculate, DetailWhenOrder, DisplayTheSecondNumber, ConfigKeyCount
};

const std::array<ConfigKey, ConfigKeyCount>& configKeys()
{
    static const std::array<ConfigKey, ConfigKeyCount> keys = {{
        {u"Company", u"示例大酒店"}, {u"Password", u"52719306"}, {u"Language", u"0"},
        {u"Timeout", u"2"}, {u"CheckInformation", u"PAD01"}, {u"DisplayNote", u"1"},
        {u"Demo", u"0"}, {u"OrderWith", u"1"}, {u"Beep", u"1"}, {u"Layout", u"0"},
        {u"CanTakeoffOrOn", u"0"}, {u"DisplayGroup", u"0"}, {u"Separator", u","},
        {u"AutoUpdateOnSelect", u"1"}, {u"AutoUpdateOnOpen", u"0"}, {u"DisplayTax", u"0"},
        {u"Calculate", u"0"}, {u"DetailWhenOrder", u"0"}, {u"DisplayTheSecondNumber", u"0"},
    }};
    return keys;
}

// The values of one section; a key missing from the section keeps its default. Section and
// key names are matched without regard to case, the first occurrence of a key counts.
std::array<QString, ConfigKeyCount> iniSection(const QByteArray& file, const QString& section)
{
    std::array<QString, ConfigKeyCount> values;
    std::array<bool, ConfigKeyCount> seen{};
    for (int i = 0; i < ConfigKeyCount; ++i)
        values[i] = QString::fromUtf16(configKeys()[i].fallback);
    bool inside = false;
    // Runs until textLine reports that no line follows.
    for (int i = 0;; ++i) {
        const std::optional<QString> raw = textLine(file, i);
        if (!raw)
            break;
        const QString line = raw->trimmed();
        // "[ config21 ]" matches, since the name is trimmed. A line starting with '[' but with no
        // ']' leaves every following key ignored until the next matching header.
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            inside = close > 0
                && line.mid(1, close - 1).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // Skips lines outside the section, lines without '=' or with '=' first, and ';' comments.
        if (!inside || eq <= 0 || line.startsWith(u';'))
            continue;
        const QString key = line.left(eq).trimmed();
        // `seen` keeps a later duplicate from overwriting the first value.
        for (int k = 0; k < ConfigKeyCount; ++k) {
            if (!seen[k] && key.compare(QString::fromUtf16(configKeys()[k].key),
                                        Qt::CaseInsensitive) == 0) {
                values[k] = line.mid(eq + 1).trimmed();
                seen[k] = true;
            }
        }
    }
    return values;
}

} // namespace

QString configFromIni(const QByteArray& file, int version)
{
    // Below 21 there are twelve values, each on its own line.
    if (version < 21) {
        const auto v = iniSection(file, QStringLiteral("config1x"));
        return joinLines({v[Company], v[Password], v[Language], v[Timeout], v[CheckInformation],
                          v[DisplayNote], v[Demo], v[OrderWith], v[Beep], v[Layout],
                          v[CanTakeoffOrOn], v[DisplayGroup]});
    }
    const auto v = iniSection(file, QStringLiteral("config21"));
    // The flags are concatenated with no separator, so each value adds its own length. With the
    // defaults this gives the 16 characters "10210100,1000000".
    const QString flags = v[Beep] + v[Language] + v[Timeout] + v[DisplayNote] + v[Demo]
        + v[OrderWith] + v[Layout] + v[CanTakeoffOrOn] + v[Separator] + v[AutoUpdateOnSelect]
        + v[AutoUpdateOnOpen] + v[DisplayTax] + v[Calculate] + v[DisplayGroup]
        + v[DetailWhenOrder] + v[DisplayTheSecondNumber];
    return joinLines({v[Company], v[Password], v[CheckInformation], flags});
}

QString configFromText(const QByteArray& file, bool config21)
{
    // Line i of the file is cut to widths[i] characters: twelve lines for 1x and four for 21. A
    // missing line becomes empty.
    static const int widths1x[] = {20, 8, 2, 2, 8, 2, 2, 2, 2, 2, 2, 2};
    static const int widths21[] = {20, 8, 8, 64};
    QStringList lines;
    auto take = [&](const auto& widths) {
        int i = 0;
        for (int w : widths)
            lines << textLine(file, i++).value_or(QString()).left(w).trimmed();
    };
    if (config21)
        take(widths21);
    else
        take(widths1x);
    return joinLines(lines);
}

QString statusFromText(const QByteArray& file)
{
    QStringList lines;
    // Always ten entries; a line missing from the file becomes empty.
    for (int i = 0; i < 10; ++i)
        lines << textLine(file, i).value_or(QString());
    return joinLines(lines);
}

} // namespace padform
