#pragma once

#include <QtCore/QList>
#include <QtCore/QRectF>
#include <QtCore/QString>
#include <QtGui/QColor>
#include <QtWidgets/QWidget>

class QPainter;

// The round profile picture: a diagonal gradient with the name's first
// letter, or "sparkles" for a blank name. A decoration: no focus, no
// accessibility entry, no clicks.
class Avatar : public QWidget {
    Q_OBJECT

public:
    struct Metrics {
        double letterPixels = 0; // the initial's Geist Bold size
        double symbolPixels = 0; // the "sparkles" symbol's size
        double shadowRadius = 0;
        double shadowOffset = 0; // downwards

        bool operator==(const Metrics&) const = default;
    };

    Avatar(double size, QWidget* parent = nullptr);

    void setName(const QString& name);
    // Callers pass one avatar pair; an empty list draws the brand blue.
    void setColors(QList<QColor> colors);

    [[nodiscard]] QString name() const { return m_name; }
    [[nodiscard]] const QList<QColor>& colors() const { return m_colors; }
    [[nodiscard]] QSize sizeHint() const override;

    // The first grapheme of the trimmed name, upper-cased (which may give
    // more than one letter: "ß" gives "SS"); empty for a blank name.
    [[nodiscard]] static QString initial(const QString& name);
    [[nodiscard]] static Metrics metrics(double size);
    // The room the shadow needs around the circle.
    [[nodiscard]] static double margin(double size);

    // Draws the circle of diameter circle.width() and its shadow around it.
    static void paint(QPainter& painter, const QRectF& circle, const QString& name, const QList<QColor>& colors);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double m_size;
    QString m_name;
    QList<QColor> m_colors;
};
