/*
 * Reads, writes and removes the user's autostart desktop entry for the app, and each of status,
 * registerItem and unregisterItem first defers to a test Fake whose matching member is set.
 * registerItem builds the file's text through entryText. entryText quotes each argument of the
 * Exec line with quoted, then applies escapedValue as the second, string-level escape. status and
 * unregisterItem go only by the file at filePath, and program picks what the entry launches.
 */
#include "platform/login_item.h"

#include "platform/autostart_entries.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QSaveFile>
#include <QtCore/QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

// One argument inside double quotes, as the Desktop Entry rules want it:
// `"`, `` ` ``, `$` and `\` take a backslash and `%` is doubled.
QString quoted(const QString& argument)
{
    QString out;
    out.reserve(argument.size() + 8);
    out += u'"';
    for (const QChar c : argument) {
        // Example: a"b%c comes out as "a\"b%%c"; the % is doubled so the launcher does not read it
        // as a field code such as %f.
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            out += u'\\';
        else if (c == u'%')
            out += u'%';
        out += c;
    }
    out += u'"';
    return out;
}

// The string-level escape of a key's value: backslashes doubled, and the
// control characters that would end or bend the line spelled out.
QString escapedValue(const QString& value)
{
    QString out;
    out.reserve(value.size() + 8);
    for (const QChar c : value) {
        // Runs after quoting, so the backslashes that quoted added are doubled too: "a\"b" is
        // written to the file as "a\\"b".
        if (c == u'\\')
            out += u"\\\\"_s;
        else if (c == u'\n')
            out += u"\\n"_s;
        else if (c == u'\t')
            out += u"\\t"_s;
        else if (c == u'\r')
            out += u"\\r"_s;
        else
            out += c;
    }
    return out;
}

QString envProgram()
{
    // The Exec line names env by an absolute path; /usr/bin/env is the fallback when env is not
    // found on PATH.
    const QString found = QStandardPaths::findExecutable(u"env"_s);
    return found.isEmpty() ? u"/usr/bin/env"_s : found;
}

// Copies the shared pointer, so the Fake a caller uses stays alive until that call returns.
std::shared_ptr<LoginItem::Fake> fake() { return LoginItem::fakeSlot().get(); }

} // namespace

OverrideSlot<std::shared_ptr<LoginItem::Fake>>& LoginItem::fakeSlot()
{
    static OverrideSlot<std::shared_ptr<Fake>> slot;
    return slot;
}

QString LoginItem::filePath() { return AutostartEntries::userFolder() + u"/tovalin.desktop"_s; }

LoginItem::Status LoginItem::status()
{
    // A Fake replaces only the members it sets; an empty member falls through to the file.
    if (const auto f = fake(); f && f->status)
        return f->status();
    const auto keys = AutostartEntries::readDesktopEntry(filePath());
    if (!keys)
        return Status::NotRegistered;
    const bool off = keys->value(u"Hidden"_s) == u"true"_s
        || keys->value(u"X-GNOME-Autostart-enabled"_s) == u"false"_s;
    return off ? Status::NotRegistered : Status::Enabled;
}

std::optional<QString> LoginItem::registerItem()
{
    if (const auto f = fake(); f && f->registerItem)
        return f->registerItem();
    const QString path = filePath();
    const QString folder = QFileInfo(path).absolutePath();
    // An existing folder is used as is; mkpath also creates any missing parents.
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        return u"Cannot create the folder %1"_s.arg(folder);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    // QSaveFile writes to a temporary file and replaces the entry only on commit, which also fails
    // when the write did, so a failed write surfaces there.
    file.write(entryText(program()));
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

std::optional<QString> LoginItem::unregisterItem()
{
    if (const auto f = fake(); f && f->unregisterItem)
        return f->unregisterItem();
    QFile file(filePath());
    // QFileInfo::exists follows links, so a dangling symlink at the path looks absent; the
    // isSymLink check still removes it instead of answering success with the link left behind.
    if (!QFileInfo::exists(file.fileName()) && !QFileInfo(file.fileName()).isSymLink())
        return std::nullopt;
    if (!file.remove())
        return file.errorString();
    return std::nullopt;
}

bool LoginItem::startedAtLogin()
{
    return qEnvironmentVariable(kMarkerName) == QLatin1StringView(kMarkerValue);
}

QString LoginItem::program()
{
    const QString appImage = qEnvironmentVariable("APPIMAGE");
    // Only an absolute APPIMAGE is used; a relative one falls back to this executable's own path.
    if (!appImage.isEmpty() && QFileInfo(appImage).isAbsolute())
        return appImage;
    return QCoreApplication::applicationFilePath();
}

QString LoginItem::execValue(const QStringList& arguments)
{
    QStringList parts;
    parts.reserve(arguments.size());
    for (const QString& argument : arguments)
        parts << quoted(argument);
    return escapedValue(parts.join(u' '));
}

QByteArray LoginItem::entryText(const QString& program)
{
    // Example: for program /opt/t/tovalin the Exec value is "/usr/bin/env" "TOVALIN_AUTOSTART=1"
    // "/opt/t/tovalin", so the started process sees the marker that startedAtLogin checks.
    const QString marker = QLatin1StringView(kMarkerName) + u'=' + QLatin1StringView(kMarkerValue);
    const QString exec = execValue({envProgram(), marker, program});
    const QString text = u"[Desktop Entry]\n"_s
        u"Type=Application\n"_s
        u"Name=Tovalin\n"_s
        u"Exec="_s + exec + u"\n"_s
        u"X-GNOME-Autostart-enabled=true\n"_s;
    return text.toUtf8();
}
