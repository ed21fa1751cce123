/*
 * Builds the home screen's user-facing strings, each in English or Spanish through Text::pick or
 * Text::isSpanish. Counts, fractions and byte amounts arrive as raw numbers and are clamped,
 * pluralized or formatted here, so callers can pass values straight from HomeSums. foundRows fixes
 * the order, icons and wording of the found card's lines.
 */
#include "screens/home/home_texts.h"

#include "engine/prefs/text.h"

#include <algorithm>
#include <cmath>

namespace {

// "s" unless the count is exactly 1.
QString s(qint64 n)
{
    // Zero is plural too: 0 gives "0 duplicates".
    return n == 1 ? QString() : QStringLiteral("s");
}

} // namespace

HomeText::ButtonFace HomeText::button(ButtonState state)
{
    switch (state) {
    case ButtonState::Busy:
        return {Text::pick("Analyzing…", "Analizando…"), QStringLiteral("rays")};
    case ButtonState::JustFinished:
        return {Text::pick("Analysis complete", "Análisis completado"), QStringLiteral("checkmark.circle.fill")};
    case ButtonState::ScannedOnce:
        return {Text::pick("Scan again", "Escanear de nuevo"), QStringLiteral("arrow.clockwise")};
    // First, and any value not matched above, falls out of the switch to the first-run face.
    case ButtonState::First:
        break;
    }
    return {Text::pick("Analyze my computer", "Analizar mi equipo"), QStringLiteral("magnifyingglass")};
}

QString HomeText::greeting(const QString& firstName)
{
    if (firstName.isEmpty())
        return {};
    return Text::pick("Hi, %1 👋", "Hola, %1 👋").arg(firstName);
}

QString HomeText::headline()
{
    return Text::pick("Find what your\ncomputer doesn't need", "Encuentra lo que\nle sobra a tu equipo");
}

QString HomeText::introBody(const QString& days)
{
    return Text::pick("Caches, old installers, duplicate files and apps you don't use. You decide what goes, "
                      "and everything waits %1 in quarantine.",
                      "Cachés, instaladores viejos, archivos repetidos y apps que no usas. Tú decides qué se va, "
                      "y todo espera %1 en cuarentena.")
        .arg(days);
}

QString HomeText::scanTitle()
{
    return Text::pick("Checking your computer…", "Revisando tu equipo…");
}

QString HomeText::scanSubtitle()
{
    return Text::pick("Looking for what you no longer need. Nothing is touched yet.",
                      "Busco lo que ya no necesitas. Nada se toca todavía.");
}

QString HomeText::progressDetail(double progress)
{
    // NaN becomes 0 and everything else is held in 0…1. Truncating means 0.999 shows "99 %", so
    // 100 % appears only at exactly 1.
    const double p = std::isnan(progress) ? 0.0 : std::clamp(progress, 0.0, 1.0);
    return QString::number(int(std::trunc(p * 100.0))) + QStringLiteral(" %");
}

QString HomeText::clutterDetail(qint64 d, qint64 l)
{
    // In Spanish both nouns take an ending, so 1 and 2 give "1 repetido · 2 grandes". In English
    // only the duplicates do.
    if (Text::isSpanish())
        return QStringLiteral("%1 repetido%2 · %3 grande%4").arg(d).arg(s(d)).arg(l).arg(s(l));
    // English "large" stays as it is.
    return QStringLiteral("%1 duplicate%2 · %3 large").arg(d).arg(s(d)).arg(l);
}

QString HomeText::mediaDetail(qint64 g, qint64 v)
{
    if (Text::isSpanish())
        return QStringLiteral("%1 grupo%2 parecido%2 · %3 video%4 pesado%4").arg(g).arg(s(g)).arg(v).arg(s(v));
    return QStringLiteral("%1 look-alike group%2 · %3 heavy video%4").arg(g).arg(s(g)).arg(v).arg(s(v));
}

QString HomeText::appsDetail(qint64 u)
{
    return Text::pick("%1 not opened in 3 months", "%1 sin abrir en 3 meses").arg(u);
}

QString HomeText::revealLead()
{
    return Text::pick("I found", "Encontré");
}

QString HomeText::revealDetail(qint64 safeBytes)
{
    // Goes through amount, so no safe bytes reads as "0 KB".
    return Text::pick("to review. Of that, %1 are caches and leftovers that come back; you choose which.",
                      "para revisar. De eso, %1 son cachés y restos que se vuelven a crear; tú eliges cuáles.")
        .arg(amount(safeBytes));
}

double HomeText::usedFraction(qint64 total, qint64 free)
{
    // A total below 1 returns 0 rather than dividing by zero or by a negative number.
    if (total < 1)
        return 0;
    // free is held in 0…total first: total 500 with free 600 gives 0 used, and with free −5 gives
    // all of it used.
    const double used = double(total) - double(std::clamp<qint64>(free, 0, total));
    return std::clamp(used / double(total), 0.0, 1.0);
}

QString HomeText::diskUsed(qint64 total, qint64 free)
{
    // Rounds, unlike progressDetail, which truncates: a used fraction of 0.996 gives 100.
    const qint64 percent = qint64(std::round(usedFraction(total, free) * 100.0));
    return Text::pick("of %1 · %2% used", "de %1 · %2 % usado").arg(amount(total)).arg(percent);
}

QString HomeText::diskFree(qint64 free)
{
    return Text::pick("%1 free", "%1 libres").arg(amount(free));
}

QString HomeText::diskHint(bool busy)
{
    if (busy)
        return Text::pick("Measuring how much of this is spare…", "Estoy midiendo cuánto de esto sobra…");
    return Text::pick("Tap “Analyze my computer” and I'll tell you how much of this is spare.",
                      "Toca «Analizar mi equipo» y te digo cuánto de esto sobra.");
}

QList<HomeText::FoundRow> HomeText::foundRows(const HomeSums& sums)
{
    // Text::agreeing picks the singular or plural label from count.
    const auto row = [](const char* symbol, qint64 count, Text::Pair one, Text::Pair many, qint64 bytes,
                        bool secondary) {
        return FoundRow{QString::fromLatin1(symbol), count, Text::agreeing(count, one, many), bytes, secondary};
    };
    // The order is fixed. Only the first two rows, findings and spare copies, are not secondary,
    // and their bytes are the two parts of HomeSums::found.
    QList<FoundRow> rows{
        row("wind", sums.findings, {"cache or leftover", "caché o resto"}, {"caches & leftovers", "cachés y restos"},
            sums.junkBytes, false),
        row("square.on.square", sums.copies, {"exact copy", "copia exacta"}, {"exact copies", "copias exactas"},
            sums.dupBytes, false),
        row("shippingbox", sums.large, {"huge file", "archivo gigante"}, {"huge files", "archivos gigantes"},
            sums.largeBytes, true),
        row("photo.on.rectangle.angled", sums.similarCount, {"look-alike photo", "foto parecida"},
            {"look-alike photos", "fotos parecidas"}, sums.similarBytes, true),
        row("film", sums.heavyVideos, {"heavy video", "video pesado"}, {"heavy videos", "videos pesados"},
            sums.videoBytes, true),
        row("icloud.and.arrow.down", sums.cloudFiles, {"cloud download", "descarga de la nube"},
            {"cloud downloads", "descargas de la nube"}, sums.cloudBytes, true),
        row("app.dashed", sums.unusedApps, {"unused app", "app sin usar"}, {"unused apps", "apps sin usar"},
            sums.unusedBytes, true),
    };
    // Where no cloud drive keeps downloads, there is no such line to read.
    if (!sums.cloudDrive)
        rows.removeIf([](const FoundRow& r) { return r.symbol == QLatin1String("icloud.and.arrow.down"); });
    return rows;
}

QString HomeText::amount(qint64 bytes)
{
    // Zero and negative amounts read "0 KB" instead of being passed to Text::bytes.
    return bytes < 1 ? QStringLiteral("0 KB") : Text::bytes(bytes);
}
