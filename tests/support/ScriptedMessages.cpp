/*
 * Plays the user in front of the program's message and input boxes, following a script the test
 * queues. Both sorts of box share one queue, so their relative order is checked too. Each box is
 * recorded first and then uses up the front expectation; a mismatch is reported as a non-fatal
 * gtest failure and gets a cautious reply, so the code under test runs on. Each object puts back
 * the responder it found, so nested ones must be destroyed in reverse order of creation.
 */
#include "tests/support/ScriptedMessages.h"

#include <QtCore/QStringList>
#include <gtest/gtest.h>

namespace tav::test {

const char* kindName(ui::MsgKind kind)
{
    switch (kind) {
    case ui::MsgKind::Information: return "Information";
    case ui::MsgKind::Warning: return "Warning";
    case ui::MsgKind::Error: return "Error";
    case ui::MsgKind::Confirmation: return "Confirmation";
    }
    return "?";
}

namespace {

// What a message gets when nothing scripted answers it: the cautious button.
ui::Answer fallback(ui::Buttons buttons)
{
    switch (buttons) {
    case ui::Buttons::Ok: return ui::Answer::Ok;
    case ui::Buttons::YesNo: return ui::Answer::No;
    case ui::Buttons::YesNoCancel: return ui::Answer::Cancel;
    }
    return ui::Answer::Cancel;
}

// An answer the buttons can give; Ok stands for "accept" on a question.
ui::Answer fit(ui::Answer a, ui::Buttons buttons)
{
    if (buttons == ui::Buttons::Ok)
        return ui::Answer::Ok;
    // Ok is the default of expect() and allowAny(), so a question scripted without an answer gets
    // Yes.
    if (a == ui::Answer::Ok)
        return ui::Answer::Yes;
    // Without a Cancel button, No is the nearest refusal; on YesNoCancel the Cancel passes through
    // unchanged.
    if (a == ui::Answer::Cancel && buttons == ui::Buttons::YesNo)
        return ui::Answer::No;
    return a;
}

}  // namespace

ScriptedMessages::ScriptedMessages() : m_previous(ui::responder())
{
    ui::setResponder(this);
}

ScriptedMessages::~ScriptedMessages()
{
    verifyDone();
    ui::setResponder(m_previous);
}

ScriptedMessages& ScriptedMessages::expect(ui::MsgKind kind, const QString& textContains, ui::Answer answer)
{
    m_expected.push_back({false, kind, textContains, answer, std::nullopt});
    return *this;
}

ScriptedMessages& ScriptedMessages::expectInput(const QString& promptContains, std::optional<QString> answer)
{
    // The kind and the ui::Answer are only fillers here: the code that takes or reports an
    // expectation looks at isInput first.
    m_expected.push_back({true, ui::MsgKind::Information, promptContains, ui::Answer::Ok, std::move(answer)});
    return *this;
}

void ScriptedMessages::allowAny(ui::Answer answer) { m_any = answer; }

void ScriptedMessages::verifyDone()
{
    if (m_expected.empty())
        return;
    QStringList left;
    for (const Expected& e : m_expected)
        left << (e.isInput ? QStringLiteral("input \"%1\"").arg(e.contains)
                           : QStringLiteral("%1 \"%2\"").arg(QLatin1String(kindName(e.kind)), e.contains));
    ADD_FAILURE() << "expected messages that never came: " << left.join(QStringLiteral("; ")).toStdString()
                  << "\nmessages seen:\n" << transcript().toStdString();
    // Emptied once reported, so that the destructor's call does not report the same expectations
    // again after a test has called this itself.
    m_expected.clear();
}

QString ScriptedMessages::transcript() const
{
    QStringList lines;
    for (const Recorded& r : m_seen)
        lines << QStringLiteral("%1: %2").arg(QLatin1String(kindName(r.kind)), r.text);
    return lines.join(QLatin1Char('\n'));
}

void ScriptedMessages::clear()
{
    // Only the records go; expectations still queued and the answer of allowAny() stay in force.
    m_seen.clear();
    m_inputs.clear();
}

ui::Answer ScriptedMessages::message(ui::MsgKind kind, const QString& text, ui::Buttons buttons,
                                     const QString& caption)
{
    m_seen.push_back({kind, text, buttons, caption});
    // Queued expectations come before allowAny(), whose answer serves only once the queue is
    // empty.
    if (m_expected.empty()) {
        if (m_any)
            return fit(*m_any, buttons);
        ADD_FAILURE() << "unexpected " << kindName(kind) << " message: " << text.toStdString();
        return fallback(buttons);
    }
    Expected e = m_expected.front();
    // Used up even when it does not match, so the next box is held against the following
    // expectation. One extra box can therefore make several later ones fail too.
    m_expected.pop_front();
    if (e.isInput) {
        ADD_FAILURE() << "expected an input box \"" << e.contains.toStdString() << "\", got "
                      << kindName(kind) << " message: " << text.toStdString();
        return fallback(buttons);
    }
    if (e.kind != kind || !text.contains(e.contains)) {
        ADD_FAILURE() << "expected " << kindName(e.kind) << " message containing \""
                      << e.contains.toStdString() << "\", got " << kindName(kind) << ": "
                      << text.toStdString();
        return fallback(buttons);
    }
    return fit(e.answer, buttons);
}

std::optional<QString> ScriptedMessages::input(const QString& caption, const QString& prompt,
                                               const QString& defaultText, bool password)
{
    m_inputs.push_back({caption, prompt, password, defaultText});
    if (m_expected.empty()) {
        // allowAny() only silences the failure here: its answer has no text to give, so the box is
        // cancelled either way.
        if (!m_any)
            ADD_FAILURE() << "unexpected input box: " << prompt.toStdString();
        return std::nullopt;
    }
    Expected e = m_expected.front();
    m_expected.pop_front();
    if (!e.isInput || !prompt.contains(e.contains)) {
        ADD_FAILURE() << "got input box \"" << prompt.toStdString() << "\" while expecting "
                      << (e.isInput ? "input box \"" : "message \"") << e.contains.toStdString() << "\"";
        return std::nullopt;
    }
    // May hold no value, when the test scripted a cancel; unlike the same result above, it then
    // adds no failure.
    return e.inputAnswer;
}

}  // namespace tav::test
