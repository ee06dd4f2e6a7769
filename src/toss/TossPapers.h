#pragma once

#include "toss/TossPick.h"

#include <QAbstractListModel>
#include <QSize>
#include <QtQml/qqmlregistration.h>

class TossSender;

// The paper cards of the send card's stack: the first picks of the shared sender, in pick order,
// each keyed by its pick's id, so a card outlives the sending of the picks before it.
class TossPapers : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The screen model holds the papers.")

public:
    // Papers drawn however many picks wait.
    static constexpr int shown = 4;

    enum Role {
        KeyRole = Qt::UserRole + 1,
        LabelRole,
        IsLinkRole,
        IsVideoRole,
        ProgressRole,
        PaperWidthRole,
        PaperHeightRole,
        ThumbRole,
        HasThumbRole,
    };

    // A paper's size in points for a thumbnail of `thumb` pixels (none: an empty size): the
    // thumbnail's aspect within 250 wide and 290 high, never flatter than 60 nor narrower than 90.
    static QSize paperSize(QSize thumb);

    explicit TossPapers(TossSender &sender, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    // Brings the rows to the sender's first picks: removals, then insertions, then changes.
    void follow();

    TossSender &m_sender;
    QList<TossPick> m_rows;
};
