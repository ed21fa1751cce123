/*
 * Turns the errno carried by each item failure into a short phrase, chosen through Text::pick from
 * an English and a Spanish wording. reason() maps one code and falls back to the system's message
 * for any other. reasons() builds on it to list the distinct phrases of a batch, and allOf() tests
 * whether a batch failed only for given codes.
 */
#include "model/failure_text.h"

#include "engine/prefs/text.h"

#include <QtCore/QStringList>

#include <algorithm>
#include <cerrno>
#include <system_error>

QString FailureText::reason(int error)
{
    // Some codes share a phrase (EBUSY and ETXTBSY, EEXIST and ENOTEMPTY), so reasons() shows them
    // once.
    switch (error) {
    case EBUSY:
    case ETXTBSY:
        return Text::pick("in use", "en uso");
    case EACCES:
        return Text::pick("no permission", "sin permiso");
    case EPERM:
        return Text::pick("not allowed there", "no permitido ahí");
    case EXDEV:
        return Text::pick("on another disk", "en otro disco");
    case EEXIST:
    case ENOTEMPTY:
        return Text::pick("something is already in their place", "ya hay algo en su lugar");
    case ENOENT:
        return Text::pick("no longer there", "ya no estaba ahí");
    case ELOOP:
        return Text::pick("a link where a folder should be", "un enlace donde debería haber una carpeta");
    case EROFS:
        return Text::pick("the disk is read-only", "el disco es de solo lectura");
    case ENOSPC:
        return Text::pick("the disk is full", "el disco está lleno");
    case ECANCELED:
        return Text::pick("stopped before it", "se detuvo antes");
    case EIO:
        return Text::pick("the copy didn't match", "la copia no coincidía");
    case ENODATA:
        return Text::pick("an empty file can't be checked", "un archivo vacío no se puede comprobar");
    case EISDIR:
        return Text::pick("a folder, not a file", "una carpeta, no un archivo");
    case ENAMETOOLONG:
        return Text::pick("its name is too long", "su nombre es demasiado largo");
    default:
        // The system's own words for anything rarer.
        return QString::fromLocal8Bit(std::generic_category().message(error));
    }
}

QString FailureText::reasons(const QList<ItemFailure>& failures)
{
    QStringList texts;
    for (const ItemFailure& failure : failures) {
        const QString text = reason(failure.error);
        // Duplicates are dropped by phrase, not by code: failures EBUSY, EACCES, ETXTBSY give "in
        // use; no permission".
        if (!texts.contains(text))
            texts << text;
    }
    // No failures give an empty string.
    return texts.join(QStringLiteral("; "));
}

bool FailureText::allOf(const QList<ItemFailure>& failures, std::initializer_list<int> errors)
{
    // An empty list gives false, although std::all_of alone would give true for it.
    return !failures.isEmpty() && std::all_of(failures.cbegin(), failures.cend(), [&](const ItemFailure& failure) {
        return std::find(errors.begin(), errors.end(), failure.error) != errors.end();
    });
}
