#pragma once

#include <QtCore/QString>
#include <QtCore/QUuid>
#include <QtCore/QtGlobal>

#include <optional>

// Bytes that just went into the quarantine; the shell flies a chip to the
// quarantine row for each new one.
struct Arrival {
    QUuid id = QUuid::createUuid();
    // For a video compression, the bytes saved.
    qint64 bytes = 0;
    std::optional<QString> batchID;

    bool operator==(const Arrival&) const = default;
};
