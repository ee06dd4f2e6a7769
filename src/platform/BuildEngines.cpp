// Tests and benchmarks are built apart from the program's folder: they load the engines from the
// build's engine folder. Linked into them alone, never into a program.
#include "platform/EngineLibrary.h"

#include <QString>

namespace {

const bool placed = (platform::setEngineFolder(QStringLiteral(KX_ENGINE_FOLDER)), true);

} // namespace
