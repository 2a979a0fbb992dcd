#include <QFileDialog>
#include <QFileInfo>
#include <QUrl>

#include "platform/desktop/Panels.h"
#include "platform/desktop/qt/Conversions.h"
#include "platform/desktop/qt/ModalRun.h"
#include "platform/desktop/qt/WindowPeer.h"

namespace platform {

namespace {

struct Behaviour {
    QFileDialog::FileMode mode;
    QFileDialog::AcceptMode accept;
    QFileDialog::Options options;
};

// In the order of FilePanelKind. A read-only dialog makes no folders.
constexpr Behaviour kBehaviours[] = {
    {QFileDialog::ExistingFile, QFileDialog::AcceptOpen, QFileDialog::ReadOnly},
    {QFileDialog::ExistingFiles, QFileDialog::AcceptOpen, QFileDialog::ReadOnly},
    {QFileDialog::Directory, QFileDialog::AcceptOpen, QFileDialog::ShowDirsOnly},
    {QFileDialog::AnyFile, QFileDialog::AcceptSave, {}},
};

// The page may name the folder by a file URL or by a path. Anything that is no folder here, a URL of another scheme
// included, leaves the panel at its default place rather than in an empty listing.
QString folderOf(const std::string& directory) {
    const QString text = QString::fromStdString(directory);
    const QString path = text.startsWith("file:", Qt::CaseInsensitive) ? QUrl(text).toLocalFile() : text;
    return !path.isEmpty() && QFileInfo(path).isDir() ? path : QString();
}

void allowOnly(QFileDialog& dialog, const std::vector<std::string>& fileTypes) {
    QStringList extensions;
    for (const std::string& type : fileTypes) {
        if (const QString extension = QString::fromStdString(type).mid(type.starts_with('.')); !extension.isEmpty())
            extensions << extension;
    }
    if (extensions.isEmpty())
        return;
    dialog.setNameFilters({"*." + extensions.join(" *.")});
    if (dialog.acceptMode() == QFileDialog::AcceptSave)
        dialog.setDefaultSuffix(extensions.first());
}

}  // namespace

struct FilePanel::Peer final : ModalRun {
    Peer(Application& application, std::shared_ptr<Window::Peer> window, FilePanelSettings wanted)
        : ModalRun(application.desktop()), parent(std::move(window)), settings(std::move(wanted)) {}

    std::unique_ptr<QDialog> makeDialog() override {
        auto dialog = std::make_unique<QFileDialog>(nullptr, QString::fromStdString(settings.title));
        dialog->setObjectName("filePanel");
        const Behaviour& behaviour = kBehaviours[static_cast<int>(settings.kind)];
        dialog->setFileMode(behaviour.mode);
        dialog->setAcceptMode(behaviour.accept);
        dialog->setOptions(behaviour.options);

        if (const QString folder = folderOf(settings.directory); !folder.isEmpty())
            dialog->setDirectory(folder);
        if (!settings.confirmButton.empty())
            dialog->setLabelText(QFileDialog::Accept, literalTitle(settings.confirmButton));
        if (settings.kind != FilePanelKind::OpenFolder)
            allowOnly(*dialog, settings.fileTypes);
        placeOver(*dialog, parent ? parent->widget.get() : nullptr);
        return dialog;
    }

    void takeAnswer(QDialog& dialog) override {
        for (const QString& path : static_cast<QFileDialog&>(dialog).selectedFiles())
            paths.push_back(path.toStdString());
    }

    const std::shared_ptr<Window::Peer> parent;
    const FilePanelSettings settings;
    std::vector<std::string> paths;
};

FilePanel::FilePanel(Application& application, Window* parent, FilePanelSettings settings)
    : peer_(std::make_shared<Peer>(application, parent ? parent->peer_ : nullptr, std::move(settings))) {}

FilePanel::~FilePanel() = default;

std::vector<std::string> FilePanel::run() {
    const auto peer = peer_;
    peer->run();
    return peer->paths;
}

void FilePanel::cancel() {
    peer_->cancel();
}

}  // namespace platform
