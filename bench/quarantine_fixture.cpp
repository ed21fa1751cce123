/*
 * Writes a quarantine on disk for the benchmarks: each of kBatches batches gets a folder named by
 * its ID, kEntries empty item files and a manifest of the batch, dated start() plus the batch
 * index in seconds, with manifest and folder times set an hour back.
 */
#include "quarantine_fixture.h"

#include "engine/quarantine/quarantine.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <chrono>
#include <filesystem>

QDateTime QuarantineFixture::start()
{
    return QDateTime::fromSecsSinceEpoch(1773480413, Qt::UTC);
}

QString QuarantineFixture::fill(const QString& root)
{
    for (int b = 0; b < kBatches; ++b) {
        Quarantine::Batch batch{Quarantine::newID(start().addSecs(b)), start().addSecs(b), {}, 7};
        const QString folder = root + QLatin1Char('/') + batch.id;
        QDir().mkpath(folder);
        for (int e = 0; e < kEntries; ++e) {
            // For e = 3, b = 7 the stored name is "3-cache-item-7.bin"; the original path drops up
            // to the first dash, ending in "cache-item-7.bin", and the size is 4096 + e.
            const QString name = QStringLiteral("%1-cache-item-%2.bin").arg(e).arg(b);
            batch.entries.append({QStringLiteral("/home/someone/Library/Caches/com.example.app/")
                                      + name.mid(name.indexOf('-') + 1),
                                  name, 4096 + e});
            QFile(folder + QLatin1Char('/') + name).open(QIODevice::WriteOnly);
        }
        QFile manifest(folder + QStringLiteral("/manifest.json"));
        manifest.open(QIODevice::WriteOnly);
        manifest.write(Quarantine::encodeManifest(batch));
        manifest.close();
        // As a quarantine filled over days would be: nothing just written.
        const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
        std::filesystem::last_write_time(QFile::encodeName(manifest.fileName()).toStdString(), old);
        // The folder's time is set last, as writing its files and manifest changes it.
        std::filesystem::last_write_time(QFile::encodeName(folder).toStdString(), old);
    }
    return root;
}
