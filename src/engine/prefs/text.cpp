/*
 * Decides which language each text uses, and prepares outside names so they are safe to show. The
 * choice comes from a thread-local pin when one is set, otherwise from LivePrefs. LanguagePin
 * saves the outer pin and restores it when destroyed, so pins nest. The name helpers build on each
 * other: shownName runs oneLine and strips direction controls, then isolated wraps the result when
 * it holds right-to-left characters.
 */
#include "engine/prefs/text.h"

#include "engine/prefs/live_prefs.h"
#include "platform/byte_format.h"

#include <QtCore/QTextBoundaryFinder>

#include <algorithm>

namespace {
// -1: nothing pinned; else 0 English, 1 Spanish.
thread_local int t_pinned = -1;
} // namespace

bool Text::isSpanish()
{
    if (t_pinned >= 0)
        return t_pinned == 1;
    return LivePrefs::spanish();
}

std::optional<bool> Text::pinnedSpanish()
{
    if (t_pinned < 0)
        return std::nullopt;
    return t_pinned == 1;
}

// Pins nest: a Spanish pin inside an English one restores English when it ends, and the outermost
// pin restores -1.
Text::LanguagePin::LanguagePin(bool spanish) : m_outer(pinnedSpanish()) { t_pinned = spanish ? 1 : 0; }

Text::LanguagePin::~LanguagePin() { t_pinned = m_outer ? int(*m_outer) : -1; }

QString Text::count(qint64 n, Pair one, Pair many)
{
    if (n == 1)
        return pick(one.english, one.spanish);
    // The many form has its %1 filled with n, so count(3, ...) gives "3 days" and count(0, ...)
    // gives "0 days".
    return pick(many.english, many.spanish).arg(n);
}

QString Text::agreeing(qint64 n, Pair one, Pair many)
{
    const Pair& words = n == 1 ? one : many;
    return pick(words.english, words.spanish);
}

QString Text::oneLine(QString text)
{
    const auto isBreak = [](QChar c) {
        return c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t') || c == QChar::LineSeparator
            || c == QChar::ParagraphSeparator;
    };
    // Most texts hold no break: they keep their shared data, uncopied.
    if (std::none_of(text.cbegin(), text.cend(), isBreak))
        return text;
    // Reached only when a break exists; the non-const iterators detach the string here.
    std::replace_if(text.begin(), text.end(), isBreak, QLatin1Char(' '));
    return text;
}

QString Text::breakablePath(const QString& path)
{
    constexpr char16_t kWordJoiner = 0x2060;
    constexpr char16_t kZeroWidthSpace = 0x200B;
    QString out;
    out.reserve(path.size() * 2);
    // Between whole characters only: never inside a surrogate pair or
    // between a letter and its accent.
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, path);
    qsizetype from = 0;
    for (qsizetype to = characters.toNextBoundary(); to > 0; to = characters.toNextBoundary()) {
        if (from > 0) {
            // The character just before the boundary decides what goes in. For "/home/x", the
            // leading "/" gets a word joiner, so no break can follow it, while the "/" after
            // "home" gets a zero-width space.
            const bool separator = path.at(from - 1) == QLatin1Char('/') && from - 1 > 0;
            out += QChar(separator ? kZeroWidthSpace : kWordJoiner);
        }
        // Qt wraps at any space whatever joins it: a space in a name
        // becomes a no-break space, which looks the same.
        const QStringView character = QStringView(path).sliced(from, to - from);
        if (character == u" ")
            out += QChar(QChar::Nbsp);
        else
            out += character;
        from = to;
    }
    return out;
}

QString Text::shownName(QString name)
{
    const auto isControl = [](QChar c) {
        const char16_t u = c.unicode();
        // These ranges are the embeddings and overrides (U+202A to U+202E) and the isolates
        // (U+2066 to U+2069); marks such as U+200E fall outside them and are kept.
        return (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
    };
    name = oneLine(std::move(name));
    // removeIf runs only when a control is present, so names without controls are not copied.
    if (std::any_of(name.cbegin(), name.cend(), isControl))
        name.removeIf(isControl);
    return name;
}

QString Text::isolated(const QString& name)
{
    QString shown = shownName(name);
    const bool rightToLeft = std::any_of(shown.cbegin(), shown.cend(), [](QChar c) {
        const QChar::Direction direction = c.direction();
        return direction == QChar::DirR || direction == QChar::DirAL || direction == QChar::DirAN;
    });
    if (!rightToLeft)
        return shown;
    // The name is enclosed by U+2068 (first-strong isolate) and U+2069 (pop directional isolate).
    return QChar(0x2068) + shown + QChar(0x2069);
}

QString Text::bytes(qint64 amount)
{
    return ByteFormat::format(amount, isSpanish());
}

QString Text::quoted(const QString& name)
{
    return isSpanish() ? QStringLiteral("«") + name + QStringLiteral("»")
                       : QStringLiteral("“") + name + QStringLiteral("”");
}
