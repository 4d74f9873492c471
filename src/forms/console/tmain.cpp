#include "tmain.h"

#include <QStatusBar>

namespace fd {

Tmain::Tmain(TDM* dm, QWidget* parent) : QMainWindow(parent), dm_(dm)
{
    setObjectName(QStringLiteral("main"));
    statusBar();
    resize(1024, 700);
}

} // namespace fd
