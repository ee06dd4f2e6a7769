import QtQuick
import QtQuick.Layouts
import QtTest
import Kestrel.Kit

Item {
    id: root
    width: 400
    height: 600

    property bool dressed: false

    Component { id: cardComponent; Card {} }
    Component { id: loadingComponent; Loading {} }
    Component { id: ringComponent; Ring {} }
    Component { id: arcComponent; RingArc {} }
    Component { id: glowComponent; WashGlow {} }
    Component { id: checkComponent; CheckMark {} }
    Component { id: hintComponent; Hint {} }
    Component { id: washComponent; PageWash {} }
    Component { id: glassComponent; GlassCard {} }
    Component { id: symbolComponent; Symbol {} }
    Component { id: swatchesComponent; Swatches {} }
    Component { id: stackComponent; ScreenStack { width: 390; height: 600 } }
    Component { id: wideComponent; WideButton { width: 300; text: "Scan the code" } }
    Component { id: stepComponent; StepRow { width: 300 } }
    Component { id: sheetBarComponent; SheetBar { width: 390 } }
    Component { id: segmentsComponent; Segments {} }
    Component { id: fieldComponent; Field { width: 300 } }
    Component { id: lineComponent; LineField { width: 300 } }
    QtObject { id: lineModel; property string name: "Movie" ; property var seen: [] }
    Component {
        id: boundLineComponent
        LineField {
            width: 300
            text: lineModel.name
            onTextEdited: { lineModel.seen.push(text); lineModel.name = text; }
        }
    }
    Component { id: iconComponent; IconButton {} }
    Component { id: labelComponent; LabelButton { text: "Scan" } }
    Component { id: actionComponent; ActionRow { width: 300; text: "Play <b>sound</b>" } }
    Component { id: tileComponent; TileButton { width: 90; text: "Listen"; symbol: "ear"; tint: KitPalette.good } }
    Component { id: symbolTileComponent; SymbolTile { symbol: "star.fill"; color: "#ffffff" } }
    Component { id: transcriptComponent; Transcript { width: 390; height: 500 } }
    Component { id: toggleComponent; Toggle {} }
    Component { id: pageComponent; Rectangle { width: 300; height: 160 } }
    Component { id: faderComponent; Fader { width: 200; from: 0; to: 1 } }

    ListModel {
        id: chatLines
        ListElement { role: "user"; text: "Where is <b>it</b>?"; tools: [] }
        ListElement { role: "quill"; text: "In the pantry."; tools: [] }
        ListElement { role: "status"; text: "Computer use switched on"; tools: [] }
    }
    ListModel {
        id: talkTurns
        ListElement { mine: true; translated: "Hello"; said: "Hola" }
        ListElement { mine: false; translated: "Good morning"; said: "Buenos d\u00EDas" }
    }

    SignalSpy { id: spy }

    // A page of 600 points whose lazy column of 20,000 rows of 40 points starts `above` down it.
    Component {
        id: lazyPageComponent
        Flickable {
            id: page
            property real above: 0
            property alias lazy: lazyRows
            width: 390
            height: 600
            contentWidth: width
            contentHeight: pageColumn.height
            Column {
                id: pageColumn
                width: page.width
                Item { width: parent.width; height: page.above }
                LazyColumn {
                    id: lazyRows
                    width: parent.width
                    model: 20000
                    delegate: Rectangle {
                        required property int index
                        objectName: "lazyRow"
                        width: ListView.view.width
                        height: 40
                    }
                }
            }
        }
    }

    // A page of 600 points, 900,000 tall whatever it holds, whose lazy column of 20,000 rows of
    // 40 points sits in a card placed `shift` down the page.
    Component {
        id: carriedPageComponent
        Flickable {
            id: carriedPage
            property real shift: 0
            property alias lazy: carriedRows
            width: 390
            height: 600
            contentWidth: width
            contentHeight: 900000
            Item {
                y: carriedPage.shift
                width: carriedPage.width
                height: carriedRows.height
                LazyColumn {
                    id: carriedRows
                    width: parent.width
                    model: 20000
                    delegate: Rectangle {
                        required property int index
                        objectName: "lazyRow"
                        width: ListView.view.width
                        height: 40
                    }
                }
            }
        }
    }

    // A page of 600 points whose second card, 450 points down, holds a lazy column of `rows` rows
    // of 40 points and shows while the column has rows, or from `cardShown`. It counts the rows
    // made and those dropped.
    Component {
        id: cardPageComponent
        Flickable {
            id: cardPage
            property int rows: 0
            property bool cardShown: false
            property int made: 0
            property int dropped: 0
            property alias lazy: cardRows
            width: 390
            height: 600
            contentWidth: width
            contentHeight: cardColumn.implicitHeight
            ColumnLayout {
                id: cardColumn
                width: cardPage.width
                spacing: 0
                Item {
                    Layout.fillWidth: true
                    implicitHeight: 450
                }
                Item {
                    visible: cardPage.cardShown || cardRows.count > 0
                    Layout.fillWidth: true
                    implicitHeight: cardRows.implicitHeight
                    LazyColumn {
                        id: cardRows
                        width: parent.width
                        model: cardPage.rows
                        delegate: Rectangle {
                            required property int index
                            objectName: "lazyRow"
                            width: ListView.view.width
                            height: 40
                            Component.onCompleted: ++cardPage.made
                            Component.onDestruction: ++cardPage.dropped
                        }
                    }
                }
            }
        }
    }

    TestCase {
        name: "ViewKit"
        when: windowShown

        function cleanup() {
            AppLook.background = "system";
            AppLook.accent = "indigo";
            spy.target = null;
            spy.signalName = "";
            spy.clear();
        }

        function test_cardHeader_data() {
            return [
                { tag: "trailing only", props: { trailing: "3 items" }, header: false },
                { tag: "title only", props: { title: "Today" }, header: true, trailing: false },
                { tag: "title and trailing", props: { title: "Today", trailing: "3 items" }, header: true, trailing: true },
                { tag: "empty title", props: { title: "" }, header: true, trailing: false },
            ];
        }

        function test_cardHeader(data) {
            const card = createTemporaryObject(cardComponent, root, data.props);
            verify(card);
            compare(findChild(card, "cardHeader").visible, data.header);
            if (data.header)
                compare(findChild(card, "cardTrailing").visible, data.trailing);
        }

        function test_cardTitleIsPlainText() {
            const card = createTemporaryObject(cardComponent, root, { title: "<b>Mac</b>" });
            const title = findChild(card, "cardTitle");
            compare(title.textFormat, Text.PlainText);
            compare(title.text, "<b>Mac</b>");
        }

        function test_loading_data() {
            return [
                { tag: "no problem", props: {}, spinner: true },
                { tag: "empty problem", props: { problem: "" }, spinner: false },
                { tag: "problem", props: { problem: "Can't reach <i>Mac</i>" }, spinner: false },
            ];
        }

        function test_loading(data) {
            const loading = createTemporaryObject(loadingComponent, root, data.props);
            compare(findChild(loading, "loadingSpinner").visible, data.spinner);
            // A spinner that does not show holds no dots.
            compare(findChild(loading, "spinnerDot") !== null, data.spinner);
            const notice = findChild(loading, "loadingHint");
            compare(notice.visible, !data.spinner);
            if (!data.spinner) {
                compare(findChild(notice, "hintTitle").text, "Not connected");
                compare(findChild(notice, "hintMessage").text, data.props.problem);
                compare(findChild(notice, "hintMessage").textFormat, Text.PlainText);
                compare(findChild(notice, "hintSymbol").name, "wifi.exclamationmark");
            }
        }

        function test_ring_data() {
            return [
                { tag: "below 0", progress: -0.5, amount: 0, arc: false },
                { tag: "above 1", progress: 1.7, amount: 1, arc: true },
                { tag: "quarter", progress: 0.25, amount: 0.25, arc: true },
                { tag: "not a number", progress: NaN, amount: 0, arc: false },
            ];
        }

        function test_ring(data) {
            const ring = createTemporaryObject(ringComponent, root, { width: 60, height: 60, lineWidth: 8 });
            ring.progress = data.progress;
            compare(ring.amount, data.amount);
            tryCompare(ring, "shown", data.amount);
            compare(findChild(ring, "ringArc").visible, data.arc);
            compare(ring.radius, 26);
        }

        // On a ring 60 across, a step that moves the arc's end by less than a quarter pixel is
        // taken at once (no animation ticks for frames that draw nothing); a larger one eases in.
        function test_ringEasesStepsThatShow_data() {
            return [
                { tag: "a tenth of a pixel", progress: 0.5005, eased: false },
                { tag: "a pixel", progress: 0.506, eased: true },
                { tag: "a quarter", progress: 0.75, eased: true },
                { tag: "back a tenth of a pixel", progress: 0.4995, eased: false },
            ];
        }

        function test_ringEasesStepsThatShow(data) {
            const ring = createTemporaryObject(ringComponent, root, { width: 60, height: 60, progress: 0.5 });
            tryCompare(ring, "shown", 0.5);
            ring.progress = data.progress;
            compare(ring.shown === data.progress, !data.eased);
            tryCompare(ring, "shown", data.progress);
        }

        // Points on a 100 × 100 arc 10 wide (the stroke's middle at radius 45), by the clock.
        function test_ringArcDrawing_data() {
            const at = (hours, radius) => {
                const angle = hours / 12 * 2 * Math.PI - Math.PI / 2;
                return { x: Math.round(50 + radius * Math.cos(angle)), y: Math.round(50 + radius * Math.sin(angle)) };
            };
            return [
                { tag: "quarter: 1:30 drawn", sweep: 0.25, round: false, point: at(1.5, 45), drawn: true },
                { tag: "quarter: 4:30 not", sweep: 0.25, round: false, point: at(4.5, 45), drawn: false },
                { tag: "quarter: 10:30 not", sweep: 0.25, round: false, point: at(10.5, 45), drawn: false },
                { tag: "quarter: inside the ring not", sweep: 0.25, round: false, point: at(1.5, 30), drawn: false },
                { tag: "whole: 7:30 drawn", sweep: 1, round: false, point: at(7.5, 45), drawn: true },
                { tag: "three quarters: 7:30 drawn", sweep: 0.75, round: true, point: at(7.5, 45), drawn: true },
                { tag: "flat end: before 12 not", sweep: 0.25, round: false, point: { x: 47, y: 5 }, drawn: false },
                { tag: "round end: before 12 drawn", sweep: 0.25, round: true, point: { x: 47, y: 5 }, drawn: true },
                { tag: "nothing: 1:30 not", sweep: 0, round: true, point: at(1.5, 45), drawn: false },
            ];
        }

        function test_ringArcDrawing(data) {
            const arc = createTemporaryObject(arcComponent, root,
                                              { width: 100, height: 100, lineWidth: 10, color: "red",
                                                sweep: data.sweep, roundCaps: data.round });
            const image = grabImage(arc);
            compare(Qt.colorEqual(image.pixel(data.point.x, data.point.y), "red"), data.drawn);
        }

        // A step that moves the arc's end by less than a quarter of a pixel draws no frame; the
        // next visible one does, and the value itself is never held back.
        function test_ringArcSmallStep() {
            const arc = createTemporaryObject(arcComponent, root,
                                              { width: 100, height: 100, lineWidth: 10, sweep: 0.5 });
            verify(waitForRendering(arc));
            arc.sweep = 0.5002; // 0.07 px along the outer edge
            compare(arc.sweep, 0.5002);
            verify(!waitForRendering(arc, 300), "a frame for a step too small to show");
            arc.sweep = 0.51;
            verify(waitForRendering(arc));
        }

        // The glow is strongest at the top centre, fades with the distance and is gone past its
        // reach of 520.
        function test_washGlow() {
            const glow = createTemporaryObject(glowComponent, root, { width: 400, height: 600, color: "red" });
            const image = grabImage(glow);
            const top = image.pixel(200, 2);
            const middle = image.pixel(200, 260);
            const past = image.pixel(200, 590);
            verify(top.g < middle.g, `${top} ${middle}`);
            verify(middle.g < past.g, `${middle} ${past}`);
            verify(Qt.colorEqual(past, image.pixel(399, 599)), `${past} ${image.pixel(399, 599)}`);
            verify(Qt.colorEqual(image.pixel(0, 2), image.pixel(399, 2)), "the glow is even on both sides");
        }

        function test_checkMark() {
            const mark = createTemporaryObject(checkComponent, root, { size: 50, color: "red" });
            compare(findChild(mark, "checkFill").visible, false);
            compare(findChild(mark, "checkOutline").border.color, Qt.rgba(KitPalette.secondary.r, KitPalette.secondary.g,
                                                                           KitPalette.secondary.b, KitPalette.secondary.a * 0.5));
            mark.isOn = true;
            compare(findChild(mark, "checkFill").visible, true);
            compare(findChild(mark, "checkOutline").border.color, Qt.color("red"));
            const symbol = findChild(mark, "checkSymbol");
            compare(symbol.font.pixelSize, 24);
            compare(symbol.color, Qt.color("white"));
            compare(symbol.text, Symbols.glyph("checkmark"));
            // White would not read on Quill cyan: the mark takes the dark ink there.
            mark.color = "#4FD8F5";
            compare(symbol.color, KitPalette.inkOn(Qt.color("#4FD8F5")));
            verify(!Qt.colorEqual(symbol.color, "white"));
        }

        function test_pageWash_data() {
            return [
                { tag: "quill", background: "quill", wash: true, color: "#061019" },
                { tag: "white", background: "white", wash: false, color: "#ffffff" },
                { tag: "system", background: "system", wash: false, color: KitPalette.groupedBackground },
            ];
        }

        function test_pageWash(data) {
            const wash = createTemporaryObject(washComponent, root, { width: 100, height: 100 });
            AppLook.background = data.background;
            compare(findChild(wash, "quillWash").visible, data.wash);
            compare(findChild(wash, "pageColor").color, Qt.color(data.color));
            if (data.background === "system")
                compare(LookStore.background, undefined);
            else
                compare(LookStore.background.id, data.background);
        }

        function test_quillLookAppliesOnceFromQml() {
            QuillLook.applyOnce();
            compare(AppLook.background, "quill");
            compare(AppLook.accent, "cyan");
            AppLook.background = "white";
            QuillLook.applyOnce();
            compare(AppLook.background, "white");
        }

        function test_glassCard_data() {
            return [
                { tag: "quill", background: "quill", color: Qt.rgba(1, 1, 1, 0.08) },
                { tag: "sand", background: "sand", color: Qt.rgba(0, 0, 0, 0.05) },
                { tag: "system", background: "system", color: KitPalette.secondaryGroupedBackground },
            ];
        }

        function test_glassCard(data) {
            const card = createTemporaryObject(glassComponent, root);
            AppLook.background = data.background;
            fuzzyCompare(card.color.a, data.color.a, 0.01);
            fuzzyCompare(card.color.r, data.color.r, 0.01);
            fuzzyCompare(card.color.b, data.color.b, 0.01);
        }

        function test_symbol() {
            const known = createTemporaryObject(symbolComponent, root, { name: "qrcode" });
            compare(known.text, Symbols.glyph("qrcode"));
            verify(known.text !== Symbols.glyph(""));
            compare(known.textFormat, Text.PlainText);
            const unknown = createTemporaryObject(symbolComponent, root, { name: "no.such.symbol" });
            compare(unknown.text, Symbols.glyph(""));
            tryCompare(unknown.font, "family", Symbols.loadedFamily);
        }

        function test_swatches() {
            const row = createTemporaryObject(swatchesComponent, root,
                                              { width: 400, list: LookColors.backgrounds, selected: "navy" });
            compare(row.list.length, 14);
            const navy = findChild(row, "swatch-navy");
            verify(navy);
            compare(findChild(navy, "check").visible, true);
            compare(findChild(findChild(row, "swatch-quill"), "check").visible, false);
            spy.signalName = "picked";
            spy.target = row;
            mouseClick(navy);
            compare(spy.count, 1);
            compare(spy.signalArguments[0][0], "navy");
        }

        // A screen opened over itself: the translator page, which needs no backend put in place.
        function test_screenStack() {
            const stack = createTemporaryObject(stackComponent, root, { root: "translate" });
            const first = stack.current;
            compare(stack.depth, 1);
            compare(first.title, "Translate");
            compare(first.stack, stack);
            compare(findChild(stack, "stackBar").visible, false);

            const second = stack.open("translate", { title: "Second" });
            compare(stack.depth, 2);
            compare(second.stack, stack);
            compare(findChild(stack, "stackBar").visible, true);
            compare(findChild(stack, "stackTitle").text, "Second");
            compare(findChild(stack, "stackBackTitle").text, "Translate");
            // A page without an action has none in the bar.
            compare(findChild(stack, "stackAction").visible, false);
            // A covered screen is hidden, so its polling stops.
            tryCompare(first, "visible", false);

            // A title from the opener wins over the table's.
            const third = stack.open("translate", { title: "Out & <b>About</b>" });
            compare(third.title, "Out & <b>About</b>");
            compare(findChild(stack, "stackTitle").textFormat, Text.PlainText);
            tryCompare(findChild(stack, "stackViews"), "busy", false);

            mouseClick(findChild(stack, "stackBack"));
            tryCompare(stack, "depth", 2);
            compare(findChild(stack, "stackTitle").text, "Second");
            stack.back();
            tryCompare(stack, "depth", 1);
            tryCompare(first, "visible", true);
            compare(findChild(stack, "stackBar").visible, false);
            stack.back();
            compare(stack.depth, 1);
        }

        // A stack that starts later: prepare() makes its screen in steps between frames, and
        // start() finishes one still being made at once; either way it is made once.
        function test_screenStackPrepared() {
            const later = createTemporaryObject(stackComponent, root, { root: "translate", startsAtOnce: false });
            compare(later.depth, 0);
            later.prepare();
            later.prepare();
            later.start();
            compare(later.depth, 1);
            compare(later.making, null);
            compare(later.current.title, "Translate");
            compare(later.current.stack, later);
            verify(later.current.visible);

            const inSteps = createTemporaryObject(stackComponent, root, { root: "translate", startsAtOnce: false });
            inSteps.prepare();
            tryCompare(inSteps, "depth", 1);
            compare(inSteps.making, null);
            verify(inSteps.current.visible);
            inSteps.prepare();
            inSteps.start();
            compare(inSteps.depth, 1);
        }

        function test_wideButton_data() {
            return [
                { tag: "prominent on a dark accent", accent: "indigo", prominent: true },
                { tag: "prominent on a light accent", accent: "yellow", prominent: true },
                { tag: "plain", accent: "yellow", prominent: false },
            ];
        }

        function test_wideButton(data) {
            AppLook.accent = data.accent;
            const button = createTemporaryObject(wideComponent, root, { prominent: data.prominent, symbol: "qrcode" });
            compare(button.labelColor, data.prominent ? LookStore.onAccent : LookStore.accentText);
            const label = findChild(button, "wideButtonText");
            compare(label.text, "Scan the code");
            compare(label.color, button.labelColor);
            spy.signalName = "clicked";
            spy.target = button;
            mouseClick(button);
            compare(spy.count, 1);
            button.enabled = false;
            mouseClick(button);
            compare(spy.count, 1);
            verify(button.opacity < 1);
        }

        function test_stepRow() {
            const step = createTemporaryObject(stepComponent, root, { number: 2, text: "Choose <i>Pair</i>." });
            const text = findChild(step, "stepText");
            compare(text.text, "Choose <i>Pair</i>.");
            compare(text.textFormat, Text.PlainText);
        }
    
        // The sheet's header: the title on the sheet's centre line whatever buttons flank it,
        // each button's text at the page's inset from its edge, and a spinner for a busy confirm.
        function test_sheetBar_data() {
            return [
                { tag: "Done only", cancel: "", confirm: "Done" },
                { tag: "Cancel and Add", cancel: "Cancel", confirm: "Add" },
                { tag: "a long title", cancel: "Cancel", confirm: "Done", title: "Sound the alarm on the computer now please" },
            ];
        }

        function test_sheetBar(data) {
            const bar = createTemporaryObject(sheetBarComponent, root,
                                              { title: data.title || "Dec 17, 10:05 AM", cancelText: data.cancel,
                                                confirmText: data.confirm });
            const title = findChild(bar, "sheetTitle");
            const confirm = findChild(bar, "sheetConfirm");
            const cancel = findChild(bar, "sheetCancel");
            const drawn = title.x + (title.width - Math.min(title.contentWidth, title.width)) / 2;
            fuzzyCompare(drawn + Math.min(title.contentWidth, title.width) / 2, bar.width / 2, 0.5);
            fuzzyCompare(confirm.x + confirm.width - confirm.rightPadding, bar.width - Spacing.inset, 0.5);
            verify(drawn + Math.min(title.contentWidth, title.width) <= confirm.x + confirm.leftPadding);
            compare(cancel.visible, data.cancel !== "");
            if (cancel.visible) {
                fuzzyCompare(cancel.x + cancel.leftPadding, Spacing.inset, 0.5);
                verify(drawn >= cancel.x + cancel.width - cancel.rightPadding);
            }
            spy.target = bar;
            spy.signalName = "confirmTapped";
            mouseClick(confirm);
            compare(spy.count, 1);
            bar.busy = true;
            verify(!confirm.visible);
            verify(findChild(bar, "sheetSpinner").visible);
        }
    
        // Labels and titles are cut only when the room they have is too little for them whole.
        function test_segmentsCutOnlyWhatDoesNotFit_data() {
            return [
                { tag: "room for all", width: 358, cut: false },
                { tag: "too narrow", width: 160, cut: true },
            ];
        }

        function test_segmentsCutOnlyWhatDoesNotFit(data) {
            const segments = createTemporaryObject(segmentsComponent, root, {
                width: data.width, current: 0,
                entries: [{ text: "Reply" }, { text: "Openers" }, { text: "Polish" }, { text: "Bio" }, { text: "Ask" }] });
            waitForRendering(segments);
            let cut = false;
            for (const label of findChildren(segments, "segmentText"))
                cut = cut || label.truncated;
            compare(cut, data.cut);
            // Choosing another segment, whose label turns bold, moves none of them.
            const before = findChildren(segments, "segment").map(segment => segment.width);
            segments.current = 3;
            waitForRendering(segments);
            compare(findChildren(segments, "segment").map(segment => segment.width), before);
        }

        function test_stackTitleAndBackLabelWhole_data() {
            return [
                { tag: "a long title beside a short back label", back: "More", title: "Bambu Lab X1 Carbon Combo", cut: false },
                { tag: "a long back label", back: "Google Home", title: "Kitchen", cut: false },
                { tag: "both long", back: "Home & Devices", title: "Bambu P1S", cut: false },
                { tag: "far too long", back: "More", title: "The printer in the workshop behind the garage", cut: true },
            ];
        }

        function test_stackTitleAndBackLabelWhole(data) {
            const stack = createTemporaryObject(stackComponent, root, { root: "translate" });
            stack.current.title = data.back;
            stack.open("translate", { title: data.title });
            tryCompare(findChild(stack, "stackViews"), "busy", false);
            const back = findChild(stack, "stackBackTitle");
            const title = findChild(stack, "stackTitle");
            compare(back.truncated, false);
            compare(title.truncated, data.cut);
            const button = findChild(stack, "stackBack");
            verify(title.x >= button.x + button.width);
        }

        function test_field_data() {
            return [
                { tag: "plain", boxed: false },
                { tag: "boxed", boxed: true },
            ];
        }

        function test_field(data) {
            const field = createTemporaryObject(fieldComponent, root, { hint: "A <b>title</b>", boxed: data.boxed });
            compare(field.background.visible, data.boxed);
            // Boxed, the text stands in from the box's edges; plain, at the style's padding.
            verify(data.boxed ? field.leftPadding === Spacing.row : field.leftPadding > field.padding);
            verify(data.boxed ? field.implicitHeight >= 40 : field.background.implicitHeight === 0);
            const hints = findChildren(field, "").filter(item => item.text === "A <b>title</b>");
            compare(hints.length, 1);
            compare(hints[0].textFormat, Text.PlainText);
            verify(hints[0].visible);
            field.text = "Pantry";
            verify(!hints[0].visible);
        }

        function test_lineField_data() {
            return [
                { tag: "boxed", boxed: true, symbol: "" },
                { tag: "in a row", boxed: false, symbol: "" },
                { tag: "a search", boxed: true, symbol: "magnifyingglass" },
            ];
        }

        function test_lineField(data) {
            const field = createTemporaryObject(lineComponent, root,
                                                { hint: "A <b>name</b>", boxed: data.boxed, symbol: data.symbol });
            compare(field.background.visible, data.boxed);
            verify(data.boxed ? field.implicitHeight >= 40 : field.background.implicitHeight === 0);
            if (data.boxed)
                compare(field.background.radius, 10);
            // The text stands past the symbol, the hint with it.
            verify(data.symbol !== "" ? field.leftPadding > Spacing.row + Spacing.tight
                                      : (data.boxed ? field.leftPadding === Spacing.row : field.leftPadding > field.padding));
            const hints = findChildren(field, "").filter(item => item.text === "A <b>name</b>");
            compare(hints.length, 1);
            compare(hints[0].textFormat, Text.PlainText);
            compare(hints[0].x, field.leftPadding);
            verify(hints[0].visible);
            field.text = "Pantry";
            verify(!hints[0].visible);
        }

        // A line break that comes in as an edit (a paste) is a space before the field's users
        // read the text, which never holds a break; the field stays bound to its model.
        function test_lineFieldTakesNoLineBreak_data() {
            return [
                { tag: "a line break", pasted: " night\nout", line: "Movie night out" },
                { tag: "CR LF", pasted: " night\r\nout", line: "Movie night out" },
                { tag: "two breaks", pasted: "a\n\nb", line: "Moviea  b" },
                { tag: "a trailing break", pasted: " night\n", line: "Movie night " },
                { tag: "no break", pasted: " night", line: "Movie night" },
            ];
        }

        function test_lineFieldTakesNoLineBreak(data) {
            lineModel.name = "Movie";
            lineModel.seen = [];
            const field = createTemporaryObject(boundLineComponent, root);
            field.insert(field.length, data.pasted);
            compare(field.text, data.line);
            compare(lineModel.name, data.line);
            verify(lineModel.seen.every(seen => !/[\r\n]/.test(seen)), JSON.stringify(lineModel.seen));
            lineModel.name = "Film club";
            compare(field.text, "Film club");
        }

        function test_iconButton_data() {
            return [
                { tag: "active", active: true },
                { tag: "idle", active: false },
            ];
        }

        function test_iconButton(data) {
            const button = createTemporaryObject(iconComponent, root, { symbol: "play.fill", active: data.active });
            compare(button.width, 44);
            compare(button.height, 44);
            compare(button.Accessible.name, "play");
            compareColor(button.contentItem.color, data.active ? LookStore.accentText : KitPalette.primary);
            spy.signalName = "clicked";
            spy.target = button;
            mouseClick(button);
            compare(spy.count, 1);
        }

        function test_labelButton_data() {
            return [
                { tag: "words in the accent", props: {}, symbol: false, weight: Font.Normal },
                { tag: "symbol, strong", props: { symbol: "globe", strong: true }, symbol: true, weight: Font.DemiBold },
                { tag: "tinted", props: { tint: "#ff0000" }, symbol: false, weight: Font.Normal },
            ];
        }

        function test_labelButton(data) {
            const button = createTemporaryObject(labelComponent, root, data.props);
            const words = findChild(button, "labelButtonText");
            compare(words.text, "Scan");
            compare(words.textFormat, Text.PlainText);
            compare(words.font.weight, data.weight);
            compareColor(words.color, data.props.tint ? data.props.tint : LookStore.accentText);
            compare(button.contentItem.children[0].visible, data.symbol);
            spy.signalName = "clicked";
            spy.target = button;
            mouseClick(button);
            compare(spy.count, 1);
            button.enabled = false;
            mouseClick(button);
            compare(spy.count, 1);
        }

        function test_actionRow_data() {
            return [
                { tag: "acts", destructive: false },
                { tag: "undoes", destructive: true },
            ];
        }

        function test_actionRow(data) {
            const row = createTemporaryObject(actionComponent, root, { destructive: data.destructive });
            const label = findChild(row, "actionLabel");
            compare(label.textFormat, Text.PlainText);
            compare(label.text, "Play <b>sound</b>");
            compareColor(label.color, data.destructive ? KitPalette.warn : LookStore.accentText);
            verify(row.height >= 44);
            spy.signalName = "clicked";
            spy.target = row;
            mouseClick(row);
            compare(spy.count, 1);
        }

        function test_tileButton_data() {
            return [
                { tag: "off", on: false },
                { tag: "on", on: true },
            ];
        }

        function test_tileButton(data) {
            const tile = createTemporaryObject(tileComponent, root, { on: data.on });
            const title = findChild(tile, "tileButtonTitle");
            compare(title.text, "Listen");
            compare(title.textFormat, Text.PlainText);
            compareColor(title.color, data.on ? KitPalette.inkOn(KitPalette.good) : KitPalette.primary);
            compareColor(tile.background.color, data.on ? KitPalette.good : tile.fill);
            spy.signalName = "clicked";
            spy.target = tile;
            mouseClick(tile);
            compare(spy.count, 1);
            tile.enabled = false;
            mouseClick(tile);
            compare(spy.count, 1);
            verify(tile.opacity < 1);
        }

        // The symbol is drawn in the ink on the tile's colour, dark on a light one.
        function test_symbolTile() {
            const tile = createTemporaryObject(symbolTileComponent, root);
            compare(tile.children.length, 1);
            compareColor(tile.children[0].color, KitPalette.inkOn("#ffffff"));
            verify(tile.children[0].color.hslLightness < 0.5);
        }

        // The assistant's lines by their role; a talk's turns by their flag, tinted, each its
        // words over what was said.
        function test_transcriptSides_data() {
            return [
                { tag: "roles", props: { lines: chatLines },
                  sides: ["trailing", "leading", "note"], fills: [LookStore.accentColor, LookStore.cardFill, null],
                  details: ["", "", ""] },
                { tag: "two people", props: { lines: talkTurns, mineRole: "mine", textRole: "translated",
                                              detailRole: "said", tinted: true },
                  sides: ["trailing", "leading"],
                  fills: [KitPalette.withAlpha(LookStore.accentColor, 0.16), KitPalette.withAlpha(KitPalette.ember, 0.18)],
                  details: ["Hola", "Buenos d\u00EDas"] },
                { tag: "two people, tints of their own, no detail",
                  props: { lines: talkTurns, mineRole: "mine", textRole: "translated", tinted: true,
                           mineTint: KitPalette.withAlpha(LookStore.accentColor, 0.18),
                           otherTint: KitPalette.withAlpha(KitPalette.primary, 0.06) },
                  sides: ["trailing", "leading"],
                  fills: [KitPalette.withAlpha(LookStore.accentColor, 0.18), KitPalette.withAlpha(KitPalette.primary, 0.06)],
                  details: ["", ""] },
            ];
        }

        function test_transcriptSides(data) {
            const list = createTemporaryObject(transcriptComponent, root, data.props);
            tryCompare(list, "count", data.sides.length);
            tryVerify(() => findChildren(list, "bubble").length === data.sides.length);
            const bubbles = findChildren(list, "bubble").sort((a, b) => a.y - b.y);
            for (let i = 0; i < bubbles.length; ++i) {
                const bubble = bubbles[i];
                const card = findChild(bubble, "bubbleCard");
                const words = findChild(bubble, "bubbleText");
                compare(words.textFormat, TextEdit.PlainText);
                if (data.sides[i] === "note") {
                    verify(!card.visible);
                    verify(findChild(bubble, "noteText").visible);
                    continue;
                }
                verify(card.visible);
                verify(card.width < bubble.width);
                if (data.sides[i] === "trailing")
                    compare(card.x + card.width, bubble.width);
                else
                    compare(card.x, 0);
                compareColor(card.color, data.fills[i]);
                const detail = findChild(bubble, "bubbleDetail");
                compare(detail.visible, data.details[i] !== "");
                // Medium over a detail line, else as the assistant's.
                if (data.props.tinted)
                    compare(words.font.weight, data.details[i] !== "" ? Font.Medium : Font.Normal);
                compare(detail.text, data.details[i]);
                if (detail.visible)
                    verify(detail.y >= words.y + words.height);
            }
            // Without a chat there is neither a connection strip nor a hint.
            compare(findChildren(list, "transcriptHint").filter(item => item.visible).length, 0);
        }

        function test_lazyColumnMakesWhatIsOnScreen_data() {
            return [
                { tag: "at the page's top", above: 0 },
                { tag: "low on the page", above: 450 },
                { tag: "below the page's end", above: 1500 },
            ];
        }

        // The rows made are those over the part of the page's view the column fills, and the
        // list view's cache under it; scrolled to the end, the last row shows, and still no more.
        function test_lazyColumnMakesWhatIsOnScreen(data) {
            const page = createTemporaryObject(lazyPageComponent, root, { above: data.above });
            const rows = () => findChildren(page.lazy.list.contentItem, "lazyRow").filter(row => row.visible);
            tryVerify(() => rows().length > 0);
            wait(100);
            const filled = Math.max(1, page.height - data.above);
            const most = Math.ceil((filled + page.lazy.list.cacheBuffer) / 40) + 2;
            verify(rows().length <= most, rows().length + " rows made, at most " + most);
            // The column's height is its rows' estimated from those made.
            verify(page.lazy.height >= 20000 * 40 * 0.9, page.lazy.height);

            tryVerify(() => {
                page.contentY = Math.max(0, page.contentHeight - page.height);
                const last = rows().find(row => row.index === 19999);
                return last && last.mapToItem(page, 0, 0).y + last.height <= page.height + 0.5
                    && last.mapToItem(page, 0, 0).y >= 0;
            }, 5000);
            verify(rows().length <= Math.ceil((page.height + page.lazy.list.cacheBuffer) / 40) + 2,
                   rows().length);
        }

        function test_knobsShow_data() {
            return [
                { tag: "quill", background: "quill" },
                { tag: "white", background: "white" },
                { tag: "black", background: "black" },
            ];
        }

        // A switch's knob, off and on, and a slider's handle are drawn in the knob's colour,
        // which is no darker than the page and lighter than the track it lies on when off.
        function test_knobsShow(data) {
            AppLook.background = data.background;
            if (!root.dressed) {
                // The controls' palette as the program's window has it.
                KitPalette.dress(root.Window.window);
                root.dressed = true;
            }
            const page = createTemporaryObject(pageComponent, root, { color: LookStore.pageColor });
            const off = createTemporaryObject(toggleComponent, page, { x: 10, y: 10 });
            const on = createTemporaryObject(toggleComponent, page, { x: 10, y: 60, checked: true });
            const fader = createTemporaryObject(faderComponent, page, { x: 10, y: 110, value: 0.5 });
            const knobs = [findChild(off, "toggleKnob"), findChild(on, "toggleKnob"), findChild(fader, "faderHandle")];
            const image = grabImage(page);
            const lightness = c => 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
            for (const knob of knobs) {
                const centre = knob.mapToItem(page, knob.width / 2, knob.height / 2);
                const drawn = image.pixel(Math.round(centre.x), Math.round(centre.y));
                compare(String(drawn), String(KitPalette.knob));
            }
            verify(lightness(KitPalette.knob) >= lightness(LookStore.pageColor) - 0.001,
                   `${KitPalette.knob} on ${LookStore.pageColor}`);
            const track = findChild(off, "toggleTrack");
            const trackAt = track.mapToItem(page, track.width - 6, track.height / 2);
            const trackDrawn = image.pixel(Math.round(trackAt.x), Math.round(trackAt.y));
            verify(lightness(KitPalette.knob) > lightness(trackDrawn) + 0.1, `${KitPalette.knob} on ${trackDrawn}`);
        }

        // The knob stands at its end the moment the value changes from outside; the user's tap
        // eases it there.
        function test_toggleKnobEasesOnlyForTheUser() {
            const toggle = createTemporaryObject(toggleComponent, root);
            const knob = findChild(toggle, "toggleKnob");
            const end = toggle.indicator.width - knob.width;
            compare(knob.x, 0);
            toggle.checked = true;
            compare(knob.x, end);
            toggle.checked = false;
            compare(knob.x, 0);
            mouseClick(toggle);
            compare(toggle.checked, true);
            verify(knob.x < end, "the tap's move eases");
            tryCompare(knob, "x", end);
            tryCompare(knob, "eases", false);
            toggle.checked = false;
            compare(knob.x, 0);
        }

        // A card that carries the column lower, with the page's height as it was: the rows made
        // are still those the page's view shows, each where the column has it.
        function test_lazyColumnFollowsWhatCarriesIt() {
            const page = createTemporaryObject(carriedPageComponent, root);
            const rows = () => findChildren(page.lazy.list.contentItem, "lazyRow").filter(row => row.visible);
            const topRow = () => {
                const shown = rows().filter(row => {
                    const top = row.mapToItem(page, 0, 0).y;
                    return top <= 0.5 && top + row.height > 0.5;
                });
                return shown.length === 1 ? shown[0].index : -1;
            };
            tryVerify(() => rows().length > 0);
            page.contentY = 10000;
            tryCompare(page.lazy, "viewTop", 10000);
            tryVerify(() => topRow() === 250, 5000, "row " + topRow() + " at the top");
            page.shift = 4000;
            tryCompare(page.lazy, "viewTop", 6000);
            tryVerify(() => topRow() === 150, 5000, "row " + topRow() + " at the top");
            // Each row stands where the column has it.
            for (const row of rows())
                fuzzyCompare(row.mapToItem(page.lazy, 0, 0).y, row.index * 40, 0.5);
            page.shift = 0;
            tryVerify(() => topRow() === 250, 5000, "row " + topRow() + " at the top");
        }

        function test_lazyColumnShownWithItsFirstRows_data() {
            return [
                { tag: "the card shows with the rows", cardFirst: false },
                { tag: "the card shows just before them", cardFirst: true },
            ];
        }

        // A column whose card shows with its first rows, low on a page on view: the rows made
        // are those the page shows and the list view's cache under them, none made only to be
        // dropped once the card is in place.
        function test_lazyColumnShownWithItsFirstRows(data) {
            const page = createTemporaryObject(cardPageComponent, root);
            waitForRendering(page);
            if (data.cardFirst)
                page.cardShown = true;
            page.rows = 20000;
            const rows = () => findChildren(page.lazy.list.contentItem, "lazyRow").filter(row => row.visible);
            tryVerify(() => rows().some(row => row.index === 0 && row.mapToItem(page, 0, 0).y === 450));
            wait(100);
            compare(page.dropped, 0);
            const most = Math.ceil((page.height - 450 + page.lazy.list.cacheBuffer) / 40) + 2;
            verify(page.made <= most, page.made + " rows made, at most " + most);
            verify(rows().some(row => row.index === 3), "the rows on view");
        }

        // Colours as they print: the look's colours come from C++ at a finer precision.
        function compareColor(actual, expected) {
            compare(String(actual), String(expected));
        }

        function findChildren(item, name) {
            let found = [];
            const children = item.children || [];
            for (let i = 0; i < children.length; ++i) {
                const child = children[i];
                if (child.objectName === name)
                    found.push(child);
                found = found.concat(findChildren(child, name));
            }
            return found;
        }
    }
}
