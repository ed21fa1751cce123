// tovalin-bench SUBCOMMAND ARGS...
// Runs one engine job and prints its result alone on stdout, so scripts can
// time it beside a public tool and compare the answers.
#include "engine/disk_usage.h"
#include "media_bench.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>
#include <QtCore/QTextStream>

#include <cstdio>
#include <functional>
#include <map>

namespace {

int usage()
{
    std::fputs("usage: tovalin-bench du PATH | similar DIR | headers PATH... | make-photos DIR [SCENES [PER_SCENE]]\n", stderr);
    return 2;
}

int du(const QStringList& args)
{
    if (args.size() != 1)
        return usage();
    std::printf("%lld\n", static_cast<long long>(DiskUsage::walk(args.first())));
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
        {QStringLiteral("similar"), MediaBench::similar},
        {QStringLiteral("headers"), MediaBench::headers},
        {QStringLiteral("make-photos"), MediaBench::makePhotos},
    };
    const auto command = commands.find(args.takeFirst());
    if (command == commands.end())
        return usage();
    return command->second(args);
}
