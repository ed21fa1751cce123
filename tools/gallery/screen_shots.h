#pragma once

#include <QtCore/QSize>
#include <QtCore/QString>
#include <QtGui/QPalette>

#include <functional>
#include <memory>

class Defaults;
class FixtureWorld;
class QImage;
class QWidget;

// What the screen pages share: a world made on first use in a page and kept
// in `slot` until the page ends (its store the standard one again and its
// language the one of the moment), a few turns of the event loop, and a
// widget saved at ratio 2 on the window's ground.
FixtureWorld& pageWorld(std::unique_ptr<FixtureWorld>& slot);
// Runs the event loop until every thumbnail asked for has come back from the
// service's threads, then a few turns more, so a picture never depends on
// how fast the machine answers.
void settleEvents();
// Runs the event loop until `done`, however long the machine takes (up to
// minutes, then a warning); false when it never came.
bool waitUntil(const std::function<bool()>& done);

// Every page is drawn at one moment of the animation clock, whatever the
// time on the wall: what plays in a page (a burst, a count, a reveal) stands
// still where it is until the page moves it on.
inline constexpr qint64 kPageMotionMs = 1'000'000;
// Moves the page's animation clock on by `ms`, frame by frame, so every cue
// and step on the way runs in turn.
void playMotion(qint64 ms);
// The language of the pass being drawn, which a page's world takes.
void setPassSpanish(bool spanish);
bool saveShot(QWidget& widget, const QString& path);
// `widget` painted at ratio 2 on the window's ground, as saveShot writes it.
[[nodiscard]] QImage shotImage(QWidget& widget);
// Shows `widget` offscreen and lets its events settle.
void showOffscreen(QWidget& widget);
// showOffscreen, then saveShot.
bool showAndSave(QWidget& widget, const QString& path);
// A top-level frame for a screen: offscreen, `size`, the window's ground
// behind it. Show it once the screen is in.
void screenFrame(QWidget& frame, QSize size = QSize(916, 780));

// The application's style and palette in one appearance, as the app gives
// them, so native controls (line edits, pickers) take that appearance's
// colours; the appearance and palette before come back when it goes.
class AppearanceScope {
public:
    explicit AppearanceScope(bool dark);
    ~AppearanceScope();
    AppearanceScope(const AppearanceScope&) = delete;
    AppearanceScope& operator=(const AppearanceScope&) = delete;

private:
    QPalette m_palette;
};

// Everything one page may change, fresh for the page and put back after it:
// the standard preferences (a new store at `ini`, in the pass's language),
// the appearance and palette, the home and cache folders, the system's
// locale (the pass's language), and the animation clock (pinned at
// kPageMotionMs).
class PageScope {
public:
    PageScope(const QString& ini, bool dark, bool spanish);
    ~PageScope();
    PageScope(const PageScope&) = delete;
    PageScope& operator=(const PageScope&) = delete;

private:
    AppearanceScope m_appearance;
    std::shared_ptr<Defaults> m_oldStore;
    QByteArray m_home;
    QByteArray m_cache;
};
