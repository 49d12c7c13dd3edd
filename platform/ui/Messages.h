#pragma once
#include <QtCore/QLocale>
#include <QtCore/QString>
#include <optional>

namespace ui {

enum class MsgKind { Information, Warning, Error, Confirmation };
enum class Buttons { Ok, YesNo, YesNoCancel };
enum class Answer { Ok, Yes, No, Cancel };

// Answers the program's messages and input boxes. The default one shows
// dialogs; tests install a scripted one.
class Responder {
public:
    virtual ~Responder();
    virtual Answer message(MsgKind kind, const QString& text, Buttons buttons, const QString& caption) = 0;
    // No value when the user cancels.
    virtual std::optional<QString> input(const QString& caption, const QString& prompt,
                                         const QString& defaultText, bool password) = 0;
};

// Every message box and question of the program goes through here.
Answer showMessage(MsgKind kind, const QString& text, Buttons buttons = Buttons::Ok,
                   const QString& caption = {});
void information(const QString& text);
void warning(const QString& text);
void error(const QString& text);
// A Yes/No question; true on Yes.
bool confirm(const QString& text);
std::optional<QString> inputBox(const QString& caption, const QString& prompt,
                                const QString& defaultText = {}, bool password = false);

// Texts of the program's dialogs, replaced once at start by the program's
// own; every later dialog reads them here. Buttons carry "&" mnemonics.
struct DialogTexts {
    // Titles of the message boxes by kind; empty: the application's name.
    QString information, warning, error, confirmation;
    QString ok = QStringLiteral("OK");
    QString cancel = QStringLiteral("Cancelar");
    QString yes = QStringLiteral("Sim");
    QString no = QStringLiteral("Não");
    // The toolkit's other standard buttons (button boxes of any dialog).
    QString help = QStringLiteral("Ajuda");
    QString abort = QStringLiteral("Abortar");
    QString retry = QStringLiteral("Repetir");
    QString ignore = QStringLiteral("Ignorar");
    QString noToAll = QStringLiteral("Não para Tudo");
    QString yesToAll = QStringLiteral("Sim para Tudo");
    QString close = QStringLiteral("Fechar");
};
DialogTexts& dialogTexts();
// While on, the toolkit's standard buttons (QDialogButtonBox, file and
// colour dialogs...) take their texts from dialogTexts() too.
void setStandardButtonTexts(bool on);
// The toolkit's own translation of its dialogs (file, print, colour and font
// dialogs, context menus of the edits) in the locale's language, from the
// translations installed with Qt; the standard buttons of
// setStandardButtonTexts keep the program's texts. Loaded once; false when
// the system has no translation for the language.
bool loadToolkitTranslations(const QLocale& locale);

// Installs a responder (not owned); nullptr restores the dialogs.
void setResponder(Responder* r);
Responder* responder();

// Texts of the system break lines with CR or CR LF; dialogs want LF.
QString normalizeLineBreaks(const QString& text);

}  // namespace ui
