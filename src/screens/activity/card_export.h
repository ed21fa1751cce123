#pragma once

#include <QtCore/QString>
#include <QtGui/QImage>

#include <functional>
#include <optional>

class QWidget;

// Saving the share card: where it goes and how it is written.
namespace CardExport {

// What the save chooser shows first.
struct SaveRequest {
    QString folder;
    QString name;
    bool operator==(const SaveRequest&) const = default;
};

// Called once, on the main thread: the chosen file, or absent when the user
// cancelled.
using SaveChosen = std::function<void(std::optional<QString> path)>;

// Asks the user where to save a PNG and returns at once, without an event
// loop of its own; the answer comes later through `chosen`.
using SaveChooser = std::function<void(const SaveRequest& request, SaveChosen chosen)>;

// The chooser over Qt's file dialog: a save dialog for "PNG (*.png)" that
// adds ".png", asks nothing about replacing (a taken name is never replaced:
// see write()), modal to `window` through open(). A request that comes while
// one is open is answered at once with nothing.
[[nodiscard]] SaveChooser makeSaveChooser(std::function<QWidget*()> window);

// The Pictures folder when there is one, else the home folder; and the first
// free name there ("Tovalin.png", "Tovalin 2.png", ...).
[[nodiscard]] SaveRequest request();

struct Saved {
    // Where the file went; empty when nothing was written.
    QString path;
    // It went under another name, because the chosen one was taken.
    bool renamed = false;
    // The system's words when nothing was written.
    std::optional<QString> error;
};

// Encodes `image` as PNG into a new file in the folder of `destination` and
// names it only when complete. Never replaces a file: when the name is taken
// by then, the file takes the first free name beside it. Blocks: call it off
// the main thread.
[[nodiscard]] Saved write(const QImage& image, const QString& destination);

} // namespace CardExport
