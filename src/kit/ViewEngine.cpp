#include "kit/ViewEngine.h"

#include "kit/PictureNetwork.h"

#include <QQmlEngine>

void ViewEngine::setUp(QQmlEngine &engine)
{
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    PictureNetwork::setUp(engine);
}
