// What the app's start loads: none of the codec libraries (FFmpeg's, libheif,
// exiv2) nor the codec module, which a job opens on first use.
#include "app_home.h"
#include "started_app.h"

#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QRegularExpression>

namespace {

TEST(StartLibraries, TheShownWindowHasLoadedNoCodecLibrary)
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

} // namespace
