#pragma once

#include "design/components/card.h"
#include "design/motion/animated_value.h"
#include "design/tokens/tone.h"
#include "engine/clutter/duplicate_set.h"

#include <QtCore/QDateTime>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class AppModel;
class FileThumb;
class MiddleLabel;
class QCheckBox;
class QSpacerItem;
template <typename Key> class KeyedColumn;

// One line of text elided in the middle, outside text kept on one line. A
// new text only repaints: the label's size never follows its words.
class MiddleLabel : public QWidget {
    Q_OBJECT

public:
    MiddleLabel(const QFont& font, Tone tone, QWidget* parent = nullptr);
    void setText(const QString& text);
    void setColor(Tone tone);
    void setAlignment(Qt::Alignment alignment);
    [[nodiscard]] const QString& text() const { return m_text; }
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    Tone m_tone;
    Qt::Alignment m_alignment = Qt::AlignLeft;
};

// A symbol and a word in the accent colour, without a capsule ("Show").
class TextButton : public QAbstractButton {
    Q_OBJECT

public:
    TextButton(const QString& title, const QString& symbol, double fontPx, QWidget* parent = nullptr);
    void setTitle(const QString& title);
    // Present but not shown keeps its room: showing it moves nothing and
    // costs no layout pass. Not present, it still takes the keyboard (and
    // shows while it has it); only the pointer passes through.
    void setPresent(bool present);
    [[nodiscard]] bool present() const { return m_present; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    bool m_present = true;
    QString m_title;
    QString m_symbol;
    double m_fontPx;
};

// One kind filter: a capsule with an optional symbol, a title and a count.
class FilterChip : public QAbstractButton {
    Q_OBJECT

public:
    FilterChip(const QString& title, const QString& symbol, qsizetype count, bool selected, QWidget* parent = nullptr);
    [[nodiscard]] bool selected() const { return m_selected; }
    [[nodiscard]] QString title() const { return m_title; }
    [[nodiscard]] qsizetype count() const { return m_count; }
    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString m_title;
    QString m_symbol;
    qsizetype m_count;
    bool m_selected;
    AnimatedValue m_hover;
};

// One file of a duplicate set: the kept one (crown, "ORIGINAL", why it
// stays) or a copy (box, "COPY", what marking it frees). A click anywhere on a
// copy row toggles its mark; the kept row ignores clicks. Its words, badge and
// symbols are painted, not child widgets: a screen holds hundreds of rows.
class CopyRow : public QWidget {
    Q_OBJECT

public:
    CopyRow(AppModel& model, const DuplicateSet& set, const QString& path, bool inMedia, QWidget* parent = nullptr);

    // The set as the model holds it now (its kept file may have changed).
    void setSet(const DuplicateSet& set);
    void refreshMark();
    [[nodiscard]] bool isKeep() const { return m_set.keep == m_path; }
    [[nodiscard]] bool marked() const;
    [[nodiscard]] const QString& path() const { return m_path; }
    [[nodiscard]] const QString& folderText() const { return m_folderText; }
    [[nodiscard]] const QString& subtitle() const { return m_subtitle; }
    [[nodiscard]] QCheckBox* box() const { return m_box; }
    [[nodiscard]] TextButton* keepButton() const { return m_keep; }
    [[nodiscard]] QString badgeText() const;
    void setHovered(bool hovered);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void refresh(bool animate);

    AppModel& m_model;
    DuplicateSet m_set;
    QString m_path;
    bool m_inMedia;
    bool m_hover = false;
    bool m_shownMarked = false;
    std::optional<QDateTime> m_modified; // read when the row is made, never in paint
    AnimatedValue m_tint;
    QString m_folderText;
    QString m_subtitle;
    QWidget* m_lead;
    QCheckBox* m_box;
    // Where the painted parts go, laid out as the widgets they replace were.
    QSpacerItem* m_badgeSlot;
    QSpacerItem* m_folderSlot;
    QSpacerItem* m_subtitleSlot;
    TextButton* m_keep;
    TextButton* m_show;
};

// One duplicate set: the kept file's thumbnail, name and figures, the marked
// count and the preview button, then its rows.
class DuplicateCard : public Card {
    Q_OBJECT

public:
    DuplicateCard(AppModel& model, const DuplicateSet& set, bool inMedia, std::function<void(QString)> onPreview,
                  QWidget* parent = nullptr);

    void setSet(const DuplicateSet& set);
    void refreshMarks();
    [[nodiscard]] const DuplicateSet& set() const { return m_set; }
    [[nodiscard]] CopyRow* row(const QString& path) const;
    [[nodiscard]] QString markedText() const;
    [[nodiscard]] FileThumb* thumb() const { return m_thumb; }
    [[nodiscard]] QAbstractButton* previewButton() const { return m_eye; }

private:
    class Header;

    AppModel& m_model;
    DuplicateSet m_set;
    bool m_inMedia;
    FileThumb* m_thumb;
    Header* m_header;
    TextButton* m_eye;
    KeyedColumn<QString>* m_rows;
};
