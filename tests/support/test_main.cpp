// The main of every test executable. Before anything runs, HOME, the XDG
// folders and TMPDIR point into a fresh temporary folder, so no test can read
// or write the real home folder, whatever a test or the code under it leaves
// in its temporary folders goes with the process, and the app name is set as
// the app sets it.
#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QTemporaryDir>

#ifdef TOVALIN_TEST_GUI
#include <QtWidgets/QApplication>
using TestApplication = QApplication;
#else
#include <QtCore/QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#include <cstdlib>

int main(int argc, char** argv)
{
    QTemporaryDir sandbox(QDir::tempPath() + QStringLiteral("/tovalin-test-XXXXXX"));
    if (!sandbox.isValid())
        return 3;
    // A folder made in the sandbox, as the environment spells its path.
    const auto folder = [&sandbox](const char* name) {
        const QString path = sandbox.filePath(QString::fromLatin1(name));
        QDir().mkpath(path);
        return QFile::encodeName(path);
    };
    const QByteArray home = folder("home");
    ::setenv("HOME", home.constData(), 1);
    ::setenv("XDG_CONFIG_HOME", (home + "/.config").constData(), 1);
    ::setenv("XDG_DATA_HOME", (home + "/.local/share").constData(), 1);
    ::setenv("XDG_CACHE_HOME", (home + "/.cache").constData(), 1);
    ::setenv("XDG_RUNTIME_DIR", folder("run").constData(), 1);
    // Whatever a test leaves in the temporary folder goes with the sandbox
    // instead of staying behind in /tmp.
    ::setenv("TMPDIR", folder("tmp").constData(), 1);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);

    TestApplication::setApplicationName(QStringLiteral("Tovalin"));
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
