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

// Every page, in the order a reader would want them.
[[nodiscard]] QList<GalleryPage> galleryPages();
