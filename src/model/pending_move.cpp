/*
 * Builds a move record with fresh ids and runs its optional actions on request.
 */
#include "model/pending_move.h"

#include <algorithm>

PendingMove::Line::Line(QString name, QString detail, qint64 bytes)
    : id(QUuid::createUuid()), name(std::move(name)), detail(std::move(detail)), bytes(bytes)
{
}

PendingMove::PendingMove(QList<Line> lines, std::optional<QString> headline,
                         std::optional<QString> note, std::optional<QString> action,
                         Action onCancel, Action perform)
    : id(QUuid::createUuid()),
      lines(std::move(lines)),
      onCancel(std::move(onCancel)),
      perform(std::move(perform)),
      headline(std::move(headline)),
      note(std::move(note)),
      action(std::move(action))
{
    // Largest first and stable: sizes 5, 9, 5 become 9, 5, 5, the two fives in their given order.
    std::stable_sort(this->lines.begin(), this->lines.end(),
                     [](const Line& a, const Line& b) { return a.bytes > b.bytes; });
}

void PendingMove::cancel() const
{
    // An empty action makes cancel or confirm do nothing.
    if (onCancel)
        onCancel();
}

void PendingMove::confirm() const
{
    if (perform)
        perform();
}
