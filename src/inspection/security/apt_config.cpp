#include "inspection/security/apt_config.h"

#include "platform/file_ops.h"
#include "platform/machine_root.h"

#include <QtCore/QList>
#include <QtCore/QRegularExpression>
#include <QtCore/QStringList>

#include <algorithm>

namespace {

constexpr qint64 kMaxConfigBytes = 4 * 1024 * 1024;

// Text without comments; quoted strings kept whole.
QByteArray withoutComments(const QByteArray& text)
{
    QByteArray out;
    out.reserve(text.size());
    bool quoted = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            out += c;
            if (c == '"')
                quoted = false;
            continue;
        }
        if (c == '"') {
            quoted = true;
            out += c;
        } else if ((c == '/' && i + 1 < text.size() && text[i + 1] == '/') || c == '#') {
            while (i < text.size() && text[i] != '\n')
                ++i;
            out += '\n';
        } else if (c == '/' && i + 1 < text.size() && text[i + 1] == '*') {
            const qsizetype end = text.indexOf("*/", i + 2);
            if (end < 0)
                break;
            i = end + 1;
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

} // namespace

void AptConfig::parse(const QByteArray& raw, Settings& settings)
{
    const QByteArray text = withoutComments(raw);
    QList<QByteArray> scope;
    QByteArray name;
    qsizetype i = 0;
    const auto commit = [&](const QString& value) {
        if (name.isEmpty())
            return;
        QList<QByteArray> parts = scope;
        parts << name;
        settings.insert(parts.join("::").toLower(), value);
        name.clear();
    };
    while (i < text.size()) {
        const char c = text[i];
        if (isSpace(c)) {
            ++i;
        } else if (c == '"') {
            const qsizetype end = text.indexOf('"', i + 1);
            if (end < 0)
                return;
            const QString value = QString::fromUtf8(text.mid(i + 1, end - i - 1));
            i = end + 1;
            if (name.isEmpty())
                continue; // a list element: nothing we read
            commit(value);
        } else if (c == '{') {
            if (name.isEmpty())
                return;
            scope << name;
            name.clear();
            ++i;
        } else if (c == '}') {
            if (scope.isEmpty())
                return;
            scope.removeLast();
            name.clear();
            ++i;
        } else if (c == ';') {
            name.clear();
            ++i;
        } else {
            qsizetype end = i;
            while (end < text.size() && !isSpace(text[end]) && text[end] != '"' && text[end] != '{'
                   && text[end] != '}' && text[end] != ';')
                ++end;
            const QByteArray word = text.mid(i, end - i);
            i = end;
            if (name.isEmpty())
                name = word;
            else
                commit(QString::fromUtf8(word)); // an unquoted value
        }
    }
}

bool AptConfig::readsFile(const QString& name, const QStringList& extensions)
{
    static const QRegularExpression allowed(QStringLiteral("^[A-Za-z0-9_-][A-Za-z0-9_.-]*$"));
    static const QRegularExpression leftover(
        QStringLiteral(R"((~|\.disabled|\.bak|\.dpkg-[a-z]+|\.ucf-[a-z]+|\.save|\.orig|\.distUpgrade)$)"));
    if (!allowed.match(name).hasMatch() || name.endsWith(QLatin1Char('.')) || leftover.match(name).hasMatch())
        return false;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return extensions.contains(dot < 0 ? QString() : name.mid(dot + 1));
}

std::optional<QStringList> AptConfig::filesIn(const QString& folder, const QStringList& extensions)
{
    const auto real = MachineRoot::followLinks(folder);
    const auto entries = real ? FileOps::list(MachineRoot::resolve(*real)) : std::nullopt;
    if (!entries)
        return std::nullopt;
    QStringList names;
    for (const FileOps::DirEntry& e : *entries)
        if (!e.isDirectory && readsFile(e.name, extensions))
            names << e.name;
    std::sort(names.begin(), names.end());
    return names;
}

std::optional<AptConfig::Settings> AptConfig::read()
{
    Settings settings;
    bool any = false;
    const QString folder = QStringLiteral("/etc/apt/apt.conf.d");
    if (const auto names = filesIn(folder, {QStringLiteral("conf"), QString()})) {
        any = true;
        for (const QString& name : *names)
            if (const auto text = MachineRoot::read(folder + QLatin1Char('/') + name, kMaxConfigBytes))
                parse(*text, settings);
    }
    if (const auto main = MachineRoot::read(QStringLiteral("/etc/apt/apt.conf"), kMaxConfigBytes)) {
        parse(*main, settings);
        any = true;
    }
    if (!any)
        return std::nullopt;
    return settings;
}

std::optional<bool> AptConfig::flag(const Settings& settings, const QByteArray& name)
{
    const auto hit = settings.constFind(name.toLower());
    if (hit == settings.cend())
        return std::nullopt;
    const QString value = hit->trimmed().toLower();
    bool number = false;
    const long long n = value.toLongLong(&number);
    if (number)
        return n != 0;
    return value == QLatin1String("true") || value == QLatin1String("yes") || value == QLatin1String("on")
        || value == QLatin1String("enable") || value == QLatin1String("with");
}
