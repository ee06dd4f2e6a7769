/*
 * Answers "translate.online" by marking each text as translated, then reshaping the array the way
 * `reply` says. The handler reads `reply` at each call, so a test may change it after install.
 */
#include "TranslateArea.h"

#include "TestComputer.h"

#include <QJsonArray>

namespace peer {

void TranslateArea::install(TestComputer &computer)
{
    computer.handle(QStringLiteral("translate.online"), [this](const Call &call) {
        const QJsonValue texts = call.params.value(QStringLiteral("texts"));
        if (!texts.isArray() || !call.params.value(QStringLiteral("to")).isString())
            return Outcome::refusal(QStringLiteral("Nothing to translate."));
        QJsonArray answers;
        // An entry that is not a string reads as empty and is answered with the prefix alone, so
        // the answers keep the order and count of the texts.
        for (const QJsonValue &text : texts.toArray())
            answers.append(translated(text.toString()));
        switch (reply) {
        case Reply::Translated:
            break;
        case Reply::Object:
            return Outcome::success(QJsonObject{{QStringLiteral("texts"), answers}});
        case Reply::String: {
            QStringList all;
            for (const QJsonValue &answer : std::as_const(answers))
                all.append(answer.toString());
            return Outcome::success(all.join(QLatin1Char('\n')));
        }
        case Reply::Short:
            if (!answers.isEmpty())
                answers.removeLast();
            break;
        case Reply::Mixed:
            // There must be a second answer to replace; with one text or none the reply is the
            // plain array.
            if (answers.size() > 1)
                answers.replace(1, 2);
            break;
        }
        return Outcome::success(answers);
    });
}

} // namespace peer
