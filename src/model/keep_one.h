#pragma once

#include "engine/clutter/duplicate_set.h"
#include "inspection/media/similar_group.h"

#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>

// The rule that no group of copies or look-alike photos loses its last
// member: what a move may take, and what the groups look like afterwards.
namespace KeepOne {

// A group as the rule sees it: the member that stays, and every member.
struct Group {
    QString keep;
    QStringList files;
    bool operator==(const Group&) const = default;
};

struct Spared {
    // What may move, in the given order.
    QStringList urls;
    // How many groups kept their member because every member was chosen.
    int groups = 0;
    bool operator==(const Spared&) const = default;
};

// For every group whose members are all among `urls` (paths compared once
// cleaned; a group without members counts as all chosen), takes its keeper
// out of the list and counts the group, whether or not the keeper was in it.
// Groups are judged in order, against the list as the earlier ones left it.
[[nodiscard]] Spared sparingKeepers(const QStringList& urls, const QList<Group>& groups);

[[nodiscard]] QList<Group> groups(const QList<DuplicateSet>& sets);
[[nodiscard]] QList<Group> groups(const QList<SimilarGroup>& similar);

// The sets without the gone files. A set left with fewer than two files goes;
// one whose keeper went keeps its first remaining file instead, its size and
// its chosenByYou unchanged.
[[nodiscard]] QList<DuplicateSet> pruned(const QList<DuplicateSet>& sets, const QSet<QString>& gone);

// The groups without the gone photos. A group left with fewer than two goes;
// one whose keeper went gets the best remaining photo, no longer the user's
// choice.
[[nodiscard]] QList<SimilarGroup> pruned(const QList<SimilarGroup>& groups, const QSet<QString>& gone);

} // namespace KeepOne
