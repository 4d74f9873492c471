// The owner's guide shows the real windows: each is built on a sample venue and
// grabbed offscreen. With FRONTDESK_GUIDE_SHOTS naming a folder (scripts/guide-shots
// names docs/guide) the pictures are written there, so the guide stays current.
#include "data/sample.h"
#include "forms/basedata/tjichu_ziliao.h"
#include "forms/console/tmain.h"
#include "forms/handheld/tfdiancaibao_shezhi.h"
#include "forms/kitchen/tchuxian_shezhi.h"
#include "forms/login/tfshouci_denglu.h"
#include "forms/maint/tfzidong_beifen.h"
#include "forms/maint/tpeizhiqi.h"
#include "support/console.h"
#include "support/venue.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>
#include <memory>

namespace {

// Colours a picture uses; a window that failed to paint is one flat colour.
int colours(const QImage& image)
{
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            if (seen.size() < 64)
                seen.insert(image.pixel(x, y));
    return int(seen.size());
}

TEST(OwnersGuide, EveryWindowItShowsIsGrabbedFromTheRealWindow)
{
    fdtest::Venue v(fd::Engine::SQLite);
    fd::loadSampleVenue(v.db());
    fd::Session& s = v.session();
    v.clock.set(fdtest::Venue::DefaultNow);

    const QString wanted = qEnvironmentVariable("FRONTDESK_GUIDE_SHOTS");
    QTemporaryDir scratch;
    const QDir out(wanted.isEmpty() ? scratch.path() : wanted);
    ASSERT_TRUE(out.mkpath(QStringLiteral("."))) << out.path().toStdString();

    const struct {
        const char* file;
        std::function<std::unique_ptr<QWidget>()> make;
        QSize size; // empty: the window's own size
    } shots[] = {
        {"first-start.png", [&] { return std::make_unique<fd::TFshouci_denglu>(s); }, {}},
        {"board.png", [&] { return std::make_unique<fd::Tmain>(s); }, {1366, 738}},
        {"basedata.png", [&] { return std::make_unique<fd::Tjichu_ziliao>(s); }, {}},
        {"handheld.png", [&] { return std::make_unique<fd::TFdiancaibao_shezhi>(s); }, {}},
        {"kitchen.png",
         [&] {
             // A station with its key, so the picture shows the code a tablet scans.
             auto w = std::make_unique<fd::Tchuxian_shezhi>(s);
             w->Button2Click();
             return w;
         },
         {}},
        {"backup.png", [&] { return std::make_unique<fd::TFzidong_beifen>(s); }, {}},
        {"peizhiqi.png", [&] { return std::make_unique<fd::Tpeizhiqi>(v.home().file(QStringLiteral("kf.ini"))); },
         {}},
    };
    for (const auto& shot : shots) {
        SCOPED_TRACE(shot.file);
        std::unique_ptr<QWidget> w = shot.make();
        w->show();
        if (!shot.size.isEmpty())
            w->resize(shot.size);
        QApplication::processEvents();
        const QImage image = w->grab().toImage();
        ASSERT_FALSE(image.isNull());
        EXPECT_GE(image.width(), 200);
        EXPECT_GE(image.height(), 100);
        EXPECT_GT(colours(image), 4) << "the window painted nothing";
        const QString path = out.filePath(QString::fromLatin1(shot.file));
        EXPECT_TRUE(image.save(path, "PNG", 9)) << path.toStdString();
        w->close();
    }
}

} // namespace
