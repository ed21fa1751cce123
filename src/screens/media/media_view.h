#pragma once

#include "screens/common/screen_frame.h"
#include "screens/media/media_rows.h"

#include <QtCore/QPointer>

class AppModel;
class FileList;
class FilePreview;
class SegmentedControl;
class SimilarCard;

// The media module: look-alike photos, exact duplicates, heavy videos and
// screenshots from the clutter walk, marked across every tab in the model's
// one media selection, moved to the quarantine or handed to another disk;
// a heavy video can be compressed. Everything shown follows the model; the
// screen keeps only the tab, the preview and the video being asked about.
class MediaView : public ScreenFrame {
    Q_OBJECT

public:
    explicit MediaView(AppModel& model, QWidget* parent = nullptr);
    ~MediaView() override;

    [[nodiscard]] MediaRows::Tab tab() const { return m_tab; }
    void setTab(MediaRows::Tab tab);

    [[nodiscard]] SegmentedControl* tabs() const;
    [[nodiscard]] MediaRows::Body body() const;
    [[nodiscard]] bool folderNoticeShown() const;
    // The live look-alike cards (those near the page's view).
    [[nodiscard]] QList<SimilarCard*> similarCards() const;
    [[nodiscard]] FileList* fileList() const;
    // The file the preview shows; empty when it is closed.
    [[nodiscard]] QString preview() const { return m_preview; }
    void showPreview(const QString& path);
    // Opens the compression sheet for `file`.
    void askCompress(const LooseFile& file);

private:
    void refreshState();
    void refreshNotice();
    void rebuildTab();
    void refreshTab();
    void refreshMarks();
    void refreshBar();
    void refreshCompressing();
    // Tab reads the screen as it is drawn: the tabs, the tab's content, then
    // the action bar below the page.
    void placeInReadingOrder();

    struct Parts;
    AppModel& m_model;
    Parts* m_parts;
    MediaRows::Tab m_tab = MediaRows::Tab::Similar;
    QString m_preview;
    QPointer<FilePreview> m_previewSheet;
};

[[nodiscard]] QWidget* makeMediaScreen(AppModel& model, QWidget* parent);
