#pragma once

#include <QtCore/QString>
#include <QtCore/QtGlobal>

#include <optional>

// Every text the user sees is a pair of an English and a Spanish literal,
// chosen at the moment of use from the language in force (LivePrefs), or
// from the language pinned on this thread.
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

// An English/Spanish pair of UTF-8 literals.
struct Pair {
    const char* english;
    const char* spanish;
};

// A text that depends on a count: `one` for exactly 1, else `many` with the
// count for its %1, in the language in force.
// count(n, {"1 day", "1 día"}, {"%1 days", "%1 días"}).
[[nodiscard]] QString count(qint64 n, Pair one, Pair many);

// The words that go with a count shown apart from them (a figure over its
// label): `one` for exactly 1, else `many`, in the language in force.
// agreeing(n, {"cleaning day", "día limpiando"}, {"cleaning days", "días limpiando"}).
[[nodiscard]] QString agreeing(qint64 n, Pair one, Pair many);

// Outside text (a file name) on one line: line breaks and tabs become spaces.
[[nodiscard]] QString oneLine(QString text);

// A path inside a text that wraps: a line may break only right after one of
// its "/" separators, never after the leading one ("(/" alone on a line),
// nor inside a name (at a space or a "-" in it). The breaks are invisible
// characters: a word joiner between the path's characters, a zero-width
// space after each separator but the first; a space becomes a no-break one.
[[nodiscard]] QString breakablePath(const QString& path);

// A file or folder name as shown: on one line, without the explicit
// direction controls (embeddings, overrides, isolates) that would turn its
// ending around ("photo\u202Egpj.exe" read as "photoexe.jpg") or reorder the
// text after it. Direction marks stay: they move nothing outside the name.
[[nodiscard]] QString shownName(QString name);

// A shown name for a sentence: when it holds right-to-left writing, set
// apart (first-strong isolate), so it never reorders the words before or
// after it; else as it is.
[[nodiscard]] QString isolated(const QString& name);

// A byte amount in file style, in the current language.
[[nodiscard]] QString bytes(qint64 amount);

// A file, folder or disk name inside a text: “name” in English, «name» in Spanish.
[[nodiscard]] QString quoted(const QString& name);

// Holds this thread to one language while it lives: work started in one
// language words all it makes in it, whatever the preference becomes.
class LanguagePin {
public:
    explicit LanguagePin(bool spanish);
    ~LanguagePin();
    LanguagePin(const LanguagePin&) = delete;
    LanguagePin& operator=(const LanguagePin&) = delete;

private:
    std::optional<bool> m_outer;
};

// The language pinned on this thread, if any.
[[nodiscard]] std::optional<bool> pinnedSpanish();

} // namespace Text
