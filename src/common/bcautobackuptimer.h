// The timer by which a window backs up its document, following the interval the settings
// hold ("general/autobackupinterval", minutes; 0 or less for none).
#pragma once

#include <functional>

class QObject;
class QTimer;

// Starts, restarts or ends timer by the interval now set and returns the timer that then
// runs: a new one, child of owner and calling backup on each timeout, when there was none;
// null, the old one deleted, when the interval is 0 or less. An unchanged interval keeps
// the time already counted towards the next backup.
QTimer *followAutoBackupInterval(QTimer *timer, QObject *owner, const std::function<void()> &backup);
