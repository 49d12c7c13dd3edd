#pragma once
// The outside triage services' answers: the SOAP service's result element
// (XML) and the REST service's classification (JSON), read into the texts
// the attendance keeps. Any bytes may come: what cannot be read reads empty.
#include <QtCore/QByteArray>
#include <QtCore/QJsonObject>
#include <QtCore/QMap>
#include <QtCore/QString>

// The SOAP answer's result element: its "msg" and the fields of its "paciente".
struct RespostaToLife {
    bool lida = false;
    QString msg;
    QMap<QString, QString> paciente;
};
RespostaToLife LeRespostaToLife(const QByteArray& resultado);
// The REST answer's object; empty when the body is not one JSON object.
QJsonObject LeRespostaSalus(const QByteArray& corpo);

// The triage texts stored in CPS1.TOLIFE.
QString TextoToLife(const QMap<QString, QString>& paciente);
QString TextoSalus(const QString& codigo, const QJsonObject& resposta);
// A value of the REST answer: "Não encontrado" when absent, empty for null.
QString ValorJSONSalus(const QJsonObject& objeto, const QString& chave);
