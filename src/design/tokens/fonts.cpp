/*
 * Maps any requested weight onto the three shipped Geist faces and registers the bundled font
 * files with Qt's font database. Both geist() and faceName() go through faceWeight, so a font's
 * weight and the face name reported for it always agree.
 */
#include "design/tokens/fonts.h"

#include "design/tokens/resources.h"

#include <QtCore/QDir>
#include <QtGui/QFontDatabase>

namespace {

QFont::Weight faceWeight(QFont::Weight weight)
{
    // Light, Normal, Black and every other weight fall through to Medium, so only three weights
    // ever reach a QFont.
    switch (weight) {
    case QFont::Bold: return QFont::Bold;
    case QFont::DemiBold: return QFont::DemiBold;
    default: return QFont::Medium;
    }
}

} // namespace

QFont Font::geist(int pixelSize, QFont::Weight weight)
{
    QFont font(QStringLiteral("Geist"));
    font.setPixelSize(pixelSize);
    font.setWeight(faceWeight(weight));
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QString Font::faceName(QFont::Weight weight)
{
    switch (faceWeight(weight)) {
    case QFont::Bold: return QStringLiteral("Geist-Bold");
    case QFont::DemiBold: return QStringLiteral("Geist-SemiBold");
    default: return QStringLiteral("Geist-Medium");
    }
}

int Font::registerFonts()
{
    // Registers the resource files first, so the ':/' listing below can see the shipped .ttf
    // files.
    Resources::initialise();
    QStringList files = QDir(QStringLiteral(":/")).entryList({QStringLiteral("*.ttf")}, QDir::Files);
    QString folder = QStringLiteral(":/");
    // The Fonts folder is read only when the root holds no .ttf at all; the two folders are never
    // combined.
    if (files.isEmpty()) {
        folder = QStringLiteral(":/Fonts/");
        files = QDir(folder).entryList({QStringLiteral("*.ttf")}, QDir::Files);
    }
    int added = 0;
    for (const QString& file : files) {
        // addApplicationFont returns -1 for a file it cannot load, so only faces actually added
        // are counted.
        if (QFontDatabase::addApplicationFont(folder + file) >= 0)
            ++added;
    }
    return added;
}
