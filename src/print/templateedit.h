#pragma once
// What the template editor needs: the editable layouts, their text (the file in
// the program folder, else the shipped sample), sample data for the live
// preview, and saving.
#include "common/result.h"
#include "document.h"
#include "template.h"

#include <QString>
#include <QStringList>

namespace fd::print {

// The layouts a venue may design, by base name ("结帐报表", ...).
QStringList editableLayouts();

// The text to edit: the program folder's file, else the shipped sample, else a
// small skeleton.
QString templateText(const ProgramFolder& folder, const QString& baseName);
// The shipped sample; empty when there is none.
QString sampleTemplateText(const QString& baseName);

// Writes the text as the layout's file (GBK); a character GBK cannot hold is
// refused and nothing is written.
fd::Result<void> saveTemplateText(const ProgramFolder& folder, const QString& baseName, const QString& text);

struct Preview {
    Document doc;
    QStringList problems; // lines the parser did not understand
    QStringList unknown;  // variables the layout's data does not supply
};
// The text filled with sample data of the layout's kind.
Preview previewTemplate(const QString& baseName, const QString& text);

// The sample data of a layout: its variables and two data lines.
Variables sampleVariables(const QString& baseName);
std::vector<Variables> sampleLines(const QString& baseName);

} // namespace fd::print
