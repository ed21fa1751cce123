#pragma once

#include "engine/clutter/loose_file.h"

#include <QtWidgets/QWidget>

#include <functional>
#include <memory>

class ElidedLabel;
class GhostButton;
class PrimaryButton;
class QLabel;

// The question before one heavy video is compressed: the video, what the
// compressor does in four steps (the quarantine's days read as drawn), and
// two answers. "Cancel" and Escape close it; "Compress" closes it, then runs
// `start` once. Return does nothing: no answer is the default.
class CompressSheet : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWidth = 520;

    CompressSheet(const LooseFile& file, std::function<void()> start, QWidget* parent = nullptr);

    // Opens a sheet for `file` in the overlay host of `from`'s window; false
    // when that window has none.
    static bool present(QWidget* from, const LooseFile& file, std::function<void()> start);

    [[nodiscard]] GhostButton* cancelButton() const { return m_cancel; }
    [[nodiscard]] PrimaryButton* compressButton() const { return m_compress; }
    [[nodiscard]] QList<QLabel*> stepLabels() const { return m_steps; }
    [[nodiscard]] ElidedLabel* fileLine() const { return m_file; }
    [[nodiscard]] ElidedLabel* folderLine() const { return m_folder; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void answer(bool compress);
    void retext();

    LooseFile m_video;
    std::function<void()> m_start;
    // Set by the first answer: later ones do nothing.
    bool m_answered = false;
    QLabel* m_title;
    ElidedLabel* m_file;
    ElidedLabel* m_folder;
    QList<QLabel*> m_steps;
    QLabel* m_note;
    GhostButton* m_cancel;
    PrimaryButton* m_compress;
};
