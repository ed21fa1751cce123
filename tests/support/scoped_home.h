#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>

#include <optional>
#include <utility>

// Points HOME, and the XDG cache, data and state folders below it (~/.cache,
// ~/.local/share, ~/.local/state), at another folder for the life of the
// object, with no setting moving the Android tools' folders elsewhere, then
// puts back what was there.
class ScopedHome {
public:
    explicit ScopedHome(const QString& home);
    ~ScopedHome();
    ScopedHome(const ScopedHome&) = delete;
    ScopedHome& operator=(const ScopedHome&) = delete;

private:
    QList<std::pair<const char*, std::optional<QByteArray>>> m_saved;
};
