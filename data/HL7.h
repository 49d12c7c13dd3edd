#pragma once
// The worklist message to the image archive (TDados::WorklistDCM4CHEE): one
// HL7 v2.3.1 ORM^O01 over MLLP, and the reading of the archive's ACK.
#include <QtCore/QByteArray>
#include <QtCore/QString>

#include "platform/net/Net.h"

namespace hl7 {

// A value made safe for a field: | ^ ~ \ & become \F\ \S\ \R\ \E\ \T\, and
// line breaks (which would end the segment) \X0D\ and \X0A\.
QString escapa(const QString& valor);

// What the archive's acknowledgement says: Ok for AA (or CA), Refused for
// AE/AR (CE/CR), Malformed when there is no MSA segment with a known code.
// `texto` gets MSA-3 (the archive's words) when there is one.
net::Status leAck(const QByteArray& ack, QString* codigo = nullptr, QString* texto = nullptr);

// Time limit of the connection and of the wait for the ACK, in ms (30 s
// unless changed; tests shorten it).
void defineTempoLimite(int ms);
int tempoLimite();

}  // namespace hl7
