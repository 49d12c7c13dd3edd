#pragma once
// The advanced electronic signature of a prescription's schedule and of the
// checking of one of its medicines or exams: the content lines, the record
// document that carries them and the request the signing service takes.
// Every document is written by the JSON library and kept in memory; no
// patient data is left in files.
#include <QtCore/QByteArray>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtCore/QStringList>

#include "prescription/AprazamentoRegras.h"

namespace assinaturaapraz {

struct Medicamento {
    QString nome;        // MEDICAMENT
    QString quantidade;  // QUANTIDADE as text
    QString via, diluente, posologia;
    bool seNecessario = false;
    bool suspenso = false;
};

// "MEDICAMENT,QUANTIDADE, " + route and diluent (each with ", " when
// present) + posology + ", " + "se necessário, " + "(*** Item Suspenso ***)".
QString textoMedicamento(const Medicamento& m);
// An exam code with the mask 99.99.999-9 (the digits as typed when fewer).
QString codigoExame(const QString& codigo);
// The schedule's lines, numbered on across the diets, the medicines and the
// exam requests ("code - procedure").
QStringList linhasPrescricao(const QStringList& dietas, const QList<Medicamento>& medicamentos, const QList<QPair<QString, QString>>& exames);
// The line of a checked item: "1 - " + its text + "[" + the twelve marks + "]".
QString linhaChecagem(const QString& texto, const aprazamento::Marcas& marcas);

// The Base64 of the lines as a text file holds them (UTF-8, each line ended by CR LF).
QString conteudo(const QStringList& linhas);

struct Registro {
    QString tabela, chave, profissional, data, atendimento, paciente;
};
// The record document: TABELA, CHAVE, PROFISSIONAL, DATA, CODICOCPS,
// PACIENTE and CONTEUDO, all texts.
QByteArray documentoRegistro(const Registro& r, const QString& conteudo);

struct Envio {
    QString cnpj, prescricao, arquivo, atendimento, registro, cpfUsuario, cpfPaciente;
};
// The request: cnpj, type "prontuario<prescription>.json", filename,
// medicalRecord, register, cpf, cpf_patient and data (the record's Base64).
QByteArray documentoEnvio(const Envio& e, const QByteArray& registro);

}  // namespace assinaturaapraz
