#include "kit/ViewEngine.h"

#include "kit/PictureNetwork.h"

#include <QQmlEngine>

void ViewEngine::setUp(QQmlEngine &engine)
{
    ViewEngine::setUp(engine);
    PictureNetwork::setUp(engine);
}
