#include "translate/PhotoText.h"

#include "translate/PhoneTranslator.h"

#include "translate/TesseractEngine.h"

#include "link/LinkFailure.h"
#include "platform/EngineLibrary.h"
#include "translate/LanguageName.h"
#include "translate/LanguageTable.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <algorithm>
#include <array>

namespace {

struct Pack
{
    const char *code; // the translator's
    const char *pack; // Tesseract's
};

// The packs of every language the translator offers, in the pickers' order, read together so
// that a photo's language need not be known: Tesseract weighs them all for each word.
constexpr std::array<Pack, 21> everyPack{{
    {"en", "eng"}, {"he", "heb"},          {"ja", "jpn"},          {"es", "spa"}, {"fr", "fra"}, {"de", "deu"},
    {"it", "ita"}, {"zh-Hans", "chi_sim"}, {"zh-Hant", "chi_tra"}, {"ko", "kor"}, {"pt", "por"}, {"ru", "rus"},
    {"ar", "ara"}, {"hi", "hin"},          {"id", "ind"},          {"th", "tha"}, {"vi", "vie"}, {"tr", "tur"},
    {"nl", "nld"}, {"pl", "pol"},          {"uk", "ukr"},
}};

// Debian's `tesseract-ocr-*` packages put them here.
constexpr const char *debianPacks = "/usr/share/tesseract-ocr/5/tessdata";

const QString cannotRead = QStringLiteral("The text in that photo couldn't be read.");
const QString noPacks = QStringLiteral("Reading text in photos needs a language pack.");

QString needsPack(const QString &code)
{
    return QStringLiteral("Reading ") + languageName(code) + QStringLiteral(" text needs its language pack.");
}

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

PhotoPacks PhotoPacks::installed()
{
    const QString prefix = qEnvironmentVariable("TESSDATA_PREFIX");
    if (!prefix.isEmpty() && QFileInfo(prefix).isDir())
        return {prefix};
    return {QString::fromLatin1(debianPacks)};
}

std::optional<QString> PhotoPacks::packOf(const QString &code)
{
    for (const Pack &each : everyPack)
        if (code == QLatin1String(each.code))
            return QString::fromLatin1(each.pack);
    // A code with a region ("pt-BR") reads as its language.
    const QString language = LanguageTable::languageOf(code);
    for (const Pack &each : everyPack)
        if (language == QLatin1String(each.code))
            return QString::fromLatin1(each.pack);
    return std::nullopt;
}

bool PhotoPacks::has(const QString &pack) const
{
    return QFileInfo(folder + u'/' + pack + QStringLiteral(".traineddata")).isFile();
}

QStringList PhotoPacks::present() const
{
    QStringList found;
    for (const Pack &each : everyPack)
        if (has(QString::fromLatin1(each.pack)))
            found << QString::fromLatin1(each.pack);
    return found;
}

QList<QString> PhoneTranslator::read(const QImage &picture, const std::optional<QString> &language,
                                     const PhotoPacks &packs)
{
    if (picture.isNull())
        throw LinkError(cannotRead);
    // Tesseract says nothing of the packs it could not load, so they are looked for here: the
    // photo is read with those there are, and the user hears of the one their text needs.
    if (language) {
        const std::optional<QString> pack = PhotoPacks::packOf(*language);
        if (pack && !packs.has(*pack))
            throw LinkError(needsPack(*language));
    }
    const QStringList present = packs.present();
    if (present.isEmpty())
        throw LinkError(noPacks);
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    static const auto readText = platform::engineFunction<decltype(kx_read_photo_text)>(tesseractEngineFile,
                                                                                        "kx_read_photo_text");
    const QByteArray folder = QFile::encodeName(packs.folder);
    const QByteArray names = present.join(u'+').toLatin1();
    // One engine per photo, made there rather than kept: its packs take some 300 MB, for a
    // reading that comes seldom.
    QList<QString> lines;
    if (!readText
        || !readText(grey.constBits(), grey.width(), grey.height(), int(grey.bytesPerLine()), folder.constData(),
                     names.constData(), takeLine, &lines))
        throw LinkError(cannotRead);
    return lines;
}
