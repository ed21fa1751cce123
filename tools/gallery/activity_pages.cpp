// The activity screen over records of its own (empty, this week only, a big
// week beside smaller ones, only old days) and the share card as exported.
#include "gallery_pages.h"
#include "screen_shots.h"

#include "design/tokens/brand.h"
#include "engine/quarantine/activity_log.h"
#include "model/app_environment.h"
#include "model/app_model.h"
#include "platform/defaults.h"
#include "screens/activity/activity_view.h"
#include "screens/activity/share_card.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QTemporaryDir>
#include <QtGui/QImage>
#include <QtWidgets/QScrollArea>

#include <limits>
#include <memory>

namespace {

constexpr int kWidth = 916;
// One fixed clock for every page, so day offsets always land on the same dates.
const QDateTime kNow(QDate(2026, 3, 14), QTime(9, 30), Qt::UTC);

// Amounts per day, as days before the world's clock.
using Record = QList<std::pair<int, qint64>>;

// Each page builds a fresh preferences file, activity log and model in its own temporary folder
// when it is rendered, so no page sees another page's records.
GalleryPage screenPage(const QString& state, Record record)
{
    return {QStringLiteral("activity-") + state, [record](const QString& path) {
                QTemporaryDir dir;
                auto defaults = std::make_shared<Defaults>(dir.filePath(QStringLiteral("activity.ini")));
                ActivityLog log(*defaults);
                // Each entry is logged that many days before kNow; {0, 420'000'000} logs 420 MB on
                // kNow's day.
                for (const auto& [daysBack, bytes] : record)
                    log.record(bytes, kNow.addDays(-daysBack));
                AppModel::Environment env;
                env.defaults = defaults;
                env.quarantineRoot = dir.filePath(QStringLiteral("Cuarentena"));
                // The model's clock returns kNow, so its weeks line up with the recorded days.
                env.clock = [] { return kNow; };
                AppModel model(env);
                ActivityView view(model);
                // The whole screen, however tall: the gallery shows it all.
                view.resize(kWidth, 780);
                // The view can be shown and laid out without a visible window.
                view.setAttribute(Qt::WA_DontShowOnScreen);
                view.show();
                settleEvents();
                // After a first layout at 780 px, the view grows to the height its scroll content
                // asks for, so the shot holds the whole screen; 780 stays the minimum.
                view.resize(kWidth, std::max(780, view.scrollArea()->widget()->sizeHint().height()));
                settleEvents();
                return saveShot(view, path);
            }};
}

GalleryPage cardPage(const QString& state, qint64 bytes)
{
    // The share card renders straight to an image, with no model or window.
    return {QStringLiteral("share-") + state,
            [bytes](const QString& path) { return ShareCard::render(bytes).save(path, "PNG"); }};
}

} // namespace

QList<GalleryPage> activityPages()
{
    // The share card is drawn at zero and at the qint64 maximum, the two ends of its input range.
    return {screenPage(QStringLiteral("empty"), {}),
            screenPage(QStringLiteral("thisweek"), {{0, 420'000'000}}),
            screenPage(QStringLiteral("weeks"),
                       {{1, 1'500'000'000}, {9, 300'000'000}, {16, 750'000'000}, {30, 90'000'000}, {44, 1'100'000'000}}),
            screenPage(QStringLiteral("old"), {{80, 2'400'000'000}, {120, 600'000'000}}),
            cardPage(QStringLiteral("zero"), 0),
            cardPage(QStringLiteral("largest"), std::numeric_limits<qint64>::max())};
}
