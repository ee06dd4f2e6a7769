#include "client/ScreenModel.h"

ScreenModel::ScreenModel(QObject *parent) : QObject(parent) {}

ScreenModel::~ScreenModel()
{
    m_life.cancel();
}

void ScreenModel::appear()
{
    if (m_onScreen)
        return;
    m_onScreen = true;
    emit onScreenChanged();
    appeared();
}

void ScreenModel::disappear()
{
    if (!m_onScreen)
        return;
    m_onScreen = false;
    emit onScreenChanged();
    disappeared();
}
