#pragma once
// Printing a purchasing document from a list window.
#include <QString>

class QWidget;

namespace fd {

class Session;

// Prints the document `number`, saying in a box what kept it from the paper.
void printDocumentFrom(QWidget* window, Session& session, const QString& number);

} // namespace fd
