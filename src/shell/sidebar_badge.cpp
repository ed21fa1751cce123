/*
 * Copies what the sidebar badges need from the model into a BadgeFacts value, then maps one module
 * plus those facts to a badge text, or to none when the row should stay bare. The AppModel
 * overload only takes the facts and forwards them, so one BadgeFacts can serve every module's
 * badge from the same reading. Byte badges are formatted through Text::bytes, and the apps badge
 * is a localized count.
 */
#include "shell/sidebar_badge.h"

#include "engine/apps/apps_scanner.h"
#include "engine/prefs/text.h"
#include "model/app_model.h"

BadgeFacts BadgeFacts::of(const AppModel& model)
{
    BadgeFacts facts;
    facts.scannedOnce = model.scannedOnce();
    facts.findings = model.findings();
    facts.clutterDone = model.clutterDone();
    facts.duplicates = model.duplicates();
    facts.mediaExtraBytes = model.media().extraBytes();
    // The lens badge's bytes stay absent when the lens stack is empty or its first entry is null;
    // the Lens case then shows no badge.
    if (!model.lensStack().isEmpty() && model.lensStack().first())
        facts.mapRootBytes = model.lensStack().first()->bytes();
    facts.apps = model.apps();
    facts.hasBatches = !model.batches().isEmpty();
    facts.quarantined = model.quarantined();
    return facts;
}

std::optional<QString> badge(Module module, const BadgeFacts& facts, const QDateTime& now)
{
    switch (module) {
    case Module::Cleanup: {
        // Before the first scan, or with no findings, the row shows nothing rather than a zero
        // size.
        if (!facts.scannedOnce || facts.findings.isEmpty())
            return std::nullopt;
        qint64 total = 0;
        for (const Finding& finding : facts.findings)
            total += finding.bytes;
        return Text::bytes(total);
    }
    case Module::Clutter: {
        if (!facts.clutterDone || facts.duplicates.isEmpty())
            return std::nullopt;
        qint64 total = 0;
        for (const DuplicateSet& set : facts.duplicates)
            total += set.bytesEach * qMax<qsizetype>(set.files.size() - 1, 0);
        return Text::bytes(total);
    }
    case Module::Media:
        if (!facts.clutterDone || facts.mediaExtraBytes == 0)
            return std::nullopt;
        return Text::bytes(facts.mediaExtraBytes);
    case Module::Lens:
        if (!facts.mapRootBytes)
            return std::nullopt;
        return Text::bytes(*facts.mapRootBytes);
    case Module::Apps: {
        const qsizetype unused = AppsScanner::unused(facts.apps, now).size();
        if (unused == 0)
            return std::nullopt;
        return Text::pick("%1 unused", "%1 sin usar").arg(unused);
    }
    case Module::Quarantine:
        if (!facts.hasBatches)
            return std::nullopt;
        return Text::bytes(facts.quarantined);
    // Any module without a case here never shows a badge.
    default:
        return std::nullopt;
    }
}

std::optional<QString> badge(Module module, const AppModel& model, const QDateTime& now)
{
    return badge(module, BadgeFacts::of(model), now);
}
