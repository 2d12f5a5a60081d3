#include "download/BackgroundQueue.h"

BackgroundQueue::BackgroundQueue(QObject *parent)
    : QObject(parent)
{
    m_context = new QObject;
    m_context->moveToThread(&m_thread);
    connect(&m_thread, &QThread::finished, m_context, &QObject::deleteLater);
    m_thread.start();
}

BackgroundQueue::~BackgroundQueue()
{
    m_stopping = true;
    m_thread.quit();
    m_thread.wait();
}

void BackgroundQueue::run(std::function<int()> task, std::function<void(int)> done)
{
    ++m_pending;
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
