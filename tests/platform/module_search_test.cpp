#include "platform/module_loader.h"

#include <gtest/gtest.h>

namespace {

TEST(ModuleSearch, RunpathFoldersKeepTheirOrderExpandOriginAndNeverMeanTheCurrentFolder)
{
    const QString origin = QStringLiteral("/opt/tovalin/bin");
    const struct {
        const char* runpath;
        QStringList folders;
    } cases[] = {
        {"/build/lib", {QStringLiteral("/build/lib")}},
        // CMake pads a build tree's path with an empty entry: the loader
        // would read it as the current folder.
        {"/build/lib:", {QStringLiteral("/build/lib")}},
        {":/build/lib::", {QStringLiteral("/build/lib")}},
        {"$ORIGIN/../lib/tovalin", {QStringLiteral("/opt/tovalin/bin/../lib/tovalin")}},
        {"${ORIGIN}/lib:/usr/lib/tovalin", {QStringLiteral("/opt/tovalin/bin/lib"), QStringLiteral("/usr/lib/tovalin")}},
        {"lib:./lib:/a", {QStringLiteral("/a")}},
        {"", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ModuleLoader::searchFolders(QString::fromLatin1(c.runpath), origin), c.folders) << c.runpath;
}

} // namespace
