/*
 * Lists four named ways to put a layer over the main window. Each is a callback that takes the
 * model and the window, so a test can loop over layerOpeners(), run the same check once per
 * opener, and report each case by its name.
 */
#pragma once

#include "design/components/confirm_dialog.h"
#include "model/app_model.h"
#include "shell/main_window.h"
#include "shell/root_view.h"

#include <QtCore/QList>

#include <functional>

// Each way a layer comes over the window: the model's move and celebration
// sheets, a screen's own confirmation, the alert.
struct LayerOpener {
    const char* name;
    std::function<void(AppModel&, MainWindow&)> open;
};

inline QList<LayerOpener> layerOpeners()
{
    return {
        {"the move's confirmation",
         [](AppModel& model, MainWindow&) {
             // The pending move holds one line named "a", leaves its three optional parts empty
             // and carries two callbacks that do nothing.
             model.setPendingMove(PendingMove({PendingMove::Line(QStringLiteral("a"), QString(), 10)}, std::nullopt,
                                              std::nullopt, std::nullopt, [] {}, [] {}));
         }},
        {"the celebration",
         [](AppModel& model, MainWindow&) {
             Arrival arrival;
             arrival.bytes = 5000;
             model.setCelebration(arrival);
         }},
        {"a screen's confirmation",
         [](AppModel&, MainWindow& w) {
             // Unlike the other openers, this one goes through the window's root view rather than
             // the model.
             ConfirmDialog::present(w.root(), QStringLiteral("freeAll"), QStringLiteral("Free it?"),
                                    QStringLiteral("Gone for good."), QStringLiteral("Free"), [] {});
         }},
        {"an alert", [](AppModel& model, MainWindow&) { model.setMessage(QStringLiteral("Couldn't show it.")); }},
    };
}
