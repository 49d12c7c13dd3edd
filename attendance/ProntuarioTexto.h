#pragma once
// The read-only record text of the attendance window ("Descrição do
// Atendimento Realizado"): the attendance's clinical record as plain text,
// then its surgery notes, newest first. Built from values already read, so
// the layout is tested without a database.
#include <QtCore/QDate>
#include <QtCore/QMap>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <optional>
#include <vector>

namespace prontuariotexto {

struct Atendimento {
    QString data, cid, codigo, medico;
    // Plain texts of the record's rich texts.
    QString queixas, exameFisico, antecedente, resultado, diagnostico, tratamento;
};

struct NotaCirurgica {
    QDate data;
    QString cps, procedimento, cirurgiao;
    QString resumoMedico, resumoAnest;   // plain
};

struct Registro {
    Atendimento atendimento;
    // The ophthalmic row's columns by name (ACUIDADEOD, CERA1, ...), when the attendance has one.
    std::optional<QMap<QString, QString>> oftalmo;
    // PROCEDIMENTO of each exam request, in order.
    QStringList exames;
    std::vector<NotaCirurgica> notas;   // newest first
};

// An exam request as the text writes it: the first character as typed, then
// characters 2 to 100 in lower case without surrounding blanks.
QString exame(const QString& procedimento);
// The lines of the text.
QStringList linhas(const Registro& r);

}  // namespace prontuariotexto
