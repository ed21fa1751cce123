#pragma once

#include <QtCore/QString>

#include <memory>

class FixtureWorld;
class QWidget;

// What the screen pages share: a world made on first use and kept in `slot`
// (its language set to the one of the moment), a few turns of the event
// loop, and a widget saved at ratio 2 on the window's ground.
FixtureWorld& pageWorld(std::unique_ptr<FixtureWorld>& slot);
void settleEvents();
bool saveShot(QWidget& widget, const QString& path);
