#include "engine/junk/explainer.h"

#include "engine/prefs/text.h"
#include "platform/home_layout.h"

#include <QtCore/QDir>
#include <QtCore/QList>

namespace {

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
    static const QList<Row> table{
        {"Library/Caches", "Caches", "Cachés", "Temporary copies apps make. They come back on their own.",
         "Copias temporales de las apps. Se vuelven a crear solas.", Safety::Safe},
        {"Library/Application Support/MobileSync", "iPhone backups", "Respaldos de iPhone",
         "Copies of your devices. Delete only those of devices you no longer own.",
         "Copias de tus dispositivos. Borra solo las de equipos que ya no tienes.", Safety::Review},
        {"Library/Developer", "Developer tools", "Herramientas de desarrollo",
         "Xcode and simulator data. Much of it regenerates, but review first.",
         "Datos de Xcode y simuladores. Mucho se regenera, pero revisa antes.", Safety::Review},
        {"Library/Mail", "Mail", "Mail", "Your email. Clean it from the Mail app, never from here.",
         "Tu correo. Límpialo desde la app Mail, nunca desde aquí.", Safety::Never},
        {"Library/Messages", "Messages", "Mensajes", "Your iMessage conversations. Delete them from Messages.",
         "Tus conversaciones de iMessage. Bórralas desde Mensajes.", Safety::Never},
        {"Library/Mobile Documents", "Cloud drive", "Nube",
         "Your cloud drive's files. You can remove the local download without deleting them from the cloud.",
         "Los archivos de tu nube. Puedes quitar la descarga local sin borrarlos de la nube.", Safety::Review},
        {"Library/Containers", "App data", "Datos de apps",
         "What each App Store app keeps. Delete it by uninstalling the app.",
         "Lo que guarda cada app de la tienda. Bórralo desinstalando la app.", Safety::Never},
        {"Library/Group Containers", "Shared app data", "Datos compartidos de apps",
         "Data shared by apps from the same maker (WhatsApp, Office…).",
         "Datos que comparten apps de un mismo fabricante (WhatsApp, Office…).", Safety::Never},
        {"Pictures/Photos Library.photoslibrary", "A photo library", "Una fototeca",
         "All the photos of the app that keeps it. Clean it from that app, never from here.",
         "Todas las fotos de la app que la guarda. Límpiala desde esa app, nunca desde aquí.", Safety::Never},
        {".Trash", "Trash", "Papelera", "What you already sent to the Trash.", "Lo que ya mandaste a la papelera.",
         Safety::Review},
        {".gradle", "Gradle", "Gradle",
         "Libraries and builds of Android projects. They download again when you build.",
         "Librerías y compilaciones de proyectos Android. Se descargan de nuevo al compilar.", Safety::Review},
        {".npm", "npm", "npm", "Copies of JavaScript packages. They download again when needed.",
         "Copias de paquetes de JavaScript. Se vuelven a descargar cuando hacen falta.", Safety::Review},
        {".pub-cache", "Flutter / Dart", "Flutter / Dart",
         "Downloaded Flutter packages. They come back with “flutter pub get”.",
         "Paquetes de Flutter descargados. Se recuperan con «flutter pub get».", Safety::Review},
        {".android", "Android", "Android",
         "Android Studio emulators and settings. Deleting it removes your emulators.",
         "Emuladores y ajustes de Android Studio. Borrarlo elimina tus emuladores.", Safety::Never},
        {".cache", "Tool caches", "Cachés de herramientas", "Caches of command-line tools. They usually regenerate.",
         "Cachés de programas de terminal. Normalmente se regeneran.", Safety::Review},
        {"Library", "Library", "Biblioteca",
         "Your apps' data, settings and caches. Most of what's spare lives here, but important things too: "
         "clean it from Cleanup.",
         "Datos, ajustes y cachés de tus apps. Aquí vive casi todo lo que sobra, pero también cosas importantes: "
         "límpiala desde Limpieza.",
         Safety::Never},
        {"Documents", "Documents", "Documentos", "Your files. Review big and duplicate ones in My clutter.",
         "Tus archivos. Revisa aquí los grandes y los repetidos en Mi desorden.", Safety::Review},
        {"Pictures", "Pictures", "Imágenes", "Your pictures and photo libraries.", "Tus imágenes y fototecas.",
         Safety::Review},
        {"Movies", "Videos", "Videos", "Your videos and editing projects.", "Tus videos y proyectos de edición.",
         Safety::Review},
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
    if (path.isEmpty())
        return std::nullopt;
    // Compared as absolute paths, so the personal folders match wherever the
    // XDG user folders put them (~/Descargas is "Downloads").
    const QString clean = QDir::cleanPath(path);
    for (const Row& row : rows()) {
        const QString prefix = HomeLayout::resolve(QString::fromUtf8(row.relative));
        if (clean == prefix || clean.startsWith(prefix + QLatin1Char('/')))
            return Answer{Text::pick(row.titleEn, row.titleEs), Text::pick(row.textEn, row.textEs), row.safety};
    }
    return std::nullopt;
}
