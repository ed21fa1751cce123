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
