#pragma once
#include <QtCore/QString>
#include <deque>
#include <optional>
#include <vector>

#include "platform/ui/Messages.h"

namespace tav::test {

// Answers the program's messages in a test. Installs itself while it lives;
// expectations are answered in order and every message is recorded. An
// unexpected message or one that does not match fails the test.
class ScriptedMessages : public ui::Responder {
public:
    struct Recorded {
        ui::MsgKind kind;
        QString text;
        ui::Buttons buttons;
        QString caption;
    };
    struct RecordedInput {
        QString caption;
        QString prompt;
        bool password;
        QString defaultText;   // what the box offered
    };

    ScriptedMessages();
    ~ScriptedMessages() override;
    ScriptedMessages(const ScriptedMessages&) = delete;
    ScriptedMessages& operator=(const ScriptedMessages&) = delete;

    // The next message must be of this kind and contain the text; it gets the answer.
    ScriptedMessages& expect(ui::MsgKind kind, const QString& textContains,
                             ui::Answer answer = ui::Answer::Ok);
    // The next input box must have a prompt containing the text; no value cancels.
    ScriptedMessages& expectInput(const QString& promptContains, std::optional<QString> answer);
    // Records without expectations: every message gets this answer (Ok is
    // turned into Yes for questions) and input boxes are cancelled.
    void allowAny(ui::Answer answer = ui::Answer::Ok);

    // Fails the test when expectations are left; called by the destructor too.
    void verifyDone();

    const std::vector<Recorded>& seen() const { return m_seen; }
    const std::vector<RecordedInput>& inputs() const { return m_inputs; }
    // Texts seen, joined by newlines (for a quick look in a failure message).
    QString transcript() const;
    void clear();

    ui::Answer message(ui::MsgKind kind, const QString& text, ui::Buttons buttons,
                       const QString& caption) override;
    std::optional<QString> input(const QString& caption, const QString& prompt,
                                 const QString& defaultText, bool password) override;

private:
    struct Expected {
        bool isInput;
        ui::MsgKind kind;
        QString contains;
        ui::Answer answer;
        std::optional<QString> inputAnswer;
    };

    ui::Responder* m_previous;
    std::deque<Expected> m_expected;
    std::vector<Recorded> m_seen;
    std::vector<RecordedInput> m_inputs;
    std::optional<ui::Answer> m_any;
};

const char* kindName(ui::MsgKind kind);

}  // namespace tav::test
