#pragma once

#include "engine/clutter/duplicate_set.h"
#include "engine/clutter/file_kind.h"
#include "screens/common/duplicates_rows.h"

#include <QtCore/QPointer>
#include <QtWidgets/QWidget>

#include <optional>

class AppModel;
class DuplicateCard;
class FilePreview;
class FilterChip;
class GhostButton;
class QComboBox;
class QHBoxLayout;
class QLabel;
template <typename Key> class KeyedColumn;

// The sets of identical files and the marking of their copies: a summary
// with "Mark every copy" and "Unmark", kind chips and the order, the first
// kMaxCards cards and a closing line. `inMedia` picks the media report's sets
// and the media selection instead of the clutter ones. It only marks: the
// screen's bar moves what is marked.
class DuplicatesView : public QWidget {
    Q_OBJECT

public:
    DuplicatesView(AppModel& model, bool inMedia, QWidget* parent = nullptr);
    ~DuplicatesView() override;

    [[nodiscard]] std::optional<FileKind> kind() const { return m_kind; }
    void setKind(std::optional<FileKind> kind);
    [[nodiscard]] DuplicatesRows::Order order() const { return m_order; }
    void setOrder(DuplicatesRows::Order order);
    // The file shown in the preview; empty when none.
    [[nodiscard]] const QString& preview() const { return m_preview; }
    void setPreview(const QString& path);

    // "Mark every copy" (on) or "Unmark" (off) over the shown sets, in one write.
    void markAll(bool on);

    [[nodiscard]] QList<DuplicateSet> all() const;
    [[nodiscard]] QList<DuplicateSet> shownSets() const;
    [[nodiscard]] GhostButton* markButton() const { return m_mark; }
    [[nodiscard]] GhostButton* unmarkButton() const { return m_unmark; }
    [[nodiscard]] QList<FilterChip*> chips() const;
    [[nodiscard]] QList<QString> cardKeys() const;
    [[nodiscard]] DuplicateCard* card(const QString& id) const;
    [[nodiscard]] QLabel* moreLabel() const { return m_more; }
    [[nodiscard]] QLabel* titleLabel() const { return m_title; }
    [[nodiscard]] bool showsEmpty() const;

private:
    void refresh();
    void refreshMarks();
    void rebuildChips();
    [[nodiscard]] const QSet<QString>& selection() const;

    AppModel& m_model;
    bool m_inMedia;
    std::optional<FileKind> m_kind;
    DuplicatesRows::Order m_order = DuplicatesRows::Order::Space;
    QString m_preview;
    // The copies of every shown set, past the last card too (what the mark buttons touch).
    QStringList m_shownCopies;
    QPointer<FilePreview> m_previewSheet;
    QWidget* m_empty = nullptr;
    QWidget* m_content = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_line = nullptr;
    GhostButton* m_unmark = nullptr;
    GhostButton* m_mark = nullptr;
    QHBoxLayout* m_chipRow = nullptr;
    QString m_chipKey;
    QComboBox* m_orderBox = nullptr;
    KeyedColumn<QString>* m_cards = nullptr;
    QLabel* m_more = nullptr;
};
