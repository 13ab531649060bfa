#include "QtMessageBox.h"

#include "DispatchWhileOpen.h"
#include "FileSystemName.h"
#include "MessageBox.h"

#include <QApplication>
#include <QMessageBox>
#include <QMetaObject>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>

namespace {

std::atomic<bool> g_shuttingDown{false};

QMessageBox::Icon ToQtIcon(BoxIcon icon) {
    switch (icon) {
    case BoxIcon::Stop:
        return QMessageBox::Critical;
    case BoxIcon::Exclamation:
        return QMessageBox::Warning;
    case BoxIcon::Information:
        return QMessageBox::Information;
    case BoxIcon::Question:
        return QMessageBox::Question;
    case BoxIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Windows that go away on their own, whatever is open over them: the splash, and a run's
// progress, which its run closes when an answer or a time-out comes.
bool GoesAwayByItself(const QWidget* window) {
    return window->windowType() == Qt::SplashScreen ||
           window->property(kDispatchWhileOpen).toBool();
}

// The box belongs to the window the user works in; never to one that goes away by itself,
// which would take the box with it while its loop still runs.
QWidget* BoxOwner() {
    QWidget* owner = QApplication::activeModalWidget();
    if (!owner)
        owner = QApplication::activeWindow();
    while (owner && GoesAwayByItself(owner))
        owner = owner->parentWidget() ? owner->parentWidget()->window() : nullptr;
    return owner;
}

// Box texts are system texts: the file names' encoding (MessageBox.h).
QString SystemText(const std::string& text) {
    return FromFileSystemName(text);
}

BoxAnswer ShowOnThisThread(const BoxRequest& request) {
    QMessageBox box(ToQtIcon(request.icon), SystemText(request.caption), SystemText(request.text),
                    QMessageBox::NoButton, BoxOwner());
    box.setAccessibleName(SystemText(request.caption));
    switch (request.buttons) {
    case BoxButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
        break;
    case BoxButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(request.defaultNo ? QMessageBox::No : QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
        break;
    case BoxButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(request.defaultNo ? QMessageBox::No : QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
        break;
    }
    switch (box.exec()) {
    case QMessageBox::Yes:
        return BoxAnswer::Yes;
    case QMessageBox::No:
        return BoxAnswer::No;
    case QMessageBox::Cancel:
        return BoxAnswer::Cancel;
    default:
        break;
    }
    // Closed without a button: what Escape would have answered.
    return EscapeAnswer(request.buttons);
}

// A box asked by another thread and waiting for its answer.
struct PendingBox {
    std::mutex lock;
    std::condition_variable done;
    bool answered = false;
    BoxAnswer answer = BoxAnswer::Ok;
};

std::mutex g_waitersLock;
std::set<std::shared_ptr<PendingBox>> g_waiters;

// Texts of other threads' OK boxes queued or shown right now: a failure repeated every polling
// period shows one box, not a pile of them.
std::mutex g_shownLock;
std::multiset<std::string> g_shownTexts;

void ReleaseWaiters() {
    std::lock_guard guard(g_waitersLock);
    for (const auto& pending : g_waiters) {
        std::lock_guard pendingGuard(pending->lock);
        pending->done.notify_all();
    }
}

// An OK box has one answer, so the asking thread gets it at once and the box follows on the
// user-interface thread; waiting for it could deadlock against a thread that holds a lock.
BoxAnswer PostOkBox(const BoxRequest& request) {
    {
        std::lock_guard guard(g_shownLock);
        if (g_shownTexts.count(request.text))
            return BoxAnswer::Ok;
        g_shownTexts.insert(request.text);
    }
    QMetaObject::invokeMethod(qApp, [request] {
        ShowOnThisThread(request);
        std::lock_guard guard(g_shownLock);
        g_shownTexts.erase(g_shownTexts.find(request.text));
    });
    return BoxAnswer::Ok;
}

BoxAnswer AskAcrossThreads(const BoxRequest& request) {
    auto pending = std::make_shared<PendingBox>();
    {
        std::lock_guard guard(g_waitersLock);
        g_waiters.insert(pending);
    }
    QMetaObject::invokeMethod(qApp, [request, pending] {
        if (g_shuttingDown)
            return;
        const BoxAnswer answer = ShowOnThisThread(request);
        std::lock_guard guard(pending->lock);
        pending->answer = answer;
        pending->answered = true;
        pending->done.notify_all();
    });
    BoxAnswer answer = FirstButton(request.buttons);
    {
        std::unique_lock guard(pending->lock);
        pending->done.wait(guard, [&] { return pending->answered || g_shuttingDown; });
        if (pending->answered)
            answer = pending->answer;
    }
    std::lock_guard guard(g_waitersLock);
    g_waiters.erase(pending);
    return answer;
}

BoxAnswer QtBox(const BoxRequest& request) {
    if (!qApp)
        return FirstButton(request.buttons);
    if (QThread::currentThread() == qApp->thread())
        return ShowOnThisThread(request);
    if (g_shuttingDown)
        return FirstButton(request.buttons);
    if (request.buttons == BoxButtons::Ok)
        return PostOkBox(request);
    return AskAcrossThreads(request);
}

} // namespace

void InstallQtMessageBoxHandler() {
    EndShutdownBoxes();
    BoxHandler previous = SetMessageBoxHandler(QtBox);
    if (previous)
        SetMessageBoxHandler(std::move(previous));
}

void BeginShutdownBoxes() {
    g_shuttingDown = true;
    ReleaseWaiters();
}

void EndShutdownBoxes() {
    g_shuttingDown = false;
}
