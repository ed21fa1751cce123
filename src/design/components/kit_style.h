#pragma once

#include <QtWidgets/QProxyStyle>

// The kit's look for the toolkit's own controls, over Fusion: thin scroll
// bars laid over the content without arrow buttons, which show while the
// content moves or the pointer is on them and then fade; rounded fields and
// pickers with an edge that reads on a card and on the ground; the kit's
// checkbox, capsule push buttons and focus ring. Every colour is read from
// the tokens as it paints, so a change of scheme needs only a repaint.
class KitStyle : public QProxyStyle {
    Q_OBJECT

public:
    KitStyle();

    static constexpr int kScrollBarExtent = 10;
    static constexpr double kFieldRadius = 8;
    // The room between a framed field's or picker's edge and its text.
    static constexpr int kFieldInset = 8;

    // Whether the application draws with the kit's style now.
    [[nodiscard]] static bool active();

    [[nodiscard]] int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                                QStyleHintReturn* returnData = nullptr) const override;
    [[nodiscard]] int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                                  const QWidget* widget = nullptr) const override;
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option, QPainter* painter,
                            const QWidget* widget = nullptr) const override;
    [[nodiscard]] QRect subElementRect(SubElement element, const QStyleOption* option,
                                       const QWidget* widget = nullptr) const override;
    [[nodiscard]] QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                                       const QWidget* widget = nullptr) const override;
    [[nodiscard]] QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                         const QWidget* widget = nullptr) const override;
    void polish(QWidget* widget) override;
    using QProxyStyle::polish;
    void unpolish(QWidget* widget) override;
    using QProxyStyle::unpolish;

private:
    void drawScrollBar(const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const;
    void drawComboBox(const QStyleOptionComplex* option, QPainter* painter, const QWidget* widget) const;
    void drawField(const QStyleOption* option, QPainter* painter, bool fill, bool edge) const;
    void drawCheckBox(const QStyleOption* option, QPainter* painter) const;
    void drawPushButton(const QStyleOption* option, QPainter* painter, const QWidget* widget) const;
};
