// Answers to download and configuration requests from the text files of the data folder.
// The files are GBK, CR LF terminated, with fixed-width fields counted in characters.
// Pure functions over the file's bytes: reading the file is the host's business.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace padform {

// The downloadable list files and the request each one answers.
enum class ListFile {
    Table,       // table.txt, 71
    Reason,      // Reason.txt, 73
    Note,        // note.txt, 74
    Smell,       // smell.txt, 70
    Index,       // index.txt, 69
    SmellIndex,  // s_index.txt, 65
    Vacant,      // "vacant" + type + ".txt", 84
    Search,      // search.txt, 85
    Book,        // book.txt, 86
    Plu,         // plu.txt, 68
    NewPlu,      // NewPlu.txt, 66
};

// Line `index` (from 0) of a text file; CR LF, LF and CR all end a line.
// Empty optional when the file has fewer lines.
std::optional<QString> textLine(const QByteArray& file, int index);

// Fixed-width fields of a record, each trimmed; fields past the end of the line are empty.
QStringList fixedFields(const QString& line, std::initializer_list<int> widths);

// The reply to a request of `control` with request lines `request` from a terminal of
// version `version`; empty optional: no reply. Throws RequestError when the count or the
// item number is not a number.
std::optional<QString> answerList(ListFile kind, const QByteArray& file, int control,
                                  const QStringList& request, int version);

// Configuration replies (request 25).
QString configFromIni(const QByteArray& file, int version);
// config.txt: twelve lines; config21.txt: four lines; each cut to its width and trimmed.
QString configFromText(const QByteArray& file, bool config21);
// status.txt: its first ten lines.
QString statusFromText(const QByteArray& file);

} // namespace padform
