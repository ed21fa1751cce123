/*
 * Builds the welcome's four scenes, the page counter and what a screen reader hears of a scene,
 * each time in the language Text::pick chooses at the moment of the call, so nothing needs
 * rebuilding by hand after a change of language.
 */
#include "shell/onboarding_scenes.h"

#include "engine/prefs/prefs.h"
#include "engine/prefs/text.h"

QList<OnboardingScene> OnboardingScene::all(int quarantineDays)
{
    // Formatted once; both language versions of scene 2's body carry the same count.
    const QString days = Prefs::days(quarantineDays);
    // Both bodies of scene 2 are assembled; the language picks one.
    const QString keepEn = QStringLiteral("Everything says what it is and what happens if it goes. What you clean waits ")
                           + days + QStringLiteral(" in quarantine, just in case.");
    const QString keepEs = QStringLiteral("Cada cosa dice qué es y qué pasa si la quitas. Lo que limpias espera ") + days
                           + QStringLiteral(" en cuarentena, por si acaso.");
    // The order of these entries is the scenes' order, and their number must match kCount, which
    // counter shows as the total.
    return {
        {Module::OneTap, std::nullopt, Text::pick("Hi.\nI'm Tovalin.", "Hola.\nSoy Tovalin."),
         Text::pick("I help you make space on your computer. No hassle.",
                    "Te ayudo a hacer espacio en tu equipo. Sin complicaciones.")},
        {Module::Clutter, Pose::Buscando,
         Text::pick("I find where your space is hiding.", "Encuentro dónde se esconde tu espacio."),
         Text::pick("Caches that grow on their own, exact copies, huge files and apps you no longer open.",
                    "Cachés que crecen solos, copias exactas, archivos gigantes y apps que ya no abres.")},
        {Module::Cleanup, Pose::Idea, Text::pick("You decide what stays.", "Tú decides qué se queda."),
         Text::pick(keepEn, keepEs)},
        {Module::Quarantine, Pose::Privacidad,
         Text::pick("Everything is checked on your computer.", "Todo se analiza en tu equipo."),
         Text::pick("Nothing leaves this computer: no accounts, no cloud, no ads.",
                    "Nada sale de este equipo: sin cuentas, sin nube, sin anuncios.")},
    };
}

QString OnboardingScene::counter(int index)
{
    // The index is zero-based: counter(1) gives "2 of 4", upper-cased to "2 OF 4".
    return (QString::number(index + 1) + Text::pick(" of ", " de ") + QString::number(kCount)).toUpper();
}

// The title goes through Text::oneLine so a two-line title such as scene 0's greeting is heard as
// one line, then a space and the body.
QString OnboardingScene::heard() const { return Text::oneLine(title) + u' ' + body; }
