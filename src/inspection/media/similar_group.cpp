/*
 * Derives a group's id, surplus photos and saving from files and keep, skipping the kept photo by
 * comparing paths.
 */
#include "inspection/media/similar_group.h"

#include <QtCore/QStringList>

QString SimilarGroup::id() const
{
    QStringList paths;
    paths.reserve(files.size());
    for (const MediaFile& file : files)
        paths << file.url;
    // Two files give 'a.jpg|b.jpg', so the id changes whenever membership or order does.
    return paths.join(QLatin1Char('|'));
}

QList<MediaFile> SimilarGroup::extra() const
{
    QList<MediaFile> others;
    for (const MediaFile& file : files)
        if (file.url != keep)
            others << file;
    return others;
}

qint64 SimilarGroup::saving() const
{
    qint64 total = 0;
    for (const MediaFile& file : files)
        if (file.url != keep)
            total += file.bytes;
    return total;
}
