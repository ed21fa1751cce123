/*
 * Clears the onboarded flag so the welcome screen shows again.
 */
#include "model/app_model.h"
#include "model/app_model_internals.h"

void AppModel::showWelcome()
{
    Transaction transaction(*this);
    assign(m_onboarded, false, &AppModel::onboardedChanged);
}
