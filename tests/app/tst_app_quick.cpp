/*
 * Runs the Qt Quick tests with the stored defaults cleared before a QML engine exists, and has
 * ViewEngine prepare each engine.
 */
#include "kit/ViewEngine.h"
#include "support/TestSupport.h"

#include <QQmlEngine>
#include <QtQuickTest>

#include "KestrelModules.h"

class AppSetup : public QObject
{
    Q_OBJECT

public slots:
    void applicationAvailable() { testsupport::clearDefaults(); }
    void qmlEngineAvailable(QQmlEngine *engine) { ViewEngine::setUp(*engine); }
};

QUICK_TEST_MAIN_WITH_SETUP(tst_app_quick, AppSetup)
#include "tst_app_quick.moc"
