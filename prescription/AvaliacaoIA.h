#pragma once
// "I.A.": asks the AI chat-completion service which prescribed medicines
// hold an active substance the patient is allergic to. The conversation is
// made of the prescription's medicines with their substances (table A) and
// the patient's allergies (table B); the answer is shown in the AI dialog.
// Each evaluation starts a conversation of its own: nothing of one patient
// goes along with the next. The service's address, model and key are the
// installation's settings; the request goes only over https.
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

class TCad_PrescricaoMed;

namespace avaliacaoia {

// A line of table A: item number, medicine, diluent, posology, substances.
QString LinhaTabelaA(int item, const QString& medicamento, const QString& diluente, const QString& posologia, const QStringList& substancias);
// A line of table B: item number and substance.
QString LinhaTabelaB(int item, const QString& substancia);

// The user messages of the evaluation of prescription `nota` for patient `paciente`.
QStringList Mensagens(int nota, int paciente);

// Runs one evaluation on the prescription the window shows. True when the
// service answered and the dialog was shown.
bool Button5Click(TCad_PrescricaoMed* janela);

}  // namespace avaliacaoia
