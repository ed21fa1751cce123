#include "model/app_model.h"
#include "model/app_model_internals.h"

#include <QtCore/QPointer>
#include <QtCore/QPromise>

#include "engine/prefs/text.h"
#include "inspection/diskmap/lens_scanner.h"
#include "inspection/system/throttle.h"
#include "model/error_text.h"
#include "platform/home_layout.h"

namespace {

constexpr int kMapDepth = 3;
// At most ten folder names a second reach the screen.
constexpr double kStatusInterval = 0.1;

} // namespace

void AppModel::setLensStack(QList<DiskNodePtr> stack)
{
    assign(m_lensStack, std::move(stack), &AppModel::lensStackChanged);
}

QFuture<void> AppModel::map(const QString& folder)
{
    if (m_lensScanning)
        return QtFuture::makeReadyFuture();
    // The folder being measured is named from the start: the walk's own
    // names reach the screen only at the next frame.
    {
        Transaction transaction(*this);
        assign(m_lensStatus, DiskNode::displayName(folder), &AppModel::lensStatusChanged);
        assign(m_lensScanning, true, &AppModel::lensScanningChanged);
    }
    // One throttle per run, so the first name of every run gets through.
    const auto throttle = std::make_shared<Throttle>(kStatusInterval, m_env->monotonic);
    const std::shared_ptr<ProgressRelay> relay = progressRelay();
    const LensScanner::Progress progress = [this, throttle, relay](const QString& name) {
        if (!throttle->allow())
            return;
        relay->send([this, name] { assign(m_lensStatus, name, &AppModel::lensStatusChanged); });
    };
    return settle(
        m_pools->utility([map = m_env->mapFolder, folder, progress](std::stop_token stop) {
            return map(folder, kMapDepth, progress, stop);
        }),
        relay,
        [this](const DiskNodePtr& root) {
            Transaction transaction(*this);
            assign(m_lensStack, QList<DiskNodePtr>{root}, &AppModel::lensStackChanged);
            assign(m_lensScanning, false, &AppModel::lensScanningChanged);
        },
        [this](const std::exception_ptr& error) {
            assign(m_lensScanning, false, &AppModel::lensScanningChanged);
            if (error)
                setMessage(Text::pick("I couldn't finish the map: %1.", "No pude terminar el mapa: %1.")
                           .arg(errorText(error, unexpectedErrorText())));
        });
}

QFuture<void> AppModel::chooseAndMap()
{
    // Finished when the user cancelled, or when the chosen folder is mapped.
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    QFuture<void> future = done->future();
    const QPointer<AppModel> self(this);
    const FolderRequest request{Text::pick("Draw the map", "Dibujar el mapa"), QString(), HomeLayout::home()};
    m_env->pickFolder(request, [self, done](std::optional<QString> folder) {
        if (!self || !folder || folder->isEmpty()) {
            done->finish();
            return;
        }
        // No context: a step tied to a model that is gone would never run.
        self->map(*folder).then([done] { done->finish(); }).onCanceled([done] { done->finish(); });
    });
    return future;
}
