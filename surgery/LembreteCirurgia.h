#pragma once
// The reminder of a surgery booking ("sms/Whatsapp"): the WhatsApp text of
// the patient, the SMS texts of the patient and of the surgeon, the choice
// of the mobile number, and the SMS gateway's POST (password, number and
// text as form fields, never in the address).
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTime>

namespace lembrete {

// "😄" + company short name + "¿Bom dia!¿Sr(a) " + patient + ". Podemos confirmar
// seu agendamento cirurgico com " + surgeon + " em dd/mm/yyyy às hh:mm no " + company;
// the gateway's sender turns each "¿" into a line break.
QString textoWhatsapp(const QString& apelido, const QString& paciente, const QString& profissional, const QDate& data,
                      const QTime& hora, const QString& razaoSocial);
// The patient's SMS ("Lembrete ..." "\r" "Sr(a) ... Em jejum") and the surgeon's.
QString textoPaciente(const QString& apelido, const QString& pacienteAbreviado, const QDate& data, const QTime& hora);
QString textoProfissional(const QString& apelido, const QString& pacienteAbreviado, const QDate& data, const QTime& hora);
// The first number that is a mobile one (FiltraCelular), whole; empty when none is.
QString celular(const QStringList& numeros, const QString& telefoneEmpresa);
// The gateway address as configured, https when it names no scheme; empty
// when it is empty or names another scheme than https.
QString enderecoGateway(const QString& configurado);
// POSTs one SMS to `base` + "/send_sms.cgi"; true when the gateway took it (2xx).
bool enviaSms(const QString& base, const QString& senha, const QString& numero, const QString& texto, int tempoLimiteMs = 30000);

}  // namespace lembrete
