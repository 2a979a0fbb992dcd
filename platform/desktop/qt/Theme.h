// Lays a light or dark palette over the host's, keeps track of the host's meanwhile, and gives it back at the end.
#pragma once

#include <functional>

#include <QObject>
#include <QPalette>

#include "platform/desktop/Application.h"
#include "platform/desktop/qt/MainQueue.h"

namespace platform {

// The palette's text colour, thinned out to lie over any background.
QColor ink(const QPalette& palette, float opacity);

class Theme final : public QObject {
public:
    explicit Theme(MainQueue& queue);
    ~Theme() override;

    void setAppearance(Appearance appearance);
    bool systemIsDark() const;
    void onSystemChanged(std::function<void()> callback) { systemChanged_ = std::move(callback); }

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void adoptHostPalette();
    void install(const QPalette& palette);

    MainQueue& queue_;
    QPalette hostPalette_;
    Appearance appearance_ = Appearance::System;
    bool installing_ = false;
    std::function<void()> systemChanged_;
};

}  // namespace platform
