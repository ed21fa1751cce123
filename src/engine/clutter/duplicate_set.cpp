/*
 * Answers three questions about a group of identical files: a key built from every path, the
 * copies other than the kept one, and why the kept copy stays. The reason is chosen in order: the
 * user's own pick first, then where the kept copy and the other copies sit relative to the
 * Downloads folder. The matching words come from Text::pick in English or Spanish.
 */
#include "engine/clutter/duplicate_set.h"

#include "engine/clutter/clutter_scanner.h"
#include "engine/prefs/text.h"
#include "platform/home_layout.h"

QString DuplicateSet::id() const
{
    return files.join(QLatin1Char('|'));
}

QStringList DuplicateSet::extra() const
{
    QStringList out;
    for (const QString& f : files)
        if (f != keep)
            out << f;
    return out;
}

DuplicateSet::KeepReason DuplicateSet::reason() const
{
    return reason(HomeLayout::resolve(QStringLiteral("Downloads")));
}

DuplicateSet::KeepReason DuplicateSet::reason(const QString& downloadsFolder) const
{
    if (chosenByYou)
        return KeepReason::YourChoice;
    // A keeper inside Downloads can't be there for being outside it, so only Oldest is left;
    // OutsideDownloads needs the keeper outside and at least one other copy inside.
    if (ClutterScanner::isWithin(keep, downloadsFolder))
        return KeepReason::Oldest;
    const QStringList others = extra();
    const bool otherInDownloads = std::any_of(others.begin(), others.end(), [&](const QString& f) {
        return ClutterScanner::isWithin(f, downloadsFolder);
    });
    return otherInDownloads ? KeepReason::OutsideDownloads : KeepReason::Oldest;
}

QString DuplicateSet::words(KeepReason reason)
{
    switch (reason) {
    case KeepReason::OutsideDownloads: return Text::pick("stays: it's outside Downloads", "se queda: está fuera de Descargas");
    case KeepReason::Oldest: return Text::pick("stays: it's the oldest", "se queda: es la más antigua");
    case KeepReason::YourChoice: break;
    }
    return Text::pick("stays: you chose it", "se queda: la elegiste tú");
}
