#include "kit/ViewEngine.h"

#include "kit/PictureNetwork.h"
#include "kit/Symbols.h"

#include <QQmlEngine>

void ViewEngine::setUp(QQmlEngine &engine)
{
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    PictureNetwork::setUp(engine);
    // A font added to the program makes every window lay out all its texts again and load their
    // fonts anew at its next frame: the icon font is added before any text exists, not by the
    // first screen that shows a symbol.
    Symbols::loadedFamily();
}
