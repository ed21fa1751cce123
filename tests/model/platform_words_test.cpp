/*
 * Checks that no text the app shows, and no string literal in its source layers, names another
 * desktop system, in English and Spanish. falseWord tests a text against a fixed word list and two
 * words that count only when whole. shownTexts gathers the texts the engine and inspection layers
 * build under the current language, and literals pulls string literals out of raw source files.
 * The fixture points the standard defaults at a temporary file, so setting the language changes
 * every text built afterwards.
 */
#include "engine/junk/catalog.h"
#include "engine/junk/explainer.h"
#include "engine/clutter/file_kind.h"
#include "engine/base/module.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/text.h"
#include "inspection/security/launch_item.h"
#include "inspection/security/protection.h"
#include "platform/defaults.h"
#include "platform/home_layout.h"

#include <gtest/gtest.h>

#include <QtCore/QDirIterator>
#include <QtCore/QFile>
#include <QtCore/QRegularExpression>
#include <QtCore/QTemporaryDir>

namespace {

// The words of another desktop system that no text of this app may say.
QString falseWord(const QString& text)
{
    // Plain substring checks, so a listed word inside a longer word also matches; the first listed
    // word found is returned.
    for (const char* word : {"macOS", "Finder", "System Settings", "System Preferences", "⌘", "iCloud", "Gatekeeper",
                             "FileVault", "XProtect", "App Store", "Spotlight", "Time Machine", "Keychain", "Launchpad",
                             "Full Disk Access", "acceso total al disco"}) {
        if (text.contains(QString::fromUtf8(word)))
            return QString::fromUtf8(word);
    }
    // The two short words need word boundaries, so, for example, Macro or Docking passes while the
    // word alone fails.
    static const QRegularExpression mac(QStringLiteral("\\bMac\\b"));
    if (text.contains(mac))
        return QStringLiteral("Mac");
    static const QRegularExpression dock(QStringLiteral("\\bDock\\b"));
    if (text.contains(dock))
        return QStringLiteral("Dock");
    // An empty result means no listed word was found, which the tests compare against QString().
    return {};
}

// Every string literal of a C++ source, comments left out.
QStringList literals(const QString& source)
{
    // A character-by-character state machine: Code looks for the start of a string, character or
    // comment, and each other state runs until its closing mark.
    enum class State { Code, String, Char, LineComment, BlockComment };
    State state = State::Code;
    QStringList found;
    QString current;
    for (qsizetype i = 0; i < source.size(); ++i) {
        const QChar c = source[i];
        // A null QChar at the end keeps the two-character checks inside the string when reading
        // the last character.
        const QChar next = i + 1 < source.size() ? source[i + 1] : QChar();
        switch (state) {
        case State::Code:
            if (c == u'/' && next == u'/')
                state = State::LineComment;
            else if (c == u'/' && next == u'*')
                state = State::BlockComment;
            else if (c == u'"')
                state = State::String;
            else if (c == u'\'')
                state = State::Char;
            break;
        case State::String:
            // An escape keeps both the backslash and the next character, then skips that
            // character, so an escaped quote does not end the literal; the self-check below
            // expects a\"b kept raw.
            if (c == u'\\') {
                current += c;
                current += next;
                ++i;
            } else if (c == u'"') {
                // Hands the collected text to found and empties current for the next literal.
                found << std::exchange(current, {});
                state = State::Code;
            } else {
                current += c;
            }
            break;
        // Character literals are skipped without collecting anything, but they must be tracked so
        // that a quoted double-quote character does not open a string.
        case State::Char:
            if (c == u'\\')
                ++i;
            else if (c == u'\'')
                state = State::Code;
            break;
        case State::LineComment:
            if (c == u'\n')
                state = State::Code;
            break;
        case State::BlockComment:
            // Consumes the slash as well, so the closing mark is not read again as code.
            if (c == u'*' && next == u'/') {
                state = State::Code;
                ++i;
            }
            break;
        }
    }
    return found;
}

class PlatformWordsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The prefs file lives in the fixture's temporary directory and is removed with it.
        m_defaults = std::make_shared<Defaults>(m_dir.path() + QStringLiteral("/prefs.conf"));
        Defaults::setStandard(m_defaults);
    }
    void TearDown() override { Defaults::setStandard(nullptr); }

    // Every text the engine and inspection layers build, in the language in force.
    [[nodiscard]] static QList<QPair<QString, QString>> shownTexts()
    {
        QList<QPair<QString, QString>> texts;
        const auto add = [&](const QString& where, const QString& text) { texts.append({where, text}); };
        for (const Place& place : Catalog::all()) {
            add(place.id + QStringLiteral(" title"), place.title);
            add(place.id + QStringLiteral(" what"), place.what);
            add(place.id + QStringLiteral(" ifDeleted"), place.ifDeleted);
        }
        for (const Place::Group group : Place::Group::allCases())
            add(group.rawValue(), group.title());
        for (const Protection::Kind kind : Protection::allKinds()) {
            Protection protection;
            protection.kind = kind;
            add(Protection::rawValue(kind), protection.title());
            add(Protection::rawValue(kind), protection.explain());
        }
        using SK = Signer::Kind;
        // The developer signer needs two names; each other listed kind comes from Signer::of.
        for (const SK kind : {SK::developer, SK::apple, SK::unsignedCode, SK::adHoc, SK::broken, SK::missing,
                              SK::unverifiable}) {
            const Signer signer = kind == SK::developer ? Signer::developer(QStringLiteral("A"), QStringLiteral("T"))
                                                        : Signer::of(kind);
            add(QStringLiteral("signer"), signer.label());
            // Each signer is paired with both interpreter settings and two program paths, one
            // under /usr/bin and one hidden under /tmp, so every why() wording these inputs reach
            // is checked.
            for (const bool interpreter : {false, true}) {
                for (const QString& program : {QStringLiteral("/usr/bin/x"), QStringLiteral("/tmp/.x/run")}) {
                    LaunchItem item;
                    item.signer = signer;
                    item.viaInterpreter = interpreter;
                    item.program = program;
                    add(QStringLiteral("launch item"), item.why());
                }
            }
        }
        const QString home = HomeLayout::home();
        // The folder names here are only inputs; paths the explainer has no answer for add
        // nothing.
        for (const char* relative : {"Library/Caches", "Library/Application Support/MobileSync", "Library/Developer",
                                     "Library/Mail", "Library/Messages", "Library/Mobile Documents",
                                     "Library/Containers", "Library", "Pictures", "Documents", "Downloads",
                                     "Desktop", "Movies", "Music", ".Trash", ".cache", ".local/share/Trash",
                                     ".cache/huggingface", ".local/share", ".local/share/flatpak",
                                     ".local/share/TelegramDesktop", ".local/state", ".config", ".var/app", "snap",
                                     ".mozilla", ".cargo", "go", ".conda"})
            if (const auto answer = Explainer::explain(home + QLatin1Char('/') + QLatin1String(relative))) {
                add(QString::fromLatin1(relative), answer->title);
                add(QString::fromLatin1(relative), answer->text);
            }
        for (const Module module : Module::allCases())
            add(module.rawValue(), module.title());
        for (const FileKind kind : FileKind::allCases())
            add(kind.rawValue(), kind.title());
        for (const Appearance appearance : Appearance::allCases())
            add(appearance.rawValue(), appearance.label());
        return texts;
    }

    QTemporaryDir m_dir;
    std::shared_ptr<Defaults> m_defaults;
};

} // namespace

TEST_F(PlatformWordsTest, noShownTextNamesAnotherSystemInEitherLanguage)
{
    for (const char* language : {"en", "es"}) {
        m_defaults->set(Prefs::Key::language, QString::fromLatin1(language));
        const auto texts = shownTexts();
        // A lower bound on the count, so an empty gathering cannot pass.
        EXPECT_GT(texts.size(), 60);
        for (const auto& [where, text] : texts)
            EXPECT_EQ(falseWord(text), QString()) << language << " " << where.toStdString() << ": "
                                                  << text.toStdString();
    }
}

// The model's messages and toasts are built in place from literal pairs, and
// so are the screens' texts: every literal of every layer is read, both
// languages alike. The folder names the catalog skips are names on disk, not
// texts.
TEST_F(PlatformWordsTest, noLiteralOfAnyLayerNamesAnotherSystem)
{
    int files = 0;
    for (const char* layer : {"engine", "inspection", "model", "design", "shell", "screens", "app"}) {
        // Reads every .cpp and .h file under the layer, walking subdirectories.
        QDirIterator it(QStringLiteral(TOVALIN_SOURCE_DIR "/") + QLatin1String(layer),
                        {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
            ++files;
            for (const QString& literal : literals(QString::fromUtf8(file.readAll()))) {
                if (Catalog::appleServiceCaches().contains(literal))
                    continue;
                EXPECT_EQ(falseWord(literal), QString()) << file.fileName().toStdString() << ": "
                                                         << literal.toStdString();
            }
        }
    }
    // More than forty files must be read, so a wrong source root fails instead of checking
    // nothing.
    EXPECT_GT(files, 40);
    // The reader itself finds what it must.
    EXPECT_EQ(literals(QStringLiteral("f(\"on your Mac\"); // \"Finder\"\n'\"'; g(\"a\\\"b\");")),
              (QStringList{QStringLiteral("on your Mac"), QStringLiteral("a\\\"b")}));
}
