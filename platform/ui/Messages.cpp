/*
 * Shows the program's messages, questions and input boxes, and puts its texts on Qt's standard
 * buttons. The free functions go through responder(), which gives the installed responder or, with
 * none, a shared one that runs modal Qt dialogs and turns the button pressed into an Answer.
 * Titles and button labels are read from the one DialogTexts object as each box is built, so a
 * change there shows in the next box. Two translators serve Qt's own dialogs, and the order they
 * are installed in decides whose button texts win.
 */
#include "platform/ui/Messages.h"

#include <QtCore/QLibraryInfo>
#include <QtCore/QList>
#include <QtCore/QPointer>
#include <QtCore/QTranslator>
#include <QtWidgets/QApplication>
#include <QtWidgets/QInputDialog>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QMessageBox>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QWidget>

namespace ui {

Responder::~Responder() = default;

namespace {

// Takes the first text that is not empty: caption, kind title, application name. Input boxes pass
// no kind title, so an empty caption there goes straight to the application name.
QString captionOrTitle(const QString& caption, const QString& kindTitle = {})
{
    if (!caption.isEmpty())
        return caption;
    if (!kindTitle.isEmpty())
        return kindTitle;
    return QApplication::applicationDisplayName();
}

QString kindTitle(MsgKind kind)
{
    const DialogTexts& t = dialogTexts();
    switch (kind) {
    case MsgKind::Information: return t.information;
    case MsgKind::Warning: return t.warning;
    case MsgKind::Error: return t.error;
    case MsgKind::Confirmation: return t.confirmation;
    }
    return {};
}

// The field the user was in before a box, given back when the box is gone:
// the window that showed the message is the one the keyboard returns to,
// whatever window the toolkit or the window manager activates next.
// A field gone meanwhile (a grid's cell editor closed while the box was
// up) gives the focus to the nearest of its holders still shown that takes
// it (the grid), so that the keyboard is never left nowhere.
class FocoDevolvido {
public:
    FocoDevolvido()
    {
        // The chain runs from the focused field up to its window and stops there, so a window that
        // owns this one is never a candidate. With no focus the chain stays empty and the
        // destructor does nothing.
        for (QWidget* w = QApplication::focusWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget()) m_cadeia << w;
    }
    ~FocoDevolvido()
    {
        for (const QPointer<QWidget>& w : m_cadeia) {
            if (!w || !w->isVisible() || !w->isEnabled()) continue;
            // The field itself had the focus, so its policy is not asked; a holder above it with
            // NoFocus, such as a plain container, is passed over for the next one up.
            const bool campo = w == m_cadeia.first();
            if (!campo && w->focusPolicy() == Qt::NoFocus) continue;
            // The field is gone, but the window has the focus in another of
            // its fields (the refusal put it there): it stays.
            if (!campo && QApplication::focusWidget() && QApplication::focusWidget()->window() == w->window()) return;
            QWidget* janela = w->window();
            // In a window that is not active, setFocus only notes which widget gets the focus
            // later, so the window is activated as well.
            if (QApplication::activeWindow() != janela) janela->activateWindow();
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    FocoDevolvido(const FocoDevolvido&) = delete;
    FocoDevolvido& operator=(const FocoDevolvido&) = delete;

private:
    QList<QPointer<QWidget>> m_cadeia;
};

class DialogResponder final : public Responder {
public:
    Answer message(MsgKind kind, const QString& text, Buttons buttons, const QString& caption) override
    {
        // Declared before the box, so it reads the focus before the box takes it and is destroyed
        // after the box, when the focus can go back.
        const FocoDevolvido foco;
        QMessageBox box(QApplication::activeWindow());
        switch (kind) {
        case MsgKind::Information: box.setIcon(QMessageBox::Information); break;
        case MsgKind::Warning: box.setIcon(QMessageBox::Warning); break;
        case MsgKind::Error: box.setIcon(QMessageBox::Critical); break;
        case MsgKind::Confirmation: box.setIcon(QMessageBox::Question); break;
        }
        box.setWindowTitle(captionOrTitle(caption, kindTitle(kind)));
        box.setText(normalizeLineBreaks(text));

        // The program's texts on the buttons whatever the toolkit's translation.
        const DialogTexts& t = dialogTexts();
        // The buttons belong to the box; these pointers hold only while it lives.
        std::vector<std::pair<QPushButton*, Answer>> map;
        auto add = [&](const QString& label, QMessageBox::ButtonRole role, Answer a) {
            QPushButton* b = box.addButton(label, role);
            map.emplace_back(b, a);
            return b;
        };
        switch (buttons) {
        case Buttons::Ok:
            // Enter presses the default button; Escape and closing the window count as the escape
            // button. With a single button both are the same one.
            box.setDefaultButton(add(t.ok, QMessageBox::AcceptRole, Answer::Ok));
            box.setEscapeButton(map.back().first);
            break;
        case Buttons::YesNo:
            box.setDefaultButton(add(t.yes, QMessageBox::YesRole, Answer::Yes));
            // Leaving the question with Escape answers No, so confirm() gives false.
            box.setEscapeButton(add(t.no, QMessageBox::NoRole, Answer::No));
            break;
        case Buttons::YesNoCancel:
            box.setDefaultButton(add(t.yes, QMessageBox::YesRole, Answer::Yes));
            add(t.no, QMessageBox::NoRole, Answer::No);
            box.setEscapeButton(add(t.cancel, QMessageBox::RejectRole, Answer::Cancel));
            break;
        }
        box.exec();
        // For buttons added with a text of their own, exec() returns a value with no fixed
        // meaning, so the answer is found by comparing button pointers.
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
        const FocoDevolvido foco;
        QInputDialog dlg(QApplication::activeWindow());
        dlg.setInputMode(QInputDialog::TextInput);
        dlg.setWindowTitle(captionOrTitle(caption));
        dlg.setLabelText(normalizeLineBreaks(prompt));
        dlg.setTextValue(defaultText);
        dlg.setTextEchoMode(password ? QLineEdit::Password : QLineEdit::Normal);
        dlg.setOkButtonText(dialogTexts().ok);
        dlg.setCancelButtonText(dialogTexts().cancel);
        // Cancelling gives no value, while accepting an empty field gives an empty string; callers
        // can tell the two apart.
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

// The toolkit asks its translators for the standard button texts under this
// context; answering from dialogTexts() puts the program's texts on every
// button box.
class StandardButtonTranslator final : public QTranslator {
public:
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override
    {
        // A null string sends Qt on to the next translator and, when none answers, to the source
        // text.
        if (qstrcmp(context, "QPlatformTheme") != 0 || !sourceText)
            return {};
        const DialogTexts& t = dialogTexts();
        const QLatin1String s(sourceText);
        // The match is exact, mnemonic included: "&Yes" is answered here, "Yes" is not.
        if (s == QLatin1String("OK")) return t.ok;
        if (s == QLatin1String("Cancel")) return t.cancel;
        if (s == QLatin1String("&Yes")) return t.yes;
        if (s == QLatin1String("&No")) return t.no;
        if (s == QLatin1String("Help")) return t.help;
        if (s == QLatin1String("Abort")) return t.abort;
        if (s == QLatin1String("Retry")) return t.retry;
        if (s == QLatin1String("Ignore")) return t.ignore;
        if (s == QLatin1String("N&o to All")) return t.noToAll;
        if (s == QLatin1String("Yes to &All")) return t.yesToAll;
        if (s == QLatin1String("Close")) return t.close;
        return {};
    }
    // With no file loaded the base class counts as empty, and Qt announces no language change when
    // it installs an empty translator.
    bool isEmpty() const override { return false; }
};

}  // namespace

DialogTexts& dialogTexts()
{
    static DialogTexts t;
    return t;
}

namespace {

// Holds the pointer both functions below share: one creates and deletes the translator, the other
// moves it to the front. Null means the button texts are off.
StandardButtonTranslator*& standardButtonTranslator()
{
    static StandardButtonTranslator* translator = nullptr;
    return translator;
}

}  // namespace

void setStandardButtonTexts(bool on)
{
    StandardButtonTranslator*& translator = standardButtonTranslator();
    if (on && !translator) {
        translator = new StandardButtonTranslator;
        QCoreApplication::installTranslator(translator);
    } else if (!on && translator) {
        // Taken out of Qt's list before it is freed; the null left behind lets a later call turn
        // the texts on again.
        QCoreApplication::removeTranslator(translator);
        delete translator;
        translator = nullptr;
    }
}

bool loadToolkitTranslations(const QLocale& locale)
{
    static QTranslator* toolkit = nullptr;
    // Set only after a successful load: a failed language can be followed by another, but once one
    // is loaded later calls return true whatever their locale.
    if (toolkit) return true;
    auto* t = new QTranslator(QCoreApplication::instance());
    // Builds the file name from the locale, from the specific to the general: for Brazilian
    // Portuguese qtbase_pt_BR, then qtbase_pt.
    if (!t->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete t;
        return false;
    }
    QCoreApplication::installTranslator(t);
    toolkit = t;
    // The translator installed last is asked first: the program's button
    // texts stay ahead of the toolkit's.
    if (StandardButtonTranslator* botoes = standardButtonTranslator()) {
        // Matters only when the button texts were turned on before this load; turned on
        // afterwards, they are installed last anyway.
        QCoreApplication::removeTranslator(botoes);
        QCoreApplication::installTranslator(botoes);
    }
    return true;
}

QString normalizeLineBreaks(const QString& text)
{
    if (!text.contains(QLatin1Char('\r')))
        return text;
    QString s = text;
    // Pairs go first: replacing single CRs first would turn "a\r\nb" into "a\n\nb", with an empty
    // line between.
    s.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    s.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return s;
}

void setResponder(Responder* r) { g_responder = r; }

// Looked up on every call, so a responder set or cleared takes effect from the next message.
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
