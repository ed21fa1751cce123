#pragma once

#include <gtest/gtest.h>

#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtGui/QAccessible>
#include <QtGui/QFont>
#include <QtGui/QImage>

#include <QtWidgets/QWidget>

#include <memory>

class Defaults;
class OverlayHost;
namespace FocusPlace {
class Keeper;
}

// The ground every widget test stands on: preferences in a temporary file,
// English unless a test says otherwise, the app's fonts with DejaVu Sans as
// the system font, the light appearance, every animation landing at once,
// no ambient loops and a still ambient clock. All of it is put back after.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static void setSpanish(bool spanish);
    static void setDark(bool dark);
    // Lets animations run on the motion clock (for tests that step time).
    static void setInstant(bool instant);

    // `widget` painted at `ratio` into a fresh image, on a transparent ground.
    [[nodiscard]] static QImage grab(QWidget& widget, qreal ratio = 1.0);

    // The standard preferences of the test, for models that take a store.
    std::shared_ptr<Defaults> m_defaults;

private:
    QTemporaryDir m_scratch;
    QFont m_font;
};

// An open overlay as assistive technology meets it: `card` has `role`, is
// named `name`, is modal and holds the keyboard on a named control; Escape
// closes it and gives the keyboard back to `before`, straight.
void expectOverlayHeldThenGiven(OverlayHost& overlays, QWidget* card, QAccessible::Role role, const QString& name,
                                QWidget* before);

// Every control the keyboard went to while it lives, in order, as a screen
// reader hears it. A control that lets the keyboard go to nothing is heard
// taking it once more (the accessibility bridge announces it again), so it
// counts; one deleted with it is not (it is gone before anyone asks).
class FocusTrail : public QObject {
public:
    FocusTrail();
    // Null where the control is gone since.
    [[nodiscard]] QList<QWidget*> stops() const;
    void clear() { m_stops.clear(); }

private:
    QList<QPointer<QWidget>> m_stops;
};

// A window that keeps its keyboard as the app's window does: a control
// leaving with it hands it to the place it stood (FocusPlace::Keeper).
class KeptWindow : public QWidget {
public:
    KeptWindow();

protected:
    bool focusNextPrevChild(bool next) override;

private:
    FocusPlace::Keeper* m_keeper;
};
