/*
 * Opens three of the screens' sheets (uninstall, compress and file preview) from a focused button,
 * once in English and once in Spanish. The button sits in an offscreen window that holds an
 * overlay host. Each sheet is handed to the fixture's expectOverlayHeldThenGiven with the dialog
 * role, the name the case expects and that button. A second test builds a file preview directly
 * and checks the role and name its picture label gives assistive technology.
 */
#include "shell/shell_fixture.h"
#include "support/uitest.h"

#include "design/components/overlay_host.h"
#include "engine/apps/installed_app.h"
#include "engine/clutter/loose_file.h"
#include "engine/prefs/text.h"
#include "screens/apps/uninstall_sheet.h"
#include "screens/common/file_preview.h"
#include "screens/media/compress_sheet.h"

#include <QtGui/QAccessible>
#include <QtWidgets/QApplication>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

#include <functional>

namespace {

class SheetDialogsTest : public ShellTest {};

} // namespace

// The screens' own sheets, as a screen reader meets them: a modal dialog
// named by the sheet's question or title, the keyboard inside it while it is
// open and back on the control that had it once it closes.
TEST_F(SheetDialogsTest, TheScreensSheetsAreDialogsNamedByTheirQuestion)
{
    struct Case {
        const char* kind;
        // Opens it over `from` and returns the name it should be heard by.
        std::function<QString(AppModel&, QWidget* from)> open;
    };
    // Resolved once through the fixture's file tree; the compress and preview lambdas capture this
    // copy by value, so no case needs the fixture itself.
    const QString video = m_tree.path(QStringLiteral("Videos/trip.mp4"));
    const Case cases[] = {
        {"uninstall",
         [](AppModel& model, QWidget* from) {
             InstalledApp app;
             app.url = QStringLiteral("/usr/share/applications/editor.desktop");
             // The expected name repeats these tags verbatim, so the sheet must use the app's name
             // as plain text, neither stripping nor rendering them.
             app.name = QStringLiteral("Editor <i>Pro</i>");
             app.origin = InstalledApp::Origin::package;
             OverlayHost::of(from)->present(QStringLiteral("uninstall"), new UninstallSheet(model, app));
             return Text::pick("Uninstall Editor <i>Pro</i>", "Desinstalar Editor <i>Pro</i>");
         }},
        {"compress",
         [video](AppModel&, QWidget* from) {
             LooseFile file;
             file.url = video;
             // 40 << 20 is 41,943,040 bytes, 40 MiB.
             file.bytes = 40 << 20;
             CompressSheet::present(from, file, [] {});
             return Text::pick("Compress this video?", "¿Comprimir este video?");
         }},
        {"preview",
         [video](AppModel&, QWidget* from) {
             FilePreview::open(from, video, {});
             return QStringLiteral("trip.mp4");
         }},
    };
    for (const char* language : {"en", "es"}) {
        setLanguage(language);
        auto model = makeModel();
        QWidget window;
        // The window is shown without appearing on screen; activating it next is what lets
        // setFocus give the button real focus, which the check before each case relies on.
        window.setAttribute(Qt::WA_DontShowOnScreen);
        window.resize(1180, 780);
        auto* before = new QPushButton(QStringLiteral("On the screen"), &window);
        auto* overlays = new OverlayHost(&window);
        window.show();
        QApplication::setActiveWindow(&window);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(language) + " " + c.kind);
            // Focus goes back to the same button before every case, so each sheet's return of
            // focus is checked against one known control and not against whatever the previous
            // sheet left focused.
            before->setFocus(Qt::OtherFocusReason);
            ASSERT_TRUE(before->hasFocus());
            const QString name = c.open(*model, before);
            // Role and name are checked on the sheet's parent widget, not on the sheet itself.
            ASSERT_NE(overlays->currentSheet(), nullptr);
            expectOverlayHeldThenGiven(*overlays, overlays->currentSheet()->parentWidget(), QAccessible::Dialog, name,
                                       before);
        }
    }
}

// The preview's picture is heard by what it pictures, in both languages.
TEST_F(SheetDialogsTest, ThePreviewsPictureIsNamedByItsFile)
{
    for (const auto& [language, name] :
         {std::pair{"en", "Picture of trip.mp4"}, std::pair{"es", "Imagen de trip.mp4"}}) {
        SCOPED_TRACE(language);
        setLanguage(language);
        FilePreview preview(m_tree.path(QStringLiteral("Videos/trip.mp4")));
        QLabel* picture = nullptr;
        // The label holding a non-null pixmap is taken as the picture; if several had one, the
        // last found would be the one checked.
        for (QLabel* label : preview.findChildren<QLabel*>()) {
            if (!label->pixmap().isNull())
                picture = label;
        }
        ASSERT_NE(picture, nullptr);
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(picture);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), QAccessible::Graphic);
        EXPECT_EQ(iface->text(QAccessible::Name), QString::fromUtf8(name));
    }
}
