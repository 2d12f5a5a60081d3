#pragma once

#include <QObject>

class QSocketNotifier;

// SIGINT, SIGTERM and SIGHUP as a Qt signal, so that a command stopped by
// Ctrl+C, by a time limit or by its terminal closing ends as cleanly as the
// window's cancel: the page in hand keeps its earlier table, a check keeps
// what it found. A signal the command was started to ignore stays ignored.
class StopSignals : public QObject {
    Q_OBJECT
public:
    explicit StopSignals(QObject *parent = nullptr);
    ~StopSignals() override;

signals:
    void stopRequested();

private:
    QSocketNotifier *m_notifier = nullptr;
};
