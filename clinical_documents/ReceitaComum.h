#pragma once
// What the document and prescription prints share: the signing
// professional, the next booked appointment, the signature picture, the
// company's address, the workstation's print options (user.ini
// [relatorios]) and the way a finished print is shown.
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtGui/QImage>
#include <functional>

#include "platform/report/Units.h"

class QButtonGroup;
class QGroupBox;

namespace db {
class DataSet;
class Query;
}
namespace report {
class Band;
struct Document;
}

namespace receita {

// Band sizes of these forms are given in screen units of 1/96 inch.
constexpr double kUnidade = report::units(1);
inline double mm(double unidades) { return unidades * kUnidade; }

// A column of a dataset's current row, trimmed; empty when closed, empty or null.
QString campo(db::Query* ds, const char* nome);
// A recipe item typed on the manual page: only its whole text (CPS7.NOME)
// is stored, no medicine, presentation or posology; empty otherwise.
QString itemManual(db::Query* cps7);
QDateTime campoData(db::Query* ds, const char* nome);
int campoInteiro(db::Query* ds, const char* nome);

// The professional of a code (0 or unknown: not found).
struct Profissional {
    bool achado = false;
    int codigo = 0;
    QString titulo, tipoConselho, nome, cremeb, ufCremeb, apelido, especialidade;
    // APELIDO when the current insurer's kind is 23, else the name.
    QString nomeImpresso() const;
};
Profissional leProfissional(int codigo);

// The logged user's professional (Vendedor.MEDICO), 0 when none.
int medicoLogado();

// "Retorno marcado para <weekday dd/MM/yyyy> às hh:mm": the patient's first
// appointment with the professional strictly after the day of `depois`;
// empty when there is none.
QString retornoMarcado(const QDateTime& depois, int codigoPac, int medico);

// The first signature picture ("ASSINATURA", or the initials "RUBRICA", of
// "medicos" + code) of the image bank; a null image when there is none or it
// does not read as JPEG.
QImage assinatura(int medico, const QString& nome = QStringLiteral("ASSINATURA"));
// The first picture named `nome` (lowest CODIGO) of the image-bank group
// `tipo`, read as JPEG; null when there is none or it cannot be read.
QImage imagemBanco(const QString& tipo, const QString& nome);

// The company block of the clinical forms' headers (logo, name, tax
// number, address, city, phone, e-mail) and the line under it, 23 mm high.
void cabecalhoEmpresa(report::Band& banda, double largura);
// The company block of the statistics' title bands, read when the band
// prints: logo, name, address, city, tax number, e-mail and phone, 26 mm high.
void cabecalhoEmpresaEstatistica(report::Band& banda, double largura, const QString& rotuloEmail = QStringLiteral("E-mail..:"));

// ENDERECO + ", " + NUMERO + " - " + BAIRRO of the current company.
QString enderecoEmpresa();

// A setting that must be a whole number: `padrao` when empty; any other
// text stops the print (db::Abort after the message).
int inteiroDaOpcao(const QString& valor, int padrao);

// Key of user.ini [relatorios].
QString opcaoRelatorio(const QString& chave, const QString& padrao = QString());
// The same as a whole number; a value that is not one stops the print
// (db::Abort after the message).
int opcaoRelatorioInteira(const QString& chave, int padrao);

// Radio buttons of the options in a group box, `colunas` a row; their ids
// are the options' numbers from 0.
QButtonGroup* grupoOpcoes(QGroupBox* caixa, const QStringList& opcoes, int colunas);

// The stored rich text as the report's rich-text item takes it.
QString rtfParaHtml(const QString& rtf);

// Prints (direto) or previews a finished print. Tests replace it. True
// when the document reached the printer (printed from the preview, or by
// the replacement).
using Mostrador = std::function<void(const report::Document&, bool direto)>;
bool mostra(const report::Document& doc, bool direto);
// After a post or delete of a row stored at once: committed, reopened and back
// on the row of the same INDICE.
void gravaEReabre(db::DataSet& ds);
void setMostrador(Mostrador m);

}  // namespace receita
