#include "platform/ui/Messages.h"

#include <QtWidgets/QApplication>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>

namespace ui {

Responder::~Responder() = default;

namespace {

QString captionOrTitle(const QString& caption)
{
    if (!caption.isEmpty())
        return caption;
    return QApplication::applicationDisplayName();
}

class DialogResponder final : public Responder {
public:
    Answer message(MsgKind kind, const QString& text, Buttons buttons, const QString& caption) override
    {
        QMessageBox box(QApplication::activeWindow());
        switch (kind) {
        case MsgKind::Information: box.setIcon(QMessageBox::Information); break;
        case MsgKind::Warning: box.setIcon(QMessageBox::Warning); break;
        case MsgKind::Error: box.setIcon(QMessageBox::Critical); break;
        case MsgKind::Confirmation: box.setIcon(QMessageBox::Question); break;
        }
        box.setWindowTitle(captionOrTitle(caption));
        box.setText(normalizeLineBreaks(text));

        // Portuguese texts on the buttons whatever the toolkit's translation.
        std::vector<std::pair<QPushButton*, Answer>> map;
        auto add = [&](const QString& label, QMessageBox::ButtonRole role, Answer a) {
            QPushButton* b = box.addButton(label, role);
            map.emplace_back(b, a);
            return b;
        };
        switch (buttons) {
        case Buttons::Ok:
            box.setDefaultButton(add(QStringLiteral("OK"), QMessageBox::AcceptRole, Answer::Ok));
            box.setEscapeButton(map.back().first);
            break;
        case Buttons::YesNo:
            box.setDefaultButton(add(QStringLiteral("Sim"), QMessageBox::YesRole, Answer::Yes));
            box.setEscapeButton(add(QStringLiteral("Não"), QMessageBox::NoRole, Answer::No));
            break;
        case Buttons::YesNoCancel:
            box.setDefaultButton(add(QStringLiteral("Sim"), QMessageBox::YesRole, Answer::Yes));
            add(QStringLiteral("Não"), QMessageBox::NoRole, Answer::No);
            box.setEscapeButton(add(QStringLiteral("Cancelar"), QMessageBox::RejectRole, Answer::Cancel));
            break;
        }
        box.exec();
        for (const auto& [button, answer] : map)
            if (box.clickedButton() == button)
                return answer;
        // Closed without a button: the escape answer.
        switch (buttons) {
        case Buttons::Ok: return Answer::Ok;
        case Buttons::YesNo: return Answer::No;
        case Buttons::YesNoCancel: return Answer::Cancel;
        }
        return Answer::Cancel;
    }

    std::optional<QString> input(const QString& caption, const QString& prompt,
                                 const QString& defaultText, bool password) override
    {
        QInputDialog dlg(QApplication::activeWindow());
        dlg.setInputMode(QInputDialog::TextInput);
        dlg.setWindowTitle(captionOrTitle(caption));
        dlg.setLabelText(normalizeLineBreaks(prompt));
        dlg.setTextValue(defaultText);
        dlg.setTextEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
        dlg.setOkButtonText(QStringLiteral("OK"));
        dlg.setCancelButtonText(QStringLiteral("Cancelar"));
        if (dlg.exec() != QDialog::Accepted)
            return std::nullopt;
        return dlg.textValue();
    }
};

DialogResponder& dialogs()
{
    static DialogResponder r;
    return r;
}

Responder* g_responder = nullptr;

}  // namespace

QString normalizeLineBreaks(const QString& text)
{
    if (!text.contains(QLatin1Char('\r')))
        return text;
    QString s = text;
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

void setResponder(Responder* r) { g_responder = r; }

Responder* responder() { return g_responder ? g_responder : &dialogs(); }

Answer showMessage(MsgKind kind, const QString& text, Buttons buttons, const QString& caption)
{
    return responder()->message(kind, text, buttons, caption);
}

void information(const QString& text) { showMessage(MsgKind::Information, text); }
void warning(const QString& text) { showMessage(MsgKind::Warning, text); }
void error(const QString& text) { showMessage(MsgKind::Error, text); }

bool confirm(const QString& text)
{
    return showMessage(MsgKind::Confirmation, text, Buttons::YesNo) == Answer::Yes;
}

std::optional<QString> inputBox(const QString& caption, const QString& prompt,
                                const QString& defaultText, bool password)
{
    return responder()->input(caption, prompt, defaultText, password);
}

}  // namespace ui
