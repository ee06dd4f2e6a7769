/*
 * Keeps the conversation and hands the question to the page, which makes the request and reports
 * the reply through its answered signal; that reply becomes the next line here.
 */
#include "wingman/AskTabModel.h"

AskTabModel::AskTabModel(QObject *parent)
    : WingmanTabModel(parent),
      m_conversation([](const Line &line) { return line.at; },
                     {KeyedRole<Line>::of("me", [](const Line &line) { return line.me; }),
                      KeyedRole<Line>::of("text", [](const Line &line) { return line.text; })},
                     this)
{
    connect(this, &AskTabModel::fieldsChanged, this, &AskTabModel::controlsChanged);
    // The page can be set after construction, so its signal is connected once there is one.
    connect(this, &AskTabModel::pageChanged, this, [this] {
        if (page())
            connect(page(), &WingmanScreenModel::answered, this, [this](const QString &text) { addLine(false, text); });
    });
}

bool AskTabModel::sendDisabled() const
{
    return !page() || page()->isBusy() || (m_question.trimmed().isEmpty() && !page()->hasShot());
}

void AskTabModel::ask()
{
    if (sendDisabled())
        return;
    // Question and picture are read before both are cleared below; clearing the shot drops its
    // prepared data.
    const QString message = m_question.trimmed();
    JSONObject params{{QStringLiteral("message"), message}};
    if (const std::optional<QString> image = page()->shotData(WingmanScreenModel::Shot::Chat))
        params.emplace(QStringLiteral("image"), *image);
    addLine(true, message.isEmpty() ? QStringLiteral("(screenshot)") : message);
    m_question.clear();
    emit fieldsChanged();
    page()->setShot(nullptr);
    page()->ask(std::move(params));
}

void AskTabModel::addLine(bool me, QString text)
{
    QList<Line> lines = m_conversation.rows();
    // The size before appending is the new line's place: the third line gets 2.
    lines.append({int(lines.size()), me, std::move(text)});
    m_conversation.setRows(std::move(lines));
}
