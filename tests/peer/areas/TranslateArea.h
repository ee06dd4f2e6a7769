#pragma once

#include "Area.h"

#include <QString>

namespace peer {

// Translation through the computer: "translate.online" {"texts", "from", "to"} answers "[he] " +
// each text, in order, or a reply of another shape for tests of odd replies.
class TranslateArea : public Area
{
public:
    enum class Reply {
        Translated, // an array of one string a text
        Object,     // an object holding that array
        String,     // one string of all the texts
        Short,      // the array without its last string
        Mixed,      // the array with its second string a number
    };
    Reply reply = Reply::Translated;

    void install(TestComputer &computer) override;

    static QString translated(const QString &text) { return QStringLiteral("[he] ") + text; }
};

} // namespace peer
