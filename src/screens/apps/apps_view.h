#pragma once

#include "engine/apps/installed_app.h"
#include "screens/common/screen_frame.h"

#include <QtCore/QDateTime>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QString>

#include <optional>

class AppModel;
class QLabel;
class SearchField;
class SegmentedControl;
class WindowedColumn;

// The screen of the installed apps: read on request, narrowed to the ones
// not opened for three months or searched by name, each with a way to
// uninstall it (the uninstall sheet). The filter, the query and the app
// chosen for the sheet are the screen's own; the list is the model's.
class AppsView : public ScreenFrame {
    Q_OBJECT

public:
    explicit AppsView(AppModel& model, QWidget* parent = nullptr);

    // The apps listed: the unused ones, or every app that isn't Apple's, in
    // the model's order; then those whose name contains `query` as typed
    // (not trimmed), ignoring case.
    [[nodiscard]] static QList<InstalledApp> shown(const QList<InstalledApp>& apps, bool onlyUnused,
                                                   const QString& query, const QDateTime& now);
    // "12 apps · 3 unused"; absent for an empty list.
    [[nodiscard]] static std::optional<QString> pill(const QList<InstalledApp>& apps, const QDateTime& now);
    // What uninstalling does with the apps offered: all go to the Trash, all
    // are removed by the system's own tools (only the chosen leftovers go to
    // the Trash), or some of each (also before the list is read).
    [[nodiscard]] static QString explanation(const QList<InstalledApp>& apps);
    // "Opened 2 months ago", or "No record of use".
    [[nodiscard]] static QString lastUsed(const InstalledApp& app, const QDateTime& now);

    enum class State { Reading, NotRead, Listed };
    [[nodiscard]] State state() const { return m_state; }
    [[nodiscard]] SegmentedControl* filter() const { return m_filter; }
    [[nodiscard]] SearchField* search() const { return m_search; }
    [[nodiscard]] QWidget* content() const { return m_content; }
    // The paths of the rows shown, in order.
    [[nodiscard]] QStringList rowPaths() const;
    // The row of a path shown and in view (only rows in view exist).
    [[nodiscard]] QWidget* row(const QString& path) const;
    [[nodiscard]] bool showsNothingHere() const;
    // How many row widgets were ever made (about a viewport's worth; a row
    // out of view is given to a path coming into view).
    [[nodiscard]] int rowsMade() const;
    [[nodiscard]] const std::optional<InstalledApp>& chosen() const { return m_chosen; }
    // The sheet open now, if any.
    [[nodiscard]] QWidget* sheet() const { return m_sheet; }

    // Opens the uninstall sheet for an app (the row's "Uninstall…").
    void choose(const InstalledApp& app);

private:
    void refresh();
    void refreshList();
    void applyFilter();
    void showContent(QWidget* content);

    AppModel& m_model;
    State m_state = State::NotRead;
    bool m_onlyUnused = false;
    QString m_query;
    std::optional<InstalledApp> m_chosen;
    QPointer<QWidget> m_sheet;
    QWidget* m_content = nullptr;
    QWidget* m_listed = nullptr;
    SegmentedControl* m_filter = nullptr;
    SearchField* m_search = nullptr;
    WindowedColumn* m_rows = nullptr;
    QHash<QString, InstalledApp> m_listable;
    QLabel* m_nothing = nullptr;
};

// The apps module's screen.
[[nodiscard]] QWidget* makeAppsScreen(AppModel& model, QWidget* parent);
