/*
 * Both calls defer to functions tests put in override slots; with none set, canOpen answers false
 * and open does nothing.
 */
#include "platform/system_panes.h"

OverrideSlot<SystemPanes::Answer>& SystemPanes::answerSlot()
{
    static OverrideSlot<Answer> slot;
    return slot;
}

bool SystemPanes::canOpen(Pane pane)
{
    if (const Answer answer = answerSlot().get())
        return answer(pane);
    return false;
}

OverrideSlot<SystemPanes::Opener>& SystemPanes::openerSlot()
{
    static OverrideSlot<Opener> slot;
    return slot;
}

void SystemPanes::open(Pane pane)
{
    if (const Opener opener = openerSlot().get())
        opener(pane);
}
