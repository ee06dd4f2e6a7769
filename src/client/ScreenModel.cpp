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

void ScreenModel::setProblem(QString problem)
{
    if (problem == m_problem)
        return;
    m_problem = std::move(problem);
    emit problemChanged();
}

void ScreenModel::setNotice(QString notice)
{
    if (notice == m_notice)
        return;
    m_notice = std::move(notice);
    emit noticeChanged();
}
