#pragma once

#include <QString>

#include <optional>

// A line of a photo's text as the recogniser gives it, made ready to show: the line breaks that
// end it cut off; nothing when what is left is only spaces and tabs (a line break inside is no
// space). Other spaces around the text stay.
std::optional<QString> photoLine(QString found);
