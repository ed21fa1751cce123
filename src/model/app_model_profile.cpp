#include "model/app_model.h"

void AppModel::showWelcome()
{
    Transaction transaction(*this);
    assign(m_onboarded, false, &AppModel::onboardedChanged);
}
