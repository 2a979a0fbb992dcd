// One run of a dialog, for a caller on any thread. The dialog is attached for as long as it is up, so whatever detaches
// it ends the run.
#pragma once

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

#include <QDialog>
#include <QEventLoop>
#include <QPointer>

#include "platform/desktop/qt/Attachment.h"
#include "platform/desktop/qt/WindowWidget.h"

namespace platform {

class ModalRun : public Attachment {
public:
    enum class Ending { Accepted, Rejected, Aborted };

    using Attachment::Attachment;

    Ending run();
    void cancel();

protected:
    // Keeps `dialog` above the window and centres it there, if that is on the screen. The dialog hides and comes back
    // with the window while it is up, and one that is asked for while the window is away waits for it.
    void placeOver(QDialog& dialog, WindowWidget* window);

private:
    // A dialog of Qt's own class, without a parent: it may have to outlive the module.
    virtual std::unique_ptr<QDialog> makeDialog() = 0;
    // Reads the user's answer out of a dialog that was accepted.
    virtual void takeAnswer(QDialog& dialog) = 0;

    void open();
    void finish(Ending ending);
    void release(Shell& shell) override;

    std::atomic<bool> cancelled_ = false;

    // Main thread only, while the dialog is up.
    std::unique_ptr<QDialog> dialog_;
    std::unique_ptr<QObject> listener_;  // null once the dialog has its ending
    QPointer<WindowWidget> window_;
    bool waitsForWindow_ = false;
    QEventLoop* loop_ = nullptr;
    Ending ending_ = Ending::Aborted;

    std::mutex mutex_;
    std::condition_variable ended_;
    bool isUp_ = false;
};

}  // namespace platform
