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

// The cleanup screen's states over made-up findings.
[[nodiscard]] QList<GalleryPage> cleanupPages();

// Every page, in the order a reader would want them.
[[nodiscard]] QList<GalleryPage> galleryPages();
// The shell's pages (window, sidebar, toasts, tray), over a FixtureWorld.
[[nodiscard]] QList<GalleryPage> shellPages();
// Lets the shell pages' model go before the application does.
void releaseShellPages();
// The quarantine screen, the confirmation sheet and the celebration.
[[nodiscard]] QList<GalleryPage> quarantinePages();
void releaseQuarantinePages();
// The disk map's pages: the real screen over a made-up tree.
[[nodiscard]] QList<GalleryPage> lensPages();
