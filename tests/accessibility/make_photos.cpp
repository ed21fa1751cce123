// Writes look-alike photos for the accessibility road: one scene shot three
// times a few seconds apart (each with its own slight noise, as a burst is),
// with the camera's date, into FOLDER. Usage: tovalin-road-photos FOLDER
#include "inspection/photo_fixtures.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: tovalin-road-photos FOLDER\n");
        return 2;
    }
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!QDir().mkpath(folder.path()))
        return 1;
    const QImage scene = PhotoFixtures::scene(7, 60);
    for (int i = 0; i < 3; ++i) {
        const QString path = folder.filePath(QStringLiteral("IMG_%1.jpg").arg(i + 1));
        const QString taken = QStringLiteral("2024:05:01 10:00:%1").arg(3 * i, 2, 10, QLatin1Char('0'));
        // Noisy enough to be well past the size the media scan looks at.
        if (!PhotoFixtures::writeJpeg(path, PhotoFixtures::jittered(scene, i + 1, 12), taken)
            || QFileInfo(path).size() < 60'000) {
            std::fprintf(stderr, "could not write %s\n", qPrintable(path));
            return 1;
        }
    }
    return 0;
}
