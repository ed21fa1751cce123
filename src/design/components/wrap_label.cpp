/*
 * Answers a height query from a four-entry memory of recent widths, asking QLabel only on a miss
 * and then overwriting the oldest entry.
 */
#include "design/components/wrap_label.h"

#include <algorithm>

int WrapLabel::heightForWidth(int width) const
{
    const Inputs inputs{text(), font(), contentsMargins(), margin(), indent(), alignment(), textFormat(), wordWrap()};
    if (!(inputs == m_inputs)) {
        m_inputs = inputs;
        m_answers.fill({});
    }
    const auto known = std::find_if(m_answers.begin(), m_answers.end(),
                                    [width](const Answer& answer) { return answer.width == width; });
    if (known != m_answers.end())
        return known->height;
    const int height = QLabel::heightForWidth(width);
    // The slot index wraps at four, so entries are replaced in turn.
    m_answers[m_next] = {width, height};
    m_next = (m_next + 1) % m_answers.size();
    return height;
}
