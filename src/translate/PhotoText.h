#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// A line of a photo's text as the recogniser gives it, made ready to show: the line breaks that
// end it cut off; nothing when what is left is only spaces and tabs (a line break inside is no
// space). Other spaces around the text stay.
std::optional<QString> photoLine(QString found);

// The Tesseract language packs a photo is read with: those of the translator's languages that lie
// in one folder ("eng.traineddata", ...). Packs come one language at a time (Debian's
// `tesseract-ocr-*`), so any of them may be missing.
struct PhotoPacks
{
    QString folder;

    // The folder Tesseract reads unless told otherwise: TESSDATA_PREFIX when it names a folder,
    // else where Debian installs the packs.
    static PhotoPacks installed();
    // The pack of a translator language's code ("tha" for "th"); nothing for another code.
    static std::optional<QString> packOf(const QString &code);

    bool has(const QString &pack) const;
    // The packs of the translator's languages found in the folder, in the pickers' order.
    QStringList present() const;
};
