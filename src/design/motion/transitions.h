#pragma once

#include <QtCore/QRectF>

class QPainter;
class QPixmap;

// How an arriving or leaving view looks at one end of a transition.
struct ArriveModifier {
    bool active = false;
    double dx = 0.0;
    double dy = 0.0;

    bool operator==(const ArriveModifier&) const = default;

    struct Look {
        double opacity = 1.0;
        double blur = 0.0;  // radius in logical pixels
        double dx = 0.0;
        double dy = 0.0;
        double scale = 1.0; // anchored at the top centre

        bool operator==(const Look&) const = default;
    };

    [[nodiscard]] Look look() const;
};

// The way whole screens (world) and onboarding pages (slide) come and go.
// `direction` is +1 when the new one lies after the old one, -1 before it.
struct Transition {
    bool fadeOnly = false;
    ArriveModifier insertionFrom; // the new view starts here ...
    ArriveModifier removalTo;     // ... while the old one ends here

    bool operator==(const Transition&) const = default;

    [[nodiscard]] static Transition world(double direction, bool reduce);
    [[nodiscard]] static Transition slide(double direction, bool reduce);

    // The arriving and leaving views' looks at `progress` (0 to 1, already eased).
    [[nodiscard]] ArriveModifier::Look insertion(double progress) const;
    [[nodiscard]] ArriveModifier::Look removal(double progress) const;

    // Paints a grabbed view in `rect` with `look`.
    static void paint(QPainter& painter, const QPixmap& view, const QRectF& rect, const ArriveModifier::Look& look);
};
