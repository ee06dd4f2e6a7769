#include "control/MacScreenModel.h"

#include <QColor>

#include "kit/Palette.h"
#include "link/CallOutcome.h"
#include "link/Words.h"
#include "platform/Haptics.h"

using platform::Haptics;

namespace {

struct Tile
{
    const char *symbol;
    const char *title;
    const char *action;
    const char *label;
};

constexpr Tile tileRows[] = {{"lock.fill", "Lock screen", "lock", "Lock"},
                             {"moon.fill", "Sleep display", "sleepDisplay", "Sleep display"},
                             {"circle.lefthalf.filled", "Light / dark", "darkMode", "Appearance"},
                             {"camera.viewfinder", "Screenshot", "screenshot", "Screenshot"}};

QVariantMap gaugeRow(const char *title, double value, const QString &detail, ColorPair color)
{
    return {{QStringLiteral("title"), QLatin1String(title)},
            {QStringLiteral("progress"), MacScreenText::progress(value)},
            {QStringLiteral("percent"), MacScreenText::percent(value)},
            {QStringLiteral("detail"), detail},
            {QStringLiteral("light"), QColor::fromRgb(color.light)},
            {QStringLiteral("dark"), QColor::fromRgb(color.dark)}};
}

} // namespace

MacScreenModel::MacScreenModel(QObject *parent) : QObject(parent)
{
    connect(&m_feed, &FeedBase::valueChanged, this, &MacScreenModel::recordChanged);
    connect(&m_feed, &FeedBase::problemChanged, this, &MacScreenModel::statusChanged);
    connect(&m_feed, &FeedBase::hasLoadedChanged, this, &MacScreenModel::statusChanged);
    connect(this, &MacScreenModel::pendingPowerChanged, this, &MacScreenModel::powerTextChanged);
    connect(&LinkClient::shared(), &LinkClient::namesChanged, this, [this] {
        emit statusChanged();
        emit wakeChanged();
        emit powerTextChanged();
    });
}

MacScreenModel::~MacScreenModel()
{
    if (m_powerInfo)
        m_powerInfo->cancel();
}

QVariantList MacScreenModel::tiles()
{
    QVariantList list;
    for (const Tile &tile : tileRows) {
        list.append(QVariantMap{{QStringLiteral("symbol"), QLatin1String(tile.symbol)},
                                {QStringLiteral("title"), QLatin1String(tile.title)},
                                {QStringLiteral("action"), QLatin1String(tile.action)},
                                {QStringLiteral("label"), QLatin1String(tile.label)}});
    }
    return list;
}

void MacScreenModel::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    emit shownChanged();
    if (shown) {
        startPowerInfo();
    } else if (m_powerInfo) {
        m_powerInfo->cancel();
        m_powerInfo.reset();
    }
}

void MacScreenModel::recordChanged()
{
    const std::optional<MacDTO> &record = m_feed.value();
    const std::optional<qint64> volume = record ? record->volume : std::nullopt;
    if (volume != m_lastVolume) {
        m_lastVolume = volume;
        if (volume && !m_dragging)
            setVolume(double(*volume));
    }
    if (record.has_value() != m_hadRecord) {
        m_hadRecord = record.has_value();
        if (m_shown)
            startPowerInfo();
    }
    emit statusChanged();
}

QString MacScreenModel::title() const
{
    return m_feed.value() ? m_feed.value()->name : LinkClient::shared().macName();
}

bool MacScreenModel::showsWakeCard() const
{
    return !m_feed.value() && m_feed.hasLoaded() && m_feed.problem().has_value();
}

QVariantList MacScreenModel::gauges() const
{
    if (!m_feed.value())
        return {};
    const MacDTO &mac = *m_feed.value();
    return {gaugeRow("CPU", mac.cpu, MacScreenText::uptime(mac.uptime), {0x2A78D6, 0x3987E5}),
            gaugeRow("Memory", mac.memory, MacScreenText::memoryDetail(mac.memoryUsedGB, mac.memoryTotalGB),
                     {0x4A3AA7, 0x9085E9}),
            gaugeRow("Disk", mac.disk, MacScreenText::diskDetail(mac.diskFreeGB), {0x16996A, 0x2DB884})};
}

QString MacScreenModel::screenSubtitle() const
{
    const bool see = m_feed.value() && m_feed.value()->canSeeScreen;
    const bool control = m_feed.value() && m_feed.value()->canControl;
    return MacScreenText::screenSubtitle(see, control, Words::computer());
}

QString MacScreenModel::trackpadSubtitle() const
{
    return MacScreenText::trackpadSubtitle(Words::computer());
}

QString MacScreenModel::cameraSubtitle() const
{
    return MacScreenText::cameraSubtitle(Words::computer());
}

QString MacScreenModel::workComputerSubtitle() const
{
    return MacScreenText::workComputerSubtitle(Words::computer());
}

QString MacScreenModel::emptyTrashText() const
{
    return MacScreenText::emptyTrashButton(Words::computer());
}

QString MacScreenModel::powerFootnote() const
{
    return MacScreenText::powerFootnote(m_wakeInfo, Words::computer());
}

void MacScreenModel::setVolume(double volume)
{
    if (m_volume == volume)
        return;
    m_volume = volume;
    emit volumeChanged();
}

void MacScreenModel::setDragging(bool dragging)
{
    if (m_dragging == dragging)
        return;
    m_dragging = dragging;
    emit draggingVolumeChanged();
}

QString MacScreenModel::wakeButton() const
{
    return MacScreenText::wakeButton(LinkClient::shared().macName(), m_waking);
}

QString MacScreenModel::wakeHint() const
{
    return MacScreenText::wakeHint(m_wakeNote, m_wakeInfo, Words::computer());
}

void MacScreenModel::perform(const QString &action, const QVariantMap &params, const QString &label)
{
    if (m_busy)
        return;
    setBusy(label);
    Haptics::shared().impact(Haptics::Impact::Light);
    JSONObject request;
    for (auto it = params.begin(); it != params.end(); ++it)
        request.insert_or_assign(it.key(), JSONValue(it.value().toString()));
    request.insert_or_assign(QStringLiteral("action"), JSONValue(action));
    runAction(QPointer<MacScreenModel>(this), std::move(request), m_answerSleeper);
}

void MacScreenModel::runMode(const QString &id, const QString &name)
{
    perform(QStringLiteral("runMode"), {{QStringLiteral("id"), id}}, name);
}

void MacScreenModel::openApp(const QString &name)
{
    perform(QStringLiteral("openApp"), {{QStringLiteral("name"), name}}, name);
}

void MacScreenModel::quitApp(const QString &name)
{
    perform(QStringLiteral("quitApp"), {{QStringLiteral("name"), name}}, name);
}

void MacScreenModel::mute()
{
    perform(QStringLiteral("mute"), {}, QStringLiteral("Mute"));
}

void MacScreenModel::unmute()
{
    perform(QStringLiteral("unmute"), {}, QStringLiteral("Unmute"));
}

QCoro::Task<void> MacScreenModel::runAction(QPointer<MacScreenModel> self, JSONObject params, Sleeper hold)
{
    const CallOutcome<QString> ran = co_await outcomeOf(
        LinkClient::shared().run(QStringLiteral("mac.do"), params, actionTimeout));
    if (!self || ran.cancelled)
        co_return;
    if (ran.failure) {
        self->setProblem(ran.failure);
        self->setBusy(std::nullopt);
        co_return;
    }
    self->setResult(*ran.value);
    co_await self->m_feed.refresh();
    try {
        co_await hold(answerShown, CancelToken());
    } catch (...) {
    }
    if (!self)
        co_return;
    self->setResult(std::nullopt);
    self->setBusy(std::nullopt);
}

void MacScreenModel::beginVolumeDrag()
{
    setDragging(true);
}

void MacScreenModel::releaseVolume()
{
    setDragging(false);
    const std::optional<qint64> value = Number::rounded(m_volume);
    if (!value)
        return;
    sendVolume(QPointer<MacScreenModel>(this), *value);
}

QCoro::Task<void> MacScreenModel::sendVolume(QPointer<MacScreenModel> self, qint64 value)
{
    JSONObject params{{QStringLiteral("action"), JSONValue(QStringLiteral("volume"))},
                      {QStringLiteral("value"), JSONValue(value)}};
    const CallOutcome<QString> sent = co_await outcomeOf(
        LinkClient::shared().run(QStringLiteral("mac.do"), params, volumeTimeout));
    if (!self || sent.cancelled)
        co_return;
    if (sent.failure)
        self->setProblem(sent.failure);
    co_await self->m_feed.refresh();
}

void MacScreenModel::startPowerInfo()
{
    if (m_powerInfo)
        m_powerInfo->cancel();
    m_powerInfo.emplace();
    fetchPowerInfo(QPointer<MacScreenModel>(this), *m_powerInfo);
}

QCoro::Task<void> MacScreenModel::fetchPowerInfo(QPointer<MacScreenModel> self, CancelToken cancel)
{
    if (!self || !self->m_feed.value())
        co_return;
    std::optional<PowerInfoDTO> info;
    try {
        info = co_await LinkClient::shared().call<std::optional<PowerInfoDTO>>(QStringLiteral("power.info"),
                                                                               JSONObject(), powerInfoTimeout, cancel);
    } catch (...) {
        co_return;
    }
    if (!self || cancel.isCancelled() || !info)
        co_return;
    WakeMac::remember(*info);
    self->m_wakeInfo = info;
    emit self->wakeChanged();
}

void MacScreenModel::setBusy(std::optional<QString> label)
{
    if (m_busy == label)
        return;
    const bool was = m_busy.has_value();
    m_busy = std::move(label);
    if (was != m_busy.has_value())
        emit busyChanged();
}

void MacScreenModel::setResult(std::optional<QString> text)
{
    if (m_result == text)
        return;
    m_result = std::move(text);
    emit resultChanged();
}

void MacScreenModel::setProblem(std::optional<QString> text)
{
    if (m_problem == text)
        return;
    m_problem = std::move(text);
    emit problemChanged();
}

void MacScreenModel::dismissProblem()
{
    setProblem(std::nullopt);
}

void MacScreenModel::setPendingPower(std::optional<MacScreen::PowerAction> action)
{
    if (m_pendingPower == action)
        return;
    m_pendingPower = action;
    emit pendingPowerChanged();
}

void MacScreenModel::askPower(const QString &raw)
{
    if (const auto action = MacScreen::powerAction(raw))
        setPendingPower(action);
}

void MacScreenModel::confirmPower()
{
    if (!m_pendingPower)
        return;
    const MacScreen::PowerAction action = *m_pendingPower;
    setPendingPower(std::nullopt);
    perform(MacScreen::rawValue(action), {}, MacScreen::confirmation(action, Words::computer()));
}

void MacScreenModel::closePower()
{
    setPendingPower(std::nullopt);
}

QString MacScreenModel::powerTitle() const
{
    return m_pendingPower ? MacScreen::title(*m_pendingPower, Words::computer()) : QString();
}

QString MacScreenModel::powerDetail() const
{
    return m_pendingPower ? MacScreen::detail(*m_pendingPower, Words::computer()) : QString();
}

QString MacScreenModel::powerConfirmation() const
{
    return m_pendingPower ? MacScreen::confirmation(*m_pendingPower, Words::computer()) : QString();
}

void MacScreenModel::wake()
{
    if (m_waking)
        return;
    m_waking = true;
    m_wakeNote.reset();
    emit wakeChanged();
    Haptics::shared().impact(Haptics::Impact::Light);
    runWake(QPointer<MacScreenModel>(this), m_wakePlan);
}

QCoro::Task<void> MacScreenModel::runWake(QPointer<MacScreenModel> self, WakeMac::Plan plan)
{
    const bool answered = co_await WakeMac::wake(std::move(plan));
    if (!self)
        co_return;
    self->m_waking = false;
    if (answered) {
        Haptics::shared().notify(Haptics::Notice::Success);
        self->m_wakeNote.reset();
        emit self->wakeChanged();
        co_await self->m_feed.refresh();
        co_return;
    }
    Haptics::shared().notify(Haptics::Notice::Warning);
    self->m_wakeNote = MacScreenText::wakeFailure();
    emit self->wakeChanged();
}
