#include "translate/PhotoText.h"

#include "translate/PhoneTranslator.h"

#include "link/LinkFailure.h"

#include <QImage>

#include <tesseract/baseapi.h>
#include <tesseract/resultiterator.h>

#include <algorithm>
#include <memory>

namespace {

// The packs of every language the translator offers, read together so that a photo's language
// need not be known: Tesseract weighs them all for each word.
constexpr const char *allPacks =
    "eng+heb+jpn+spa+fra+deu+ita+chi_sim+chi_tra+kor+por+rus+ara+hin+ind+tha+vie+tur+nld+pol+"
    "ukr";

const QString cannotRead = QStringLiteral("The text in that photo couldn't be read.");

// The tab and the Unicode space separators; a line break is not one of them.
bool isSpace(QChar c)
{
    return c == u'\t' || c.category() == QChar::Separator_Space;
}

} // namespace

std::optional<QString> photoLine(QString found)
{
    // Each line comes with the break that ends it, a paragraph's last with two.
    while (found.endsWith(u'\n'))
        found.chop(1);
    if (std::all_of(found.cbegin(), found.cend(), isSpace))
        return std::nullopt;
    return found;
}

QList<QString> PhoneTranslator::read(const QImage &picture)
{
    if (picture.isNull())
        throw LinkError(cannotRead);
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    // One engine per photo, made here rather than kept: its packs take some 300 MB, for a
    // reading that comes seldom.
    tesseract::TessBaseAPI engine;
    // The library writes notes of what it does unless told not to; we keep none.
    engine.SetVariable("debug_file", "/dev/null");
    if (engine.Init(nullptr, allPacks, tesseract::OEM_LSTM_ONLY) != 0)
        throw LinkError(cannotRead);
    // Signs and menus are laid out any way at all: the page is taken apart as it comes.
    engine.SetPageSegMode(tesseract::PSM_AUTO);
    engine.SetImage(grey.constBits(), grey.width(), grey.height(), 1, int(grey.bytesPerLine()));
    if (engine.Recognize(nullptr) != 0)
        throw LinkError(cannotRead);
    QList<QString> lines;
    const std::unique_ptr<tesseract::ResultIterator> line(engine.GetIterator());
    if (!line)
        return lines;
    do {
        const std::unique_ptr<char[]> found(line->GetUTF8Text(tesseract::RIL_TEXTLINE));
        if (!found)
            continue;
        if (std::optional<QString> text = photoLine(QString::fromUtf8(found.get())))
            lines << *text;
    } while (line->Next(tesseract::RIL_TEXTLINE));
    return lines;
}
