#pragma once

#include "design/components/keyed_column.h"

#include <QtCore/QSet>
#include <QtWidgets/QWidget>

#include <functional>

class MiddleLabel;
class QCheckBox;
class QLabel;
class TextButton;

// One ticked file of a list: box, the file's icon, its name over a detail
// line, an optional reveal button or mark symbol, and its size; a hairline
// under it. The owner writes the tick from `onTicked` and sets it back from
// the model with setTicked.
class FileRow : public QWidget {
    Q_OBJECT

public:
    struct Options {
        bool reveal = false;   // the magnifying glass that shows the file
        QString symbol;        // a mark before the size ("icloud.fill"); empty for none
    };

    FileRow(const QString& path, Options options, std::function<void(bool)> onTicked, QWidget* parent = nullptr);

    void setTexts(const QString& name, const QString& detail, const QString& size);
    void setTicked(bool ticked);
    // Ticks each row of `rows` whose path is in `selected`, unticks the rest.
    static void tickAll(const KeyedColumn<QString>& rows, const QSet<QString>& selected);
    [[nodiscard]] const QString& path() const { return m_path; }
    [[nodiscard]] QCheckBox* box() const { return m_box; }
    [[nodiscard]] QWidget* revealButton() const;
    [[nodiscard]] QString name() const;
    [[nodiscard]] QString detail() const;
    [[nodiscard]] QString size() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_path;
    QCheckBox* m_box;
    MiddleLabel* m_name;
    MiddleLabel* m_detail;
    TextButton* m_reveal = nullptr;
    QLabel* m_size;
};
