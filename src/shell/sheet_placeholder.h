#pragma once

#include <QtWidgets/QWidget>

// Stands in for a sheet whose screen is still to come: a title and one
// button that closes it unanswered.
class SheetPlaceholder : public QWidget {
    Q_OBJECT

public:
    explicit SheetPlaceholder(const QString& title, QWidget* parent = nullptr);
};
