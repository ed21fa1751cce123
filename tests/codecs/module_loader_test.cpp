// The platform's module loader with the real codec module: found through the
// executable's own library folders, and nowhere else.
#include "inspection/codecs/codec_entry_points.h"
#include "platform/module_loader.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <dlfcn.h>

namespace {

TEST(ModuleLoader, FindsTheCodecModuleInTheExecutablesFoldersOnlyNeverInTheCurrentFolder)
{
    // Puts the default opener in place until the end of the test, so the lookups below open real
    // files on disk.
    const ModuleLoader::ScopedOpener real{ModuleLoader::Opener()};
    const ModuleLoader::Found found = ModuleLoader::symbol(kCodecModuleFile, kCodecEntrySymbol);
    // When the lookup fails, the variant holds the loader's message, and that message is printed
    // with the failure.
    ASSERT_TRUE(std::holds_alternative<void*>(found)) << std::get<QString>(found).toStdString();
    Dl_info where{};
    // dladdr maps the returned address back to the file it came from, which must sit under
    // lib/tovalin in the executable's folders.
    ASSERT_NE(dladdr(std::get<void*>(found), &where), 0);
    const QString module = QFile::decodeName(where.dli_fname);
    EXPECT_TRUE(module.endsWith(QStringLiteral("/lib/tovalin/") + QLatin1StringView(kCodecModuleFile)));

    // A module that is found but has an unknown symbol still yields a message, not a pointer.
    const ModuleLoader::Found missingSymbol = ModuleLoader::symbol(kCodecModuleFile, "no_such_entry_point");
    EXPECT_TRUE(std::holds_alternative<QString>(missingSymbol));

    // A module in the current folder is not looked at.
    TempTree tree;
    ASSERT_TRUE(QFile::copy(module, tree.path(QStringLiteral("libtovalin-planted.so"))));
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(tree.root()));
    const ModuleLoader::Found planted = ModuleLoader::symbol("libtovalin-planted.so", kCodecEntrySymbol);
    // The folder is restored before any assertion, so a failing check cannot leave the process in
    // the temporary folder.
    QDir::setCurrent(before);
    ASSERT_TRUE(std::holds_alternative<QString>(planted));
    EXPECT_TRUE(std::get<QString>(planted).contains(QStringLiteral("none of the executable's library folders")))
        << std::get<QString>(planted).toStdString();
}

} // namespace
