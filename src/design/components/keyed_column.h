#pragma once

#include "design/components/kit_helpers.h"

#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QSet>
#include <QtWidgets/QApplication>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>

#include <functional>

// A column of row widgets kept by key: a refresh keeps the row of every key
// that stays (its state, hover and focus with it), makes rows only for new
// keys, drops the rows of keys that left and moves only what changed place.
// The caller updates a kept row through row(key). When the row holding the
// keyboard goes, the row that takes its place (or the last) takes it.
template <typename Key>
class KeyedColumn : public QWidget {
public:
    using Make = std::function<QWidget*(const Key& key, QWidget* parent)>;

    explicit KeyedColumn(Make make, QWidget* parent = nullptr) : QWidget(parent), m_make(std::move(make))
    {
        m_layout = new QVBoxLayout(this);
        m_layout->setContentsMargins(0, 0, 0, 0);
        m_layout->setSpacing(0);
    }

    void setSpacing(int spacing) { m_layout->setSpacing(spacing); }

    void setKeys(const QList<Key>& keys)
    {
        QHash<Key, QWidget*> next;
        next.reserve(keys.size());
        for (const Key& key : keys) {
            if (next.contains(key))
                continue; // a key shows once
            QWidget* row = m_rows.take(key);
            if (!row) {
                row = m_make(key, this);
                ++m_made;
            }
            next.insert(key, row);
        }
        qsizetype focusAt = -1;
        if (QWidget* focused = QApplication::focusWidget()) {
            for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
                if (it.value() == focused || it.value()->isAncestorOf(focused))
                    focusAt = m_keys.indexOf(it.key());
            }
        }
        for (QWidget* gone : std::as_const(m_rows)) {
            // Later: a row may be deleted from inside its own click.
            m_layout->removeWidget(gone);
            gone->hide();
            gone->deleteLater();
        }
        m_rows = std::move(next);
        m_keys.clear();
        m_keys.reserve(m_rows.size());
        QSet<Key> placed;
        placed.reserve(m_rows.size());
        int at = 0;
        for (const Key& key : keys) {
            if (placed.contains(key))
                continue;
            placed.insert(key);
            m_keys.append(key);
            QWidget* row = m_rows.value(key);
            QLayoutItem* item = m_layout->itemAt(at);
            if (!item || item->widget() != row) {
                m_layout->removeWidget(row);
                m_layout->insertWidget(at, row);
            }
            row->show();
            ++at;
        }
        if (focusAt >= 0 && !m_keys.isEmpty()) {
            const QList<QWidget*> stops = Kit::focusChain(m_rows.value(m_keys.at(std::min(focusAt, m_keys.size() - 1))));
            if (!stops.isEmpty())
                stops.first()->setFocus(Qt::OtherFocusReason);
        }
    }

    [[nodiscard]] QWidget* row(const Key& key) const { return m_rows.value(key); }
    [[nodiscard]] const QList<Key>& keys() const { return m_keys; }
    // How many rows were ever made: a refresh makes only the new ones.
    [[nodiscard]] int made() const { return m_made; }

private:
    Make m_make;
    QVBoxLayout* m_layout = nullptr;
    QHash<Key, QWidget*> m_rows;
    QList<Key> m_keys;
    int m_made = 0;
};
