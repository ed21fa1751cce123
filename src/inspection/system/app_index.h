#pragma once

#include "engine/apps/installed_app.h"
#include "engine/apps/package_records.h"

#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>

// The launcher's apps as a running process is told apart by: the program
// each entry starts, every file of the Debian package that installed it (a
// wrapper script such as /usr/bin/chromium runs a program elsewhere in its
// package), and a Flatpak's id. Safe from any thread once built.
struct AppIndex {
    struct App {
        QString name;
        QString nameEs;
        QString desktopFile;
        bool operator==(const App&) const = default;
    };

    QList<App> apps;
    // An absolute program path to its app (an index into apps).
    QHash<QByteArray, qsizetype> byExecutable;
    // A Flatpak id to its app.
    QHash<QString, qsizetype> byFlatpakId;
    bool operator==(const AppIndex&) const = default;

    [[nodiscard]] std::optional<qsizetype> ofExecutable(const QByteArray& path) const;

    // From listed apps and the files of the packages that installed them.
    // A program two apps share goes to the first.
    [[nodiscard]] static AppIndex build(const QList<InstalledApp>& installed,
                                        const PackageRecords::EntryOwners& owners);
    // This machine's: the launcher's apps read without measuring them. Reads
    // the disk: call it off the main thread.
    [[nodiscard]] static AppIndex current();
};
