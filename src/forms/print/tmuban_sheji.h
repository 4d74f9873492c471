#pragma once
// The layout designer: a template's text on the left, a live preview filled
// with sample data on the right; "保存" writes the file, "还原" goes back to
// what was last saved (or to the shipped sample when there is no file).
#include "common/paths.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace fd {

class Tmuban_sheji : public QDialog {
    Q_OBJECT
public:
    // `folder`: the program folder the layout's file is in.
    Tmuban_sheji(ProgramFolder folder, const QString& baseName, QWidget* parent = nullptr);

    const QString& baseName() const { return baseName_; }
    // Redraws the preview from the text now (normally a short pause after typing).
    void refreshPreview();

public slots:
    void Button1Click(); // 保存
    void Button2Click(); // 还原

private:
    ProgramFolder folder_;
    QString baseName_;
    QPlainTextEdit* Memo1;
    QLabel* Image1;
    QListWidget* ListBox1; // what the preview found wrong
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QTimer* pause_;
};

} // namespace fd
