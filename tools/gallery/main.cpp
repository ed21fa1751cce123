// tovalin-gallery OUTPUT_FOLDER
// Renders every design component, in light and dark, English and Spanish,
// to PNG files under OUTPUT_FOLDER. Runs offscreen with the app's own fonts,
// fixed times and motion pinned, so the pictures are reproducible.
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
#include <QtCore/QTemporaryDir>
#include <QtCore/QTextStream>
#include <QtWidgets/QApplication>

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream err(stderr);
    const QStringList args = QApplication::arguments();
    if (args.size() != 2) {
        err << "usage: tovalin-gallery OUTPUT_FOLDER\n";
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

    // TOVALIN_GALLERY_ONLY=home- renders only the pages whose names start so.
    const QString only = qEnvironmentVariable("TOVALIN_GALLERY_ONLY");
    int failures = 0;
    for (const bool dark : {false, true}) {
        // Native controls take this appearance's palette, as in the app.
        const AppearanceScope appearance(dark);
        for (const bool spanish : {false, true}) {
            setPassSpanish(spanish);
            Defaults::standard().set(Prefs::Key::language, spanish ? QStringLiteral("es") : QStringLiteral("en"));
            const QString suffix = QStringLiteral("-%1-%2.png")
                                       .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"),
                                            spanish ? QStringLiteral("es") : QStringLiteral("en"));
            for (const GalleryPage& page :
                 galleryPages() + shellPages() + quarantinePages() + cleanupPages() + clutterPages()
                     + cloudPages() + mediaPages() + firstRunPages() + homePages() + settingsPages() + speedPages()
                     + securityPages() + activityPages() + appsPages() + lensPages()) {
                if (!page.name.startsWith(only))
                    continue;
                const QString path = out.filePath(page.name + suffix);
                if (!page.render(path)) {
                    err << "tovalin-gallery: cannot write " << path << '\n';
                    ++failures;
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
