#pragma once

#include "design/components/fit_label.h"
#include "design/motion/animated_value.h"
#include "inspection/media/similar_group.h"
#include "screens/media/media_thumb.h"

#include <QtCore/QSet>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QWidget>

#include <functional>
#include <optional>

class AppModel;
class QScrollArea;

// One look-alike photo: the thumbnail with its border, the crown (the photo
// that stays) or the box, the badge, the name, the detail line and the
// buttons. The tile paints it all; each control is a widget of its own over
// its painted place, so the keyboard and assistive technology meet one stop
// per action, in reading order, each named once for what it does to this
// photo: the box marks it, the eye previews it, the magnifier shows it in the
// file manager, and "Keep this" (the crown on the photo that stays) is its
// choice among the group's radio buttons. A click on the thumbnail does what
// the box does (on the photo that stays, what the eye does).
class PhotoTile : public QWidget {
    Q_OBJECT

public:
    enum class Control { Thumb, Check, Preview, Reveal, Keep };
    struct Actions {
        std::function<void()> thumb;
        std::function<void()> check;
        std::function<void()> preview;
        std::function<void()> reveal;
        std::function<void()> keep;
    };

    static constexpr int kWidth = 120;
    static constexpr int kHeight = 212;

    PhotoTile(const MediaFile& file, Actions actions, QWidget* parent = nullptr);

    [[nodiscard]] const MediaFile& file() const { return m_file; }
    // Marks and the kept change animate even under reduce motion: they are
    // the card's answer to a click.
    void setState(bool kept, bool chosenByYou, bool marked, Anim anim = Anim::Normal);
    [[nodiscard]] bool kept() const { return m_kept; }
    [[nodiscard]] bool marked() const { return m_marked; }
    [[nodiscard]] QString badgeText() const;

    // Those Tab stops at, in reading order. The thumbnail is none: it does
    // what the box does (on the kept photo, what the eye does).
    [[nodiscard]] QList<Control> keyControls() const;
    [[nodiscard]] QRectF controlRect(Control control) const;
    // The widget of a control; none for the thumbnail.
    [[nodiscard]] QAbstractButton* button(Control control) const;
    // The control the keyboard is on, if it is on this tile.
    [[nodiscard]] std::optional<Control> focusedControl() const;

    [[nodiscard]] QSize sizeHint() const override { return {kWidth, kHeight}; }

    // Where the words go under the thumbnail in the language of the moment:
    // the badge takes two lines when one of its texts needs them (broken
    // after its "·"), and "Keep this" two lines beside its symbols when it
    // needs them; the tile keeps its height either way.
    struct Words {
        QRectF badge;
        QRectF name;
        QRectF detail;
        double buttonsY = 0;
        double buttonsH = 0;
    };
    [[nodiscard]] static Words words();
    [[nodiscard]] static FitResult badgeFit(const QString& text);
    [[nodiscard]] static FitResult keepFit();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeControls();

    MediaFile m_file;
    Actions m_actions;
    bool m_kept = false;
    bool m_chosenByYou = false;
    bool m_marked = false;
    QAbstractButton* m_check;
    QAbstractButton* m_preview;
    QAbstractButton* m_reveal;
    QAbstractButton* m_keep;
    AnimatedValue m_markLook;
    AnimatedValue m_keptLook;
    ThumbSlots m_thumb;
};

// One group of look-alike photos: where they are, how many, how many are
// marked and how much could go, then every photo as a tile in a strip that
// scrolls sideways (a vertical wheel over it scrolls the page instead).
class SimilarCard : public QWidget {
    Q_OBJECT

public:
    using Preview = std::function<void(const QString& path)>;

    SimilarCard(AppModel& model, const SimilarGroup& group, Preview preview, QWidget* parent = nullptr);

    // A new value of the same group (the kept photo changed), or another group.
    void setGroup(const SimilarGroup& group);
    [[nodiscard]] const SimilarGroup& group() const { return m_group; }
    void refreshMarks(Anim anim = Anim::Normal);

    [[nodiscard]] PhotoTile* tile(const QString& path) const;
    [[nodiscard]] QList<PhotoTile*> tiles() const { return m_tiles; }
    [[nodiscard]] QScrollArea* strip() const { return m_strip; }
    [[nodiscard]] QString markedText() const;
    [[nodiscard]] QString savingText() const;
    [[nodiscard]] QString folderText() const;

    // Header, strip and margins, whatever the group.
    static constexpr int kHeight = 14 + 26 + 12 + PhotoTile::kHeight + 12 + 16;

    [[nodiscard]] QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void buildTiles();

    AppModel& m_model;
    SimilarGroup m_group;
    Preview m_preview;
    QWidget* m_header;
    QScrollArea* m_strip;
    QWidget* m_row;
    QList<PhotoTile*> m_tiles;
};
