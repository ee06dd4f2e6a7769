#pragma once

#include "share/PitchboxScreenModel.h"
#include "share/ShareModel.h"

#include <QObject>
#include <QQuickView>

#include <memory>

// The share program's entry: it owns the model, shows the sheet over it and takes the items.
// The program ends with the model: 0 once everything went through, 1 when cancelled, and closing
// the window is Cancel.
class ShareViewController : public QObject
{
    Q_OBJECT

public:
    ShareViewController(std::shared_ptr<platform::SecretStore> secrets, platform::MotionSource &motion,
                        QObject *parent = nullptr);

    ShareModel &model() { return m_model; }
    PitchboxScreenModel &view() { return m_view; }
    QQuickView &window() { return m_window; }
    // Shows the sheet and takes `providers`; false when the sheet cannot be made.
    bool start(share::Providers providers);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ShareModel m_model;
    PitchboxScreenModel m_view;
    QQuickView m_window;
};
