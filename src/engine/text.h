#pragma once

#include <QtCore/QString>
#include <QtCore/QtGlobal>

// Every text the user sees is a pair of an English and a Spanish literal,
// chosen at the moment of use from the language preference.
namespace Text {

[[nodiscard]] bool isSpanish();

[[nodiscard]] inline QString pick(const QString& english, const QString& spanish)
{
    return isSpanish() ? spanish : english;
}

// UTF-8 literals: Text::pick("Light", "Claro").
[[nodiscard]] inline QString pick(const char* english, const char* spanish)
{
    return QString::fromUtf8(isSpanish() ? spanish : english);
}

// A byte amount in file style, in the current language.
[[nodiscard]] QString bytes(qint64 amount);

// A file, folder or disk name inside a text: “name” in English, «name» in Spanish.
[[nodiscard]] QString quoted(const QString& name);

} // namespace Text
