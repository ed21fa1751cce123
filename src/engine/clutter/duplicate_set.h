#pragma once

#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QtGlobal>

// A group of byte-identical files and the copy that stays.
struct DuplicateSet {
    // Why `keep` is the copy that stays.
    enum class KeepReason { OutsideDownloads, Oldest, YourChoice };

    // The copy that stays (an absolute path).
    QString keep;
    // Every copy, `keep` included, sorted by path.
    QStringList files;
    // The size of one copy as the walk measured it (allocated size).
    qint64 bytesEach = 0;
    // True when the user chose `keep`.
    bool chosenByYou = false;

    // The paths of `files` joined with "|".
    [[nodiscard]] QString id() const;
    // The copies other than `keep`, in the order of `files`.
    [[nodiscard]] QStringList extra() const;
    // Why `keep` stays, against the user's Downloads folder.
    [[nodiscard]] KeepReason reason() const;
    [[nodiscard]] KeepReason reason(const QString& downloadsFolder) const;

    // The words shown beside the kept copy, in the current language.
    [[nodiscard]] static QString words(KeepReason reason);

    bool operator==(const DuplicateSet&) const = default;
};
