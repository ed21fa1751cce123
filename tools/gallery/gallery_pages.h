#pragma once

#include <QtCore/QList>
#include <QtCore/QString>

#include <functional>

struct GalleryPage {
    QString name;
    std::function<bool(const QString& path)> render;
};

// The component kit's sheets: real widgets, rendered.
[[nodiscard]] QList<GalleryPage> kitPages();
// The toolkit's own controls in the kit's style.
[[nodiscard]] QList<GalleryPage> kitControlPages();

// The cleanup screen's states over made-up findings.
[[nodiscard]] QList<GalleryPage> cleanupPages();

// The clutter and cloud screens' states over made-up scan results.
[[nodiscard]] QList<GalleryPage> clutterPages();
[[nodiscard]] QList<GalleryPage> cloudPages();

// Every page, in the order a reader would want them.
[[nodiscard]] QList<GalleryPage> galleryPages();
// The shell's pages (window, sidebar, toasts, tray), over a FixtureWorld.
[[nodiscard]] QList<GalleryPage> shellPages();
// Lets the shell pages' model go before the application does.
void releaseShellPages();
// The quarantine screen, the confirmation sheet and the celebration.
[[nodiscard]] QList<GalleryPage> quarantinePages();
void releaseQuarantinePages();
// The media screen's states and the compression sheet.
[[nodiscard]] QList<GalleryPage> mediaPages();
// The onboarding's scenes and the guided tour's steps over the window.
[[nodiscard]] QList<GalleryPage> firstRunPages();
void releaseFirstRunPages();
// The home screen's states at both window sizes, and its pieces.
[[nodiscard]] QList<GalleryPage> homePages();
// The settings screen's states, its confirmations and its rows.
[[nodiscard]] QList<GalleryPage> settingsPages();
void releaseSettingsPages();
// The speed screen: before the first sample, all good, every finding, eleven
// apps, no start item, the caches during and after a scan.
[[nodiscard]] QList<GalleryPage> speedPages();
void releaseSpeedPages();
// The security screen: not checked, checking, all fine, all unknown, every
// group filled with the signed items open.
[[nodiscard]] QList<GalleryPage> securityPages();
void releaseSecurityPages();
// The activity screen and the share card.
[[nodiscard]] QList<GalleryPage> activityPages();
// The apps screen and the uninstall sheet.
[[nodiscard]] QList<GalleryPage> appsPages();
// The disk map's pages: the real screen over a made-up tree.
[[nodiscard]] QList<GalleryPage> lensPages();
