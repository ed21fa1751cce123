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
    const QList<Case> cases{
        {QString(), std::nullopt, Safety::Review},
        {QStringLiteral("Library"), QStringLiteral("Library"), Safety::Never},
        {QStringLiteral("Library/Preferences"), QStringLiteral("Library"), Safety::Never},
        // The caches and the Trash are where the user's cache folder and the
        // desktop's Trash are.
        {QStringLiteral(".cache"), QStringLiteral("Caches"), Safety::Safe},
        {QStringLiteral(".cache/com.example.app/x"), QStringLiteral("Caches"), Safety::Safe},
        {QStringLiteral("Library/Caches"), QStringLiteral("Library"), Safety::Never},
        {QStringLiteral("Library/CachesOld"), QStringLiteral("Library"), Safety::Never},
        {QStringLiteral("Pictures/Photos Library.photoslibrary"), QStringLiteral("A photo library"), Safety::Never},
        {QStringLiteral("Pictures/Trip"), QStringLiteral("Pictures"), Safety::Review},
        {QStringLiteral(".android/avd"), QStringLiteral("Android"), Safety::Never},
        {QStringLiteral(".local/share/Trash"), QStringLiteral("Trash"), Safety::Review},
        {QStringLiteral(".Trash"), std::nullopt, Safety::Review},
        {QStringLiteral("Downloads/setup.dmg"), QStringLiteral("Downloads"), Safety::Review},
        {QStringLiteral("Music"), std::nullopt, Safety::Review},
    };
    for (const Case& c : cases) {
        const QString path = c.relative.isEmpty() ? home.root() : home.path(c.relative);
        const auto answer = Explainer::explain(path);
        ASSERT_EQ(answer.has_value(), c.title.has_value()) << c.relative.toStdString();
        if (answer) {
            EXPECT_EQ(answer->title, *c.title) << c.relative.toStdString();
            EXPECT_EQ(answer->safety, c.safety) << c.relative.toStdString();
        }
    }
    EXPECT_FALSE(Explainer::explain(QStringLiteral("/Applications")));
    EXPECT_FALSE(Explainer::explain(QStringLiteral("/mnt") + home.root() + QStringLiteral("/Library")));
}

TEST_F(ExplainerTest, answersInTheCurrentLanguageWithTheSystemsQuotes)
{
    const QString pub = home.path(QStringLiteral(".pub-cache/hosted"));
    EXPECT_EQ(Explainer::explain(pub)->text,
              QStringLiteral("Downloaded Flutter packages. They come back with “flutter pub get”."));
    useSpanish(true);
    EXPECT_EQ(*Explainer::explain(pub),
              (Explainer::Answer{QStringLiteral("Flutter / Dart"),
                                 QStringLiteral("Paquetes de Flutter descargados. Se recuperan con «flutter pub get»."),
                                 Safety::Review}));
    EXPECT_EQ(Explainer::explain(home.path(QStringLiteral("Library/Group Containers")))->text,
              QStringLiteral("Datos que comparten apps de un mismo fabricante (WhatsApp, Office…)."));
}

TEST_F(ExplainerTest, personalFoldersAreKnownWhereverTheUserFoldersPutThem)
{
    home.file(QStringLiteral(".config/user-dirs.dirs"), "XDG_DOWNLOAD_DIR=\"$HOME/Descargas\"\n");
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path(QStringLiteral(".config"))));
    EXPECT_EQ(Explainer::explain(home.path(QStringLiteral("Descargas/a.zip")))->title, QStringLiteral("Downloads"));
    EXPECT_FALSE(Explainer::explain(home.path(QStringLiteral("Downloads"))));
    qputenv("XDG_CONFIG_HOME", savedConfig);
}

} // namespace
