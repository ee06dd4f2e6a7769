/*
 * Runs Qt Quick tests with two QML plugins linked in, clearing defaults once the application
 * exists and passing each engine through `ViewEngine::setUp` as it becomes available.
 */
#include "kit/ViewEngine.h"
#include "support/TestSupport.h"

#include <QQmlEngine>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest>

Q_IMPORT_QML_PLUGIN(Kestrel_KitPlugin)
Q_IMPORT_QML_PLUGIN(Kestrel_TranslatePlugin)

class KitSetup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable() { testsupport::clearDefaults(); }
    void qmlEngineAvailable(QQmlEngine *engine) { ViewEngine::setUp(*engine); }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_kit_quick, KitSetup)
#include "tst_kit_quick.moc"
