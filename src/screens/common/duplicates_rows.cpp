/*
 * Works out what the duplicates list shows: the orders with their stored keys and titles, the
 * space each set frees, the sets left after the kind filter and sort, the copy paths, mark counts
 * and selections, the filter chips with their counts, and each line of text in English or Spanish
 * through Text::pick. Each function works only from its arguments and returns a new value;
 * withMarks takes the selection by value and hands back the changed copy. Byte sums clamp at the
 * qint64 limits instead of wrapping, so a huge set still sorts as the largest.
 */
#include "screens/common/duplicates_rows.h"

#include "engine/prefs/date_text.h"
#include "engine/prefs/text.h"
#include "platform/system_locale.h"

#include <QtCore/QCollator>
#include <QtCore/QFileInfo>
#include <QtCore/QLocale>

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

constexpr qint64 kMaxBytes = std::numeric_limits<qint64>::max();

// On overflow the result clamps toward the side b pushed it: kMaxBytes plus 1 gives kMaxBytes, and
// min plus -1 gives min.
qint64 addSaturated(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b < 0 ? std::numeric_limits<qint64>::min() : kMaxBytes;
    return sum;
}

} // namespace

// orderFrom searches only this list, so an order left out of it can never be read back from its
// stored key.
const QList<DuplicatesRows::Order>& DuplicatesRows::orders()
{
    static const QList<Order> kOrders{Order::Space, Order::Name, Order::Kind};
    return kOrders;
}

// Kind leaves the switch and reaches the last return, so any value other than Space or Name gets
// "kind".
QString DuplicatesRows::rawValue(Order order)
{
    switch (order) {
    case Order::Space: return u"space"_s;
    case Order::Name: return u"name"_s;
    case Order::Kind: break;
    }
    return u"kind"_s;
}

// The match is exact and case-sensitive: "Space" or an empty string gives nullopt.
std::optional<DuplicatesRows::Order> DuplicatesRows::orderFrom(const QString& raw)
{
    for (const Order order : orders()) {
        if (rawValue(order) == raw)
            return order;
    }
    return std::nullopt;
}

QString DuplicatesRows::title(Order order)
{
    switch (order) {
    case Order::Space: return Text::pick("Most space first", "Más espacio primero");
    case Order::Name: return Text::pick("By name", "Por nombre");
    case Order::Kind: break;
    }
    return Text::pick("By type", "Por tipo");
}

// A set's kind is judged by its kept file's path alone, not by its other files.
FileKind DuplicatesRows::kindOf(const DuplicateSet& set) { return FileKind::of(set.keep); }

// Only the copies count, since the kept file stays: 3 files of 10 MB each free 20 MB. An empty set
// gives 0 copies rather than -1, a negative size counts as 0, and a product too large for qint64
// gives kMaxBytes.
qint64 DuplicatesRows::saving(const DuplicateSet& set)
{
    const qint64 copies = qMax<qint64>(0, set.files.size() - 1);
    qint64 product = 0;
    if (__builtin_mul_overflow(qMax<qint64>(0, set.bytesEach), copies, &product))
        return kMaxBytes;
    return product;
}

qint64 DuplicatesRows::totalSaving(const QList<DuplicateSet>& sets)
{
    qint64 total = 0;
    for (const DuplicateSet& set : sets)
        total = addSaturated(total, saving(set));
    return total;
}

// With no kind every set passes the filter. Each order uses a stable sort, so sets that tie keep
// the order they had in all.
QList<DuplicateSet> DuplicatesRows::shown(const QList<DuplicateSet>& all, std::optional<FileKind> kind, Order order)
{
    QList<DuplicateSet> sets;
    sets.reserve(all.size());
    for (const DuplicateSet& set : all) {
        if (!kind || kindOf(set) == *kind)
            sets.append(set);
    }
    switch (order) {
    case Order::Space:
        std::stable_sort(sets.begin(), sets.end(),
                         [](const DuplicateSet& a, const DuplicateSet& b) { return saving(a) > saving(b); });
        break;
    case Order::Name: {
        QLocale locale = SystemLocale::current();
        // The POSIX locale's collation knows neither numbers nor case.
        if (locale.language() == QLocale::C)
            locale = QLocale(QLocale::English, QLocale::UnitedStates);
        QCollator collator(locale);
        collator.setNumericMode(true);
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        // Each name once, not once per comparison.
        QList<std::pair<QString, qsizetype>> names;
        names.reserve(sets.size());
        for (qsizetype i = 0; i < sets.size(); ++i)
            names.append({QFileInfo(sets.at(i).keep).fileName(), i});
        // The sort moves (name, index) pairs, and the sets are then rebuilt in the new index
        // order; equal names keep their earlier order.
        std::stable_sort(names.begin(), names.end(), [&collator](const auto& a, const auto& b) {
            return collator.compare(a.first, b.first) < 0;
        });
        QList<DuplicateSet> sorted;
        sorted.reserve(sets.size());
        for (const auto& name : std::as_const(names))
            sorted.append(sets.at(name.second));
        sets = std::move(sorted);
        break;
    }
    case Order::Kind:
        // Kinds compare by their raw keys as plain strings, not by their translated names, so the
        // groups keep the same order in either language. Within one kind, the set that frees most
        // space comes first.
        std::stable_sort(sets.begin(), sets.end(), [](const DuplicateSet& a, const DuplicateSet& b) {
            const int byKind = QString::compare(kindOf(a).rawValue(), kindOf(b).rawValue());
            if (byKind != 0)
                return byKind < 0;
            return saving(a) > saving(b);
        });
        break;
    }
    return sets;
}

// Each file that differs from the kept path is a copy. A path listed twice in files appears twice
// here.
QStringList DuplicatesRows::copies(const QList<DuplicateSet>& sets)
{
    QStringList paths;
    for (const DuplicateSet& set : sets) {
        for (const QString& file : set.files) {
            if (file != set.keep)
                paths.append(file);
        }
    }
    return paths;
}

// A path repeated in paths counts once for each time it appears, if it is in the selection.
qsizetype DuplicatesRows::markedCount(const QStringList& paths, const QSet<QString>& selection)
{
    return std::count_if(paths.begin(), paths.end(), [&selection](const QString& p) { return selection.contains(p); });
}

// The caller's set stays as it was; marking adds each copy and unmarking removes each, and paths
// already in that state change nothing.
QSet<QString> DuplicatesRows::withMarks(QSet<QString> selection, const QStringList& copies, bool on)
{
    for (const QString& path : copies) {
        if (on)
            selection.insert(path);
        else
            selection.remove(path);
    }
    return selection;
}

// The first chip, with no kind, counts every set. After it comes one chip per kind that has at
// least one set, in allCases order, so empty kinds get no chip. at() throws std::out_of_range if a
// kind's value falls outside 0 to 6.
QList<DuplicatesRows::Chip> DuplicatesRows::chips(const QList<DuplicateSet>& all)
{
    std::array<qsizetype, 7> counts{};
    for (const DuplicateSet& set : all)
        ++counts.at(static_cast<size_t>(FileKind::Value(kindOf(set))));
    QList<Chip> chips{{std::nullopt, all.size()}};
    for (const FileKind kind : FileKind::allCases()) {
        const qsizetype count = counts.at(static_cast<size_t>(FileKind::Value(kind)));
        if (count > 0)
            chips.append({kind, count});
    }
    return chips;
}

// Other, and any kind with no case here, gets the plain document symbol.
QString DuplicatesRows::symbol(FileKind kind)
{
    switch (kind) {
    case FileKind::Video: return u"film"_s;
    case FileKind::Image: return u"photo"_s;
    case FileKind::Audio: return u"waveform"_s;
    case FileKind::Document: return u"doc.text"_s;
    case FileKind::Archive: return u"doc.zipper"_s;
    case FileKind::Installer: return u"shippingbox"_s;
    case FileKind::Other: break;
    }
    return u"doc"_s;
}

// ---- Texts ----

QString DuplicatesRows::Texts::empty() { return Text::pick("No duplicate files. Nice!", "Ningún archivo repetido. ¡Bien!"); }

QString DuplicatesRows::Texts::title(qsizetype sets)
{
    return Text::count(sets, {"1 file has exact copies", "1 archivo tiene copias exactas"},
                       {"%1 files have exact copies", "%1 archivos tienen copias exactas"});
}

QString DuplicatesRows::Texts::line(qint64 bytes)
{
    return Text::pick("The copies take %1. The original always stays; you mark which copies go.",
                      "Las copias ocupan %1. El original siempre se queda; tú marcas qué copias se van.")
        .arg(Text::bytes(bytes));
}

QString DuplicatesRows::Texts::markEvery() { return Text::pick("Mark every copy", "Marcar todas las copias"); }
QString DuplicatesRows::Texts::allMarked() { return Text::pick("All marked", "Todas marcadas"); }
QString DuplicatesRows::Texts::unmark() { return Text::pick("Unmark", "Desmarcar"); }
QString DuplicatesRows::Texts::all() { return Text::pick("All", "Todos"); }

QString DuplicatesRows::Texts::more(qsizetype hidden)
{
    return Text::count(hidden,
                       {"…and 1 more group. Clean these and search again.",
                        "…y 1 grupo más. Limpia estos y vuelve a buscar."},
                       {"…and %1 more groups. Clean these and search again.",
                        "…y %1 grupos más. Limpia estos y vuelve a buscar."});
}

// The identical count includes the kept file: a set of the original and two copies reads "3
// identical".
QString DuplicatesRows::Texts::cardLine(const DuplicateSet& set)
{
    return Text::pick("%1 · %2 each · %3 identical", "%1 · %2 cada uno · %3 iguales")
        .arg(kindOf(set).name(), Text::bytes(set.bytesEach), QString::number(set.files.size()));
}

QString DuplicatesRows::Texts::frees(qint64 bytes) { return Text::pick("Frees %1", "Libera %1").arg(Text::bytes(bytes)); }

// A count of zero or less gives an empty string. Spanish picks the singular form for exactly 1;
// the English form is the same for any count.
QString DuplicatesRows::Texts::marked(qsizetype count)
{
    if (count <= 0)
        return {};
    return Text::pick(u"%1 marked"_s, count == 1 ? u"%1 marcada"_s : u"%1 marcadas"_s).arg(count);
}

QString DuplicatesRows::Texts::preview() { return Text::pick("Preview", "Vista previa"); }
QString DuplicatesRows::Texts::keepThis() { return Text::pick("Keep this one", "Conservar esta"); }

QString DuplicatesRows::Texts::fileIn(const QString& file, const QString& folder)
{
    return Text::pick("%1 in %2", "%1 en %2").arg(file, folder);
}

QString DuplicatesRows::Texts::keepThisFile(const QString& file, const QString& folder)
{
    return Text::pick("Keep this one: %1 in %2", "Conservar esta: %1 en %2").arg(file, folder);
}

QString DuplicatesRows::Texts::showFile(const QString& file, const QString& folder)
{
    return Text::pick("Show %1 in %2", "Mostrar %1 en %2").arg(file, folder);
}

QString DuplicatesRows::Texts::keepThisTip()
{
    return Text::pick("Make this one stay and the other the copy", "Que esta se quede y la otra pase a ser la copia");
}

QString DuplicatesRows::Texts::show() { return Text::pick("Show", "Mostrar"); }
QString DuplicatesRows::Texts::showTip() { return Text::pick("Show in the file manager", "Mostrar en el gestor de archivos"); }
QString DuplicatesRows::Texts::copyBadge() { return Text::pick("COPY", "COPIA"); }
QString DuplicatesRows::Texts::keepBadge() { return u"ORIGINAL"_s; }

// The kept file's status gives the reason it stays. A marked copy says where it goes, and an
// unmarked copy says what marking it frees: bytesEach, the size of one copy. The date is added
// only when it is present and valid; with no date, the status stands alone.
QString DuplicatesRows::Texts::subtitle(bool isKeep, DuplicateSet::KeepReason reason, bool marked, qint64 bytesEach,
                                        const std::optional<QDateTime>& modified, const QLocale& system)
{
    QString status;
    if (isKeep)
        status = DuplicateSet::words(reason);
    else if (marked)
        status = Text::pick("goes to quarantine", "irá a la cuarentena");
    else
        status = Text::pick("mark to free %1", "marca para liberar %1").arg(Text::bytes(bytesEach));
    if (!modified || !modified->isValid())
        return status;
    // The date in the system's own style, whatever the app's language.
    return status + u" · "_s + Text::pick("modified %1", "modificado %1")
                                   .arg(DateText::abbreviated(*modified, system, false));
}
