#include "download/BackgroundQueue.h"

BackgroundQueue::BackgroundQueue(QObject *parent)
    : QObject(parent)
{
    m_context = new QObject;
    m_context->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_context, &QObject::deleteLater);
}

BackgroundQueue::~BackgroundQueue()
{
    m_stopping = true;
    if (!m_thread.isRunning()) {
        // Never started: the context has no thread to be deleted on.
        delete m_context;
        return;
    }
    m_thread.quit();
    m_thread.wait();
}

void BackgroundQueue::run(std::function<int()> task, std::function<void(int)> done)
{
    ++m_pending;
    // The thread starts with the first task: a queue that is never used
    // costs no thread.
    if (!m_thread.isRunning())
        m_thread.start();
    // The destructor waits for a task that runs, so this outlives it.
    QMetaObject::invokeMethod(m_context, [this, task = std::move(task), done = std::move(done)] {
        // Once the queue is going away, nothing more starts.
        if (m_stopping)
            return;
        const int result = task();
        QMetaObject::invokeMethod(
            this,
            [this, done, result] {
                --m_pending;
                done(result);
            },
            Qt::QueuedConnection);
    });
}
