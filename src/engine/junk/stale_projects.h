#pragma once

#include <QtCore/QDateTime>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>

// Dependency folders of software projects nobody touched for 90 days, that
// the project's own tools can download or build again.
namespace StaleProjects {

// A dependency folder inside a project and the file beside it that lets the
// project's tools bring it back (both relative to the project), and, when
// set, a file the folder itself must hold to be what it seems (a Python
// environment's "pyvenv.cfg").
struct Rebuildable {
    QString folder;
    QString needs;
    QString holds = {};

    bool operator==(const Rebuildable&) const = default;
};

[[nodiscard]] const QList<Rebuildable>& rebuildable();

// The stale, rebuildable dependency folders below the roots, in walk order.
[[nodiscard]] QStringList find(const QStringList& roots, const QDateTime& now);

// The latest modification time of the project's top-level entries, its
// dependency folders left out; absent when nothing there has one (the project
// then counts as untouched forever).
[[nodiscard]] std::optional<QDateTime> lastTouched(const QString& project);

// The folder's line for display: "Project › node_modules · untouched since …".
[[nodiscard]] QString label(const QString& folder);

} // namespace StaleProjects
