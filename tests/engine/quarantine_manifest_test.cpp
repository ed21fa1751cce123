#include "engine/quarantine/quarantine.h"

#include <gtest/gtest.h>

namespace {

// The second byte count is 2^53 + 1, which a double cannot hold exactly, so the round trip shows
// byte counts are not passed through a double.
const Quarantine::Batch kBatch{
    "2026-03-14T09-26-53Z-3F2A9C",
    QDateTime::fromMSecsSinceEpoch(1773480413500, Qt::UTC),
    {{"/home/ana/Downloads/a b.zip", "0-a b.zip", 3}, {"/home/ana/Library/Caches/ñ", "2-ñ", 9007199254740993}},
    7,
};

TEST(QuarantineManifest, isCompactWithEscapedSlashesAndReferenceDateSeconds)
{
    const QByteArray json = Quarantine::encodeManifest({"X", kBatch.date, {{"/a/b", "0-b", 3}}, 7});
    // Keys come out in alphabetical order. The date of 1773480413.5 Unix seconds is written as
    // 795173213.5, which is 978307200 less, with the half second kept.
    EXPECT_EQ(json, R"({"date":795173213.5,"entries":[{"bytes":3,"original":"\/a\/b","stored":"0-b"}],"id":"X","keepDays":7})");
}

TEST(QuarantineManifest, roundTripsEveryField)
{
    EXPECT_EQ(Quarantine::decodeManifest(Quarantine::encodeManifest(kBatch)), kBatch);
    auto legacy = kBatch;
    // A batch without keepDays also round-trips, coming back with keepDays absent.
    legacy.keepDays.reset();
    EXPECT_EQ(Quarantine::decodeManifest(Quarantine::encodeManifest(legacy)), legacy);
}

TEST(QuarantineManifest, readsPlainSlashesAnyKeyOrderAndNullKeepDays)
{
    const auto b = Quarantine::decodeManifest(
        R"( { "keepDays" : null, "entries" : [ { "stored" : "0-b", "bytes" : 3, "original" : "/a/b" } ], "id" : "X", "date" : 795173213.5 } )");
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(*b, (Quarantine::Batch{"X", kBatch.date, {{"/a/b", "0-b", 3}}, std::nullopt}));
}

// What stands in for a switched-off start item travels with its entry; a
// manifest without one reads as before, and a malformed one is not trusted.
TEST(QuarantineManifest, standInsRoundTripAndAreCheckedWhenRead)
{
    auto batch = kBatch;
    batch.entries[0].standIn = Quarantine::StandIn{"/home/ana/.config/autostart/a.desktop", "[Desktop Entry]\nHidden=true\n", {}};
    batch.entries[1].standIn = Quarantine::StandIn{"/home/ana/.config/systemd/user/a.service", {}, "/dev/null"};
    EXPECT_EQ(Quarantine::decodeManifest(Quarantine::encodeManifest(batch)), batch);
    EXPECT_EQ(Quarantine::encodeManifest({"X", kBatch.date, {{"/a/b", "0-b", 3, Quarantine::StandIn{"/a/b", {}, "/dev/null"}}}, 7}),
              R"({"date":795173213.5,"entries":[{"bytes":3,"original":"\/a\/b","standIn":{"link":"\/dev\/null","path":"\/a\/b"},"stored":"0-b"}],"id":"X","keepDays":7})");

    const char* const bad[] = {
        R"("standIn":{"path":"/a/b"})",
        R"("standIn":{"path":"/a/b","link":"/dev/null","content":"eA=="})",
        R"("standIn":{"path":"/a/b","link":""})",
        R"("standIn":{"path":"/a/b","content":"not base64!"})",
        R"("standIn":{"link":"/dev/null"})",
        R"("standIn":"/a/b")",
    };
    for (const char* standIn : bad) {
        const QByteArray json = QByteArray(R"({"id":"X","date":1,"entries":[{"original":"/a/b","stored":"0-b","bytes":3,)")
            + standIn + "}]}";
        EXPECT_FALSE(Quarantine::decodeManifest(json).has_value()) << standIn;
    }
    const auto none = Quarantine::decodeManifest(
        R"({"id":"X","date":1,"entries":[{"original":"/a/b","stored":"0-b","bytes":3,"standIn":null}]})");
    ASSERT_TRUE(none.has_value());
    EXPECT_FALSE(none->entries.first().standIn.has_value());
}

} // namespace
