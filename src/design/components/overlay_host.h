#pragma once

#include "design/components/focus_place.h"

#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>

// The window's one layer of sheets and alerts, above the root content and
// outside the language rebuild (an open sheet keeps its object and state).
//
// A sheet is a content widget on a card over a scrim that takes every click.
// Sheets are of a kind ("move", "celebration", ...): a new sheet of the kind
// that is open replaces it (the old one closes unanswered); one of another
// kind waits until the open one closes. The alert shows above any sheet.
// While anything is open, focus stays inside it (Tab cycles), Escape closes
// it unanswered, and blocking() is true so the window turns its shortcuts off.
// A sheet opens with the keyboard on its first named control, the alert on
// its button; when a layer closes the keyboard goes straight back to where it
// was (or to the place it stood, its control gone), never by way of another
// control first.
//
// To assistive technology a sheet is a modal dialog named by the content's
// window title (its question or title, kept by the content), the alert an
// alert named by its message; each is heard as it shows.
//
// Every sheet closes exactly once: answered (the content called finish())
// or unanswered (Escape, replaced, the window closed: `unanswered` runs).
class OverlayHost : public QWidget {
    Q_OBJECT

public:
    explicit OverlayHost(QWidget* window);
    ~OverlayHost() override;

    // The host of the window that holds `widget`; null when it has none.
    [[nodiscard]] static OverlayHost* of(const QWidget* widget);

    // Takes ownership of `content`.
    void present(const QString& kind, QWidget* content, std::function<void()> unanswered = {});
    // Closes the sheet that holds `content` as answered (no `unanswered`).
    void finish(QWidget* content);
    // Closes it unanswered, as Escape does.
    void dismiss(QWidget* content);
    // Closes every sheet and the alert unanswered (the window closes).
    void dismissAll();

    // The alert: its title is `message`, one button "Got it"; `closed` runs
    // once it closes by any way. A new alert replaces the open one.
    void alert(const QString& message, std::function<void()> closed = {});

    [[nodiscard]] bool blocking() const;
    // The sheet open now (null when none) and its kind.
    [[nodiscard]] QWidget* currentSheet() const;
    [[nodiscard]] QString currentKind() const;
    [[nodiscard]] QWidget* alertCard() const { return m_alert.card; }

signals:
    void blockingChanged(bool blocking);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    struct Sheet {
        QString kind;
        QPointer<QWidget> card;
        QPointer<QWidget> content;
        std::function<void()> unanswered;
    };
    struct Alert {
        QPointer<QWidget> card;
        QPointer<QWidget> button;
        std::function<void()> closed;
        // Where the keyboard was in the sheet under it, when one showed.
        FocusPlace::Spot under;
    };

    void showNext();
    void closeSheet(qsizetype index, bool answered);
    void closeAlert();
    void resolveAll();
    void relayout();
    void refresh();
    // Where the keyboard goes once the layers shown now are the last word:
    // null when it stays where it is.
    [[nodiscard]] QWidget* keyboardTarget(bool was, QWidget* shown);
    // Gives the keyboard back to where it was before the layers opened.
    void giveBack(const FocusPlace::Spot& back);
    // A card out of the stack: hidden once the keyboard's way is chosen.
    void retire(QWidget* card);
    [[nodiscard]] QWidget* top() const;
    [[nodiscard]] qsizetype indexOf(const QWidget* content) const;

    QList<Sheet> m_sheets; // the first is shown; the others wait
    Alert m_alert;
    bool m_blocking = false;
    // Cards closed: refresh() hides and deletes them once it has chosen
    // where the keyboard goes.
    QList<QPointer<QWidget>> m_retired;
    // Where the keyboard was before the first layer opened; it goes back there.
    FocusPlace::Spot m_returnFocus;
    // Where it was in the sheet under an alert that closed; it goes back there.
    FocusPlace::Spot m_afterAlert;
};
