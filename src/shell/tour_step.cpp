/*
 * Builds the guided tour's steps and the geometry that places each step's highlight and card.
 * all() returns a fresh list whose titles and bodies are chosen through Text::pick at call time,
 * so each call reflects the current language. hole() takes a step's modules and a map from sidebar
 * position to row rectangle, unites the rows it finds and pads the result by kGrow. cardOrigin()
 * then puts the card kCardGap to the right of that hole, at the height cardTop() clamps into the
 * overlay.
 */
#include "shell/tour_step.h"

#include "engine/prefs/text.h"

#include <algorithm>

QList<TourStep> TourStep::all()
{
    // A step with two modules, such as Clutter and Media, lights both sidebar rows as one hole,
    // because hole() unites every known row in its list.
    return {
        {{Module::OneTap},
         Pose::Buscando,
         Text::pick("One tap", "Un toque"),
         Text::pick("Checks caches, old installers, repeated files and apps you don't use, and tells you how much is "
                    "spare.",
                    "Revisa cachés, instaladores viejos, archivos repetidos y apps que no usas, y te dice cuánto "
                    "sobra.")},
        {{Module::Cleanup},
         Pose::Limpiando,
         Text::pick("Cleanup", "Limpieza"),
         Text::pick("Each item tells you what it is, whether it grows back and what happens if it goes. You pick.",
                    "Cada cosa te dice qué es, si vuelve a crecer y qué pasa si la quitas. Tú eliges qué se va.")},
        {{Module::Clutter, Module::Media},
         Pose::Archivos,
         Text::pick("My clutter, Photos & videos", "Mi desorden y Fotos y videos"),
         Text::pick("Repeated files, the heaviest ones, forgotten downloads, and the look-alike photos and heavy "
                    "videos in your folders.",
                    "Archivos repetidos, los más pesados, descargas olvidadas, y las fotos parecidas y videos "
                    "pesados de tus carpetas.")},
        {{Module::Speed, Module::Security},
         Pose::Privacidad,
         Text::pick("Speed and Security", "Velocidad y Seguridad"),
         Text::pick("What slows your computer and which protections are on. No magic promises, no false alarms.",
                    "Qué frena tu equipo y qué protecciones tienes activas. Sin promesas mágicas ni falsas "
                    "alarmas.")},
        {{Module::Lens},
         Pose::Idea,
         Text::pick("Lens", "Lupa"),
         Text::pick("A map of your disk: see which folders take the most and look inside.",
                    "Un mapa de tu disco: ves qué carpetas ocupan más y entras a mirar.")},
        {{Module::Apps, Module::Cloud},
         Pose::Nube,
         Text::pick("Apps and Cloud", "Apps y Nube"),
         Text::pick("Uninstall apps without leftovers, and see whether a cloud drive keeps copies you can free "
                    "without deleting anything.",
                    "Desinstala apps sin dejar restos, y mira si alguna nube guarda copias que puedas liberar sin "
                    "borrar nada.")},
        {{Module::Quarantine},
         Pose::Papelera,
         Text::pick("Quarantine", "Cuarentena"),
         Text::pick("Everything you clean waits here for 7 days. If you miss something, restore it.",
                    "Todo lo que limpias espera aquí 7 días. Si algo hace falta, lo restauras.")},
    };
}

namespace TourGeometry {

std::optional<QRectF> hole(const QList<Module>& modules, const QHash<int, QRectF>& rows)
{
    // Stays empty until the first known row is found, so a step whose rows are all missing or
    // empty yields nullopt rather than a zero rectangle at the origin.
    std::optional<QRectF> united;
    for (const Module module : modules) {
        // Rows are keyed by the module's position(), not by the module; a row that is absent or
        // has an empty rectangle is skipped.
        const auto it = rows.constFind(module.position());
        if (it == rows.cend() || it->isEmpty())
            continue;
        // The first hit seeds the union and later hits grow it: rows (0,100,200,40) and
        // (0,140,200,40) unite to (0,100,200,80), which the padding below turns into
        // (-6,94,212,92).
        united = united ? united->united(*it) : *it;
    }
    if (!united)
        return std::nullopt;
    return united->adjusted(-kGrow, -kGrow, kGrow, kGrow);
}

double cardTop(const QRectF& hole, double height)
{
    // The inner max keeps the top at least 20; the outer min then caps it at height - 280, so that
    // bound wins when both apply. With a hole centre at y 500 and height 600: 500 - 110 = 390,
    // max(390, 20) = 390, min(390, 320) = 320.
    return std::min(std::max(hole.center().y() - 110, 20.0), height - 280);
}

QPointF cardOrigin(const QRectF& hole, double height)
{
    // Only the hole's right edge sets x: a hole whose right edge is 206 puts the card at x 236.
    return {hole.right() + kCardGap, cardTop(hole, height)};
}

} // namespace TourGeometry
