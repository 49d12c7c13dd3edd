#pragma once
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

// Installs a responder (not owned); nullptr restores the dialogs.
void setResponder(Responder* r);
Responder* responder();

// Texts of the system break lines with CR or CR LF; dialogs want LF.
QString normalizeLineBreaks(const QString& text);

}  // namespace ui
