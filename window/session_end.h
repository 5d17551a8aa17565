#pragma once

// When the user logs off or shuts the computer down, the desktop session asks every program
// whether it may end. The windows answer with the same question they ask at a close request.

#include <functional>

class QObject;

// `may_end` asks the question and says yes or no; a no keeps the session from ending. Nothing is
// asked when the session does not let the program talk to the user. The question is asked as long
// as `context` lives.
void ask_at_session_end(QObject* context, std::function<bool()> may_end);
