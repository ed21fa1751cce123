#pragma once

// Path helpers shared by the quarantine's listing and its operations.

#include <QtCore/QChar>
#include <QtCore/QString>

namespace QuarantinePaths {

inline const QString kManifestName = QStringLiteral("manifest.json");
// Far above any real manifest; only keeps a stray huge file from being read.
inline constexpr qint64 kMaxManifestBytes = qint64(1) << 30;

// The last component of a path the way a file URL names it: trailing slashes
// ignored, so "a/b/" gives "b", while "/" and "" give "".
inline QString lastComponent(const QString& path)
{
    qsizetype end = path.size();
    while (end > 0 && path.at(end - 1) == QLatin1Char('/'))
        --end;
    if (end == 0)
        return {};
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'), end - 1);
    return path.mid(slash + 1, end - slash - 1);
}

inline QString parentOf(const QString& cleanPath)
{
    const qsizetype slash = cleanPath.lastIndexOf(QLatin1Char('/'));
    return slash <= 0 ? QStringLiteral("/") : cleanPath.left(slash);
}

// A stored name may only name a child of the batch folder other than the
// manifest; a NUL would cut the path short when it reaches the system.
inline bool isChildName(const QString& name)
{
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..")
        && name != kManifestName && !name.contains(QChar(0));
}

// The manifest or one of its temporaries ("manifest.json.Ab3xYz"), left
// behind when a write was cut short.
inline bool isManifestFile(const QString& name)
{
    return name == kManifestName
        || (name.size() > kManifestName.size() + 1 && name.startsWith(kManifestName)
            && name.at(kManifestName.size()) == QLatin1Char('.'));
}

inline bool startsBelow(const QString& path, const QString& folder)
{
    return path.size() > folder.size() + 1 && path.startsWith(folder) && path.at(folder.size()) == QLatin1Char('/');
}

} // namespace QuarantinePaths
