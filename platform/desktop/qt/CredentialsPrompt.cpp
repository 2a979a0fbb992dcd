#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include "platform/desktop/Panels.h"
#include "platform/desktop/qt/Conversions.h"
#include "platform/desktop/qt/ModalRun.h"
#include "platform/desktop/qt/Shell.h"
#include "platform/desktop/qt/WindowWidget.h"

namespace platform {

namespace {

constexpr int kColumnWidth = 350;
constexpr int kIconSize = 48;
constexpr int kMargin = 20;
constexpr int kGap = 8;

// The texts name a host that a web page chose, so none of them is read as markup.
QLabel* addText(QBoxLayout& column, const std::string& text) {
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setText(QString::fromStdString(text));
    label->setWordWrap(true);
    label->setMinimumWidth(std::max(kColumnWidth, label->minimumSizeHint().width()));
    column.addWidget(label);
    return label;
}

QLineEdit* addField(QBoxLayout& column, const char* name, const std::string& caption) {
    column.addSpacing(kGap);
    auto* field = new QLineEdit;
    field->setObjectName(name);
    field->setAccessibleName(addText(column, caption)->text());
    column.addWidget(field);
    return field;
}

void addButtons(QBoxLayout& column, QDialog& dialog, const CredentialsPromptTexts& texts) {
    auto* buttons = new QDialogButtonBox;
    column.addSpacing(2 * kGap);
    column.addWidget(buttons);

    QPushButton* confirm = buttons->addButton(literalTitle(texts.confirmButton), QDialogButtonBox::AcceptRole);
    confirm->setObjectName("confirmButton");
    confirm->setDefault(true);
    QPushButton* cancel = buttons->addButton(literalTitle(texts.cancelButton), QDialogButtonBox::RejectRole);
    cancel->setObjectName("cancelButton");
    // The tab key goes between the two fields alone; Return confirms and Escape cancels.
    confirm->setFocusPolicy(Qt::ClickFocus);
    cancel->setFocusPolicy(Qt::ClickFocus);
    QObject::connect(buttons, SIGNAL(accepted()), &dialog, SLOT(accept()));
    QObject::connect(buttons, SIGNAL(rejected()), &dialog, SLOT(reject()));
}

}  // namespace

struct CredentialsPrompt::Peer final : ModalRun {
    Peer(Application& application, CredentialsPromptTexts wanted)
        : ModalRun(application.desktop()), texts(std::move(wanted)) {}

    std::unique_ptr<QDialog> makeDialog() override {
        auto dialog = std::make_unique<QDialog>();
        dialog->setObjectName("credentialsPrompt");
        dialog->setWindowTitle(QString::fromStdString(texts.message));
        auto* row = new QHBoxLayout(dialog.get());
        row->setSizeConstraint(QLayout::SetFixedSize);
        row->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
        row->setSpacing(2 * kGap);

        auto* icon = new QLabel;
        icon->setPixmap(dialog->style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(kIconSize));
        row->addWidget(icon, 0, Qt::AlignTop);

        auto* column = new QVBoxLayout;
        column->setSpacing(kGap / 2);
        row->addLayout(column);
        QFont bold = dialog->font();
        bold.setBold(true);
        addText(*column, texts.message)->setFont(bold);
        addText(*column, texts.explanation);
        userField = addField(*column, "userField", texts.userCaption);
        passwordField = addField(*column, "passwordField", texts.passwordCaption);
        passwordField->setEchoMode(QLineEdit::Password);
        addButtons(*column, *dialog, texts);

        userField->setFocus();
        placeOver(*dialog, shell().windows().front());
        return dialog;
    }

    void takeAnswer(QDialog&) override {
        answer = {CredentialsAnswer::Outcome::Confirmed, userField->text().toStdString(),
                  passwordField->text().toStdString()};
    }

    const CredentialsPromptTexts texts;
    QLineEdit* userField = nullptr;
    QLineEdit* passwordField = nullptr;
    CredentialsAnswer answer;
};

CredentialsPrompt::CredentialsPrompt(Application& application, CredentialsPromptTexts texts)
    : peer_(std::make_shared<Peer>(application, std::move(texts))) {}

CredentialsPrompt::~CredentialsPrompt() = default;

CredentialsAnswer CredentialsPrompt::run() {
    const auto peer = peer_;
    if (peer->run() == ModalRun::Ending::Rejected)
        return {CredentialsAnswer::Outcome::Cancelled};
    return std::move(peer->answer);
}

void CredentialsPrompt::cancel() {
    peer_->cancel();
}

}  // namespace platform
