/*
 * Holds at most one power action between ask() and confirm() or close(). The dialog's texts are
 * worked out on each read from that action and the current computer word, so nothing needs
 * updating but the signals. The wake model is kept by reference and must outlive this one.
 */
#include "control/PowerCardModel.h"

#include "client/LinkClient.h"
#include "control/WakeCardModel.h"
#include "link/Words.h"

PowerCardModel::PowerCardModel(const WakeCardModel &wake, MacPerform perform, QObject *parent)
    : ScreenModel(parent), m_wake(wake), m_perform(std::move(perform))
{
    connect(&wake, &WakeCardModel::infoChanged, this, &PowerCardModel::changed);
    // The computer word appears in the card's texts and the dialog's, so both signals go out.
    connect(&LinkClient::shared(), &LinkClient::namesChanged, this, [this] {
        emit changed();
        emit pendingChanged();
    });
}

QString PowerCardModel::emptyTrashText() const
{
    return MacScreenText::emptyTrashButton(Words::computer());
}

QString PowerCardModel::footnote() const
{
    return MacScreenText::powerFootnote(m_wake.info(), Words::computer());
}

void PowerCardModel::setPending(std::optional<MacScreen::PowerAction> action)
{
    if (m_pending == action)
        return;
    m_pending = action;
    emit pendingChanged();
}

void PowerCardModel::ask(const QString &raw)
{
    if (const auto action = MacScreen::powerAction(raw))
        setPending(action);
}

void PowerCardModel::confirm()
{
    if (!m_pending)
        return;
    const MacScreen::PowerAction action = *m_pending;
    // Cleared before the action is performed, hence the copy above; a second confirm() then finds
    // nothing pending and sends nothing.
    setPending(std::nullopt);
    m_perform(MacScreen::rawValue(action), {}, MacScreen::confirmation(action, Words::computer()));
}

void PowerCardModel::close()
{
    setPending(std::nullopt);
}

QString PowerCardModel::pendingTitle() const
{
    return m_pending ? MacScreen::title(*m_pending, Words::computer()) : QString();
}

QString PowerCardModel::pendingDetail() const
{
    return m_pending ? MacScreen::detail(*m_pending, Words::computer()) : QString();
}

QString PowerCardModel::pendingConfirmation() const
{
    return m_pending ? MacScreen::confirmation(*m_pending, Words::computer()) : QString();
}
