#include <QtTest>
class ControlViewsTest : public QObject
{
    Q_OBJECT
};
QTEST_MAIN(ControlViewsTest)
#include "tst_control_views.moc"
