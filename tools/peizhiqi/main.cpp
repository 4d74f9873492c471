// The database settings program: run mode, server, user, password and database
// name of kf.ini, tried against the server before they are saved.
#include "common/paths.h"
#include "forms/common/ui.h"
#include "forms/maint/tpeizhiqi.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("peizhiqi"));
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);
    fd::Tpeizhiqi window(fd::ProgramFolder::ofThisRun().file(QStringLiteral("kf.ini")));
    auto notices = std::make_shared<fd::Notices>();
    notices->caption = QStringLiteral("数据库设置");
    fd::ui::belongsTo(&window, notices);
    window.show();
    return QApplication::exec();
}
