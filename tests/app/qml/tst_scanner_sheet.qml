import QtQuick
import QtTest
import Kestrel.App

Item {
    id: root
    width: 400
    height: 600

    Component { id: scannerComponent; ScannerSheet {} }

    SignalSpy { id: spy }

    TestCase {
        name: "ScannerSheet"
        when: windowShown

        function test_scannerSheet() {
            const sheet = createTemporaryObject(scannerComponent, root, { width: 400, height: 600 });
            compare(findChild(sheet, "scannerInstruction").text, "Point the camera at the code on your computer");
            spy.signalName = "cancelled";
            spy.target = sheet;
            mouseClick(findChild(sheet, "scannerCancel"));
            compare(spy.count, 1);
        }
    }
}
