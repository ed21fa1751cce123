#include "inspection/security/protections.h"

#include "engine/base/property_list.h"
#include "engine/prefs/text.h"
#include "platform/machine_root.h"

#include <QtCore/QFileInfo>
#include <QtCore/QLocale>
#include <QtCore/QRegularExpression>

namespace {

using Kind = Protection::Kind;

std::optional<QString> tool(const char* path, const char* argument)
{
    return SystemTool::run(QString::fromLatin1(path), {QString::fromLatin1(argument)}, Protections::kToolTimeout);
}

std::optional<bool> containsIgnoringCase(const std::optional<QString>& text, const char* needle)
{
    if (!text)
        return std::nullopt;
    return text->contains(QLatin1String(needle), Qt::CaseInsensitive);
}

std::optional<bool> fileVault(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    return text->trimmed().toLower() == QLatin1String("true");
}

std::optional<bool> firewall(const std::optional<QString>& text)
{
    if (!text)
        return std::nullopt;
    const QLatin1String marker("State = ");
    const qsizetype at = text->indexOf(marker);
    if (at < 0)
        return text->contains(QLatin1String("enabled"), Qt::CaseInsensitive);
    const qsizetype next = at + marker.size();
    if (next >= text->size())
        return false;
    return text->at(next) != QLatin1Char('0');
}

// On unless either automatic install is explicitly off. Without a readable
// preferences file nothing is known, so the row is not readable rather than on.
std::optional<bool> updates()
{
    const auto prefs = PropertyList::readDictionary(
        MachineRoot::resolve(QStringLiteral("/Library/Preferences/com.apple.SoftwareUpdate.plist")));
    if (!prefs)
        return std::nullopt;
    for (const char* key : {"CriticalUpdateInstall", "ConfigDataInstall"}) {
        const QVariant v = prefs->value(QString::fromLatin1(key));
        if (v.typeId() == QMetaType::Bool && !v.toBool())
            return false;
    }
    return true;
}

// The date in the abbreviated style of the system locale, without the weekday.
QString abbreviatedDate(const QDate& date)
{
    const QLocale locale = QLocale::system();
    QString format = locale.dateFormat(QLocale::LongFormat);
    static const QRegularExpression weekday(QStringLiteral("d{4}[,.]?\\s*"));
    format.remove(weekday);
    format.replace(QStringLiteral("MMMM"), QStringLiteral("MMM"));
    return locale.toString(date, format.trimmed());
}

} // namespace

Protections::XProtectInfo Protections::xprotect()
{
    for (const char* list : {"/Library/Apple/System/Library/CoreServices/XProtect.bundle/Contents/Info.plist",
                             "/System/Library/CoreServices/XProtect.bundle/Contents/Info.plist"}) {
        const QString path = MachineRoot::resolve(QString::fromLatin1(list));
        const auto dict = PropertyList::readDictionary(path);
        if (!dict)
            continue;
        XProtectInfo info;
        const QDateTime modified = QFileInfo(path).lastModified();
        if (modified.isValid())
            info.date = modified;
        const QVariant version = dict->value(QStringLiteral("CFBundleShortVersionString"));
        if (version.typeId() == QMetaType::QString)
            info.version = version.toString();
        return info;
    }
    return {};
}

Protection Protections::xprotectRow(const XProtectInfo& info, const QDateTime& now)
{
    Protection row{Kind::xprotect, std::nullopt, {}};
    if (!info.version)
        return row;
    row.detail = Text::pick("Version ", "Versión ") + *info.version;
    // Without a date its freshness is unknown: not readable, rather than on.
    if (info.date) {
        row.on = info.date->msecsTo(now) <= kXProtectMaxAgeSeconds * 1000;
        row.detail += Text::pick(" · updated ", " · actualizado ") + abbreviatedDate(info.date->toLocalTime().date());
    }
    return row;
}

QList<Protection> Protections::check()
{
    return check(QDateTime::currentDateTimeUtc());
}

QList<Protection> Protections::check(const QDateTime& now)
{
    const auto gatekeeper = containsIgnoringCase(tool("/usr/sbin/spctl", "--status"), "assessments enabled");
    const auto sip = containsIgnoringCase(tool("/usr/bin/csrutil", "status"), "status: enabled");
    const auto vault = fileVault(tool("/usr/bin/fdesetup", "isactive"));
    const auto wall = firewall(tool("/usr/libexec/ApplicationFirewall/socketfilterfw", "--getglobalstate"));
    return {
        {Kind::gatekeeper, gatekeeper, {}},
        {Kind::sip, sip, {}},
        {Kind::fileVault, vault, {}},
        {Kind::firewall, wall, {}},
        {Kind::updates, updates(), {}},
        xprotectRow(xprotect(), now),
    };
}
