#pragma once

#include "client/KeyedList.h"
#include "client/ScreenModel.h"

#include <QCoroTask>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class TossReceiver;

// The library card of the Toss page: the newest files the shared receiver took in, and sharing
// and deleting them. Its notice is what became of the last file shared, when the user must be told:
// a file nothing took is said so, with the place where it lies.
class TossLibraryCardModel : public ScreenModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The Toss screen's model makes its library card.")
    // The newest files, each a row keyed by its path, with its "path" and its "name".
    Q_PROPERTY(KeyedListModel *files READ files CONSTANT)
    Q_PROPERTY(int libraryCount READ libraryCount NOTIFY changed)

public:
    static constexpr qsizetype libraryShown = 30;

    explicit TossLibraryCardModel(QObject *parent = nullptr);

    KeyedListModel *files() const { return m_files; }
    // The paths the rows show, newest first.
    const QStringList &libraryFiles() const { return m_files->rows(); }
    int libraryCount() const;

    // The name a row shows: one that is not UTF-8 with replacement characters.
    static QString fileName(const QString &file);
    // Reads the library folder again.
    void reload();
    // Hands the file on and waits for the answer; a tap while one waits is let go.
    Q_INVOKABLE void share(const QString &file);
    bool sharing() const { return m_sharing; }
    Q_INVOKABLE void deleteFile(const QString &file);

signals:
    void changed();

private:
    void follow();
    QCoro::Task<void> handOn(QString file);

    TossReceiver &m_receiver;
    KeyedRows<QString, QString> *m_files;
    bool m_sharing = false;
};
