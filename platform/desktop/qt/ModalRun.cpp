#include "platform/desktop/qt/ModalRun.h"

#include <QMenu>
#include <QMessageBox>
#include <QWindow>

#include "platform/desktop/qt/Shell.h"

namespace platform {

namespace {

// A file dialog runs its questions and context menus in event loops of their own, and cannot be deleted under them.
// Such a dialog is left to Qt, to delete once they have returned. Connections by name hold no code of the module.
void dispose(std::unique_ptr<QDialog> dialog) {
    QWidget* nested = dialog->findChild<QMessageBox*>();
    if (!nested)
        nested = dialog->findChild<QMenu*>();
    if (!nested)
        return;

    QObject::connect(nested, SIGNAL(destroyed()), dialog.get(), SLOT(deleteLater()));
    // Closing a question answers it with "No"; rejecting it would give no answer, which Qt may take for "Yes".
    nested->close();
    dialog.release()->hide();
}

}  // namespace

ModalRun::Ending ModalRun::run() {
    const auto self = shared_from_this();
    attach([this](Shell&) { open(); });

    std::unique_lock lock(mutex_);
    if (isUp_ && isMainThread()) {
        lock.unlock();
        QEventLoop loop;
        loop_ = &loop;
        loop.exec();
        loop_ = nullptr;
        // The host may have ended the loop with the dialog still up.
        if (dialog_)
            shell().remove(*this);
        return ending_;
    }
    ended_.wait(lock, [this] { return !isUp_; });
    return ending_;
}

void ModalRun::cancel() {
    cancelled_ = true;
    whileAttached([this] {
        finish(Ending::Rejected);
        detach();
    });
}

void ModalRun::placeOver(QDialog& dialog, WindowWidget* window) {
    window_ = window;
    waitsForWindow_ = window && !window->follow(dialog);
    if (!window || !window->isVisible())
        return;
    if (!dialog.testAttribute(Qt::WA_Resized))
        dialog.adjustSize();
    dialog.move(window->geometry().center() - dialog.rect().center());
    dialog.winId();
    dialog.windowHandle()->setTransientParent(window->windowHandle());
}

void ModalRun::open() {
    if (cancelled_) {
        ending_ = Ending::Rejected;
        shell().remove(*this);
        return;
    }

    dialog_ = makeDialog();
    dialog_->setAttribute(Qt::WA_QuitOnClose, false);
    dialog_->setModal(true);
    listener_ = std::make_unique<QObject>();
    QObject::connect(dialog_.get(), &QDialog::finished, listener_.get(), [this](int result) {
        finish(result == QDialog::Accepted ? Ending::Accepted : Ending::Rejected);
        report([this] { detach(); });
    });
    {
        const std::lock_guard lock(mutex_);
        isUp_ = true;
    }
    if (waitsForWindow_)
        return;
    dialog_->show();
    dialog_->activateWindow();
}

// The first ending counts.
void ModalRun::finish(Ending ending) {
    if (!listener_)
        return;
    listener_.reset();
    ending_ = ending;
    if (ending == Ending::Accepted)
        takeAnswer(*dialog_);
}

void ModalRun::release(Shell&) {
    finish(Ending::Aborted);
    if (window_ && dialog_)
        window_->unfollow(*dialog_);
    if (dialog_)
        dispose(std::move(dialog_));
    if (loop_)
        loop_->quit();

    const std::lock_guard lock(mutex_);
    isUp_ = false;
    ended_.notify_all();
}

}  // namespace platform
