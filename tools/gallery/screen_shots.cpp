#include "screen_shots.h"

#include "fixture_world.h"

#include "design/tokens/brand.h"
#include "engine/prefs/prefs.h"
#include "engine/prefs/text.h"

#include <QtCore/QCoreApplication>
#include <QtGui/QImage>
#include <QtWidgets/QWidget>

FixtureWorld& pageWorld(std::unique_ptr<FixtureWorld>& slot)
{
    if (!slot)
        slot = std::make_unique<FixtureWorld>();
    slot->defaults().set(Prefs::Key::language, Text::isSpanish() ? QStringLiteral("es") : QStringLiteral("en"));
    return *slot;
}

void settleEvents()
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::processEvents();
}

bool saveShot(QWidget& widget, const QString& path)
{
    constexpr qreal kRatio = 2;
    QImage image(widget.size() * kRatio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kRatio);
    image.fill(Theme::color(Adaptive::Ground));
    widget.render(&image);
    return image.save(path, "PNG");
}
