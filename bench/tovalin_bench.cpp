// tovalin-bench SUBCOMMAND ARGS...
// Runs one engine job and prints its result alone on stdout, so scripts can
// time it beside a public tool and compare the answers.
#include "engine/catalog.h"
#include "engine/disk_usage.h"
#include "engine/junk_scanner.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QFileInfo>
#include <QtCore/QStringList>
#include <QtCore/QTextStream>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>

namespace {

int usage()
{
    std::fputs("usage: tovalin-bench du PATH\n"
               "       tovalin-bench junk HOME\n", stderr);
    return 2;
}

int du(const QStringList& args)
{
    if (args.size() != 1)
        return usage();
    std::printf("%lld\n", static_cast<long long>(DiskUsage::walk(args.first())));
    return 0;
}

// The junk scan of the catalog over the home folder HOME, one finding a line:
// bytes<TAB>place<TAB>path, largest first.
int junk(const QStringList& args)
{
    if (args.size() != 1)
        return usage();
    ::setenv("HOME", QFile::encodeName(QFileInfo(args.first()).absoluteFilePath()).constData(), 1);
    const QList<Finding> findings = JunkScanner::scan(Catalog::all(), {});
    for (const Finding& f : findings) {
        std::printf("%lld\t%s\t%s\n", static_cast<long long>(f.bytes), f.place.id.toUtf8().constData(),
                    QFile::encodeName(f.path).constData());
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication::setApplicationName(QStringLiteral("Tovalin"));
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    if (args.isEmpty())
        return usage();

    const std::map<QString, std::function<int(const QStringList&)>> commands{
        {QStringLiteral("du"), du},
        {QStringLiteral("junk"), junk},
    };
    const auto command = commands.find(args.takeFirst());
    if (command == commands.end())
        return usage();
    return command->second(args);
}
