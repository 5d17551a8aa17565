/*
 * Hooks a yes-or-no question into Qt's commitDataRequest signal.
 */
#include "window/session_end.h"

#include <QGuiApplication>
#include <QSessionManager>

void ask_at_session_end(QObject* context, std::function<bool()> may_end) {
    QObject::connect(qGuiApp, &QGuiApplication::commitDataRequest, context,
                     [may_end = std::move(may_end)](QSessionManager& session) {
                         if (!session.allowsInteraction()) return;
                         const bool ends = may_end();
                         // allowsInteraction() opened the interaction with the user, so it is
                         // handed back whichever way the answer went.
                         session.release();
                         if (!ends) session.cancel();
                     });
}
