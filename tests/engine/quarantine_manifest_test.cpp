#include "engine/quarantine/quarantine.h"

#include <gtest/gtest.h>

namespace {

const Quarantine::Batch kBatch{
    "2026-03-14T09-26-53Z-3F2A9C",
    QDateTime::fromMSecsSinceEpoch(1773480413500, Qt::UTC),
    {{"/home/ana/Downloads/a b.zip", "0-a b.zip", 3}, {"/home/ana/Library/Caches/ñ", "2-ñ", 9007199254740993}},
    7,
};

TEST(QuarantineManifest, isCompactWithEscapedSlashesAndReferenceDateSeconds)
{
    const QByteArray json = Quarantine::encodeManifest({"X", kBatch.date, {{"/a/b", "0-b", 3}}, 7});
    EXPECT_EQ(json, R"({"date":795173213.5,"entries":[{"bytes":3,"original":"\/a\/b","stored":"0-b"}],"id":"X","keepDays":7})");
}

TEST(QuarantineManifest, roundTripsEveryField)
{
    EXPECT_EQ(Quarantine::decodeManifest(Quarantine::encodeManifest(kBatch)), kBatch);
    auto legacy = kBatch;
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

} // namespace
