// tovalin-gallery [--twice] OUTPUT_FOLDER
// Renders every design component, in light and dark, English and Spanish,
// to PNG files under OUTPUT_FOLDER. Runs offscreen with the app's own fonts,
// fixed times and motion pinned, so the pictures are reproducible: each page
// is drawn in a fresh scope of its own (preferences, language, appearance,
// home folder). --twice draws every page twice and fails when the two files
// differ by a byte (keeping the second as <page>.again.png).
#include "gallery_pages.h"
#include "screen_shots.h"

#include "design/motion/ambient_clock.h"
#include "design/motion/motion_gate.h"
#include "design/painters/picture_cache.h"
#include "design/tokens/brand.h"
#include "design/tokens/fonts.h"
#include "engine/prefs/prefs.h"
#include "platform/defaults.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QJsonArray>
#include <QtCore/QJsonDocument>
#include <QtCore/QJsonObject>
#include <QtCore/QTemporaryDir>
#include <QtCore/QTextStream>
#include <QtGui/QImage>
#include <QtWidgets/QApplication>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

bool samePicture(const QString& a, const QString& b)
{
    QFile first(a);
    QFile second(b);
    return first.open(QIODevice::ReadOnly) && second.open(QIODevice::ReadOnly) && first.readAll() == second.readAll();
}

// Where two pictures differ, in pixels of the first: the box round every
// pixel that changed, or a note that their sizes differ.
QString difference(const QString& a, const QString& b)
{
    const QImage first(a);
    const QImage second(b);
    if (first.size() != second.size())
        return QStringLiteral("sizes %1x%2 and %3x%4")
            .arg(first.width())
            .arg(first.height())
            .arg(second.width())
            .arg(second.height());
    QRect box;
    for (int y = 0; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x) {
            if (first.pixel(x, y) != second.pixel(x, y))
                box |= QRect(x, y, 1, 1);
        }
    }
    return QStringLiteral("pixels in %1x%2 at %3,%4")
        .arg(box.width())
        .arg(box.height())
        .arg(box.x())
        .arg(box.y());
}

// Shows the pages offscreen, on a screen of 1600 by 1600 pixels scaled by 2
// like the pictures (800 by 800, as Qt's own offscreen screen). A window's
// backing store and a widget's grab draw at the ratio of its screen; at 1,
// glyphs are rasterised at fractional offsets on an unscaled surface, and
// Qt 6.4 leaves the last such offset set on the FreeType face, then draws a
// glyph over 64 device pixels (a 38 px title at a ratio of 2) as an outline
// from that face without clearing it: the title came out up to 0.03 px
// shifted, depending on what a repaint, whose moments follow the machine's
// speed, had drawn last. Through a scaled transform, Qt sets the face's
// transform afresh before an outline.
void useScreenAtRatioTwo(const QString& configFile)
{
    const QJsonObject screen{{u"name"_s, u"gallery"_s}, {u"x"_s, 0}, {u"y"_s, 0}, {u"width"_s, 1600},
                             {u"height"_s, 1600}, {u"logicalDpi"_s, 96}, {u"logicalBaseDpi"_s, 96},
                             {u"dpr"_s, 1.0}};
    const QJsonObject config{{u"synchronousWindowSystemEvents"_s, false},
                             {u"windowFrameMargins"_s, true},
                             {u"screens"_s, QJsonArray{screen}}};
    QFile file(configFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(QJsonDocument(config).toJson()) < 0 || !file.flush()) {
        QTextStream(stderr) << "tovalin-gallery: cannot write " << configFile << "; the screen is not scaled\n";
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(configFile));
    qputenv("QT_SCALE_FACTOR", "2");
}

} // namespace

int main(int argc, char* argv[])
{
    const QTemporaryDir platformDir;
    if (const QByteArray platform = qgetenv("QT_QPA_PLATFORM"); platform.isEmpty() || platform == "offscreen")
        useScreenAtRatioTwo(platformDir.filePath(QStringLiteral("offscreen.json")));
    QApplication app(argc, argv);
    QTextStream err(stderr);
    QStringList args = QApplication::arguments();
    const bool twice = args.removeAll(QStringLiteral("--twice")) > 0;
    if (args.size() != 2) {
        err << "usage: tovalin-gallery [--twice] OUTPUT_FOLDER\n";
        return 2;
    }
    const QDir out(args.at(1));
    if (!QDir().mkpath(out.absolutePath())) {
        err << "tovalin-gallery: cannot create " << out.absolutePath() << '\n';
        return 1;
    }

    // Preferences in a throw-away file, so the user's settings play no part.
    QTemporaryDir scratch;
    Defaults::setStandard(std::make_shared<Defaults>(scratch.filePath(QStringLiteral("gallery.ini"))));
    PictureCache::reserve();
    if (Font::registerFonts() == 0)
        err << "tovalin-gallery: the app's fonts are missing; text uses a fallback\n";
    QApplication::setFont(Font::geist(13));
    MotionGate::instance().setReduceMotionOverride(false);
    MotionGate::instance().setAmbientOverride(false);
    MotionGate::instance().setInstantOverride(true);
    AmbientClock::instance().setTimeSource([] { return 0.0; });

    // TOVALIN_GALLERY_ONLY=home- renders only the pages whose names start so
    // (several prefixes: separated by commas).
    const QStringList only = qEnvironmentVariable("TOVALIN_GALLERY_ONLY").split(u',', Qt::SkipEmptyParts);
    const auto wanted = [&only](const QString& name) {
        return only.isEmpty() || std::any_of(only.cbegin(), only.cend(), [&](const QString& p) {
                   return name.startsWith(p);
               });
    };
    // TOVALIN_GALLERY_PASSES=light-en,dark-es draws only those schemes and
    // languages (all four when unset).
    const QStringList passes = qEnvironmentVariable("TOVALIN_GALLERY_PASSES").split(u',', Qt::SkipEmptyParts);
    int failures = 0;
    int page = 0;
    for (const bool dark : {false, true}) {
        for (const bool spanish : {false, true}) {
            const QString pass = QStringLiteral("%1-%2").arg(dark ? QStringLiteral("dark") : QStringLiteral("light"),
                                                             spanish ? QStringLiteral("es") : QStringLiteral("en"));
            if (!passes.isEmpty() && !passes.contains(pass))
                continue;
            setPassSpanish(spanish);
            const QString suffix = QLatin1Char('-') + pass + QStringLiteral(".png");
            for (const GalleryPage& each :
                 galleryPages() + shellPages() + quarantinePages() + cleanupPages() + clutterPages()
                     + cloudPages() + mediaPages() + firstRunPages() + homePages() + settingsPages() + speedPages()
                     + securityPages() + activityPages() + appsPages() + lensPages()) {
                if (!wanted(each.name))
                    continue;
                const QString path = out.filePath(each.name + suffix);
                const auto render = [&](const QString& to) {
                    const PageScope scope(scratch.filePath(QStringLiteral("page-%1.ini").arg(++page)), dark, spanish);
                    return each.render(to);
                };
                if (!render(path)) {
                    err << "tovalin-gallery: cannot write " << path << '\n';
                    ++failures;
                    continue;
                }
                if (!twice)
                    continue;
                // Kept beside the first only when they differ, to compare.
                const QString again = path.chopped(4) + QStringLiteral(".again.png");
                if (!render(again)) {
                    err << "tovalin-gallery: cannot write " << again << '\n';
                    ++failures;
                } else if (!samePicture(path, again)) {
                    err << "tovalin-gallery: " << path << " comes out different when drawn again ("
                        << difference(path, again) << ")\n";
                    ++failures;
                } else {
                    QFile::remove(again);
                }
            }
        }
    }
    releaseFirstRunPages();
    releaseShellPages();
    releaseQuarantinePages();
    releaseSettingsPages();
    releaseSpeedPages();
    releaseSecurityPages();
    return failures == 0 ? 0 : 1;
}
