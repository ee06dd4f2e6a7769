#include "platform/CameraAccess.h"
#include "support/FakeCameraAccess.h"

#include <QtTest>

class CameraAccessTest : public QObject
{
    Q_OBJECT

private slots:
    void theDesktopNeverRefuses()
    {
        platform::DesktopCameraAccess access;
        QCOMPARE(access.status(), platform::CameraAccess::Status::Authorized);
        QVERIFY(access.settingsPage().isEmpty());
        std::optional<bool> answer;
        access.requestAccess([&](bool granted) { answer = granted; });
        QVERIFY2(!answer, "the answer comes later, from the event loop");
        QTRY_VERIFY(answer.has_value());
        QCOMPARE(*answer, true);
    }

    void aFakeStandsInForTheDesktopsAccess()
    {
        platform::DesktopCameraAccess desktop;
        const platform::CameraAccess::Scope desktopInPlace(desktop);
        {
            FakeCameraAccess fake;
            fake.camera = false;
            QCOMPARE(&platform::CameraAccess::shared(), &fake);
            QVERIFY(!platform::CameraAccess::shared().hasCamera());
        }
        QCOMPARE(&platform::CameraAccess::shared(), &desktop);
    }
};

QTEST_GUILESS_MAIN(CameraAccessTest)
#include "tst_app_camera_access.moc"
