// Every interactive control as assistive technology meets it: in the tree,
// named, with the role of what it does, and its default action (the one a
// screen reader runs) changes what the model holds, as a click does. And the
// painted lists: every row an accessible child, ticked from the keyboard.
#include "cleanup_places.h"
#include "design/components/accessible_buttons.h"
#include "design/components/buttons.h"
#include "design/components/danger_text_button.h"
#include "design/components/dashboard.h"
#include "design/components/home_pieces.h"
#include "design/components/lazy_column.h"
#include "design/components/segmented_control.h"
#include "design/components/switch.h"
#include "model/app_model.h"
#include "platform/file_reveal.h"
#include "screens/cleanup/cleanup_screen.h"
#include "screens/cleanup/cleanup_widgets.h"
#include "screens/common/duplicate_card.h"
#include "screens/common/file_row.h"
#include "screens/media/file_list.h"
#include "screens/media/similar_card.h"
#include "support/uitest.h"

#include <QtCore/QTemporaryDir>
#include <QtGui/QAccessible>
#include <QtTest/QTest>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QVBoxLayout>

#include <functional>

namespace {

class AccessibilityTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        AccessibleButtons::install();
    }

    std::unique_ptr<AppModel> model(const QList<Finding>& found)
    {
        return cleanupModel(found, m_defaults, m_dir.path());
    }

    static void show(QWidget& w)
    {
        w.setAttribute(Qt::WA_DontShowOnScreen);
        w.resize(900, 700);
        w.show();
        QCoreApplication::processEvents();
    }

    QTemporaryDir m_dir;
};

QAccessibleInterface* in(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

// `count` videos, clip0.mp4 onwards, each a little larger than the one before.
QList<LooseFile> videos(int count)
{
    QList<LooseFile> files;
    for (int i = 0; i < count; ++i) {
        LooseFile file;
        file.url = QStringLiteral("/h/Videos/clip%1.mp4").arg(i);
        file.bytes = 1000 * (i + 1);
        files.append(file);
    }
    return files;
}

// The state changes an update handler heard.
QList<QAccessible::State> s_stateChanges;

// The action a screen reader runs first.
QString defaultAction(QAccessibleInterface* iface)
{
    QAccessibleActionInterface* actions = iface ? iface->actionInterface() : nullptr;
    return actions && !actions->actionNames().isEmpty() ? actions->actionNames().first() : QString();
}

// Whether `iface` is reached from the top of its window through the tree.
bool inTree(QAccessibleInterface* iface)
{
    for (QAccessibleInterface* at = iface; at; at = at->parent()) {
        if (at->object() && at->object()->isWidgetType() && static_cast<QWidget*>(at->object())->isWindow())
            return true;
        QAccessibleInterface* up = at->parent();
        if (!up || up->indexOfChild(at) < 0)
            return false;
    }
    return false;
}

} // namespace

TEST_F(AccessibilityTest, everyControlIsNamedPlacedAndItsDefaultActionReachesTheModel)
{
    const Place caches = place(QStringLiteral("caches"), Place::Group::Caches);
    const auto m = model({Finding{QStringLiteral("/h/cache/thumbs"), caches, 4096, false},
                          Finding{QStringLiteral("/h/cache/pip"), caches, 2048, false}});
    QWidget root;
    auto* column = new QVBoxLayout(&root);
    auto* screen = new CleanupScreen(*m);
    column->addWidget(screen, 1);
    int chosen = -1;
    auto* segments = new SegmentedControl({QStringLiteral("One"), QStringLiteral("Two")});
    segments->setOnChosen([&](int index) { chosen = index; });
    column->addWidget(segments);
    bool on = false;
    auto* toggle = new Switch;
    QObject::connect(toggle, &QAbstractButton::clicked, toggle, [&](bool checked) { on = checked; });
    column->addWidget(toggle);
    int opened = 0;
    auto* card = new DashCard({QStringLiteral("sparkles"), Qt::blue, std::nullopt, QStringLiteral("Cleanup"), {}},
                              [&] { ++opened; });
    column->addWidget(card);
    bool ticked = false;
    auto* fileRow = new FileRow(QStringLiteral("/h/Pictures/beach.jpg"), {}, [&](bool t) { ticked = t; });
    column->addWidget(fileRow);
    show(root);

    auto* group = screen->findChild<GroupCard*>();
    ASSERT_NE(group, nullptr);
    FindingRow* row = group->row(QStringLiteral("/h/cache/thumbs"));
    ASSERT_NE(row, nullptr);
    const QString hide = group->foldButton()->accessibleName();

    const struct {
        const char* what;
        QWidget* control;
        QAccessible::Role role;
        QString name;
        QString description;
        std::function<bool()> changed;
    } cases[] = {
        {"a finding's box", row->box(), QAccessible::CheckBox, QStringLiteral("thumbs"), QStringLiteral("/h/cache"),
         [&] { return m->selected().contains(QStringLiteral("/h/cache/thumbs")); }},
        {"a group's box", group->selectAll(), QAccessible::CheckBox, QStringLiteral("App caches"), {},
         [&] { return m->selected().size() == 2; }},
        {"the fold", group->foldButton(), QAccessible::Button, QStringLiteral("Hide 2 items in App caches"), {},
         [&] { return group->foldButton()->accessibleName() == QStringLiteral("Show 2 items in App caches"); }},
        {"a segment", segments->segments().at(1), QAccessible::RadioButton, QStringLiteral("Two"), {},
         [&] { return chosen == 1 && segments->current() == 1; }},
        {"a switch", toggle, QAccessible::CheckBox, {}, {}, [&] { return on; }},
        {"a card that opens", card, QAccessible::Button, QStringLiteral("Cleanup"), {}, [&] { return opened == 1; }},
        {"a file's box", fileRow->findChild<QCheckBox*>(), QAccessible::CheckBox, QStringLiteral("beach.jpg"),
         QStringLiteral("/h/Pictures"), [&] { return ticked; }},
    };
    EXPECT_EQ(hide, QStringLiteral("Hide 2 items in App caches"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.control, nullptr);
        if (c.control == toggle)
            toggle->setAccessibleName(QStringLiteral("Reminders"));
        QAccessibleInterface* iface = in(c.control);
        ASSERT_NE(iface, nullptr);
        EXPECT_TRUE(inTree(iface));
        EXPECT_EQ(iface->role(), c.role);
        EXPECT_FALSE(iface->text(QAccessible::Name).isEmpty());
        if (!c.name.isEmpty()) {
            EXPECT_EQ(iface->text(QAccessible::Name), c.name);
        }
        if (!c.description.isEmpty()) {
            EXPECT_EQ(iface->text(QAccessible::Description), c.description);
        }
        const QString action = defaultAction(iface);
        EXPECT_EQ(action, iface->state().checkable ? QAccessibleActionInterface::toggleAction()
                                                   : QAccessibleActionInterface::pressAction());
        EXPECT_FALSE(c.changed());
        iface->actionInterface()->doAction(action);
        QCoreApplication::processEvents();
        EXPECT_TRUE(c.changed());
    }
    // The choices are a group whose every option is in the tree.
    EXPECT_EQ(in(segments)->role(), QAccessible::Grouping);
    EXPECT_GE(in(segments)->indexOfChild(in(segments->segments().at(0))), 0);
    // What the model holds is what the boxes read.
    EXPECT_TRUE(in(row->box())->state().checked);
    EXPECT_TRUE(in(segments->segments().at(1))->state().checked);
    EXPECT_FALSE(in(segments->segments().at(0))->state().checked);
}

// The kit's buttons that act on a press: each is in the tree as a button,
// named after what it does, and its Press runs what a click runs.
TEST_F(AccessibilityTest, everyKitButtonIsNamedAndItsPressActs)
{
    QWidget root;
    auto* column = new QVBoxLayout(&root);
    int pressed = 0;
    const auto count = [&pressed] { ++pressed; };
    const struct {
        const char* what;
        QAbstractButton* button;
        QString name;
    } cases[] = {
        {"a primary button", new PrimaryButton(QStringLiteral("Move to quarantine")), QStringLiteral("Move to quarantine")},
        {"a ghost button", new GhostButton(QStringLiteral("Review again")), QStringLiteral("Review again")},
        {"a danger button", new DangerButton(QStringLiteral("Delete now")), QStringLiteral("Delete now")},
        {"a danger text button", new DangerTextButton(QStringLiteral("Erase all")), QStringLiteral("Erase all")},
        {"the hero button", new HeroButton(QStringLiteral("Analyze my computer"), QStringLiteral("sparkles"), false, true),
         QStringLiteral("Analyze my computer")},
        {"the trust card", new TrustCard(3, count), {}},
        {"a recommendation", new RecommendTile(Module::Cleanup, QStringLiteral("App caches"), 4096, false, count),
         QStringLiteral("App caches")},
        {"a kind filter", new FilterChip(QStringLiteral("Videos"), QStringLiteral("film"), 3, false),
         QStringLiteral("Videos")},
    };
    for (const auto& c : cases)
        column->addWidget(c.button);
    show(root);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Buttons made without an action of their own act through `clicked`.
        if (!qobject_cast<TrustCard*>(c.button) && !qobject_cast<RecommendTile*>(c.button))
            QObject::connect(c.button, &QAbstractButton::clicked, c.button, count);
        QAccessibleInterface* iface = in(c.button);
        ASSERT_NE(iface, nullptr);
        EXPECT_TRUE(inTree(iface));
        EXPECT_EQ(iface->role(), QAccessible::Button);
        EXPECT_FALSE(iface->text(QAccessible::Name).isEmpty());
        if (!c.name.isEmpty()) {
            EXPECT_TRUE(iface->text(QAccessible::Name).startsWith(c.name)) << iface->text(QAccessible::Name).toStdString();
        }
        ASSERT_EQ(defaultAction(iface), QAccessibleActionInterface::pressAction());
        const int before = pressed;
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCoreApplication::processEvents();
        EXPECT_EQ(pressed, before + 1) << "Press runs it once, at once";
    }
}

TEST_F(AccessibilityTest, theFoldSaysWhatItShowsAndWhetherItIsOpen)
{
    const Place caches = place(QStringLiteral("caches"), Place::Group::Caches);
    const auto m = model({Finding{QStringLiteral("/h/cache/a"), caches, 4096, false}});
    CleanupScreen screen(*m);
    show(screen);
    auto* group = screen.findChild<GroupCard*>();
    ASSERT_NE(group, nullptr);
    QAccessibleInterface* fold = in(group->foldButton());
    EXPECT_FALSE(fold->state().checkable) << "it would read as a check box";
    EXPECT_TRUE(fold->state().expandable);
    EXPECT_TRUE(fold->state().expanded);
    EXPECT_EQ(fold->text(QAccessible::Name), QStringLiteral("Hide 1 item in App caches"));
    fold->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(fold->state().expanded);
    EXPECT_TRUE(fold->state().collapsed);
    EXPECT_EQ(fold->text(QAccessible::Name), QStringLiteral("Show 1 item in App caches"));
    setSpanish(true);
    fold->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(fold->text(QAccessible::Name), QStringLiteral("Ocultar 1 elemento de Cachés de apps"));
}

// The heavy videos' list: every file a list item, made or not; a made row
// holds its controls, each named for what it does to its file; a row not
// made yet is heard from what the list says of it, with the same actions.
TEST_F(AccessibilityTest, aFileListHasEveryRowAsAChildMadeOrNot)
{
    const auto m = model({});
    QWidget root;
    auto* column = new QVBoxLayout(&root);
    auto* page = new QScrollArea;
    page->setWidgetResizable(true);
    page->setFixedHeight(200);
    auto* list = new FileList(*m, true, {});
    page->setWidget(list);
    list->follow(page);
    column->addWidget(page);
    const QList<LooseFile> files = videos(60);
    list->setFiles(files);
    show(root);

    QAccessibleInterface* view = in(list);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->role(), QAccessible::List);
    ASSERT_EQ(view->childCount(), 60);
    const qsizetype made = list->rows().size();
    ASSERT_LT(made, 10) << "only the rows near the view are made";

    // A made row: its widget, with its controls inside it.
    QAccessibleInterface* first = view->child(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->object(), list->row(0));
    EXPECT_EQ(first->role(), QAccessible::ListItem);
    EXPECT_EQ(first->text(QAccessible::Name), QStringLiteral("clip0.mp4"));
    EXPECT_EQ(view->indexOfChild(first), 0);
    const struct {
        FileList::Control control;
        QAccessible::Role role;
        QString name;
    } controls[] = {
        {FileList::Control::Check, QAccessible::CheckBox, QStringLiteral("Mark clip0.mp4")},
        {FileList::Control::Action, QAccessible::Button, QStringLiteral("Compress clip0.mp4…")},
        {FileList::Control::Preview, QAccessible::Button, QStringLiteral("Preview clip0.mp4")},
        {FileList::Control::Reveal, QAccessible::Button, QStringLiteral("Show clip0.mp4 in the file manager")},
    };
    for (const auto& c : controls) {
        QAccessibleInterface* control = in(list->button(0, c.control));
        ASSERT_NE(control, nullptr) << c.name.toStdString();
        EXPECT_EQ(control->parent(), first);
        EXPECT_EQ(control->role(), c.role);
        EXPECT_EQ(control->text(QAccessible::Name), c.name);
    }

    // A row not made: heard all the same, and its Toggle marks its file.
    QAccessibleInterface* far = view->child(50);
    ASSERT_NE(far, nullptr);
    EXPECT_EQ(far, view->child(50)) << "made once and kept";
    EXPECT_EQ(far->object(), nullptr);
    EXPECT_EQ(far->role(), QAccessible::ListItem);
    EXPECT_EQ(far->text(QAccessible::Name), QStringLiteral("clip50.mp4"));
    EXPECT_TRUE(far->state().checkable);
    EXPECT_EQ(far->actionInterface()->actionNames(),
              (QStringList{QAccessibleActionInterface::toggleAction(), QStringLiteral("Compress…"),
                           QStringLiteral("Preview"), QStringLiteral("Show in the file manager")}));
    far->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(m->isMarked(files.at(50).url, true));
    list->refreshMarks();
    EXPECT_TRUE(far->state().checked);

    // The keyboard: Space on a row's box marks its file, the box shows it.
    QApplication::setActiveWindow(&root);
    QAbstractButton* box = list->button(1, FileList::Control::Check);
    ASSERT_NE(box, nullptr);
    box->setFocus(Qt::TabFocusReason);
    QTest::keyClick(box, Qt::Key_Space);
    EXPECT_TRUE(m->isMarked(files.at(1).url, true));
    list->refreshMarks();
    EXPECT_TRUE(box->isChecked());
    EXPECT_TRUE(in(box)->state().checked);

    // Rows that go take their interfaces along.
    const QAccessible::Id fifty = QAccessible::uniqueId(far);
    list->setFiles(files.mid(0, 2));
    EXPECT_EQ(view->childCount(), 2);
    EXPECT_EQ(QAccessible::accessibleInterface(fifty), nullptr);
}

// A long card makes its rows as they come into view; a screen reader hears
// every row all the same, in order, by its file's name, ticked as the model
// says, and ticks one not made yet with its Toggle.
TEST_F(AccessibilityTest, aLongCardHasEveryRowAsAChildThoseNotMadeToo)
{
    const Place caches = place(QStringLiteral("caches"), Place::Group::Caches);
    QList<Finding> found;
    for (int i = 0; i < 60; ++i)
        found.append(Finding{QStringLiteral("/h/cache/item%1").arg(i), caches, 1000 - i, false});
    const auto m = model(found);
    CleanupScreen screen(*m);
    screen.setAttribute(Qt::WA_DontShowOnScreen);
    screen.resize(916, 600);
    screen.show();
    QCoreApplication::processEvents();
    auto* group = screen.findChild<GroupCard*>();
    ASSERT_NE(group, nullptr);
    const int made = group->madeRows();
    ASSERT_LT(made, 60);
    QAccessibleInterface* first = in(group->row(QStringLiteral("/h/cache/item0")));
    ASSERT_NE(first, nullptr);
    QAccessibleInterface* list = first->parent();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    EXPECT_EQ(list->childCount(), 60) << "every row, not the " << made << " made";
    EXPECT_EQ(list->child(0), first);
    EXPECT_EQ(list->indexOfChild(first), 0);
    EXPECT_EQ(first->role(), QAccessible::ListItem);
    for (int i = made; i < 60; ++i) {
        QAccessibleInterface* row = list->child(i);
        ASSERT_NE(row, nullptr) << i;
        EXPECT_EQ(row, list->child(i)) << "made once and kept";
        EXPECT_EQ(row->text(QAccessible::Name), QStringLiteral("item%1").arg(i));
        EXPECT_EQ(row->text(QAccessible::Description), QStringLiteral("/h/cache"));
        EXPECT_EQ(list->indexOfChild(row), i);
        EXPECT_EQ(row->parent(), list);
        EXPECT_TRUE(row->state().checkable);
        EXPECT_EQ(row->state().checked, m->selected().contains(QStringLiteral("/h/cache/item%1").arg(i)));
    }
    EXPECT_EQ(list->child(60), nullptr);
    // The rows' stand-in for Tab is not heard besides them.
    auto* rest = group->findChild<QWidget*>(QStringLiteral("group-rest"));
    ASSERT_NE(rest, nullptr);
    EXPECT_TRUE(in(rest)->state().invisible);

    // When the rows are set again, what was made for them goes.
    const QAccessible::Id standIn = QAccessible::uniqueId(list->child(58));
    group->setItems(found);
    EXPECT_EQ(QAccessible::accessibleInterface(standIn), nullptr);
    EXPECT_EQ(list->childCount(), 60);

    // Toggle on a row not made reaches the model, and the row made for it
    // goes by the same name and reads what the model holds.
    const QString last = QStringLiteral("/h/cache/item59");
    const bool before = m->selected().contains(last);
    QAccessibleInterface* row = list->child(59);
    const QAccessible::Id rowId = QAccessible::uniqueId(row);
    row->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QCoreApplication::processEvents();
    EXPECT_NE(m->selected().contains(last), before);
    QAccessibleInterface* now = list->child(59);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->object(), group->row(last));
    EXPECT_EQ(QAccessible::accessibleInterface(rowId), nullptr) << "the stand-in goes once the row is made";
    EXPECT_EQ(now->text(QAccessible::Name), QStringLiteral("item59"));
    EXPECT_EQ(in(group->row(last)->box())->state().checked, !before);
    EXPECT_EQ(list->indexOfChild(now), 59);
}

// A look-alike tile is a group named by its photo, its badge said with it,
// holding one control per action: the box, the eye, the magnifier and the
// choice to stay, each named for what it does to this photo; each one's
// action (the one Space takes) runs that control alone.
TEST_F(AccessibilityTest, aLookAlikeTileIsAGroupOfControlsEachNamedForItsPhoto)
{
    using Control = PhotoTile::Control;
    QList<Control> ran;
    const auto record = [&ran](Control what) { return [&ran, what] { ran.append(what); }; };
    MediaFile photo;
    photo.url = QStringLiteral("/h/Pictures/beach.jpg");
    photo.bytes = 2048;
    QWidget root;
    auto* column = new QVBoxLayout(&root);
    auto* tile = new PhotoTile(photo, {record(Control::Thumb), record(Control::Check), record(Control::Preview),
                                       record(Control::Reveal), record(Control::Keep)});
    column->addWidget(tile);
    tile->setState(false, false, false, Anim::Instant);
    show(root);

    QAccessibleInterface* group = in(tile);
    ASSERT_NE(group, nullptr);
    EXPECT_TRUE(inTree(group));
    EXPECT_EQ(group->role(), QAccessible::Grouping);
    EXPECT_EQ(group->text(QAccessible::Name), QStringLiteral("beach.jpg"));
    EXPECT_EQ(group->text(QAccessible::Description), QStringLiteral("LOOK-ALIKE"));

    const struct {
        Control control;
        QAccessible::Role role;
        QString name;
        QString action;
    } controls[] = {
        {Control::Check, QAccessible::CheckBox, QStringLiteral("Mark beach.jpg"),
         QAccessibleActionInterface::toggleAction()},
        {Control::Preview, QAccessible::Button, QStringLiteral("Preview beach.jpg"),
         QAccessibleActionInterface::pressAction()},
        {Control::Reveal, QAccessible::Button, QStringLiteral("Show beach.jpg in the file manager"),
         QAccessibleActionInterface::pressAction()},
        {Control::Keep, QAccessible::RadioButton, QStringLiteral("Keep beach.jpg"),
         QAccessibleActionInterface::toggleAction()},
    };
    for (const auto& c : controls) {
        SCOPED_TRACE(c.name.toStdString());
        QAccessibleInterface* control = in(tile->button(c.control));
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(inTree(control));
        EXPECT_EQ(control->parent(), group);
        EXPECT_EQ(control->role(), c.role);
        EXPECT_EQ(control->text(QAccessible::Name), c.name);
        EXPECT_EQ(defaultAction(control), c.action);
        EXPECT_TRUE(control->state().focusable);
        ran.clear();
        control->actionInterface()->doAction(c.action);
        EXPECT_EQ(ran, QList<Control>{c.control}) << "its own action, and only it";
    }

    // Marked as the model says, and heard when it changes.
    const auto handler = QAccessible::installUpdateHandler([](QAccessibleEvent* event) {
        if (event->type() == QAccessible::StateChanged)
            s_stateChanges.append(static_cast<QAccessibleStateChangeEvent*>(event)->changedStates());
    });
    const bool wasActive = QAccessible::isActive();
    QAccessible::setActive(true);
    const bool active = QAccessible::isActive();
    s_stateChanges.clear();
    tile->setState(false, false, true, Anim::Instant);
    tile->setState(false, false, true, Anim::Instant);
    QAccessible::installUpdateHandler(handler);
    QAccessible::setActive(wasActive);
    QAccessibleInterface* box = in(tile->button(Control::Check));
    EXPECT_TRUE(box->state().checked);
    EXPECT_EQ(group->text(QAccessible::Description), QStringLiteral("GOES TO QUARANTINE"));
    EXPECT_EQ(box->text(QAccessible::Name), QStringLiteral("Mark beach.jpg")) << "the name stays";
    // The offscreen platform has no bridge, so nothing listens and nothing
    // is sent; where one listens, each change is heard once.
    if (active) {
        ASSERT_EQ(s_stateChanges.size(), 1) << "once per change";
        EXPECT_TRUE(s_stateChanges.first().checked);
    } else {
        EXPECT_TRUE(s_stateChanges.isEmpty()) << "no interface is made while nothing listens";
    }

    // The photo that stays: no box, its choice checked, and choosing it
    // again asks nothing of the model.
    tile->setState(true, true, false, Anim::Instant);
    EXPECT_TRUE(box->state().invisible);
    QAccessibleInterface* keep = in(tile->button(Control::Keep));
    EXPECT_TRUE(keep->state().checked);
    EXPECT_EQ(keep->text(QAccessible::Name), QStringLiteral("Keep beach.jpg"));
    EXPECT_EQ(group->text(QAccessible::Description), QStringLiteral("STAYS · your pick"));
    ran.clear();
    keep->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(ran.isEmpty());
    EXPECT_TRUE(keep->state().checked);
    // Back to a look-alike: the choice is open again.
    tile->setState(false, false, false, Anim::Instant);
    EXPECT_FALSE(keep->state().checked);
    EXPECT_FALSE(box->state().invisible);
}

// Every action of a file's row is a stop of its own for Tab, in the order
// the row reads, and Space runs it: the row's compression, its preview and
// its place in the file manager, then on to the next row's box.
TEST_F(AccessibilityTest, aFileRowsActionsAreTabStopsInReadingOrder)
{
    const auto m = model({});
    QStringList previewed;
    QStringList shown;
    int compressed = 0;
    const FileReveal::ScopedShower shower([&shown](const QStringList& paths) { shown += paths; });
    QWidget root;
    auto* column = new QVBoxLayout(&root);
    auto* list = new FileList(*m, true, {[&previewed](const QString& path) { previewed << path; },
                                         [&compressed](const LooseFile&) { ++compressed; }});
    column->addWidget(list);
    column->addStretch(1);
    const QList<LooseFile> files = videos(3);
    list->setFiles(files);
    show(root);
    QApplication::setActiveWindow(&root);
    list->button(1, FileList::Control::Check)->setFocus(Qt::TabFocusReason);

    const struct {
        const char* name;
        std::function<bool()> done; // after Space; null: Space is not pressed
    } stops[] = {
        {"Mark clip1.mp4", nullptr},
        {"Compress clip1.mp4…", [&] { return compressed == 1; }},
        {"Preview clip1.mp4", [&] { return previewed == QStringList{files.at(1).url}; }},
        {"Show clip1.mp4 in the file manager", [&] { return shown == QStringList{files.at(1).url}; }},
        {"Mark clip2.mp4", nullptr},
    };
    for (const auto& stop : stops) {
        SCOPED_TRACE(stop.name);
        QWidget* focused = QApplication::focusWidget();
        ASSERT_NE(focused, nullptr);
        EXPECT_EQ(focused->accessibleName(), QString::fromUtf8(stop.name));
        if (stop.done) {
            QTest::keyClick(focused, Qt::Key_Space);
            EXPECT_TRUE(stop.done());
            EXPECT_EQ(QApplication::focusWidget(), focused) << "the keyboard stays";
        }
        QTest::keyClick(focused, Qt::Key_Tab);
    }
    EXPECT_TRUE(m->mediaSelected().isEmpty()) << "no key of these marks a file";
}
