/*
 * Gives a title, a short explanation and a safety level for a path below the home folder, so the
 * user learns what a folder holds before acting on it. A path in the cache folder whose first
 * component is a costly cache gets its own answer. Otherwise the rows table is scanned in order,
 * and the first row whose resolved folder is the path or one of its ancestors answers. A path
 * matching nothing gets no answer.
 */
#include "engine/junk/explainer.h"

#include "engine/junk/home_junk.h"
#include "engine/prefs/text.h"
#include "platform/home_layout.h"

#include <QtCore/QDir>
#include <QtCore/QList>

namespace {

// Describes one known folder and its texts in both languages. safety says whether deleting the
// folder is fine, needs review or must never be done.
struct Row {
    const char* relative; // below the home folder; resolved through HomeLayout
    const char* titleEn;
    const char* titleEs;
    const char* textEn;
    const char* textEs;
    Safety safety;
};

// Tried in order: the specific folders come before the folders that hold them.
const QList<Row>& rows()
{
    // Built once. The first matching row wins, so a specific folder must stay above the folder
    // that holds it: "~/.local/share/pnpm/store" hits the pnpm row (Review) before the
    // ".local/share" row (Never) is reached.
    static const QList<Row> table{
        // "Library/Caches" is the user's cache folder (~/.cache).
        {"Library/Caches", "Caches", "Cachés", "Temporary copies apps make. They come back on their own.",
         "Copias temporales de las apps. Se vuelven a crear solas.", Safety::Safe},
        {".Trash", "Trash", "Papelera", "What you already sent to the Trash.", "Lo que ya mandaste a la papelera.",
         Safety::Review},
        {".local/share/TelegramDesktop", "Telegram", "Telegram",
         "Telegram's session and the media it downloaded. Clear the media from Cleanup, never the whole folder.",
         "La sesión de Telegram y los archivos que descargó. Limpia esos archivos desde Limpieza, nunca la "
         "carpeta entera.",
         Safety::Never},
        {".local/share/flatpak", "Flatpak apps", "Apps de Flatpak",
         "Apps you installed with Flatpak. Remove them from Apps.",
         "Las apps que instalaste con Flatpak. Quítalas desde Apps.", Safety::Never},
        {".local/share/pnpm", "pnpm", "pnpm", "Copies of JavaScript packages. They download again when needed.",
         "Copias de paquetes de JavaScript. Se vuelven a descargar cuando hacen falta.", Safety::Review},
        {".local/share", "App data", "Datos de apps",
         "What your apps keep: saved games, mail, sessions. Delete it by uninstalling the app.",
         "Lo que guardan tus apps: partidas, correo, sesiones. Bórralo desinstalando la app.", Safety::Never},
        {".local/state", "App history and logs", "Historial y registros de apps",
         "Logs and history your programs keep. Old logs are found in Cleanup; the rest the programs need.",
         "Registros e historial de tus programas. Los registros viejos aparecen en Limpieza; el resto lo "
         "necesitan los programas.",
         Safety::Review},
        {".config", "Settings", "Ajustes", "Your apps' settings. Deleting them resets each app to the start.",
         "Los ajustes de tus apps. Borrarlos deja cada app como recién instalada.", Safety::Never},
        {".var/app", "Flatpak app data", "Datos de apps de Flatpak",
         "What each Flatpak app keeps. Delete it by uninstalling the app.",
         "Lo que guarda cada app de Flatpak. Bórralo desinstalando la app.", Safety::Never},
        {"snap", "Snap app data", "Datos de apps de Snap", "What each Snap app keeps. Delete it by uninstalling the app.",
         "Lo que guarda cada app de Snap. Bórralo desinstalando la app.", Safety::Never},
        {".mozilla", "Firefox", "Firefox",
         "Your Firefox profile: bookmarks, passwords and history. Clean it from Firefox, never from here.",
         "Tu perfil de Firefox: marcadores, contraseñas e historial. Límpialo desde Firefox, nunca desde aquí.",
         Safety::Never},
        {".thunderbird", "Thunderbird", "Thunderbird", "Your email. Clean it from Thunderbird, never from here.",
         "Tu correo. Límpialo desde Thunderbird, nunca desde aquí.", Safety::Never},
        {".ssh", "Keys", "Claves", "Your keys to other computers. Never delete them.",
         "Tus claves para entrar a otros equipos. Nunca las borres.", Safety::Never},
        {".gnupg", "Keys", "Claves", "Your keys for signing and encrypting. Never delete them.",
         "Tus claves para firmar y cifrar. Nunca las borres.", Safety::Never},
        {".gradle", "Gradle", "Gradle",
         "Libraries and builds of Android projects. They download again when you build.",
         "Librerías y compilaciones de proyectos Android. Se descargan de nuevo al compilar.", Safety::Review},
        {".npm", "npm", "npm", "Copies of JavaScript packages. They download again when needed.",
         "Copias de paquetes de JavaScript. Se vuelven a descargar cuando hacen falta.", Safety::Review},
        {".pub-cache", "Flutter / Dart", "Flutter / Dart",
         "Downloaded Flutter packages. They come back with “flutter pub get”.",
         "Paquetes de Flutter descargados. Se recuperan con «flutter pub get».", Safety::Review},
        {".cargo", "Rust / Cargo", "Rust / Cargo",
         "Downloaded Rust crates and the tools you installed with Cargo. The crates download again when you build.",
         "Crates de Rust descargados y las herramientas que instalaste con Cargo. Los crates se descargan de "
         "nuevo al compilar.",
         Safety::Review},
        {".rustup", "Rust toolchains", "Compiladores de Rust",
         "The Rust compilers rustup installed. Deleting it removes them.",
         "Los compiladores de Rust que instaló rustup. Borrarlo los quita.", Safety::Never},
        {"go", "Go", "Go", "Go modules and tools. The modules download again when you build.",
         "Módulos y herramientas de Go. Los módulos se descargan de nuevo al compilar.", Safety::Review},
        {".m2", "Maven", "Maven", "Java libraries Maven downloaded. They download again when you build.",
         "Librerías de Java que descargó Maven. Se descargan de nuevo al compilar.", Safety::Review},
        {".nuget", ".NET packages", "Paquetes de .NET", "Downloaded .NET packages. They download again when you build.",
         "Paquetes de .NET descargados. Se descargan de nuevo al compilar.", Safety::Review},
        {".conda", "Conda", "Conda",
         "Python environments and the packages they use. Deleting it removes your environments.",
         "Entornos de Python y sus paquetes. Borrarlo elimina tus entornos.", Safety::Review},
        {".android", "Android", "Android",
         "Android Studio emulators and settings. Deleting it removes your emulators.",
         "Emuladores y ajustes de Android Studio. Borrarlo elimina tus emuladores.", Safety::Never},
        {"Documents", "Documents", "Documentos", "Your files. Review big and duplicate ones in My clutter.",
         "Tus archivos. Revisa aquí los grandes y los repetidos en Mi desorden.", Safety::Review},
        {"Pictures", "Pictures", "Imágenes", "Your pictures and photo libraries.", "Tus imágenes y fototecas.",
         Safety::Review},
        {"Movies", "Videos", "Videos", "Your videos and editing projects.", "Tus videos y proyectos de edición.",
         Safety::Review},
        {"Music", "Music", "Música", "Your music and audio files.", "Tu música y tus audios.", Safety::Review},
        {"Desktop", "Desktop", "Escritorio", "What you see on your desktop.", "Lo que ves en tu escritorio.",
         Safety::Review},
        {"Downloads", "Downloads", "Descargas",
         "Everything you downloaded. Old installers are almost never needed.",
         "Todo lo que bajaste de internet. Los instaladores viejos casi nunca se necesitan.", Safety::Review},
    };
    return table;
}

} // namespace

std::optional<Explainer::Answer> Explainer::explain(const QString& path)
{
    // An empty path names no folder, so it gets no answer.
    if (path.isEmpty())
        return std::nullopt;
    // Compared as absolute paths, so the personal folders match wherever the
    // XDG user folders put them (~/Descargas is "Downloads").
    const QString clean = QDir::cleanPath(path);
    // Data an app downloaded and keeps in the cache folder is no plain cache:
    // it comes back only by downloading it all again.
    const QString cache = HomeLayout::cacheFolder() + QLatin1Char('/');
    // Checked before the table, because the "Library/Caches" row would otherwise call these
    // folders Safe.
    if (clean.startsWith(cache)) {
        // Takes the first component below the cache folder: "<cache>/models/hub" gives "models".
        // Every path inside a costly cache gets the same answer as the cache itself.
        const QString child = clean.mid(cache.size()).section(QLatin1Char('/'), 0, 0);
        if (HomeJunk::costlyCaches().contains(child))
            return Answer{Text::pick("Downloads that are slow to get back", "Descargas que cuesta recuperar"),
                          Text::pick("Models, offline music or game files an app downloaded. It downloads them "
                                     "all again when it next needs them.",
                                     "Modelos, música sin conexión o archivos de juegos que una app descargó. Los "
                                     "vuelve a descargar todos la próxima vez que los necesite."),
                          Safety::Review};
    }
    for (const Row& row : rows()) {
        // Each prefix is resolved on every call, which is why the table holds only home-relative
        // names.
        const QString prefix = HomeLayout::resolve(QString::fromUtf8(row.relative));
        // The '/' after the prefix keeps whole components: "~/.configx" does not match ".config",
        // while "~/.config" itself and "~/.config/app" do.
        if (clean == prefix || clean.startsWith(prefix + QLatin1Char('/')))
            return Answer{Text::pick(row.titleEn, row.titleEs), Text::pick(row.textEn, row.textEs), row.safety};
    }
    // The path lies outside every folder in the table.
    return std::nullopt;
}
