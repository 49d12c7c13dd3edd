#pragma once
// The prints of one row of the receipts register (table RECIBO):
//  - TRelReciboC: the receipt, three copies on one A4 sheet;
//  - TNotaPromissoria: the promissory note of a row paid with
//    "Z - Nota Promissória", one per page.
// Both are filled by the register and laid out from the current company
// (Empresas) and attendance (CPS1).
#include <QtCore/QDate>
#include <QtCore/QDateTime>
#include <QtCore/QString>

#include "platform/report/Document.h"

namespace recibos {

// "Cidade, 5 de Março de 2026".
QString LocalData(const QString& cidade, const QDate& dia);
// The payer's document as the note prints it: an 11-character CPF as
// "123.456.789-01", anything else as stored.
QString FormataCpfNota(const QString& documento);
// A year in words, lower case: "dois mil e vinte e três".
QString AnoPorExtenso(int ano);
// The note's body for its due date: "Aos(s) <day> de <month> de <year>,
// pagarei ..." to the company, the amount in words (capital first), payable
// in the company's city.
QString TextoNota(const QDate& vencimento, const QString& razaoSocial, const QString& cnpj, double valor, const QString& cidade);
// The note's due date, 30 days after its issue: "31 de Março de 2021".
QString VencimentoNota(const QDate& emissao);
// The patient's address on the note: "street, district, city/UF CEP:nnnnn".
QString EnderecoNota(const QString& endereco, const QString& bairro, const QString& cidade, const QString& uf, const QString& cep);
// The payer's document in the receipt's text: ", CPF: " before 1 to 11
// characters (blanks trimmed), ", CNPJ: " before more, nothing when blank.
QString DocumentoRecibo(const QString& cpfCnpj);
// The text of the register's receipt: the payer (holder or patient) with
// the document text, the amount and its words, and what it refers to;
// `totalAtendimento` is the installation that states the attendance's net
// total (an empty reference then reads "material utilizado").
QString TextoReciboC(const QString& pagador, const QString& documento, bool paraTitular, double valor, const QString& extenso,
                     const QString& referente, bool totalAtendimento);
// Runs a change of the current account's own row (`:CPS` its number),
// commits it and reads the account (CPS1) again on the same attendance.
void MarcaConta(const QString& sql);

}  // namespace recibos

class TRelReciboC {
public:
    // Set by the register before each print.
    QString CpfCnpj;
    QString wNomePaciente;   // the row's patient
    QString NomePaciente;    // the register's payer edit; empty: the payer was removed
    QString Titular;
    QString Importancia;
    QString Referente;
    int Indice = 0;          // the row printed (Recibo_Rel: WHERE INDICE=)
    bool SegundaVia = false; // the "2ª VIA" marks of the first two copies

    // Lays the three copies out from the row, the company and CPS1.
    report::Document Prepara();
    // After a print or preview: with "TravarCPSaposImpRecibo" the attendance is marked conferred.
    static void DepoisDeImprimir();

    // What the last Prepara wrote (tests read the composed text).
    QString Resumo;
    double Val = 0;
};

class TNotaPromissoria {
public:
    double Val = 0;
    QDateTime Data;
    QString wNomePaciente;
    QString Titular;
    QString W_EMITENTE;
    QString w_CPF;
    QString w_CPS;

    report::Document Prepara();
};
