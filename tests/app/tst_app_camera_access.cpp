#include "platform/CameraAccess.h"
#include "support/FakeCameraAccess.h"

#include <QtTest>

class CameraAccessTest : public QObject
{
    Q_OBJECT

private slots:
    void theDesktopNeverRefuses()
    {
        DesktopCameraAccess access;
        QCOMPARE(access.status(), CameraAccess::Status::Authorized);
        QVERIFY(access.settingsPage().isEmpty());
        std::optional<bool> answer;
        access.requestAccess([&](bool granted) { answer = granted; });
        QVERIFY2(!answer, "the answer comes later, from the event loop");
        QTRY_VERIFY(answer.has_value());
        QCOMPARE(*answer, true);
    }

    void anInstalledAccessIsTheCurrentOne()
    {
        QVERIFY(dynamic_cast<DesktopCameraAccess *>(&CameraAccess::current()));
        {
            FakeCameraAccess fake;
            fake.camera = false;
            QCOMPARE(&CameraAccess::current(), &fake);
            QVERIFY(!CameraAccess::current().hasCamera());
        }
        QVERIFY(dynamic_cast<DesktopCameraAccess *>(&CameraAccess::current()));
    }
};

QTEST_GUILESS_MAIN(CameraAccessTest)
#include "tst_app_camera_access.moc"
