#pragma once

#include "engine/prefs/text.h"

#include <QtCore/QString>

#include <exception>
#include <system_error>

// The system's own words for a failure a store threw.
[[nodiscard]] inline QString errorText(const std::exception& error)
{
    if (const auto* system = dynamic_cast<const std::system_error*>(&error))
        return QString::fromLocal8Bit(system->code().message());
    return QString::fromLocal8Bit(error.what());
}

// The words for an exception a job threw; `fallback` for one that is not a
// std::exception.
[[nodiscard]] inline QString errorText(const std::exception_ptr& error, const QString& fallback)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const std::exception& thrown) {
        return errorText(thrown);
    } catch (...) {
    }
    return fallback;
}

// Said for a failure that brings no words of its own.
[[nodiscard]] inline QString unexpectedErrorText()
{
    return Text::pick("an unexpected error", "un error inesperado");
}

// A scan that ended on a failure (never null) instead of a result.
[[nodiscard]] inline QString scanFailedText(const std::exception_ptr& error)
{
    return Text::pick("I couldn't finish the scan: %1. Nothing was changed.",
                      "No pude terminar el análisis: %1. No se cambió nada.")
        .arg(errorText(error, unexpectedErrorText()));
}

// An action that ended on a failure (never null) partway.
[[nodiscard]] inline QString unfinishedText(const std::exception_ptr& error)
{
    return Text::pick("I couldn't finish: %1.", "No pude terminar: %1.").arg(errorText(error, unexpectedErrorText()));
}

// A "Show in the file manager" that nothing on the desktop carried out: no
// file manager answered and no opener took the folder.
[[nodiscard]] inline QString revealFailedText()
{
    return Text::pick("Couldn't show it in the file manager: none answered.",
                      "No pude mostrarlo en el gestor de archivos: ninguno respondió.");
}

// A move into the quarantine (or a hand-off on its way there) that failed
// before anything moved, with the reason.
[[nodiscard]] inline QString quarantineFailedText(const QString& reason)
{
    return Text::pick("Couldn't prepare the quarantine: %1. Nothing was moved.",
                      "No pude preparar la cuarentena: %1. No se movió nada.")
        .arg(reason);
}

[[nodiscard]] inline QString quarantineFailedText(const std::exception_ptr& error)
{
    return quarantineFailedText(errorText(error, unexpectedErrorText()));
}
