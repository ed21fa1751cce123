// What the app's start loads: none of the codec libraries (FFmpeg's, libheif,
// exiv2) nor the codec module, which a job opens on first use. Read in a
// process of its own, since the other tests here run jobs that open it.
#include "app_home.h"
#include "started_app.h"
#include "support/waits.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtCore/QRegularExpression>

namespace {

TEST(StartLibraries, DISABLED_inAFreshProcess)
{
    const AppHome home(QStringLiteral("StartLibraries"),
                       QVariantMap{{QStringLiteral("onboarded_v1"), true},
                                   {QStringLiteral("tour_v1"), true},
                                   {QStringLiteral("language"), QStringLiteral("en")}});
    std::unique_ptr<AppSession> session;
    startApp(session);
    QTest::qWait(200); // the work posted after the first paint
    QFile maps(QStringLiteral("/proc/self/maps"));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    const QString mapped = QString::fromUtf8(maps.readAll());
    ASSERT_TRUE(mapped.contains(QStringLiteral("libQt6Core"))); // the list is the real one
    const QRegularExpression codec(
        QStringLiteral(R"(/lib(av(codec|format|util)|sw(scale|resample)|heif|exiv2|tovalin-codecs)\.so\S*$)"),
        QRegularExpression::MultilineOption);
    const QRegularExpressionMatch found = codec.match(mapped);
    EXPECT_FALSE(found.hasMatch()) << found.captured().toStdString();
    session.reset();
}

TEST(StartLibraries, TheShownWindowHasLoadedNoCodecLibrary)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=StartLibraries.DISABLED_inAFreshProcess"),
                 QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(child.waitForFinished(Waits::ceiling(60'000)));
    const QByteArray output = child.readAll();
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

} // namespace
