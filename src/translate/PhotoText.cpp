#include "translate/PhotoText.h"

#include "translate/PhoneTranslator.h"

#include "translate/TesseractEngine.h"

#include "link/LinkFailure.h"
#include "platform/EngineLibrary.h"

#include <QImage>

#include <algorithm>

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

void takeLine(void *context, const char *found)
{
    if (std::optional<QString> text = photoLine(QString::fromUtf8(found)))
        *static_cast<QList<QString> *>(context) << *text;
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
    static const auto readText = platform::engineFunction<decltype(kx_read_photo_text)>(tesseractEngineFile,
                                                                                        "kx_read_photo_text");
    // One engine per photo, made there rather than kept: its packs take some 300 MB, for a
    // reading that comes seldom.
    QList<QString> lines;
    if (!readText
        || !readText(grey.constBits(), grey.width(), grey.height(), int(grey.bytesPerLine()), allPacks, takeLine,
                     &lines))
        throw LinkError(cannotRead);
    return lines;
}
