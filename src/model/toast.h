#pragma once

#include <QtCore/QString>
#include <QtCore/QUuid>

// A short notice at the bottom of the window that clears itself.
struct Toast {
    // success marks a finished result; info marks a note.
    enum class Tone { Success = 0, Info = 1 };

    QUuid id = QUuid::createUuid();
    QString text;
    Tone tone = Tone::Success;

    bool operator==(const Toast&) const = default;
};
