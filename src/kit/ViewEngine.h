#pragma once

class QQmlEngine;

namespace ViewEngine {

// What every engine that shows the program's views is given: the import path of its modules and
// the picture network (`PictureNetwork`); the icon font is made known to the program then, before
// any view. The program's engine and every view test's get it.
void setUp(QQmlEngine &engine);

} // namespace ViewEngine
