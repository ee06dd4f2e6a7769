#pragma once

#include "client/KeyedList.h"
#include "toss/TossPick.h"

#include <QSize>
#include <QUuid>

class TossSender;

// The paper cards of the send card's stack: the first picks of the shared sender, in pick order,
// each keyed by its pick's id, so a card outlives the sending of the picks before it.
class TossPapers : public KeyedRows<TossPick, QUuid>
{
public:
    // Papers drawn however many picks wait.
    static constexpr int shown = 4;

    // The roles, in the order of the role table.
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

private:
    static QList<KeyedRole<TossPick>> roles();
};
