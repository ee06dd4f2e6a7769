/*
 * Steps through a text line by line to find where its preview ends.
 */
#include "translate/EntryPreview.h"

#include "kit/LongText.h"

namespace EntryPreview {

QString of(const QString &text)
{
    qsizetype cut = 0;
    for (int line = 0; line < lines && cut < longest && cut < text.size(); ++line) {
        cut = LongText::pieceEnd(text, cut, longest - cut);
        if (text.at(cut - 1) != u'\n')
            break; // a line cut short, or the text's end
    }
    // Text that fits, even empty, returns untouched, trailing spaces included; only a cut one is
    // trimmed.
    if (cut >= text.size())
        return text;
    QString shown = text.left(cut);
    while (!shown.isEmpty() && shown.back().isSpace())
        shown.chop(1);
    return shown + ellipsis;
}

} // namespace EntryPreview
