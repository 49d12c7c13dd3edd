#pragma once
// The worklist message to the image archive (TDados::WorklistDCM4CHEE): one
// HL7 v2.3.1 ORM^O01 over MLLP, and the reading of the archive's ACK.
#include <QtCore/QByteArray>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "platform/net/Net.h"

namespace hl7 {

// A value made safe for a field: | ^ ~ \ & become \F\ \S\ \R\ \E\ \T\, and
// line breaks (which would end the segment) \X0D\ and \X0A\.
QString escapa(const QString& valor);

// The control identifier (MSH-10) of every worklist message.
inline constexpr const char* ControleMensagem = "GEN_HL7";

// What the archive's acknowledgement says: Ok for AA (or CA), Refused for
// AE/AR (CE/CR), Malformed when there is no MSA segment with a known code or
// when its MSA-2 names another message than `controle`. `texto` gets MSA-3
// (the archive's words) when there is one.
net::Status leAck(const QByteArray& ack, const QString& controle, QString* codigo = nullptr,
                  QString* texto = nullptr);

// The message as ISO 8859-1 bytes (the 8-bit default of a message that
// declares no character set). A letter outside it travels as its base
// letter when it has one (Ễ as E), else as "?"; `trocados` lists each
// replacement once ("Ł por ?").
QByteArray emLatin1(const QString& mensagem, QStringList* trocados);

// Time limit of the connection and of the wait for the ACK, in ms (30 s
// unless changed; tests shorten it).
void defineTempoLimite(int ms);
int tempoLimite();

}  // namespace hl7
