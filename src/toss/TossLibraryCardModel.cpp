/*
 * Shows the newest files of the shared receiver's library as rows, and passes a chosen file to the
 * share sheet or to the receiver for deletion. The receiver holds the list: its libraryChanged
 * signal refills the rows through follow(), so deleting and reloading do not touch them directly.
 * One share runs at a time, marked by m_sharing from the tap to the answer.
 */
#include "TossLibraryCardModel.h"

#include "platform/FileNames.h"
#include "platform/ShareSheet.h"
#include "toss/TossReceiver.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>

namespace {

QList<KeyedRole<QString>> fileRoles()
{
    return {KeyedRole<QString>::of("path", [](const QString &file) { return file; }),
            KeyedRole<QString>::of("name", &TossLibraryCardModel::fileName)};
}

} // namespace

TossLibraryCardModel::TossLibraryCardModel(QObject *parent)
    : ScreenModel(parent)
    , m_receiver(TossReceiver::shared())
    , m_files(new KeyedRows<QString, QString>([](const QString &file) { return file; }, fileRoles(), this))
{
    // Takes in the library as it already stands; the signal only tells of later changes.
    follow();
    connect(&m_receiver, &TossReceiver::libraryChanged, this, &TossLibraryCardModel::follow);
}

void TossLibraryCardModel::follow()
{
    // A shorter library is taken whole. With 45 files there are 30 rows, while libraryCount()
    // still says 45.
    m_files->setRows(m_receiver.library().mid(0, libraryShown));
    emit changed();
}

int TossLibraryCardModel::libraryCount() const
{
    return int(m_receiver.library().size());
}

QString TossLibraryCardModel::fileName(const QString &file)
{
    return platform::fileNames::readable(QFileInfo(file).fileName());
}

void TossLibraryCardModel::reload()
{
    m_receiver.reload();
}

void TossLibraryCardModel::share(const QString &file)
{
    // The path may come from a row whose file has since left the library; such a path is let go.
    if (m_sharing || !m_receiver.library().contains(file))
        return;
    handOn(file);
}

QCoro::Task<void> TossLibraryCardModel::handOn(QString file)
{
    // Set before the wait, so that a second tap already finds it.
    m_sharing = true;
    const QPointer<TossLibraryCardModel> self(this);
    using Outcome = platform::ShareSheet::Outcome;
    const Outcome outcome = co_await platform::ShareSheet::shared().share(file);
    // The card may be destroyed while the sheet is open, so no member is touched before this test.
    if (!self)
        co_return;
    m_sharing = false;
    if (outcome != Outcome::PathCopied) {
        setNotice(QString());
        co_return;
    }
    setNotice(QStringLiteral("Couldn't share the file. It's at %1, and that place is copied.")
                  .arg(QDir::toNativeSeparators(platform::fileNames::readable(file))));
}

void TossLibraryCardModel::deleteFile(const QString &file)
{
    if (m_receiver.library().contains(file))
        m_receiver.deleteFile(file);
}
