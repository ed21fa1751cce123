#pragma once

#include <QtCore/QPointer>
#include <QtWidgets/QBoxLayout>
#include <QtWidgets/QWidget>

#include <optional>

// The place under a screen's header that shows one state at a time (scanning,
// the start card, the results…). A new state's body takes the place; the one
// before is hidden at once and deleted once the events at hand are through,
// since it may hold the button whose click asked for the change.
template <typename Kind>
class BodySlot {
public:
    // Adds the slot's own layout to `column`.
    void place(QBoxLayout* column)
    {
        m_layout = new QVBoxLayout;
        m_layout->setContentsMargins(0, 0, 0, 0);
        column->addLayout(m_layout);
    }

    [[nodiscard]] std::optional<Kind> kind() const { return m_kind; }

    // The body shown before leaves; `body`, for `kind`, takes its place.
    void show(Kind kind, QWidget* body)
    {
        if (m_body) {
            m_body->hide();
            m_body->deleteLater();
        }
        m_body = body;
        m_kind = kind;
        m_layout->addWidget(body);
    }

private:
    QVBoxLayout* m_layout = nullptr;
    QPointer<QWidget> m_body;
    std::optional<Kind> m_kind;
};
