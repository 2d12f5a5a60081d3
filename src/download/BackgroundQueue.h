#pragma once

#include <QObject>
#include <QThread>

#include <atomic>
#include <functional>

// Runs tasks one after the other on a thread of its own (started with the
// first task) and hands each result back on the thread that owns the queue. A result that arrives
// after the queue is gone is dropped.
class BackgroundQueue : public QObject {
    Q_OBJECT
public:
    explicit BackgroundQueue(QObject *parent = nullptr);
    // Waits for the task that runs, if any; later tasks do not run.
    ~BackgroundQueue() override;

    void run(std::function<int()> task, std::function<void(int)> done);
    // Whether a task has been handed over and its result not yet delivered.
    bool busy() const { return m_pending > 0; }

private:
    QThread m_thread;
    QObject *m_context = nullptr;   // lives on m_thread
    int m_pending = 0;
    std::atomic<bool> m_stopping = false;
};
