/*
 * Lays a light or dark palette over the host's and puts the host's back when the appearance
 * returns to System. An event filter on the application notices when the host or the system
 * changes colours meanwhile. The new palette is then remembered as the host's, and a posted job
 * lays ours over it again and tells the listener.
 */
#include "platform/desktop/qt/Theme.h"

#include <QApplication>
#include <QPointer>
#include <QScopedValueRollback>

namespace platform {

namespace {

struct Shade {
    QPalette::ColorRole role;
    // Written without alpha, which QColor ignores when it is made from a QRgb: the shades are
    // opaque.
    QRgb light;
    QRgb dark;
};

// The window colour is that of the strip at the top of the page, so the page takes over from the loader without a
// flash.
constexpr Shade kShades[] = {
    {QPalette::Window, 0xf4f4f6, 0x1e1e22},      {QPalette::WindowText, 0x1d1d22, 0xececf1},
    {QPalette::Base, 0xffffff, 0x29292f},        {QPalette::AlternateBase, 0xf4f4f6, 0x303037},
    {QPalette::Text, 0x1d1d22, 0xececf1},        {QPalette::PlaceholderText, 0x85858f, 0x8d8d98},
    {QPalette::BrightText, 0xffffff, 0xffffff},  {QPalette::Button, 0xf4f4f6, 0x36363e},
    {QPalette::ButtonText, 0x1d1d22, 0xececf1},  {QPalette::Light, 0xffffff, 0x4a4a54},
    {QPalette::Midlight, 0xe4e4e9, 0x3d3d46},    {QPalette::Mid, 0xbcbcc5, 0x2c2c32},
    {QPalette::Dark, 0xa0a0aa, 0x16161a},        {QPalette::Shadow, 0x74747e, 0x0a0a0c},
    {QPalette::Highlight, 0x4a5fe0, 0x5568e8},   {QPalette::HighlightedText, 0xffffff, 0xffffff},
    {QPalette::Link, 0x3549c4, 0x9aa8ff},        {QPalette::LinkVisited, 0x7a43b8, 0xc7a4f5},
    {QPalette::ToolTipBase, 0xffffff, 0x36363e}, {QPalette::ToolTipText, 0x1d1d22, 0xececf1},
};

QPalette paletteOf(Appearance appearance) {
    const bool dark = appearance == Appearance::Dark;
    QPalette palette;
    for (const Shade& shade : kShades)
        palette.setColor(shade.role, QColor(dark ? shade.dark : shade.light));
    // Setting a role without a group sets it for all groups, so the disabled colours must come
    // after the loop above.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, QColor(dark ? 0x74747e : 0xa0a0aa));
    // Styles emboss disabled text with this role.
    palette.setColor(QPalette::Disabled, QPalette::Light, palette.color(QPalette::Base));
    return palette;
}

}  // namespace

// Takes the active colour whatever state the widget is in, so that opacity alone tells states
// apart, such as 0.35 for a disabled menu title.
QColor ink(const QPalette& palette, float opacity) {
    QColor colour = palette.color(QPalette::Active, QPalette::WindowText);
    colour.setAlphaF(opacity);
    return colour;
}

Theme::Theme(MainQueue& queue) : queue_(queue), hostPalette_(QApplication::palette()) {
    qApp->installEventFilter(this);
}

Theme::~Theme() {
    qApp->removeEventFilter(this);
    // Puts the host's palette back if one of ours is in place; under System there is nothing to
    // undo.
    setAppearance(Appearance::System);
}

void Theme::setAppearance(Appearance appearance) {
    const Appearance previous = std::exchange(appearance_, appearance);
    // Installs even if the appearance is the same as before: adoptHostPalette() relies on that to
    // cover a palette that the host has just set.
    if (appearance != Appearance::System)
        install(paletteOf(appearance));
    else if (previous != Appearance::System)
        install(hostPalette_);
}

bool Theme::systemIsDark() const {
    // Judged by the host's palette, so the answer holds while ours is installed. A window of
    // 0x1e1e22 under text of 0xececf1 has a lightness of about 32 against 238, and so is dark.
    return hostPalette_.color(QPalette::Window).lightness() < hostPalette_.color(QPalette::WindowText).lightness();
}

bool Theme::eventFilter(QObject* watched, QEvent* event) {
    // Our own install() changes the application's palette too. Without this check, our colours
    // would be taken for the host's and could not be undone.
    if (installing_)
        return false;
    if (event->type() == QEvent::ApplicationPaletteChange && watched == qApp) {
        adoptHostPalette();
    } else if (event->type() == QEvent::ThemeChange && watched->isWindowType() && appearance_ != Appearance::System) {
        // Our palette hides the system's new colours; they show through the host's.
        install(hostPalette_);
        adoptHostPalette();
    }
    return false;
}

void Theme::adoptHostPalette() {
    // A repeated notice finds the palette already adopted, so `changed` is false and the listener
    // is not called again.
    const bool changed = std::exchange(hostPalette_, QApplication::palette()) != QApplication::palette();
    // Posted, so that no palette is installed from within the event that announces one. The theme
    // may be gone by the time this runs, hence the QPointer.
    queue_.post([self = QPointer<Theme>(this), changed] {
        if (!self)
            return;
        self->setAppearance(self->appearance_);
        // Called through a copy, since the callback may replace systemChanged_ or destroy the
        // theme while it runs.
        if (const auto callback = self->systemChanged_; changed && callback)
            callback();
    });
}

void Theme::install(const QPalette& palette) {
    const QScopedValueRollback installing(installing_, true);
    QApplication::setPalette(palette);
}

}  // namespace platform
