/*
 * Implements the media subcommands of tovalin-bench. similar and headers walk folders or take
 * files, run them through the media scanner, and print one tab-separated line per result in the
 * local encoding. make-photos writes synthetic JPEG bursts for those two to read back. shot builds
 * each picture from generators seeded by scene and take, so the same arguments give the same
 * pixels on every run.
 */
#include "media_bench.h"

#include "engine/clutter/clutter_scanner.h"
#include "inspection/media/media_scanner.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtCore/QRandomGenerator>
#include <QtGui/QImage>

#include <cstdio>

namespace MediaBench {

namespace {

int usage(const char* line)
{
    std::fprintf(stderr, "usage: tovalin-bench %s\n", line);
    return 2;
}

void print(const QStringList& fields)
{
    std::puts(fields.join(QLatin1Char('\t')).toLocal8Bit().constData());
}

QList<LooseFile> walk(const QString& folder)
{
    // The folder is made absolute before the walk, so every printed path is absolute.
    return ClutterScanner::files({QFileInfo(folder).absoluteFilePath()}, MediaScanner::kMinPhotoBytes);
}

// A camera-size picture: a smooth random field (what the hash sees) under
// fine noise (what makes the JPEG as heavy to decode as a real photo).
QImage shot(int scene, int take, QSize size)
{
    // Seeded by the scene alone, so every take of a scene shares the same 12 × 9 field and looks
    // alike to the hash.
    QRandomGenerator layout(static_cast<quint32>(scene) * 7919U + 1U);
    QImage field(12, 9, QImage::Format_RGB32);
    for (int y = 0; y < field.height(); ++y)
        for (int x = 0; x < field.width(); ++x)
            field.setPixel(x, y, qRgb(layout.bounded(256), layout.bounded(256), layout.bounded(256)));
    QImage image = field.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);

    // Seeded by scene and take together, so each take gets its own noise.
    QRandomGenerator grain(static_cast<quint32>(scene) * 104729U + static_cast<quint32>(take));
    const int shift = take * 12; // the camera moved a little between takes
    QImage moved(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        auto* to = reinterpret_cast<QRgb*>(moved.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            // Columns past the right edge repeat the last one: with take 2 the shift is 24, so x =
            // 3990 of a 4000-wide picture reads column 3999.
            const QRgb c = from[qMin(size.width() - 1, x + shift)];
            // n falls in -8..8 and is added to all three channels, which are then clamped to
            // 0..255.
            const int n = static_cast<int>(grain.bounded(17U)) - 8;
            to[x] = qRgb(qBound(0, qRed(c) + n, 255), qBound(0, qGreen(c) + n, 255), qBound(0, qBlue(c) + n, 255));
        }
    }
    return moved;
}

} // namespace

int similar(const QStringList& args)
{
    if (args.size() != 1)
        return usage("similar DIR");
    for (const SimilarGroup& group : MediaScanner::report(walk(args.first())).similar) {
        // The kept path comes first, then the group's extras.
        QStringList line{group.keep};
        for (const MediaFile& file : group.extra())
            line << file.url;
        print(line);
    }
    return 0;
}

int headers(const QStringList& args)
{
    if (args.isEmpty())
        return usage("headers PATH...");
    for (const QString& arg : args) {
        // A plain file is described alone, under its absolute path, with the other LooseFile
        // fields zero or empty.
        const QList<LooseFile> files
            = QFileInfo(arg).isDir() ? walk(arg) : QList<LooseFile>{LooseFile{QFileInfo(arg).absoluteFilePath(), 0, {}, {}, false}};
        for (const LooseFile& file : files) {
            const MediaFile described = MediaScanner::describe(file);
            print({file.url,
                   described.fromCamera ? QString::number(described.date.toSecsSinceEpoch()) : QStringLiteral("-"),
                   QString::number(described.pixels)});
        }
    }
    return 0;
}

int makePhotos(const QStringList& args)
{
    if (args.isEmpty() || args.size() > 3)
        return usage("make-photos DIR [SCENES [PER_SCENE]]");
    const QDir dir(args.at(0));
    // toInt gives 0 for text that is not a number, and the check below refuses it.
    const int scenes = args.size() > 1 ? args.at(1).toInt() : 15;
    const int perScene = args.size() > 2 ? args.at(2).toInt() : 3;
    if (scenes < 1 || perScene < 1)
        return usage("make-photos DIR [SCENES [PER_SCENE]]");
    if (!QDir().mkpath(dir.path()))
        return 1;
    const QDateTime start(QDate(2024, 5, 1), QTime(10, 0), Qt::LocalTime);
    for (int scene = 0; scene < scenes; ++scene) {
        // Alternating 12 and 6 megapixels, as phones and older cameras give.
        const QSize size = scene % 2 == 0 ? QSize(4000, 3000) : QSize(3000, 2000);
        QStringList group;
        for (int take = 0; take < perScene; ++take) {
            const QString path = dir.absoluteFilePath(
                QStringLiteral("IMG_%1.jpg").arg(scene * 100 + take, 4, 10, QLatin1Char('0')));
            if (!shot(scene, take, size).save(path, "JPEG", 92))
                return 1;
            // Scene 3, take 2 is stamped 540 + 4 seconds after the start: 2024:05:01 10:09:04.
            print({start.addSecs(scene * 180 + take * 2).toString(QStringLiteral("yyyy:MM:dd HH:mm:ss")), path});
            group << path;
        }
        // A scene of one shot has nothing to group with, so it gets no group line.
        if (perScene > 1)
            print(QStringList{QStringLiteral("group")} + group);
    }
    return 0;
}

} // namespace MediaBench
