#pragma once

#include <QtCore/QByteArray>
#include <QtCore/QByteArrayView>
#include <QtCore/QHash>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include <optional>
#include <utility>
#include <vector>

// APT's configuration as its own reader takes its files (apt.conf(5)):
// "Name::Sub "value";" statements and "Name { Sub "value"; };" blocks,
// comments (//, /* */ and a # that starts no directive) skipped, a later
// setting replacing an earlier one, "#clear Name;" erasing a tree and
// "#include "file";" (or "folder/") reading another file in place. Names are
// compared without regard to case, as APT does. Text APT refuses (a syntax
// error, a missing include) makes APT refuse its whole configuration: then
// none of its programs run.
namespace AptConfig {

// The settings as APT keeps them: a tree of names split at "::". A name is
// there once a file set it or a name below it (then with an empty value),
// and "#clear" keeps the name it erases, emptied, without what is below it.
class Settings {
public:
    // The value of a name; empty when it is there without one, absent when
    // nothing made it.
    [[nodiscard]] std::optional<QString> find(QByteArrayView name) const;
    // Sets a name, as a statement of that full name does.
    void set(QByteArrayView name, const QString& value);
    // Empties a name and erases every name below it, as "#clear" does.
    void clear(QByteArrayView name);
    // How many names the tree has held, erased ones included.
    [[nodiscard]] qsizetype size() const { return static_cast<qsizetype>(m_nodes.size()); }

    // Sets names relative to the block a statement stands in.
    class Writer;

private:
    struct Node {
        qint32 parent = -1;
        bool there = false; // set, or above a name that is; not merely passed by a block
        QString value;
    };
    [[nodiscard]] qint32 childOf(qint32 node, QByteArrayView segment) const;

    std::vector<Node> m_nodes{Node{-1, true, {}}}; // the root first
    // (parent, lowercase segment) → node
    QHash<std::pair<qint32, QByteArray>, qint32> m_children;
};

// What reading the configuration gave.
struct Reading {
    enum class Outcome {
        read,       // every file was read and APT takes them all
        refused,    // APT stops on this configuration: none of its programs runs
        unreadable, // a file APT would read can't be read here, none can, or
                    // reading them goes past the bounds set on the work
    };
    Outcome outcome = Outcome::unreadable;
    Settings settings; // when read
};

// The files of /etc/apt/apt.conf.d that APT reads (see readsFile(), with the
// extension "conf" or none) in lexical order, then /etc/apt/apt.conf, below
// MachineRoot: the order APT itself reads them in, so the main file has the
// last word. Includes are read inside the root too, at most ten deep, as APT
// allows, a relative one from "/" (where the daily job runs).
[[nodiscard]] Reading load();

// The settings when APT takes its configuration; absent when it refuses it
// or it can't be read.
[[nodiscard]] std::optional<Settings> read();

// Whether APT reads a file of this name from one of its ".d" folders, by its
// own rule: not beginning with "."; letters, digits, "_", "-" and ":" only,
// and "." too; an extension (what follows the last ".") among `extensions`
// ("" standing for none); not ending with ".". Every leftover of an editor or
// an upgrade ("x~", "x.dpkg-old", "x.conf.disabled", "x.list.save") fails it.
[[nodiscard]] bool readsFile(const QString& name, const QStringList& extensions);

// The names of a machine-wide ".d" folder that APT reads, in its order: the
// regular files (links to them too) whose names it takes. Absent when the
// folder can't be listed.
[[nodiscard]] std::optional<QStringList> filesIn(const QString& folder, const QStringList& extensions);

// The truth of an APT boolean ("true", "yes", "on", "enable", "with", or a
// number other than 0); absent when not set or empty, where APT takes its
// default.
[[nodiscard]] std::optional<bool> flag(const Settings& settings, QByteArrayView name);

} // namespace AptConfig
