#pragma once

#include <QtCore/QList>
#include <QtCore/QString>
#include <QtWidgets/QWidget>

#include <functional>
#include <memory>
#include <optional>

class LazyColumn;
class PrimaryButton;
class QLabel;
class QAbstractButton;

// The last look before a move: what will move, with sizes, and a yes or a no.
// It reads no model: the request's values and two callbacks come in.
//
// Every way out resolves once. Cancel and "Review again" close the sheet and
// then run `cancel`; the primary closes it and then runs `confirm`; a close
// from outside (the host's Escape, a newer request, the window) runs `cancel`
// through unanswered(). Whatever comes after the first answer does nothing.
// Return presses "Review again" wherever focus is; the primary answers only a
// click, or Space once tabbed to.
class ConfirmMoveSheet : public QWidget {
    Q_OBJECT

public:
    struct Line {
        QString name;
        QString detail;
        qint64 bytes = 0;
    };
    struct Request {
        QList<Line> lines;
        std::optional<QString> headline;
        std::optional<QString> note;
        // A move to another disk when set: the primary's title.
        std::optional<QString> action;
        // What of the user's choice the list leaves out, and why.
        std::optional<QString> leftOut;
    };
    struct Answers {
        std::function<void()> confirm;
        std::function<void()> cancel;
    };

    static constexpr int kWidth = 560;
    static constexpr double kRowHeight = 46;
    static constexpr int kListMin = 60;
    static constexpr int kListMax = 260;

    ConfirmMoveSheet(Request request, Answers answers, QWidget* parent = nullptr);

    // The texts, as drawn now.
    [[nodiscard]] static QString countText(qsizetype lines);
    [[nodiscard]] static QString headlineText(const Request& request);
    [[nodiscard]] static QString summaryText(const Request& request);
    [[nodiscard]] static QString noteText(const Request& request);
    [[nodiscard]] static QString primaryText(const Request& request);
    [[nodiscard]] static QString primarySymbol(const Request& request);
    // The list's height for `lines` rows.
    [[nodiscard]] static int listHeight(qsizetype lines);

    // For the host's unanswered close: runs `cancel` unless answered. It
    // outlives the sheet, so a close after the sheet is gone still resolves.
    [[nodiscard]] std::function<void()> unanswered() const;
    [[nodiscard]] bool answered() const { return m_state->answered; }

    [[nodiscard]] LazyColumn* list() const { return m_list; }
    [[nodiscard]] PrimaryButton* primary() const { return m_primary; }
    [[nodiscard]] QAbstractButton* cancelButton() const { return m_cancel; }
    [[nodiscard]] QAbstractButton* reviewButton() const { return m_review; }

    // Paints one row (the list and the gallery share it).
    static void paintRow(QPainter& painter, const QRectF& rect, const Line& line);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct State {
        bool answered = false;
        Answers answers;
    };

    // Marks the answer, closes the sheet, then runs the chosen callback.
    void answer(bool confirm);
    void retext();
    // True when `event` is a key this sheet answers itself.
    bool handleKey(const QKeyEvent* event);

    Request m_request;
    std::shared_ptr<State> m_state;
    QLabel* m_headline = nullptr;
    QLabel* m_summary = nullptr;
    QLabel* m_note = nullptr;
    QLabel* m_leftOut = nullptr;
    LazyColumn* m_list = nullptr;
    QAbstractButton* m_cancel = nullptr;
    QAbstractButton* m_review = nullptr;
    PrimaryButton* m_primary = nullptr;
};
