// tovalin-bench SUBCOMMAND ARGS...
// Runs one engine job and prints its result alone on stdout, so scripts can
// time it beside a public tool and compare the answers.
#include "engine/disk_usage.h"
#include "inspection/video_compressor.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QStringList>
#include <QtCore/QTextStream>

#include <cstdio>
#include <functional>
#include <map>

namespace {

int usage()
{
    std::fputs("usage: tovalin-bench du PATH | compress FILE\n", stderr);
    return 2;
}

int du(const QStringList& args)
{
    if (args.size() != 1)
        return usage();
    std::printf("%lld\n", static_cast<long long>(DiskUsage::walk(args.first())));
    return 0;
}

// Compresses as the app would; prints the kept movie and its size, or the failure.
int compress(const QStringList& args)
{
    if (args.size() != 1)
        return usage();
    const VideoCompressor::Outcome outcome = VideoCompressor::compress(args.first(), {});
    if (const auto* result = std::get_if<VideoCompressor::Result>(&outcome)) {
        std::printf("%s\t%lld\n", qPrintable(result->output), static_cast<long long>(result->after));
        return 0;
    }
    if (const auto* failure = std::get_if<VideoCompressor::Failure>(&outcome)) {
        static const char* const names[] = {"exportFailed", "notSmaller", "cannotRead", "doesNotPlay"};
        std::printf("%s\t%lld\t%s\n", names[static_cast<int>(failure->kind)], static_cast<long long>(failure->size),
                    qPrintable(failure->description));
        return 1;
    }
    std::printf("moveFailed\t%s\n", qPrintable(std::get<VideoCompressor::MoveError>(outcome).description));
    return 1;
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
        {QStringLiteral("compress"), compress},
    };
    const auto command = commands.find(args.takeFirst());
    if (command == commands.end())
        return usage();
    return command->second(args);
}
