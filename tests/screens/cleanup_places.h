#pragma once

// The cleanup screen tests' ground: a made-up junk place whose texts name its
// id and whose rows show a path's last part, and a model whose junk scan
// finds what the test gives.
#include "engine/junk/place.h"
#include "model/app_environment.h"
#include "model/app_model.h"
#include "platform/defaults.h"
#include "support/waits.h"

#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <memory>

inline Place place(const QString& id, Place::Group group, Safety safety = Safety::Safe, bool regrows = false)
{
    Place p;
    p.id = id;
    p.group = group;
    p.title = id + QStringLiteral(" place");
    p.what = QStringLiteral("What ") + id;
    p.ifDeleted = QStringLiteral("Gone ") + id;
    p.safety = safety;
    p.regrows = regrows;
    p.label = [](const QString& path) { return path.section(u'/', -1); };
    return p;
}

// A model over `defaults` with its quarantine in `folder`, a fixed clock, and
// a junk scan that finds `found`; scanned once (and waited for) when `scan`.
inline std::unique_ptr<AppModel> cleanupModel(const QList<Finding>& found, std::shared_ptr<Defaults> defaults,
                                              const QString& folder, bool scan = true)
{
    AppModel::Environment env;
    env.defaults = std::move(defaults);
    env.quarantineRoot = folder + QStringLiteral("/quarantine");
    env.clock = [] { return QDateTime(QDate(2026, 3, 14), QTime(9, 30), Qt::UTC); };
    env.scanJunk = [found](const QList<Place>&, const JunkScanner::Progress&, const std::stop_token&) {
        return found;
    };
    auto made = std::make_unique<AppModel>(env);
    if (scan) {
        Q_UNUSED(made->scanJunk());
        EXPECT_TRUE(Waits::until([&] { return made->scannedOnce() && !made->scanning(); }));
    }
    return made;
}
