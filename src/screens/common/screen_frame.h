#pragma once

#include "design/components/scan_cards.h"
#include "design/tokens/pose.h"
#include "engine/base/module.h"

#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class QScrollArea;
class QVBoxLayout;
class WorldHeader;
class WorldPill;

// The frame every screen is made in: a scrolling column over the window's
// ground, padded 28, that starts with the world's header (its pill under the
// subtitle) and ends with a stretch; below it, outside the scroll, the place
// of the action bar. A list screen shows one body at a time under the header
// (scanning, the start card, the results…) and its action bar only while
// it asks for one.
class ScreenFrame : public QWidget {
    Q_OBJECT

public:
    // Where the header's pill goes while it shows none.
    enum class PillPlace {
        Kept,     // its place under the subtitle stays, so the words keep still when it comes
        ClosesUp, // the header closes up around its words
        None,     // the header never has a pill
    };

    struct Header {
        Module module;
        QString title;
        QString subtitle;
        std::optional<Pose> pose;
        PillPlace pill = PillPlace::Kept;
    };

    // The action bar's words and actions: its words follow in place while a
    // bar shows; the actions are taken when the bar is made.
    struct Bar {
        QString text;
        QString button;
        bool enabled = true;
        QString working; // stands in for `text` beside a moving bar while not empty
        std::optional<ActionBar::Secondary> secondary;
        std::function<void()> action;
        QString objectName;
    };

    // The world's header; null on a screen made without one.
    [[nodiscard]] WorldHeader* header() const { return m_header; }
    [[nodiscard]] QScrollArea* scrollArea() const { return m_scroll; }
    // The pill's text; empty while none shows.
    [[nodiscard]] QString pillText() const;
    [[nodiscard]] ActionBar* bar() const { return m_bar; }

protected:
    // Frames this screen, named `objectName`, with the world's header when
    // given; `spacing` parts the blocks of the column.
    ScreenFrame(const QString& objectName, std::optional<Header> header, QWidget* parent, int spacing = 20);

    // Where the screen's blocks go, below the header and above the stretch.
    [[nodiscard]] QVBoxLayout* column() const { return m_column; }
    // Shows `text` in the header's pill; an empty text shows none (see
    // PillPlace).
    void setPill(const QString& text);

    // The body of `kind` takes the place of the one shown, made by `make`;
    // nothing happens while a body of that kind shows. The body before is
    // hidden at once and deleted once the events at hand are through, since
    // it may hold the button whose click asked for the change. The place
    // is the column's end when first asked for, unless placeBody() set it.
    // True when a body was made.
    template <typename Kind>
    bool showBody(Kind kind, const std::function<QWidget*()>& make)
    {
        return showBodyOf(static_cast<int>(kind), make);
    }
    template <typename Kind>
    [[nodiscard]] std::optional<Kind> bodyKind() const
    {
        return m_bodyKind ? std::optional<Kind>(static_cast<Kind>(*m_bodyKind)) : std::nullopt;
    }
    // Puts the body's place at the column's end now.
    void placeBody();

    // Shows the action bar with `bar`'s words, or none when absent. A bar
    // that shows stays and takes new words in place.
    void showBar(const std::optional<Bar>& bar);

private:
    bool showBodyOf(int kind, const std::function<QWidget*()>& make);

    QScrollArea* m_scroll;
    WorldHeader* m_header = nullptr;
    WorldPill* m_pill = nullptr;
    PillPlace m_pillPlace = PillPlace::None;
    QVBoxLayout* m_column;
    QVBoxLayout* m_barPlace;
    QVBoxLayout* m_bodyPlace = nullptr;
    QPointer<QWidget> m_body;
    std::optional<int> m_bodyKind;
    QPointer<ActionBar> m_bar;
};
