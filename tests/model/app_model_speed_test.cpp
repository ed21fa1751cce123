/*
 * Checks that AppModel::quit asks a process to close only while its pid and start time still match
 * the sampled app, and that a request the window answers shows an informational toast in English
 * or Spanish. Each case runs in both languages with a WindowClose requester that records the pids
 * it was given and returns the case's answer.
 */
#include "model_fixture.h"

#include "inspection/system/process_sampler.h"
#include "platform/process_table.h"
#include "platform/window_close.h"

#include <unistd.h>

namespace {

using SpeedTest = ModelTest;

TEST_F(SpeedTest, quitAsksOnlyTheProcessThatWasSampled)
{
    // The test's own process gives a real pid and start time for the cases to match or break.
    const qint32 self = static_cast<qint32>(::getpid());
    const quint64 started = ProcessTable::times(self)->start;
    struct Case {
        const char* name;
        qint32 pid;
        quint64 start;
        WindowClose::Result answer;
        bool asks;
        const char* toast; // English, Spanish after a tab
    };
    // The reused case keeps the live pid but adds one to the start time, so the mismatch alone
    // must stop the request.
    const Case cases[] = {
        {"gone", 0x3ffffff0, started, WindowClose::Result::asked, false, nullptr},
        {"pid reused by another program", self, started + 1, WindowClose::Result::asked, false, nullptr},
        {"no window to ask", self, started, WindowClose::Result::refused, true, nullptr},
        {"asked", self, started, WindowClose::Result::asked, true,
         "Asked Editor to quit.\tLe pedí a Editor que se cierre."},
    };
    const auto model = makeModel();
    for (const Case& c : cases) {
        for (const char* language : {"en", "es"}) {
            SCOPED_TRACE(std::string(c.name) + " " + language);
            setLanguage(language);
            // Clears the previous round's toast, so each check sees only this quit.
            model->setToast(std::nullopt);
            QList<qint32> requests;
            const WindowClose::ScopedRequester display([&](qint32 pid) {
                requests << pid;
                return c.answer;
            });
            AppUsage app;
            app.pid = c.pid;
            app.name = QStringLiteral("Editor");
            app.startTicks = c.start;
            model->quit(app);
            // A refused request is still made once; it only leaves no toast.
            EXPECT_EQ(requests, c.asks ? QList<qint32>{c.pid} : QList<qint32>{});
            if (!c.toast) {
                EXPECT_FALSE(model->toast().has_value());
                continue;
            }
            ASSERT_TRUE(model->toast().has_value());
            const QStringList texts = QString::fromUtf8(c.toast).split(QLatin1Char('\t'));
            // The expected text holds both languages split by a tab, and the language picks which
            // half to compare.
            EXPECT_EQ(model->toast()->text, QLatin1String(language) == QLatin1String("es") ? texts[1] : texts[0]);
            EXPECT_EQ(model->toast()->tone, Toast::Tone::Info);
        }
    }
}

} // namespace
