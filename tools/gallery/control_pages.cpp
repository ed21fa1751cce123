// The toolkit's own controls in the kit's style, in every state a screen
// shows them in.
#include "gallery_pages.h"
#include "kit_sheet.h"

#include "design/components/card.h"
#include "engine/prefs/text.h"

#include <QtWidgets/QCheckBox>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QScrollBar>

namespace {

// Shorthand for Text::pick, which chooses one of the two texts.
QString pick(const char* en, const char* es)
{
    return Text::pick(en, es);
}

// Tristate is turned on only for the partial state; every other box toggles between two states.
QCheckBox* checkBox(Qt::CheckState state, bool enabled)
{
    auto* box = new QCheckBox;
    box->setTristate(state == Qt::PartiallyChecked);
    box->setCheckState(state);
    box->setEnabled(enabled);
    return box;
}

// Two fixed entries at a fixed width of 190, so the picker's width does not follow its text.
QComboBox* combo(bool enabled)
{
    auto* box = new QComboBox;
    box->addItems({pick("Like the system", "Como el sistema"), pick("English", "Inglés")});
    box->setFixedWidth(190);
    box->setEnabled(enabled);
    return box;
}

QLineEdit* field(const QString& text, bool enabled)
{
    auto* edit = new QLineEdit(text);
    edit->setPlaceholderText(pick("Your name", "Tu nombre"));
    edit->setFixedWidth(220);
    edit->setEnabled(enabled);
    return edit;
}

// A scroll bar as the pointer finds it: on its track (at rest it shows nothing).
QScrollBar* scrollBar()
{
    // A range of 0 to 900 with a page step of 300 gives a handle a quarter of the track long (300
    // of 1200). The value 450 puts it in the middle.
    auto* bar = new QScrollBar(Qt::Vertical);
    bar->setRange(0, 900);
    bar->setPageStep(300);
    bar->setFixedSize(12, 160);
    bar->setValue(450);
    // The attribute is set by hand, so the bar paints as hovered without a real pointer.
    bar->setAttribute(Qt::WA_UnderMouse);
    return bar;
}

// Builds a sheet with one card of three rows: check boxes and pickers, then fields and the scroll
// bar, then push buttons. Each sample carries a caption, and the sheet is rendered to path.
bool controlsPage(const QString& path)
{
    KitSheet s(pick("Controls", "Controles"),
               pick("The toolkit's checkboxes, pickers, fields, scroll bars and push buttons in the kit's style",
                    "Casillas, selectores, campos, barras de desplazamiento y botones del sistema con el estilo del kit"));
    s.section(pick("On a card", "Sobre una tarjeta"));
    // The controls are created without parents and become children once they are added to the
    // card's layouts.
    auto* card = new Card(18);
    auto* rows = new QVBoxLayout;
    rows->setSpacing(18);
    card->body()->addLayout(rows);
    // Each sample at the top of its row, its caption right under it.
    const auto put = [](QHBoxLayout* row, QWidget* sample, const QString& caption) {
        row->addWidget(KitSheet::captioned(sample, caption), 0, Qt::AlignTop);
    };
    auto* boxes = new QHBoxLayout;
    boxes->setSpacing(24);
    put(boxes, checkBox(Qt::Unchecked, true), pick("off", "no"));
    put(boxes, checkBox(Qt::Checked, true), pick("on", "sí"));
    put(boxes, checkBox(Qt::Unchecked, false), pick("off, disabled", "no, desactivada"));
    put(boxes, checkBox(Qt::Checked, false), pick("on, disabled", "sí, desactivada"));
    put(boxes, combo(true), pick("picker", "selector"));
    put(boxes, combo(false), pick("picker, disabled", "selector, desactivado"));
    // The trailing stretch keeps each row's samples packed to the left.
    boxes->addStretch(1);
    rows->addLayout(boxes);
    auto* fields = new QHBoxLayout;
    fields->setSpacing(24);
    put(fields, field({}, true), pick("empty field", "campo vacío"));
    put(fields, field(QStringLiteral("Ana María"), true), pick("field", "campo"));
    put(fields, field(QStringLiteral("Ana María"), false), pick("disabled", "desactivado"));
    put(fields, scrollBar(), pick("scroll bar under the pointer", "barra con el puntero"));
    fields->addStretch(1);
    rows->addLayout(fields);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(24);
    auto* open = new QPushButton(pick("Open Tovalin", "Abrir Tovalin"));
    // setDefault gives this button the default look for the default sample.
    open->setDefault(true);
    put(buttons, open, pick("default", "predeterminado"));
    put(buttons, new QPushButton(pick("Quit", "Salir")), pick("other", "otro"));
    auto* off = new QPushButton(pick("Quit", "Salir"));
    off->setEnabled(false);
    put(buttons, off, pick("disabled", "desactivado"));
    buttons->addStretch(1);
    rows->addLayout(buttons);
    s.add(card);
    return s.render(path);
}

} // namespace

QList<GalleryPage> kitControlPages()
{
    return {{QStringLiteral("kit-controls"), controlsPage}};
}
