/*
 * Builds the list of programs that start on their own from XDG autostart entries and systemd
 * units. scan() reads each source's entries as dictionaries and turns each into a LaunchItem with
 * parse(), which finds the label, the executable and, behind an interpreter, the script. It then
 * sets the signer with fillSigner(), sharing one Signing::Index across every entry of the scan. It
 * ends with sort(), which orders the items by verdict and then by label.
 */
#include "inspection/security/launch_items.h"

#include "engine/prefs/text.h"
#include "inspection/security/signing.h"
#include "platform/autostart_entries.h"
#include "platform/home_layout.h"
#include "platform/machine_root.h"
#include "platform/systemd_units.h"

#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <algorithm>

namespace {

// Gives nullopt unless the value is a list whose every element is a string, so ["a", 3] drops the
// whole list and ProgramArguments counts as absent; an empty list stays an empty list.
std::optional<QStringList> textList(const QVariant& value)
{
    if (value.typeId() != QMetaType::QVariantList && value.typeId() != QMetaType::QStringList)
        return std::nullopt;
    QStringList texts;
    for (const QVariant& v : value.toList()) {
        if (v.typeId() != QMetaType::QString)
            return std::nullopt;
        texts << v.toString();
    }
    return texts;
}

// Only "~" and "~/..." expand; "~bob/x" is left alone, and programPath then makes it "/~bob/x".
QString expandTilde(const QString& path)
{
    if (path == QLatin1String("~"))
        return HomeLayout::home();
    if (path.startsWith(QLatin1String("~/")))
        return HomeLayout::home() + path.mid(1);
    return path;
}

// A program path as the system would start it: tilde expanded, and a
// relative path taken from "/", the folder jobs start in.
QString programPath(const QString& raw)
{
    const QString path = expandTilde(raw);
    // For example "bin/tool" becomes "/bin/tool", and "~/run" becomes the home folder followed by
    // "/run".
    return path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path;
}

// Only a real boolean counts, so the string "true" or the number 1 reads as false.
bool isTrue(const QVariant& v)
{
    return v.typeId() == QMetaType::Bool && v.toBool();
}

// The script an interpreter runs, when it is given by an absolute path.
std::optional<QString> scriptOf(const QStringList& args)
{
    // args[0] is the interpreter itself, so the search starts after it.
    const QStringList rest = args.mid(1);
    std::optional<QString> candidate;
    const qsizetype dashC = rest.indexOf(QStringLiteral("-c"));
    // With a following argument, "-c" wins: ["sh","-c","/opt/run.sh --fast"] gives "/opt/run.sh".
    // A trailing "-c" falls through to the loop below.
    if (dashC >= 0 && dashC + 1 < rest.size()) {
        const QStringList words = rest[dashC + 1].split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (!words.isEmpty())
            candidate = words.first();
    } else {
        // Otherwise the first argument without a leading dash is taken: ["python3","-u","~/s.py"]
        // gives "~/s.py".
        for (const QString& a : rest) {
            if (!a.startsWith(QLatin1Char('-'))) {
                candidate = a;
                break;
            }
        }
    }
    // A relative candidate such as "echo" or "s.py" gives nullopt, leaving the item without a
    // program.
    if (candidate && (candidate->startsWith(QLatin1Char('/')) || candidate->startsWith(QLatin1Char('~'))))
        return programPath(*candidate);
    return std::nullopt;
}

// Compares by Unicode scalar values, not by UTF-16 units or locale.
bool scalarLess(const QString& a, const QString& b)
{
    // toUcs4 merges surrogate pairs, so U+1F600 compares as 0x1F600, above U+FFFD, where its first
    // UTF-16 unit 0xD83D would sort below it.
    const QList<uint> ua = a.toUcs4();
    const QList<uint> ub = b.toUcs4();
    return std::lexicographical_compare(ua.begin(), ua.end(), ub.begin(), ub.end());
}

// Who answers for what the item runs: a Flatpak or Snap launcher by its
// deployment, a program by its package records. Behind an interpreter with
// no script to judge, a desktop entry or unit file that is its package's
// own answers for the command it holds.
void fillSigner(LaunchItem& item, const QStringList& args, const QString& file, Signing::Index& index)
{
    // A launcher takes precedence even when a program is known.
    if (const auto launcher = index.launcher(args))
        item.signer = *launcher;
    else if (item.program)
        item.signer = index.signer(*item.program);
    else if (item.viaInterpreter)
        item.signer = index.packagedFile(file).value_or(Signer::of(Signer::Kind::unsignedCode));
    else
        item.signer = Signer::of(Signer::Kind::missing);
}

QStringList argumentsOf(const QVariantMap& dictionary)
{
    // The raw argv, not adjusted for a "Program" key as parse() does.
    return textList(dictionary.value(QStringLiteral("ProgramArguments"))).value_or(QStringList());
}

} // namespace

QList<std::pair<QString, LaunchItem::Scope>> LaunchItems::folders()
{
    return {
        {AutostartEntries::userFolder(), LaunchItem::Scope::user},
        {SystemdUnits::userFolder(), LaunchItem::Scope::user},
        {MachineRoot::resolve(QStringLiteral("/etc/xdg/autostart")), LaunchItem::Scope::allUsers},
        {MachineRoot::resolve(QStringLiteral("/etc/systemd/user")), LaunchItem::Scope::allUsers},
        {MachineRoot::resolve(QStringLiteral("/etc/systemd/system")), LaunchItem::Scope::system},
    };
}

const QSet<QString>& LaunchItems::interpreters()
{
    // Built once, on the first call. Names match exactly, so "python3.11" is not an interpreter.
    static const QSet<QString> names{
        QStringLiteral("sh"),      QStringLiteral("bash"),    QStringLiteral("zsh"),  QStringLiteral("dash"),
        QStringLiteral("ksh"),     QStringLiteral("tcsh"),    QStringLiteral("csh"),  QStringLiteral("python"),
        QStringLiteral("python3"), QStringLiteral("perl"),    QStringLiteral("ruby"), QStringLiteral("osascript"),
        QStringLiteral("node"),    QStringLiteral("env"),     QStringLiteral("php"),
    };
    return names;
}

LaunchItem LaunchItems::parse(const QVariantMap& dict, const QString& plist, LaunchItem::Scope scope)
{
    LaunchItem item;
    item.plist = plist;
    item.scope = scope;

    const QVariant label = dict.value(QStringLiteral("Label"));
    // completeBaseName drops only the last suffix: "a.b.desktop" gives "a.b".
    item.label = label.typeId() == QMetaType::QString ? label.toString() : QFileInfo(plist).completeBaseName();

    // "Program" names the executable and "ProgramArguments" its whole argv,
    // whose first element is then only the name it sees as argv[0].
    QStringList args = textList(dict.value(QStringLiteral("ProgramArguments"))).value_or(QStringList());
    const QVariant program = dict.value(QStringLiteral("Program"));
    // For example Program "/usr/bin/a" with arguments ["x","-v"] gives ["/usr/bin/a","-v"]; with
    // no arguments it gives ["/usr/bin/a"].
    if (program.typeId() == QMetaType::QString) {
        if (!args.isEmpty())
            args.removeFirst();
        args.prepend(program.toString());
    }

    if (!args.isEmpty()) {
        const QString executable = programPath(args.first());
        item.program = executable;
        const QString name = executable.mid(executable.lastIndexOf(QLatin1Char('/')) + 1);
        if (interpreters().contains(name)) {
            item.viaInterpreter = true;
            // The interpreter is never kept as the program; it is replaced by the script or by
            // nothing.
            item.program = scriptOf(args);
        }
    }

    const QVariant keepAlive = dict.value(QStringLiteral("KeepAlive"));
    // A KeepAlive of any non-boolean type, such as a dictionary, counts as running at load; a
    // KeepAlive of false does not.
    item.runsAtLoad = isTrue(dict.value(QStringLiteral("RunAtLoad"))) || isTrue(keepAlive)
        || (keepAlive.isValid() && keepAlive.typeId() != QMetaType::Bool);
    item.disabled = isTrue(dict.value(QStringLiteral("Disabled")));
    return item;
}

void LaunchItems::sort(QList<LaunchItem>& items)
{
    QList<std::pair<Verdict, LaunchItem>> graded;
    graded.reserve(items.size());
    // Each verdict is computed once, before the sort, and the items are moved out of the list that
    // is rebuilt below.
    for (LaunchItem& item : items)
        graded.append({item.verdict(), std::move(item)});
    std::stable_sort(graded.begin(), graded.end(), [](const auto& a, const auto& b) {
        // The greater verdict comes first.
        if (a.first != b.first)
            return a.first > b.first;
        // The swapped arguments give descending labels, so "Zoom" comes before "Alpha".
        return scalarLess(b.second.label, a.second.label);
    });
    items.clear();
    for (auto& g : graded)
        items.append(std::move(g.second));
}

QList<LaunchItem> LaunchItems::scan()
{
    Signing::Index index;
    return scan(index);
}

QList<LaunchItem> LaunchItems::scan(Signing::Index& index)
{
    QList<LaunchItem> items;
    // An entry is named as the desktop names it, in the language of the scan.
    const bool spanish = Text::isSpanish();
    for (const AutostartEntries::Entry& entry : AutostartEntries::read()) {
        LaunchItem item = parse(entry.dictionary, entry.path,
                                entry.allUsers ? LaunchItem::Scope::allUsers : LaunchItem::Scope::user);
        item.label = entry.displayName(spanish);
        // An all-users entry is judged by its machine-wide name.
        const QString file = entry.allUsers
            ? QStringLiteral("/etc/xdg/autostart/") + QFileInfo(entry.path).fileName()
            : entry.path;
        fillSigner(item, argumentsOf(entry.dictionary), file, index);
        items << item;
    }
    for (const SystemdUnits::Entry& unit : SystemdUnits::read()) {
        // The scope's numeric value picks the entry: 0 is user, 1 is allUsers, 2 is system.
        static constexpr LaunchItem::Scope kScopes[] = {LaunchItem::Scope::user, LaunchItem::Scope::allUsers,
                                                        LaunchItem::Scope::system};
        LaunchItem item = parse(unit.dictionary, unit.path, kScopes[static_cast<int>(unit.scope)]);
        fillSigner(item, argumentsOf(unit.dictionary), unit.unitFile, index);
        items << item;
    }
    // Autostart entries are added before units, and the stable sort keeps that order for equal
    // verdicts and labels.
    sort(items);
    return items;
}
