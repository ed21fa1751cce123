#pragma once

#include "engine/junk/safety.h"

#include <QtCore/QHashFunctions>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <array>
#include <functional>
#include <optional>

// One cleanable place of the catalog: its texts in the language of the moment
// it was built, its safety, and the functions that find and name its items.
// Two places are the same place when their ids are equal.
struct Place {
    // The groups of places, in the order the cleanup screen shows them.
    // Mail and Backups hold no place of the catalog here; they keep their
    // place in the order and their raw names.
    class Group {
    public:
        enum Value { Caches, Logs, Developer, Creators, Installers, Mail, Backups, Messaging, Trash };

        constexpr Group(Value v = Caches) : m_value(v) {}
        constexpr operator Value() const { return m_value; }

        [[nodiscard]] static const std::array<Group, 9>& allCases();
        [[nodiscard]] static std::optional<Group> fromRaw(const QString& raw);
        // "caches", "logs", ... (the case names).
        [[nodiscard]] QString rawValue() const;
        // The group's title in the current language.
        [[nodiscard]] QString title() const;

    private:
        Value m_value;
    };

    using Locate = std::function<QStringList()>;
    using Label = std::function<QString(const QString& path)>;
    using Busy = std::function<bool(const QString& path)>;

    QString id;
    Group group;
    QString title;
    QString what;
    QString ifDeleted;
    bool regrows = false;
    Safety safety = Safety::Safe;
    // The absolute paths of the place's items, each one candidate; callable
    // from any thread.
    Locate locate;
    // The name shown for an item; empty means the default naming.
    Label label;
    // Whether an item is in use right now; empty means never. Called from
    // several threads at once.
    Busy busy;

    friend bool operator==(const Place& a, const Place& b) { return a.id == b.id; }
};

inline size_t qHash(const Place& place, size_t seed = 0) noexcept
{
    return qHash(place.id, seed);
}
