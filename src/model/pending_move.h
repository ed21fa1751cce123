#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QtCore/QtGlobal>

#include <functional>
#include <optional>

// A move that waits for the user's confirmation. The confirmation sheet calls
// `perform` once on confirm, or `onCancel` once on cancel or on closing
// unanswered; never both.
struct PendingMove {
    struct Line {
        Line(QString name, QString detail, qint64 bytes);

        QUuid id;
        QString name;
        // A second, smaller text (for a finding: its place's title).
        QString detail;
        qint64 bytes = 0;

        bool operator==(const Line&) const = default;
    };

    using Action = std::function<void()>;

    // Keeps `lines` sorted by size, largest first; equal sizes keep their order.
    PendingMove(QList<Line> lines, std::optional<QString> headline = std::nullopt,
                std::optional<QString> note = std::nullopt,
                std::optional<QString> action = std::nullopt, Action onCancel = {},
                Action perform = {});

    void cancel() const;
    void confirm() const;

    QUuid id;
    QList<Line> lines;
    // May be replaced after creation.
    Action onCancel;
    Action perform;
    // Replaces the sheet's standard question.
    std::optional<QString> headline;
    // An extra text shown with the lines.
    std::optional<QString> note;
    // The confirming button's label in place of the standard one.
    std::optional<QString> action;
    // What of the user's choice the move leaves out, and why.
    std::optional<QString> leftOut;

    // The actions cannot be compared; a record is the same record by its id.
    bool operator==(const PendingMove& other) const
    {
        return id == other.id && lines == other.lines && headline == other.headline
            && note == other.note && action == other.action && leftOut == other.leftOut;
    }
};
