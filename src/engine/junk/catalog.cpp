/*
 * Builds the list of cleanable places. Each Place pairs a group, a safety level, a flag for
 * whether its contents come back on their own and a pair of texts per language with a locate
 * function, which finds the place's paths only when it is called. The helpers here list the
 * children of home-relative folders and split the user's cache folder by name sets among the
 * plain, tool and costly cache places. They also gather logs, old installers and a messaging app's
 * downloaded media, and leave the rest to HomeJunk, Simulators, StaleProjects and TrashFolder.
 * Some places also get a label function for display and a busy function that reports when an item
 * is in use.
 */
#include "engine/junk/catalog.h"

#include "engine/clutter/clutter_places.h"
#include "engine/junk/home_junk.h"
#include "engine/junk/simulators.h"
#include "engine/junk/stale_projects.h"
#include "engine/prefs/text.h"
#include "engine/junk/trash_folder.h"
#include "platform/app_lookup.h"
#include "platform/file_arrival.h"
#include "platform/home_layout.h"
#include "platform/running_apps.h"

#include <QtCore/QDateTime>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>

#include <sys/stat.h>

namespace {

// Fourteen days in seconds (14 × 86,400 = 1,209,600). An installer must be older than this before
// it is offered. It is passed to QDateTime::addSecs, which works in seconds.
constexpr qint64 kFourteenDays = 1'209'600;

// The entries of a home-relative folder, hidden ones included, ".DS_Store"
// left out, in the order the file system lists them. A folder that can't be
// listed gives nothing.
QStringList children(const QString& relative)
{
    // The folder is resolved again on every call, so the current XDG user folders are followed.
    // QDir gives an empty list for a folder that is missing or can't be read.
    const QString folder = HomeLayout::resolve(relative);
    const QStringList names = QDir(folder).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    QStringList paths;
    for (const QString& name : names) {
        // Only the exact name is dropped; a name that merely contains it is kept.
        if (name != QLatin1String(".DS_Store"))
            paths << folder + QLatin1Char('/') + name;
    }
    return paths;
}

// Returns the text after the last '/', or the whole string when there is none (lastIndexOf gives
// -1, so mid(0)). A path ending in '/' would give an empty name, which is why displayName cleans
// the path first.
QString nameOf(const QString& path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

bool isAppleService(const QString& name)
{
    // A name counts as a system service by its prefix or by exact membership in
    // appleServiceCaches(). Both tests are case-sensitive.
    return name.startsWith(QLatin1String("com.apple.")) || Catalog::appleServiceCaches().contains(name);
}

// The children of the user's cache folder that may be offered: never a link
// (it measures nothing and moving it frees nothing), never the app's own
// cache folder or the folder that holds it.
QStringList cacheChildren()
{
    const QString own = HomeLayout::ownCacheFolder();
    QStringList out;
    for (const QString& path : children(QStringLiteral("Library/Caches"))) {
        // Skips the app's own cache folder and every ancestor of it inside the cache folder. With
        // own at ~/.cache/x/y, the child ~/.cache/x is skipped, while ~/.cache/xy is not, because
        // appending '/' to path keeps the comparison to whole path components.
        if (path == own || own.startsWith(path + QLatin1Char('/')))
            continue;
        struct stat st {};
        // lstat inspects the link itself rather than its target. When lstat fails, the entry is
        // still kept.
        if (::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISLNK(st.st_mode))
            continue;
        out << path;
    }
    return out;
}

QStringList caches()
{
    QStringList out;
    for (const QString& path : cacheChildren()) {
        const QString name = nameOf(path);
        // Leaves out system services and the names owned by the tool-caches and costly-caches
        // places, so those folders are not offered through the plain caches place as well.
        if (!isAppleService(name) && !Catalog::toolCaches().contains(name) && !HomeJunk::costlyCaches().contains(name))
            out << path;
    }
    return out;
}

// The children of the cache folder with one of these names.
QStringList cacheChildrenNamed(const QSet<QString>& names)
{
    QStringList out;
    for (const QString& path : cacheChildren()) {
        // Names must match exactly. The order of cacheChildren is kept.
        if (names.contains(nameOf(path)))
            out << path;
    }
    return out;
}

QStringList logs()
{
    QStringList out;
    for (const QString& path : children(QStringLiteral("Library/Logs"))) {
        const QString name = nameOf(path);
        // DiagnosticReports is left out together with the system-service names.
        if (!isAppleService(name) && name != QLatin1String("DiagnosticReports"))
            out << path;
    }
    // HomeJunk's logs, found relative to the current UTC time, are appended after the Library/Logs
    // children. The two lists are joined as they are.
    return out + HomeJunk::logs(QDateTime::currentDateTimeUtc());
}

// An installer's age is counted from when it arrived in Downloads (its change
// time, see FileArrival), never from a modification time a download may
// carry over; an item whose time can't be read counts as new. Besides
// the other system's installers, the packages Linux users download; an
// AppImage is left out, as it is the app itself, often run from Downloads.
QStringList oldInstallers()
{
    // Only the text after the last dot is compared, and it is lowercased first, so "Setup.DMG"
    // matches. A name with no dot is skipped. "a.tar.deb" is checked as "deb".
    static const QStringList kinds{QStringLiteral("dmg"),  QStringLiteral("pkg"),        QStringLiteral("xip"),
                                   QStringLiteral("mpkg"), QStringLiteral("deb"),        QStringLiteral("rpm"),
                                   QStringLiteral("run"),  QStringLiteral("flatpakref"), QStringLiteral("snap")};
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Items that arrived before this moment are old enough to offer.
    const QDateTime limit = now.addSecs(-kFourteenDays);
    QStringList out;
    for (const QString& path : children(QStringLiteral("Downloads"))) {
        const QString name = nameOf(path);
        const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
        if (dot < 0 || !kinds.contains(name.mid(dot + 1).toLower()))
            continue;
        // A missing arrival time falls back to now, which is never before limit, so such an item
        // is not offered. Example: an installer that arrived 15 days ago is before the limit and
        // is offered; one from 13 days ago is not.
        if (FileArrival::of(path).value_or(now) < limit)
            out << path;
    }
    return out;
}

QStringList telegramMedia()
{
    // This is relative to the home folder; each edition name is appended to it, giving two folders
    // whose account folders are scanned.
    static const QString container = QStringLiteral("Library/Group Containers/6N38VWS5BX.ru.keepcoder.Telegram/");
    QStringList out;
    for (const QString& edition : {QStringLiteral("appstore"), QStringLiteral("stable")}) {
        for (const QString& account : children(container + edition)) {
            // Only folders whose names start with the account prefix are looked into.
            if (!nameOf(account).startsWith(QLatin1String("account-")))
                continue;
            const QString media = account + QStringLiteral("/postbox/media");
            // An account without a media folder adds nothing.
            if (QFileInfo::exists(media))
                out << media;
        }
    }
    // The paths from HomeJunk follow the container paths.
    return out + HomeJunk::telegramMedia();
}

// The title, the description and the consequence of deletion, in English and Spanish. Each pair
// goes through Text::pick when the Place is built, so a place keeps the language chosen when all()
// ran.
struct Texts {
    const char* titleEn;
    const char* titleEs;
    const char* whatEn;
    const char* whatEs;
    const char* ifDeletedEn;
    const char* ifDeletedEs;
};

// Fills the fields every place has. label and busy keep whatever a default-constructed Place
// holds; all() sets them only for the places that need them.
Place make(const char* id, Place::Group group, Safety safety, bool regrows, const Texts& t,
           Place::Locate locate)
{
    Place p;
    // The ids are ASCII literals, so a Latin-1 conversion keeps them unchanged.
    p.id = QString::fromLatin1(id);
    p.group = group;
    p.title = Text::pick(t.titleEn, t.titleEs);
    p.what = Text::pick(t.whatEn, t.whatEs);
    p.ifDeleted = Text::pick(t.ifDeletedEn, t.ifDeletedEs);
    p.regrows = regrows;
    p.safety = safety;
    // The locate function is moved in, not copied.
    p.locate = std::move(locate);
    return p;
}

Place::Locate existingAt(QStringList relative)
{
    // The list is captured by value, so the lambda owns its copy. Existence is checked each time
    // locate runs, not when the place is built.
    return [relative] { return Catalog::existing(relative); };
}

Place::Locate childrenOf(QStringList relative)
{
    // Lists the children of each folder in order and joins them. A missing folder contributes
    // nothing.
    return [relative] {
        QStringList out;
        for (const QString& r : relative)
            out << children(r);
        return out;
    };
}

} // namespace

const QSet<QString>& Catalog::appleServiceCaches()
{
    // Built once, on the first call, and returned by reference for the rest of the program. The
    // names are compared exactly with cache and log folder names.
    static const QSet<QString> names{
        QStringLiteral("CloudKit"), QStringLiteral("GeoServices"), QStringLiteral("FamilyCircle"),
        QStringLiteral("familycircled"), QStringLiteral("PassKit"), QStringLiteral("GameKit"),
        QStringLiteral("Animoji"), QStringLiteral("askpermissiond"), QStringLiteral("mbuseragent"),
        QStringLiteral("TemporaryItems"), QStringLiteral("Metadata"), QStringLiteral("SiriTTS"),
        QStringLiteral("AMSDataMigratorTool"), QStringLiteral("storeassetd"), QStringLiteral("storedownloadd"),
        QStringLiteral("icloudmailagent"), QStringLiteral("CoreSpeech"), QStringLiteral("MobileAsset"),
        QStringLiteral("PhotoAnalysis"), QStringLiteral("Maps"), QStringLiteral("Siri"),
        QStringLiteral("Safari"), QStringLiteral("AddressBook"), QStringLiteral("Calendar"),
        QStringLiteral("iCloud"), QStringLiteral("Mail"), QStringLiteral("Messages"), QStringLiteral("Photos"),
    };
    return names;
}

const QSet<QString>& Catalog::toolCaches()
{
    // The names must match cache-folder children exactly, and the comparison is case-sensitive, so
    // both spellings of a name are listed where both occur.
    static const QSet<QString> names{
        QStringLiteral("pnpm"), QStringLiteral("ms-playwright"), QStringLiteral("ms-playwright-go"),
        QStringLiteral("CocoaPods"), QStringLiteral("pip"), QStringLiteral("pypoetry"), QStringLiteral("uv"),
        QStringLiteral("claude-cli-nodejs"), QStringLiteral("node-gyp"), QStringLiteral("Homebrew"),
        QStringLiteral("go-build"), QStringLiteral("Yarn"), QStringLiteral("yarn"), QStringLiteral("typescript"),
        QStringLiteral("electron"), QStringLiteral("electron-builder"), QStringLiteral("JetBrains"),
        QStringLiteral("org.swift.swiftpm"), QStringLiteral("deno"), QStringLiteral("bun"),
        QStringLiteral("Cypress"), QStringLiteral("puppeteer"), QStringLiteral("npm"), QStringLiteral("composer"),
        QStringLiteral("Carthage"), QStringLiteral("com.github.xcodegen"), QStringLiteral("flutter_engine"),
        QStringLiteral("dart"), QStringLiteral("ccache"), QStringLiteral("sccache"), QStringLiteral("bazel"),
        QStringLiteral("vscode-cpptools"),
    };
    return names;
}

QStringList Catalog::existing(const QStringList& relative)
{
    QStringList out;
    // Keeps the order of relative and drops absent paths. With two paths given and only the second
    // present, the result has one element.
    for (const QString& r : relative) {
        const QString path = HomeLayout::resolve(r);
        if (QFileInfo::exists(path))
            out << path;
    }
    return out;
}

QString Catalog::displayName(const QString& path)
{
    // cleanPath drops a trailing '/', so "/h/.cache/org.x.Foo/" yields "org.x.Foo" rather than an
    // empty name.
    const QString name = nameOf(QDir::cleanPath(path));
    if (name.contains(QLatin1Char('.'))) {
        // Only names containing a dot are looked up. When the lookup finds no app, the folder's
        // own name is returned.
        if (const auto app = AppLookup::displayName(name, Text::isSpanish()))
            return *app;
    }
    return name;
}

QList<Place> Catalog::all()
{
    using G = Place::Group;
    // Places appear in the returned list in the order they are appended here.
    QList<Place> places;

    // Plain caches are recreated by their apps, so this place is Safe and regrows.
    places << make("caches", G::Caches, Safety::Safe, true,
                   {"Your apps' caches", "Cachés de tus apps",
                    "Temporary copies apps keep to open faster: thumbnails, web pages, downloaded updates.",
                    "Copias temporales que las apps guardan para abrir más rápido: miniaturas, páginas web, "
                    "actualizaciones descargadas.",
                    "Nothing is lost. Each app recreates them when needed (the first time may be a little slower).",
                    "Nada se pierde. Cada app las vuelve a crear cuando las necesita (la primera vez puede tardar "
                    "un poco más)."},
                   caches);
    // Marked Review because these regrow only by downloading them again. The names are the ones
    // the caches place leaves out.
    places << make("tool-caches", G::Developer, Safety::Review, true,
                   {"Programming tool caches", "Cachés de herramientas de programación",
                    "Packages, builds and test browsers downloaded by tools like pnpm, pip, CocoaPods or Playwright.",
                    "Paquetes, compilaciones y navegadores de prueba que descargan herramientas como pnpm, pip, "
                    "CocoaPods o Playwright.",
                    "Your projects aren't lost, but the tool downloads it all again next time (it needs internet "
                    "and can take a while). Playwright stops working until you reinstall its browsers.",
                    "Tus proyectos no se pierden, pero la herramienta vuelve a descargarlo todo la próxima vez "
                    "(necesita internet y puede tardar). Playwright deja de funcionar hasta que reinstales sus "
                    "navegadores."},
                   [] { return cacheChildrenNamed(Catalog::toolCaches()); });
    // Logs are written again as apps run, so this place is Safe and regrows.
    places << make("logs", G::Logs, Safety::Safe, true,
                   {"App logs", "Registros de apps",
                    "Diaries of what apps did. Useful to diagnose crashes.",
                    "Diarios de lo que hicieron las apps. Sirven para diagnosticar fallas.",
                    "Nothing visible changes. New ones are written as you use your apps.",
                    "Nada visible cambia. Se crean de nuevo con el uso."},
                   logs);
    // Does not regrow: a removed virtual device does not come back by itself. Locate asks
    // Simulators for the devices that are unused as of the current time.
    Place devices = make(
        "unused-simulators", G::Developer, Safety::Review, false,
        {"Android emulators you haven't used", "Emuladores de Android que no usas",
         "Android virtual devices you haven't started in over a month, with their test apps, data and snapshots.",
         "Dispositivos virtuales de Android que no arrancas hace más de un mes, con sus apps de prueba, datos e "
         "instantáneas.",
         "That device disappears from Android Studio's Device Manager. If you need it again, put it back from "
         "quarantine or create a new one (empty).",
         "Ese dispositivo desaparece del Device Manager de Android Studio. Si lo vuelves a necesitar, lo devuelves "
         "desde la cuarentena o creas uno nuevo (vacío)."},
        [] { return Simulators::unused(Simulators::devicesFolder(), QDateTime::currentDateTimeUtc()); });
    devices.label = [](const QString& path) { return Simulators::label(path); };
    // A device is busy only when it can be read and is booted. An unreadable device counts as
    // idle.
    devices.busy = [](const QString& path) {
        const auto device = Simulators::read(path);
        return device && device->booted;
    };
    places << devices;

    Place stale = make(
        "stale-project-deps", G::Developer, Safety::Review, true,
        {"Dependencies of idle projects", "Dependencias de proyectos quietos",
         "node_modules, Pods and builds of projects you haven't touched in over 3 months. Your code is never "
         "touched.",
         "node_modules, Pods y compilaciones de proyectos que no tocas hace más de 3 meses. Tu código no se "
         "toca.",
         "They come back when you return to the project (npm install, flutter pub get, pod install); it takes "
         "internet and a few minutes.",
         "Se recuperan solas cuando vuelvas al proyecto (npm install, flutter pub get, pod install); necesitas "
         "internet y unos minutos."},
        [] {
            // The project roots are derived from the clutter scanner's roots on each locate call,
            // and the current time is passed in for the idleness check.
            return StaleProjects::find(HomeJunk::projectRoots(ClutterScanner::roots()),
                                       QDateTime::currentDateTimeUtc());
        });
    stale.label = [](const QString& path) { return StaleProjects::label(path); };
    places << stale;

    // HomeJunk's package-cache list is fetched once, when all() runs. Whether each path exists is
    // checked only when locate runs.
    places << make("package-caches", G::Developer, Safety::Review, true,
                   {"Package caches (npm, Gradle, pub)", "Cachés de paquetes (npm, Gradle, pub)",
                    "Copies of libraries your developer tools downloaded.",
                    "Copias de librerías que descargaron tus herramientas de programación.",
                    "They download again the next time you build (needs internet).",
                    "Se descargan otra vez la próxima vez que compiles (necesitas internet)."},
                   existingAt(HomeJunk::packageCaches()));
    // Both candidate folders are tried; only those that exist are returned.
    places << make("adobe-media-cache", G::Creators, Safety::Safe, true,
                   {"Adobe media cache", "Caché de medios de Adobe",
                    "Audio and previews Premiere and After Effects prepare from your clips.",
                    "Audio y previsualizaciones que Premiere y After Effects preparan de tus clips.",
                    "Your projects don't change. Adobe prepares them again when you open them.",
                    "Tus proyectos no cambian. Adobe vuelve a prepararlos al abrirlos."},
                   existingAt({QStringLiteral("Library/Application Support/Adobe/Common/Media Cache Files"),
                               QStringLiteral("Library/Application Support/Adobe/Common/Media Cache")}));
    places << make("capcut-cache", G::Creators, Safety::Safe, true,
                   {"CapCut cache", "Caché de CapCut",
                    "CapCut's effects, templates and temporary renders.",
                    "Efectos, plantillas y renders temporales de CapCut.",
                    "Your projects stay. CapCut downloads again what it uses.",
                    "Tus proyectos quedan. CapCut vuelve a descargar lo que use."},
                   existingAt({QStringLiteral("Library/Containers/com.lemon.lvoverseas/Data/Library/Caches"),
                               QStringLiteral("Movies/CapCut/User Data/Cache")}));
    // Does not regrow: a deleted installer comes back only if the user downloads it again.
    places << make("old-installers", G::Installers, Safety::Review, false,
                   {"Installers you already used", "Instaladores ya usados",
                    ".dmg, .pkg, .xip, .deb, .rpm, .run, .flatpakref and .snap files in Downloads older than two "
                    "weeks: you almost always installed the app already.",
                    "Archivos .dmg, .pkg, .xip, .deb, .rpm, .run, .flatpakref y .snap en Descargas con más de dos "
                    "semanas: casi siempre ya instalaste la app.",
                    "Installed apps keep working. If you need one again, you download it.",
                    "Las apps instaladas siguen funcionando. Si lo necesitas otra vez, lo descargas."},
                   oldInstallers);
    // Does not regrow: received media is not downloaded again on this computer.
    places << make("whatsapp-media", G::Messaging, Safety::Review, false,
                   {"WhatsApp photos and videos on the computer", "Fotos y videos de WhatsApp en el equipo",
                    "Everything you received in WhatsApp Desktop. It can exceed 100 GB.",
                    "Todo lo que recibiste en WhatsApp Desktop. Puede pasar de 100 GB.",
                    "It disappears from WhatsApp's history on this computer; it stays on your phone if you didn't "
                    "delete it there.",
                    "Desaparece del historial de WhatsApp en este equipo; en tu teléfono sigue si no lo borraste "
                    "allá."},
                   existingAt({QStringLiteral(
                       "Library/Group Containers/group.net.whatsapp.WhatsApp.shared/Message/Media")}));

    // Regrows, because the app downloads the media again when a chat is opened.
    Place telegram = make(
        "telegram-media", G::Messaging, Safety::Review, true,
        {"Telegram photos and videos on the computer", "Fotos y videos de Telegram en el equipo",
         "What Telegram downloaded when you opened your chats. It's a copy of what's in its cloud.",
         "Lo que Telegram descargó al abrir tus chats. Es una copia de lo que está en su nube.",
         "Telegram downloads it again when you open that chat (needs internet). Secret-chat media doesn't come "
         "back.",
         "Telegram lo vuelve a descargar cuando abras ese chat (necesita internet). Lo de chats secretos no "
         "vuelve."},
        telegramMedia);
    // Every path gets the same label, whatever it points to.
    telegram.label = [](const QString&) {
        return Text::pick("Telegram · downloaded files", "Telegram · archivos descargados");
    };
    // Busy ignores the path: while a process matching the app's signs runs, every item of this
    // place reports busy.
    telegram.busy = [](const QString&) { return RunningApps::runs(HomeJunk::telegramSigns()); };
    places << telegram;

    // The offered items are the entries of the Trash's files folder. Their records travel with
    // them as companions (see Companions).
    Place trash = make("trash", G::Trash, Safety::Review, false,
                       {"The Trash", "La Papelera",
                        "What you already sent to the Trash.",
                        "Lo que ya mandaste a la papelera.",
                        "It goes through Tovalin's quarantine like everything else; when its wait ends it's deleted "
                        "for good.",
                        "Pasa por la cuarentena de Tovalin como todo lo demás; al terminar su plazo se borra para "
                        "siempre."},
                       childrenOf({QStringLiteral(".Trash/files")}));
    trash.label = [](const QString& path) { return TrashFolder::label(path); };
    places << trash;

    // Data an app downloaded and needs, kept in the cache folder: it comes
    // back only by downloading it all again, so it is no plain cache.
    places << make("costly-caches", G::Caches, Safety::Review, false,
                   {"Downloads that are slow to get back", "Descargas que cuesta recuperar",
                    "Models, offline music and game files your apps downloaded and keep in the cache folder "
                    "(Hugging Face, PyTorch, Whisper, Spotify, Lutris).",
                    "Modelos, música sin conexión y archivos de juegos que tus apps descargaron y guardan en la "
                    "carpeta de cachés (Hugging Face, PyTorch, Whisper, Spotify, Lutris).",
                    "Nothing of yours is lost, but the app downloads it all again when it next needs it: often "
                    "gigabytes and a long wait. Offline music has to be downloaded again.",
                    "No pierdes nada tuyo, pero la app lo vuelve a descargar todo la próxima vez que lo necesite: "
                    "a menudo gigas y una larga espera. La música sin conexión hay que volver a descargarla."},
                   [] { return cacheChildrenNamed(HomeJunk::costlyCaches()); });
    // The list of places, in the order they were appended.
    return places;
}
