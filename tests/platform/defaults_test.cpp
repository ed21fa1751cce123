#include "platform/defaults.h"

#include <gtest/gtest.h>

#include <QtCore/QTemporaryDir>

namespace {

class DefaultsTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString file() const { return dir.path() + QStringLiteral("/test.conf"); }
};

TEST_F(DefaultsTest, valuesSurviveAReopenWithTheirTypes)
{
    {
        Defaults d(file());
        d.set(QStringLiteral("flag"), false);
        d.set(QStringLiteral("days"), 14);
        d.set(QStringLiteral("when"), 1765000000.25);
        d.set(QStringLiteral("name"), QStringLiteral("Ana, María"));
        d.set(QStringLiteral("blob"), QByteArray("\x00\x01{}", 4));
    }
    Defaults d(file());
    EXPECT_EQ(d.boolValue(QStringLiteral("flag")), false);
    EXPECT_EQ(d.integer(QStringLiteral("days")), 14);
    EXPECT_DOUBLE_EQ(d.doubleValue(QStringLiteral("when"), 0), 1765000000.25);
    EXPECT_EQ(d.string(QStringLiteral("name")), QStringLiteral("Ana, María"));
    EXPECT_EQ(d.data(QStringLiteral("blob")), QByteArray("\x00\x01{}", 4));
}

TEST_F(DefaultsTest, wrongTypeReadsAsFallback)
{
    Defaults d(file());
    d.set(QStringLiteral("days"), QStringLiteral("seven"));
    d.set(QStringLiteral("flag"), QStringLiteral("maybe"));
    d.set(QStringLiteral("name"), 3);
    EXPECT_EQ(d.integer(QStringLiteral("days"), 7), 7);
    EXPECT_TRUE(d.boolValue(QStringLiteral("flag"), true));
    EXPECT_EQ(d.data(QStringLiteral("name")), std::nullopt);
    EXPECT_EQ(d.integer(QStringLiteral("missing"), -1), -1);
}

TEST_F(DefaultsTest, registrationDomainAnswersUntilAValueIsStoredAndIsNeverWritten)
{
    {
        Defaults d(file());
        d.registerDefaults({{QStringLiteral("motion"), true}});
        EXPECT_TRUE(d.boolValue(QStringLiteral("motion"), false));
        EXPECT_FALSE(d.hasStoredValue(QStringLiteral("motion")));
        d.set(QStringLiteral("motion"), false);
        EXPECT_FALSE(d.boolValue(QStringLiteral("motion"), true));
        d.remove(QStringLiteral("motion"));
        EXPECT_TRUE(d.boolValue(QStringLiteral("motion"), false));
        d.clearRegistrationDomain();
        EXPECT_FALSE(d.object(QStringLiteral("motion")).isValid());
        d.registerDefaults({{QStringLiteral("other"), 1}});
    }
    Defaults reopened(file());
    EXPECT_FALSE(reopened.object(QStringLiteral("other")).isValid());
}

} // namespace
