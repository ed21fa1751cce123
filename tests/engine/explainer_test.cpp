/*
 * Tests Explainer::explain on paths inside the fake home that CatalogHome provides. A path gets
 * the answer of the first catalog folder it lies in, matched on whole path components, or no
 * answer at all. An answer carries a title, a text and a Safety level. Two tests change the
 * language and the user-folders file, and the answers follow each change.
 */
#include "engine/junk/explainer.h"

#include "catalog_home.h"

#include <gtest/gtest.h>

namespace {

using ExplainerTest = CatalogHome;

TEST_F(ExplainerTest, theFirstMatchingFolderAnswersAndOnlyWholeNamesMatch)
{
    struct Case {
        QString relative; // below home; empty is home itself
        std::optional<QString> title;
        Safety safety;
    };
    // The rows also check precedence. .cache/huggingface/hub gets its own title though .cache
    // matches too, while .cache/huggingfaceOld, .cacheOld and golang show that a name sharing only
    // a prefix doesn't match.
    const QList<Case> cases{
        {QString(), std::nullopt, Safety::Review},
        // A folder of the other system's layout is nothing this home keeps.
        {QStringLiteral("Library"), std::nullopt, Safety::Review},
        {QStringLiteral("Library/Caches"), std::nullopt, Safety::Review},
        // The caches and the Trash are where the user's cache folder and the
        // desktop's Trash are.
        {QStringLiteral(".cache"), QStringLiteral("Caches"), Safety::Safe},
        {QStringLiteral(".cache/com.example.app/x"), QStringLiteral("Caches"), Safety::Safe},
        // What an app downloaded into the cache folder costs to get back.
        {QStringLiteral(".cache/huggingface/hub/model.bin"), QStringLiteral("Downloads that are slow to get back"),
         Safety::Review},
        {QStringLiteral(".cache/huggingfaceOld"), QStringLiteral("Caches"), Safety::Safe},
        {QStringLiteral(".cacheOld"), std::nullopt, Safety::Review},
        {QStringLiteral("Pictures/Trip"), QStringLiteral("Pictures"), Safety::Review},
        {QStringLiteral(".android/avd"), QStringLiteral("Android"), Safety::Never},
        {QStringLiteral(".local/share/Trash"), QStringLiteral("Trash"), Safety::Review},
        {QStringLiteral(".Trash"), std::nullopt, Safety::Review},
        // The specific folders of the data folder before the folder itself.
        {QStringLiteral(".local/share/TelegramDesktop/tdata"), QStringLiteral("Telegram"), Safety::Never},
        {QStringLiteral(".local/share/flatpak/app"), QStringLiteral("Flatpak apps"), Safety::Never},
        {QStringLiteral(".local/share/pnpm/store"), QStringLiteral("pnpm"), Safety::Review},
        {QStringLiteral(".local/share/gnome-shell"), QStringLiteral("App data"), Safety::Never},
        {QStringLiteral(".local/state/wireplumber"), QStringLiteral("App history and logs"), Safety::Review},
        {QStringLiteral(".config/gtk-3.0"), QStringLiteral("Settings"), Safety::Never},
        {QStringLiteral(".var/app/org.gimp.GIMP"), QStringLiteral("Flatpak app data"), Safety::Never},
        {QStringLiteral(".ssh/id_ed25519"), QStringLiteral("Keys"), Safety::Never},
        {QStringLiteral(".cargo/registry"), QStringLiteral("Rust / Cargo"), Safety::Review},
        {QStringLiteral("go/pkg/mod"), QStringLiteral("Go"), Safety::Review},
        {QStringLiteral("golang"), std::nullopt, Safety::Review},
        {QStringLiteral("Downloads/setup.deb"), QStringLiteral("Downloads"), Safety::Review},
        {QStringLiteral("Music/album"), QStringLiteral("Music"), Safety::Review},
        {QStringLiteral("Videos"), QStringLiteral("Videos"), Safety::Review},
    };
    for (const Case& c : cases) {
        // An empty relative path stands for the home root itself.
        const QString path = c.relative.isEmpty() ? home.root() : home.path(c.relative);
        const auto answer = Explainer::explain(path);
        // ASSERT, not EXPECT, because the branch below dereferences c.title whenever an answer
        // exists.
        ASSERT_EQ(answer.has_value(), c.title.has_value()) << c.relative.toStdString();
        if (answer) {
            EXPECT_EQ(answer->title, *c.title) << c.relative.toStdString();
            EXPECT_EQ(answer->safety, c.safety) << c.relative.toStdString();
        }
    }
    EXPECT_FALSE(Explainer::explain(QStringLiteral("/Applications")));
    // A path that contains the home path after /mnt gets no answer, so matching starts at the home
    // root rather than anywhere in the string.
    EXPECT_FALSE(Explainer::explain(QStringLiteral("/mnt") + home.root() + QStringLiteral("/Library")));
}

TEST_F(ExplainerTest, answersInTheCurrentLanguageWithTheSystemsQuotes)
{
    const QString pub = home.path(QStringLiteral(".pub-cache/hosted"));
    // In English the command is set in curly quotes; below, the Spanish text uses angle quotes, so
    // the quote marks change with the language.
    EXPECT_EQ(Explainer::explain(pub)->text,
              QStringLiteral("Downloaded Flutter packages. They come back with “flutter pub get”."));
    useSpanish(true);
    // The whole Answer is compared, so title, text and safety must all match in Spanish.
    EXPECT_EQ(*Explainer::explain(pub),
              (Explainer::Answer{QStringLiteral("Flutter / Dart"),
                                 QStringLiteral("Paquetes de Flutter descargados. Se recuperan con «flutter pub get»."),
                                 Safety::Review}));
    EXPECT_EQ(Explainer::explain(home.path(QStringLiteral(".cache/spotify/Storage")))->text,
              QStringLiteral("Modelos, música sin conexión o archivos de juegos que una app descargó. Los vuelve a "
                             "descargar todos la próxima vez que los necesite."));
}

TEST_F(ExplainerTest, personalFoldersAreKnownWhereverTheUserFoldersPutThem)
{
    // The file moves the downloads folder to Descargas under $HOME.
    home.file(QStringLiteral(".config/user-dirs.dirs"), "XDG_DOWNLOAD_DIR=\"$HOME/Descargas\"\n");
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    // Pointing XDG_CONFIG_HOME at the fake .config makes the user-folders file above the one that
    // is read.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path(QStringLiteral(".config"))));
    EXPECT_EQ(Explainer::explain(home.path(QStringLiteral("Descargas/a.zip")))->title, QStringLiteral("Downloads"));
    // Once the downloads folder has moved, a plain Downloads folder no longer gets an answer.
    EXPECT_FALSE(Explainer::explain(home.path(QStringLiteral("Downloads"))));
    // Runs even after a failed EXPECT, so later tests see the earlier value.
    qputenv("XDG_CONFIG_HOME", savedConfig);
}

} // namespace
