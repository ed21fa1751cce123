/*
 * Implements the disk map's navigation rules and texts as plain functions over a stack of
 * DiskNodePtr, with the current folder as the last entry. open, back and crumb each return a
 * changed copy of the stack, or nullopt when the move would change nothing, so a caller applies
 * only a returned value. screenState turns "scanning" and "has a current folder" into the pose,
 * body and header pieces to show. The texts pick an English or Spanish string through Text::pick,
 * and shownName and actionable decide how a node reads and whether it can be opened or revealed.
 */
#include "screens/lens/lens_rows.h"

#include "engine/prefs/text.h"
#include "platform/home_layout.h"

#include <QtCore/QDir>

using namespace Qt::StringLiterals;

std::optional<LensRows::Stack> LensRows::open(const Stack& stack, const DiskNodePtr& node)
{
    // Refused when null, not a folder, childless, or not actionable; a folder whose name is not
    // valid text therefore stays unopenable even if it has children.
    if (!node || !node->isFolder() || node->children().isEmpty() || !actionable(*node))
        return std::nullopt;
    // The caller's stack is copied, not changed; the opened node becomes the last entry, which the
    // view treats as the current folder.
    Stack next = stack;
    next.append(node);
    return next;
}

std::optional<LensRows::Stack> LensRows::back(const Stack& stack)
{
    // With one entry only the mapped root is left, so it stays; an empty stack also gives nullopt.
    if (stack.size() <= 1)
        return std::nullopt;
    Stack next = stack;
    next.removeLast();
    return next;
}

std::optional<LensRows::Stack> LensRows::crumb(const Stack& stack, qsizetype index)
{
    // index + 1 >= size rejects the last crumb as well as out-of-range ones: for a stack of 3,
    // index 0 gives 1 entry, index 1 gives 2, and index 2 would give back the same stack.
    if (index < 0 || index + 1 >= stack.size())
        return std::nullopt;
    return stack.first(index + 1);
}

LensRows::ScreenState LensRows::screenState(bool scanning, bool hasCurrent)
{
    // Scanning wins over an existing map: the measuring body shows, the pill stays only if a
    // folder is current, and the folder picker is hidden.
    if (scanning)
        return {Pose::Limpiando, Body::Measuring, hasCurrent, false};
    if (hasCurrent)
        return {Pose::Idea, Body::Map, true, true};
    return {Pose::Buscando, Body::Intro, false, true};
}

QString LensRows::shownName(const DiskNode& node)
{
    // The name is flattened to one line first; an invalid name gets a trailing warning sign so it
    // reads differently from a valid name that looks the same.
    const QString name = Text::oneLine(node.name());
    if (!node.invalidName())
        return name;
    return name + u" ⚠"_s;
}

bool LensRows::actionable(const DiskNode& node)
{
    // An empty path gives nothing to open or show in the file manager, so both conditions are
    // required.
    return !node.invalidName() && !node.path().isEmpty();
}

bool LensRows::isHome(const DiskNode& node)
{
    // Both sides go through QDir::cleanPath, so a trailing slash or "." segment does not hide a
    // match; an empty path is rejected first so it cannot match.
    return !node.path().isEmpty() && QDir::cleanPath(node.path()) == QDir::cleanPath(HomeLayout::home());
}

QString LensRows::Texts::title() { return Text::pick("Lens", "Lupa"); }

QString LensRows::Texts::subtitle()
{
    return Text::pick("Your home folder as a map: each ring a level, each slice a folder. Click to go in; the "
                      "center takes you back.",
                      "Tu carpeta personal como un mapa: cada anillo es un nivel, cada porción una carpeta. Toca "
                      "para entrar; el centro te devuelve.");
}

QString LensRows::Texts::measuring(const QString& status)
{
    // Before the walk names its first folder there is no name to give, and
    // no gap where one would go.
    const QString name = Text::oneLine(status).trimmed();
    // Trimming after oneLine means a status of only spaces also gives the plain text.
    if (name.isEmpty())
        return Text::pick("Measuring…", "Midiendo…");
    return Text::pick("Measuring ", "Midiendo ") + name + u"…"_s;
}

QString LensRows::Texts::intro()
{
    return Text::pick("I measure your whole home folder; on big disks it takes a few minutes. In a hurry? Pick a "
                      "single folder.",
                      "Mido tu carpeta personal completa; en discos grandes tarda unos minutos. ¿Prisa? Elige una "
                      "sola carpeta.");
}

QString LensRows::Texts::draw() { return Text::pick("Draw the map", "Dibujar el mapa"); }
QString LensRows::Texts::choose() { return Text::pick("Choose folder…", "Elegir carpeta…"); }
QString LensRows::Texts::back() { return Text::pick("← back", "← volver"); }
QString LensRows::Texts::reveal() { return Text::pick("Show in the file manager", "Mostrar en el gestor de archivos"); }

QString LensRows::Texts::empty()
{
    return Text::pick("This folder is empty.", "Esta carpeta está vacía.");
}

QString LensRows::Texts::unreadable()
{
    return Text::pick("Its name isn't valid text: it counts here, but it can't be opened or shown.",
                      "Su nombre no es texto válido: cuenta aquí, pero no se puede abrir ni mostrar.");
}

QString LensRows::Texts::pill(const DiskNode& node)
{
    // The name is not elided here, unlike the view's own pill text.
    return shownName(node) + u" · "_s + Text::bytes(node.bytes());
}
